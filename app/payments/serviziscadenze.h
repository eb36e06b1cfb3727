#pragma once

#include "app/core/avviso.h"
#include "app/core/esito.h"
#include "app/core/rigacaricata.h"
#include "platform/db/money.h"

#include <QList>
#include <QString>

#include <functional>

class UnitaDiLavoro;

// The one writer of SCADENZE rows, and the hook through which the deadline dialogs reach the
// reports.
namespace payments {

// One deadline as SalvaScadenza writes it.
struct DatiScadenza
{
    qint32 data = 0; // due date, yyyymmdd
    Money importo;   // goes to SCADENZA_IMPORTO_ATTIVO when `entrata`, else to _PASSIVO
    QString codiceSoggetto;
    QString ragioneSociale;
    QString codiceTabellaOrigine; // the source invoice's CODICE; empty for a free deadline
    QString origine;              // "FATTURA ATTIVA" or "MANUALE"
    QString tabellaOrigine;       // "FATTURE_ATTIVE_TESTA" or empty
    QString descrizione;
    bool entrata = false;
    Money abbuono;
    bool saldata = false;
    bool avvisa = false; // the reminder flag; the resource, ledger and repeat columns: a new deadline's only
    QString annotazioni;
    QString codiceRisorsa;
    QString descrizioneRisorsa;
    QString codiceMastrino;
    QString descrizioneMastrino;
    bool riproponi = false;
    QString riproponiIntervallo;
    qint16 riproponiQuantita = 0;
    QString codice; // empty: a new deadline with a new key; else the deadline to rewrite
    Money importoPagato;
    bool riba = false;
};

// What SalvaScadenza did with the deadline it was given.
enum class Scrittura {
    Scritta,
    Eliminata, // the key finds no row: deleted on another workstation, nothing written
};

// Inserts the deadline (empty key) or rewrites the one with that key. A rewrite writes only the
// columns CampiScadenza names: the resource, ledger and repeat columns, which a new deadline gets
// as given, keep what is stored, and so does the amount column that `entrata` does not name;
// RIBA_EMESSA (false on a new deadline) stays as stored unless the amount or the due date change.
// Shows no box:
// a deadline deleted on another workstation (the caller tells it with AvvisaScadenzaEliminata), a
// due date that is not a valid yyyymmdd date (number 13) or a write the database refused comes
// back to the caller, which tells it once its unit of work has ended. Begins no transaction: it
// writes inside the caller's, when there is one.
Esito<Scrittura> SalvaScadenza(const DatiScadenza &s);

// The columns SalvaScadenza rewrites a stored deadline with, with their values: the due date
// checked (a number that is not a valid yyyymmdd date is refused with number 13), the amount in
// the column of its direction, texts never Null, and RIBA_EMESSA false when
// `importoODataCambiati` (a receipt issued for the old figures must be issued again). For a window
// that writes a deadline it loaded through the program's write-back rule what SalvaScadenza would
// write.
Esito<core::Campi> CampiScadenza(const DatiScadenza &s, bool importoODataCambiati);

// The deadline was deleted on another workstation: one box says so, then the windows that list it
// are told (avvisiPagamenti().scadenzaEliminata) and read their lists again.
void AvvisaScadenzaEliminata(const QString &codiceScadenza);

// SalvaScadenza for several new deadlines (empty keys) of one direction, in one statement: each
// gets a new key and the rows SalvaScadenza would write. Shows no box: a due date that is not a
// valid date or a write the database refused comes back as the cause, and then none of them is
// written. Deadlines that the one-row writer must look at on their own go through it one by one.
Esito<> SalvaScadenzeNuove(const QList<DatiScadenza> &scadenze);

// What the window that opens a deadline dialog writes with the deadline, in the dialog's unit of
// work and before the deadline is written or deleted: it takes, under their claims, the rows the
// deadline rests on (the document it belongs to) and writes their marks. A failure with its cause;
// refused with its boxes (Errore::giaMostrato): nothing is written, and the boxes are shown once
// the unit has been undone.
using ScritturaCollegata = std::function<core::ConAvvisi<Esito<>>()>;

// Begins the unit of work of a deadline dialog's write (a savepoint when another window holds the
// program's transaction) and runs `collegata` in it first, when given. False when the unit could
// not begin, or the write failed or was refused: then the unit holds nothing and the box that
// tells it has been shown.
bool AvviaScritturaScadenza(UnitaDiLavoro &unita, const ScritturaCollegata &collegata);

// What the deadline dialogs call in the modules built after them; the entry is filled when
// the reports register themselves, and an empty one does nothing.
struct ServiziScadenze
{
    // StampaScadenzaDettaglio(codiceScadenza, modo): the printed deadline with its payments.
    std::function<void(const QString &codiceScadenza, int modo)> StampaScadenzaDettaglio;
};

ServiziScadenze &serviziScadenze();

} // namespace payments
