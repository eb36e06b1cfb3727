#pragma once

#include "app/core/gestioneerrori.h"
#include "platform/db/sqlfragment.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace db {
class Recordset;
}

// The head of a sales invoice as the document routines move it between the database and the
// invoice card: values in, values out; the card fills and reads its own controls.
namespace modDocumenti {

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

// What a read gives: ok false when the database failed (cause in `causa`); ok true and no
// value when the row is not there.
template<class T>
struct Lettura
{
    bool ok = false;
    std::optional<T> valore;
    Errore causa;
};

// The head's number, date and kind by its key.
Lettura<TestaDocumento> LeggiTestaDocumento(const QString &codice);
// The head's customer columns by its key.
Lettura<ClienteDocumento> LeggiClienteDocumento(const QString &codice);
// The same two from the row a head recordset stands on.
TestaDocumento TestaDaRecordset(const db::Recordset &rs);
ClienteDocumento ClienteDaRecordset(const db::Recordset &rs);

// A subject of SOGGETTI_ANAGRAFICA as the invoice copies it (address, tax identifiers, VAT
// code, bank and payment type); transport and notes are left empty.
Lettura<ClienteDocumento> ClienteDaSoggetto(const QString &codiceSoggetto);

// The locked head recordset of new or edit mode: a pending new row whose CODICE is `codice`,
// or the stored row of that key (no current row when it is gone). Nothing, with the cause, when
// the engine refused.
std::unique_ptr<db::Recordset> ApriTestaDocumento(bool nuovo, const QString &codice, Errore *causa);

// Writes the head into its locked row and, when the stored payment code was set and changes,
// checks the paid deadlines and regenerates them. A shipped head whose box stays ticked is
// refused with its box, during which `evidenziaSpedito(true)` marks the box (and false puts it
// back). The recordset is always closed. False after the refusal's message, or with the cause
// in `causa` (numero 0 and empty text when a message has been shown already). Runs inside the
// caller's transaction, which the caller rolls back on false.
bool SalvaDocumento(std::unique_ptr<db::Recordset> &rs, const QString &codice, const TestaDocumento &testa,
                    const ClienteDocumento &cliente, const std::function<void(bool)> &evidenziaSpedito,
                    Errore *causa);

// Whether the invoice's deadlines are manual; nothing when the head is gone or the read failed.
std::optional<bool> ScadenzeManuali(const QString &codiceFattura, Errore *causa = nullptr);
// Sets the invoice's manual-deadlines flag. False with the cause.
bool ImpostaScadenzeManuali(const QString &codiceFattura, bool manuali, Errore *causa = nullptr);
// Whether a deadline of the invoice has a payment row, an allowance, a paid amount or an issued
// bank receipt: such deadlines cannot be restored. Nothing when the read failed.
std::optional<bool> ScadenzeFatturaImpegnate(const QString &codiceFattura, Errore *causa = nullptr);

// The line list of an invoice: CODICE, NOME, UM, Quantita, PREZZO, "PREZZO TOTALE", IVA, ORIGINE.
SqlFragment sqlRigheFattura(const QString &codiceFattura);
// The deadline list of an invoice with `oggi` (yyyymmdd) telling due from overdue: CODICE,
// "Data Scadenza", Importo, Pagato, Abbuono, Stato; by due date, then by key, on either engine.
SqlFragment sqlScadenzeFattura(const QString &codiceFattura, qint32 oggi);

// Deletes one invoice line, and for a catalogue-article line its stock movement (re-chaining the
// article), then regenerates the invoice's deadlines; inside the caller's unit of work, taking
// the invoice's head first (BloccaTestaFattura: on the server a head another workstation holds
// refuses at once, with the cause). A line or movement no longer stored shows the data error
// box. False when nothing may be kept: the cause in `causa` when the database failed (numero 0
// and empty text after a message).
bool EliminaRigaFatturaDati(const QString &codiceRiga, const QString &origine, Errore *causa);

} // namespace modDocumenti
