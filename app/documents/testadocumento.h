#pragma once

#include "app/core/avviso.h"
#include "app/core/esito.h"
#include "app/core/rigacaricata.h"
#include "platform/db/sqlfragment.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

namespace db {
class Recordset;
}

// The head of a sales invoice as the document routines move it between the database and the
// invoice card: values in, values out; the card fills and reads its own controls.
namespace documents {

// Number, date and kind of a head.
struct TestaDocumento
{
    qint32 numero = 0;
    QString suffisso;   // DOCUMENTO_NR_VAR
    qint32 data = 0;    // yyyymmdd, 0 when none
    QString causale;
    QString tipo;
    bool spedito = false;
};

// The customer columns of a head (CLI_*, BANCA_CLI_*, transport and notes), as texts.
struct ClienteDocumento
{
    QString codiceSoggetto;
    QString ragioneSociale;
    QString indirizzo;
    QString citta;
    QString cap;
    QString provincia;
    QString regione;
    QString stato;
    QString statoId;
    QString ivaCodice;
    QString ivaDescrizione;
    QString ivaAliquota; // the rate as shown, "" for Null
    QString partitaIva;
    QString codiceFiscale;
    QString pagamentoCodice;
    QString pagamentoDescrizione;
    QString trasporto;
    QString bancaNome;
    QString bancaFiliale;
    QString bancaAbi;
    QString bancaCab;
    QString bancaIban;
    QString note;
};

// A read gives the cause when the database failed, and no value when the row is not there.

// The head's number, date and kind by its key.
Esito<std::optional<TestaDocumento>> LeggiTestaDocumento(const QString &codice);
// The head's customer columns by its key.
Esito<std::optional<ClienteDocumento>> LeggiClienteDocumento(const QString &codice);
// The same two from the row a head recordset stands on.
TestaDocumento TestaDaRecordset(const db::Recordset &rs);
ClienteDocumento ClienteDaRecordset(const db::Recordset &rs);

// A head as stored: its number, date and kind and its customer columns.
struct FatturaSalvata
{
    TestaDocumento testa;
    ClienteDocumento cliente;
};
// The head by its key, in one read.
Esito<std::optional<FatturaSalvata>> LeggiFattura(const QString &codice);
// The number as shown: DOCUMENTO_NR, then "/" and the suffix when there is one ("12", "12/B").
QString NumeroMostrato(const TestaDocumento &testa);

// A subject of SOGGETTI_ANAGRAFICA as the invoice copies it (address, tax identifiers, VAT
// code, bank and payment type); transport and notes are left empty.
Esito<std::optional<ClienteDocumento>> ClienteDaSoggetto(const QString &codiceSoggetto);

// The head `codice` for its edit, read again as stored now and held until the caller's unit of
// work ends (core::RileggiRiga): every column the edit shows and writes comes from it. Eliminata
// when the head is gone; the cause when the engine refused.
Esito<core::Rilettura> RileggiTestaDocumento(const QString &codice);

// The locked head recordset of new or edit mode: a pending new row whose CODICE is `codice`,
// or the stored row of that key as RileggiTestaDocumento reads it. Nothing, with the cause, when
// the engine refused or (Errore::nessunRecordCorrente) the head is gone.
std::unique_ptr<db::Recordset> ApriTestaDocumento(bool nuovo, const QString &codice, Errore *causa);

// The box that refuses a change of an invoice stored shipped.
core::Avviso AvvisoDocumentoSpedito();

// An edit of a shipped head whose box stays ticked: SalvaDocumento refuses it, with its message
// (which the card shows with the box marked).
bool SpeditoNonModificabile(const db::Recordset &rs, const TestaDocumento &testa);

// A code of the head whose row another workstation deleted since it was chosen.
enum class CodiceTestaAssente { Nessuno, Cliente, Iva, Pagamento };

// Writes the head into its locked row and, when the stored payment code was set and changes, or
// the customer changes, checks the paid deadlines and regenerates them. Another customer is
// refused while a deadline has a payment, an allowance or its bank receipt issued; deadlines made
// by hand are not regenerated for another customer: they take its code and name. The customer,
// the VAT code and the payment type, when new to the head, are held until the caller's unit of
// work ends; one that is gone refuses the save with the card's sentence, nothing written, and is
// named in `assente`. A shipped head whose box stays ticked is refused. The recordset is always
// closed. A failure with its cause, or refused with its message; a head saved may come with the
// deadlines' warning. Runs inside the caller's transaction, which the caller rolls back on a
// failure; shows nothing: the caller shows the messages once its transaction has ended.
core::ConAvvisi<Esito<>> SalvaDocumento(std::unique_ptr<db::Recordset> &rs, const QString &codice,
                                        const TestaDocumento &testa, const ClienteDocumento &cliente,
                                        CodiceTestaAssente *assente = nullptr);

// Whether the invoice's deadlines are manual; a failure when the read failed (with its cause) or
// the head is gone (with an empty one).
Esito<bool> ScadenzeManuali(const QString &codiceFattura);
// Sets the invoice's manual-deadlines flag.
Esito<> ImpostaScadenzeManuali(const QString &codiceFattura, bool manuali);
// Whether a deadline of the invoice has a payment row, an allowance, a paid amount or an issued
// bank receipt: such deadlines cannot be restored. The cause when the read failed.
Esito<bool> ScadenzeFatturaImpegnate(const QString &codiceFattura);

// The line list of an invoice: CODICE, NOME, UM, Quantita, PREZZO, "PREZZO TOTALE", IVA, ORIGINE.
SqlFragment sqlRigheFattura(const QString &codiceFattura);
// The deadline list of an invoice with `oggi` (yyyymmdd) telling due from overdue: CODICE,
// "Data Scadenza", Importo, Pagato, Abbuono, Stato; by due date, then by key, on either engine.
SqlFragment sqlScadenzeFattura(const QString &codiceFattura, qint32 oggi);

} // namespace documents
