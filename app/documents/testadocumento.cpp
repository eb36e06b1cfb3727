/*
 * Reads and writes the head row of a sales invoice in FATTURE_ATTIVE_TESTA, turning its columns
 * into TestaDocumento and ClienteDocumento values and back. Reads go through leggiRiga, which
 * opens a read-only recordset, maps its current row if there is one, and closes it. Customer
 * columns are mapped by the ColonneCliente table, either from a subject's own row or from the CLI_
 * copy a head keeps. A save needs the locked recordset from ApriTestaDocumento. SalvaDocumento
 * then checks the shipped flag and the codes the head refers to, writes every column, closes the
 * recordset and, when the customer or the stored payment type changed, rebuilds or relabels the
 * deadlines in SCADENZE. The last two functions build the SQL for the card's line and deadline
 * lists.
 */
#include "app/documents/testadocumento.h"

#include "app/core/adojet_conn.h"
#include "app/core/caldeno.h"
#include "app/core/generale.h"
#include "app/core/modintegrita.h"
#include "app/core/recordsetutil.h"
#include "app/core/rigacaricata.h"
#include "app/documents/eliminafattura.h"
#include "app/documents/righefattura.h"
#include "app/masterdata/campisoggetto.h"
#include "app/masterdata/codiceiva.h"
#include "app/payments/frmscadenziario.h"
#include "app/payments/generascadenze.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/recordset.h"
#include "platform/ui/prompter.h"

#include <QLocale>

namespace documents {

namespace {

// Also bound as TABELLA_ORIGINE in the SCADENZE queries: that value, together with the invoice
// code, is what ties a deadline to this invoice.
const QString TabellaFatture = QStringLiteral("FATTURE_ATTIVE_TESTA");

// A text bound as a text even when empty (a null QString binds as SQL Null).
QVariant chiave(const QString &valore)
{
    // With a null QString, a WHERE CODICE=? would compare against Null and match no row; binding
    // '' keeps the comparison a plain text match.
    return valore.isNull() ? QVariant(QStringLiteral("")) : QVariant(valore);
}

QString testo(const db::Recordset &rs, const QString &campo)
{
    // Every text column is read through here, so a Null column goes through core::Nz before it
    // becomes a QString.
    return core::Nz(rs.value(campo)).toString();
}

// A read-only recordset of one query; nothing, with the cause, when it failed.
std::unique_ptr<db::Recordset> leggi(const SqlFragment &sql, Errore *causa)
{
    ADOjet_Conn *ado = core::ado();
    // With no connection no query runs; the cause then comes from causaDi on the null connection.
    // The caller owns the recordset and closes it with core::ChiudiRecordset.
    std::unique_ptr<db::Recordset> rs = ado ? ado->Recordset(sql, false) : nullptr;
    if (!rs)
        fallito(causa, causaDi(ado));
    return rs;
}

// Three outcomes: a failure with its cause, an empty optional when the query returns no row, or
// the first row mapped by `da`. The recordset is closed before a value is returned; on a failure
// there is none to close.
template<class T>
Esito<std::optional<T>> leggiRiga(const SqlFragment &sql, T (*da)(const db::Recordset &))
{
    Errore causa;
    std::unique_ptr<db::Recordset> rs = leggi(sql, &causa);
    if (!rs)
        return causa;
    std::optional<T> valore;
    if (rs->hasCurrentRow())
        valore = da(*rs);
    core::ChiudiRecordset(rs);
    return valore;
}

// Where each customer field is read: from the subject's own row, or from the copy an invoice
// head keeps (nullptr: that row has no such column).
struct ColonnaCliente
{
    // The ClienteDocumento member this entry fills.
    QString ClienteDocumento::*campo;
    // Column name in SOGGETTI_ANAGRAFICA; nullptr leaves the member empty when reading a subject.
    const char *soggetto;
    // Column name in FATTURE_ATTIVE_TESTA.
    const char *testa;
};

// trasporto and note have no subject column, so ClienteDaSoggetto leaves them empty.
// LeggiClienteDocumento lists every head column named here, so a new entry needs that query
// updated too.
const ColonnaCliente ColonneCliente[] = {
        {&ClienteDocumento::codiceSoggetto, "CODICE_SOGGETTO", "CLI_CODICE_SOGGETTO"},
        {&ClienteDocumento::ragioneSociale, "RAGIONE_SOCIALE", "CLI_RAGIONE_SOCIALE"},
        {&ClienteDocumento::indirizzo, "INDIRIZZO", "CLI_INDIRIZZO"},
        {&ClienteDocumento::citta, "CITTA", "CLI_CITTA"},
        {&ClienteDocumento::cap, "CAP", "CLI_CAP"},
        {&ClienteDocumento::provincia, "PROVINCIA", "CLI_PROVINCIA"},
        {&ClienteDocumento::regione, "REGIONE", "CLI_REGIONE"},
        {&ClienteDocumento::stato, "STATO", "CLI_STATO"},
        {&ClienteDocumento::statoId, "IdStato", "CLI_STATO_ID"},
        {&ClienteDocumento::ivaCodice, "IVA_CODICE", "CLI_IVA_CODICE"},
        {&ClienteDocumento::ivaDescrizione, "IVA_DESCRIZIONE", "CLI_IVA_DESCRIZIONE"},
        {&ClienteDocumento::ivaAliquota, "IVA_ALIQUOTA", "CLI_IVA_ALIQUOTA"},
        {&ClienteDocumento::partitaIva, "PIVA", "CLI_PARTITA_IVA"},
        {&ClienteDocumento::codiceFiscale, "CF", "CLI_CODICE_FISCALE"},
        {&ClienteDocumento::pagamentoCodice, "CodicePagamento", "CLI_PAGAMENTO_CODICE"},
        {&ClienteDocumento::pagamentoDescrizione, "DescPagamento", "CLI_PAGAMENTO_DESCRIZIONE"},
        {&ClienteDocumento::trasporto, nullptr, "TRASPORTO_A_CURA"},
        {&ClienteDocumento::bancaNome, "BancaNome", "BANCA_CLI_NOME"},
        {&ClienteDocumento::bancaFiliale, "BancaAgenzia", "BANCA_CLI_FILIALE"},
        {&ClienteDocumento::bancaAbi, "BancaAbi", "BANCA_CLI_ABI"},
        {&ClienteDocumento::bancaCab, "BancaCab", "BANCA_CLI_CAB"},
        {&ClienteDocumento::bancaIban, "BancaIban", "BANCA_CLI_IBAN"},
        {&ClienteDocumento::note, nullptr, "NOTES"},
};

// `origine` picks which name each entry uses. For example, with &ColonnaCliente::testa,
// ragioneSociale is read from CLI_RAGIONE_SOCIALE. Members whose chosen name is nullptr keep their
// default empty QString.
ClienteDocumento clienteDa(const db::Recordset &rs, const char *ColonnaCliente::*origine)
{
    ClienteDocumento c;
    for (const ColonnaCliente &colonna : ColonneCliente) {
        if (const char *nome = colonna.*origine)
            c.*colonna.campo = testo(rs, QString::fromLatin1(nome));
    }
    return c;
}

ClienteDocumento soggettoDaRecordset(const db::Recordset &rs)
{
    return clienteDa(rs, &ColonnaCliente::soggetto);
}

// The rate label as a whole percent; Null when it is empty.
QVariant aliquota(const QString &text)
{
    const std::optional<double> valore = masterdata::numeroDi(text);
    // qRound rounds half away from zero: a parsed 22.5 is stored as 23 and 10 as 10. When numeroDi
    // gives no number, the column gets a Null QVariant.
    return valore ? QVariant(qRound(*valore)) : QVariant();
}

// yyyymmdd as dd/mm/yyyy in SQL, for both engines.
QString sqlData(const QString &colonna)
{
    // The cast makes substr work whether the engine stores the date as a number or as text.
    const QString t = QStringLiteral("CAST(%1 AS TEXT)").arg(colonna);
    // For example, 20240310 gives '10/03/2024': characters 7–8 are the day, 5–6 the month and 1–4
    // the year.
    return QStringLiteral("substr(%1, 7, 2) || '/' || substr(%1, 5, 2) || '/' || substr(%1, 1, 4)").arg(t);
}

// The codes a head stores that other tables own, each with the sentence that refuses it when its
// row is gone: the customer as the card refuses a code that names no client, the VAT code as its
// box refuses an unknown one.
struct CodiceTesta
{
    // The ClienteDocumento member holding the code to check.
    QString ClienteDocumento::*campo;
    // The head column where the stored code is read, to tell whether the code is new.
    const char *colonnaTesta;
    // The owning table and its key column, passed to core::TieniRiferimenti.
    const char *tabella;
    const char *colonna;
    // The sentence shown when the code's row is not found.
    QString sconosciuto;
};

const QList<CodiceTesta> &codiciTesta()
{
    // Built once, on the first call. The list order is the order of `nuovi` in codiciAssenti, so
    // the index TieniRiferimenti returns maps back to its entry through perCodice.
    static const QList<CodiceTesta> codici = {
            {&ClienteDocumento::codiceSoggetto, "CLI_CODICE_SOGGETTO", "SOGGETTI_ANAGRAFICA", "CODICE_SOGGETTO",
             QStringLiteral("Selezionate il Cliente prima di memorizzare l'ordine")},
            {&ClienteDocumento::ivaCodice, "CLI_IVA_CODICE", "CODICI_IVA", "CODICE",
             masterdata::CodiceIvaSconosciuto()},
            {&ClienteDocumento::pagamentoCodice, "CLI_PAGAMENTO_CODICE", "TipiPagamenti", "Codice",
             QStringLiteral("Il tipo di pagamento inserito non esiste!")},
    };
    return codici;
}

// Inside the save's unit, the row of every code the head stores that is new to it (a new head, or
// a code other than the one stored), held until the unit ends so that no workstation deletes it
// meanwhile: all in one statement. Nothing when all are there; otherwise the refusal's box, or the
// cause of a claim that failed or was refused.
std::optional<core::ConAvvisi<Esito<>>> codiciAssenti(ADOjet_Conn &ado, const db::Recordset &rs, bool nuovo,
                                                      const ClienteDocumento &cliente)
{
    QList<core::CodiceRiferito> nuovi;
    // Kept parallel to `nuovi`: the same index names the same code.
    QList<const CodiceTesta *> perCodice;
    for (const CodiceTesta &c : codiciTesta()) {
        const QString &codice = cliente.*c.campo;
        // On an existing head, a code equal to the stored one is not checked again. For example,
        // CLI_IVA_CODICE '10' with ivaCodice '10' skips the VAT code. On a new head all three
        // codes are passed, even empty ones.
        if (!nuovo && codice == testo(rs, QString::fromLatin1(c.colonnaTesta)))
            continue;
        nuovi.append({QString::fromLatin1(c.tabella), QString::fromLatin1(c.colonna), codice});
        perCodice.append(&c);
    }
    const Esito<qsizetype> assente = core::TieniRiferimenti(ado, nuovi);
    if (!assente)
        return core::ConAvvisi<Esito<>>{assente.causa()};
    // A negative index means every passed code was found and is now held.
    if (*assente < 0)
        return std::nullopt;
    // Errore::giaMostrato marks the failure as carrying no cause of its own; the refusal's
    // sentence travels as the warning, for the caller to show.
    return core::ConAvvisi<Esito<>>{
            Errore::giaMostrato(),
            {core::Avviso::messaggio(perCodice.at(*assente)->sconosciuto, platform::MsgIcon::Exclamation)}};
}

// The unpaid deadlines of the invoice made by hand take its new customer: code and name. A
// deadline with a paid amount, an allowance or a payment row keeps the customer it was paid by.
// On the server the deadlines are claimed first, so one that another workstation holds (a
// payment being posted) refuses the change at once.
Esito<> riportaClienteScadenze(ADOjet_Conn &ado, const QString &codiceFattura, const ClienteDocumento &cliente)
{
    // Unpaid means no paid amount and no allowance, with COALESCE counting a Null as 0, and no row
    // in SCADENZE_PAGAMENTI.
    const QString nonPagate = QStringLiteral(
            "SELECT S.CODICE FROM SCADENZE S WHERE S.TABELLA_ORIGINE=? AND S.CODICE_TABELLA_ORIGINE=? "
            "AND COALESCE(S.SCADENZA_IMPORTO_PAGATO, 0)=0 AND COALESCE(S.ABBUONO, 0)=0 "
            "AND NOT EXISTS (SELECT 1 FROM SCADENZE_PAGAMENTI P WHERE P.CODICE_SCADENZA=S.CODICE)");
    // The claim clause goes inside the subquery on alias S. With NoWait, a deadline held by
    // another session makes the statement fail at once instead of waiting.
    const QString sql = QStringLiteral("UPDATE SCADENZE SET CODICE_SOGGETTO=?, RAGIONE_SOCIALE=? WHERE CODICE IN (")
            + nonPagate + db::claimClause(ado.database(), db::Claim::Edit, db::ClaimWait::NoWait, QStringLiteral("S"))
            + QLatin1Char(')');
    db::PooledQuery q(ado.database());
    // The values follow the order of the ? marks: the two SET values first, then the table and
    // invoice code of the subquery.
    if (!db::exec(q, sql, {chiave(cliente.codiceSoggetto), chiave(cliente.ragioneSociale), TabellaFatture,
                           chiave(codiceFattura)}))
        return Errore(q.lastError());
    return {};
}

} // namespace

TestaDocumento TestaDaRecordset(const db::Recordset &rs)
{
    TestaDocumento t;
    // A Null column gives 0 through toInt, which TestaDocumento.data reads as no date.
    t.numero = rs.value(QStringLiteral("DOCUMENTO_NR")).toInt();
    t.suffisso = testo(rs, QStringLiteral("DOCUMENTO_NR_VAR"));
    t.data = rs.value(QStringLiteral("DOCUMENTO_DATA")).toInt();
    t.causale = testo(rs, QStringLiteral("DOCUMENTO_CAUSALE"));
    t.tipo = testo(rs, QStringLiteral("DOCUMENTO_TIPO"));
    // Any nonzero stored value counts as shipped.
    t.spedito = rs.value(QStringLiteral("DOCUMENTO_SPEDITO")).toInt() != 0;
    return t;
}

ClienteDocumento ClienteDaRecordset(const db::Recordset &rs)
{
    return clienteDa(rs, &ColonnaCliente::testa);
}

Esito<std::optional<FatturaSalvata>> LeggiFattura(const QString &codice)
{
    // SELECT * takes both halves from the same row in one query, so head and customer always come
    // from one read.
    return leggiRiga<FatturaSalvata>(
            {QStringLiteral("SELECT * FROM FATTURE_ATTIVE_TESTA WHERE CODICE=?"), {chiave(codice)}},
            [](const db::Recordset &rs) {
                return FatturaSalvata{TestaDaRecordset(rs), ClienteDaRecordset(rs)};
            });
}

QString NumeroMostrato(const TestaDocumento &testa)
{
    // For example, number 12 with suffix "B" gives "12/B"; with an empty suffix it gives "12".
    QString numero = QString::number(testa.numero);
    if (!testa.suffisso.isEmpty())
        numero += QLatin1Char('/') + testa.suffisso;
    return numero;
}

Esito<std::optional<TestaDocumento>> LeggiTestaDocumento(const QString &codice)
{
    // The column list must contain every column TestaDaRecordset reads.
    return leggiRiga<TestaDocumento>(
            {QStringLiteral("SELECT DOCUMENTO_NR, DOCUMENTO_NR_VAR, DOCUMENTO_DATA, DOCUMENTO_TIPO, "
                            "DOCUMENTO_SPEDITO, DOCUMENTO_CAUSALE FROM FATTURE_ATTIVE_TESTA WHERE CODICE=?"),
             {chiave(codice)}},
            &TestaDaRecordset);
}

Esito<std::optional<ClienteDocumento>> LeggiClienteDocumento(const QString &codice)
{
    return leggiRiga<ClienteDocumento>(
            {QStringLiteral("SELECT CLI_CODICE_SOGGETTO, CLI_RAGIONE_SOCIALE, CLI_INDIRIZZO, CLI_CITTA, "
                            "CLI_CAP, CLI_PROVINCIA, CLI_REGIONE, CLI_STATO, CLI_STATO_ID, "
                            "CLI_CODICE_FISCALE, CLI_PARTITA_IVA, CLI_IVA_CODICE, CLI_IVA_DESCRIZIONE, "
                            "CLI_IVA_ALIQUOTA, CLI_PAGAMENTO_CODICE, CLI_PAGAMENTO_DESCRIZIONE, "
                            "TRASPORTO_A_CURA, BANCA_CLI_NOME, BANCA_CLI_FILIALE, BANCA_CLI_ABI, "
                            "BANCA_CLI_CAB, BANCA_CLI_IBAN, NOTES FROM FATTURE_ATTIVE_TESTA WHERE CODICE=?"),
             {chiave(codice)}},
            &ClienteDaRecordset);
}

Esito<std::optional<ClienteDocumento>> ClienteDaSoggetto(const QString &codiceSoggetto)
{
    // Reads with the `soggetto` names of ColonneCliente; the row's CODICE_SOGGETTO becomes
    // codiceSoggetto.
    return leggiRiga<ClienteDocumento>(
            {QStringLiteral("SELECT * FROM SOGGETTI_ANAGRAFICA WHERE CODICE_SOGGETTO=?"), {chiave(codiceSoggetto)}},
            &soggettoDaRecordset);
}

Esito<core::Rilettura> RileggiTestaDocumento(const QString &codice)
{
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return causaDi(ado);
    // Known by its key alone: nothing is compared, every column is taken as stored.
    const core::RigaCaricata testa(TabellaFatture, {QStringLiteral("CODICE")}, {chiave(codice)}, {});
    return core::RileggiRiga(*ado, testa, {});
}

std::unique_ptr<db::Recordset> ApriTestaDocumento(bool nuovo, const QString &codice, Errore *causa)
{
    if (!nuovo) {
        // Edit mode: the row re-read as stored now. A head deleted meanwhile becomes
        // Errore::nessunRecordCorrente; a failed read passes on its own cause.
        Esito<core::Rilettura> letta = RileggiTestaDocumento(codice);
        if (!letta || letta->eliminata()) {
            fallito(causa, letta ? Errore::nessunRecordCorrente() : letta.causa());
            return nullptr;
        }
        // Hands the held recordset to the caller, who now owns it.
        return letta->prendiSalvata();
    }
    ADOjet_Conn *ado = core::ado();
    if (!ado) {
        fallito(causa, causaDi(ado));
        return nullptr;
    }
    // The key is bound as a null QString, which binds as SQL Null, so CODICE=? matches no row. The
    // locked recordset opens empty, only so that addNew can add a row to it.
    std::unique_ptr<db::Recordset> rs = ado->RSLock(
            {QStringLiteral("SELECT * FROM FATTURE_ATTIVE_TESTA WHERE CODICE=?"), {QVariant(QString())}});
    if (!rs) {
        fallito(causa, causaDi(ado));
        return nullptr;
    }
    // The new row carries its key from the start. On a failure the cause is taken with the
    // recordset before it is closed.
    if (!rs->addNew() || !rs->setValue(QStringLiteral("CODICE"), codice)) {
        fallito(causa, causaDi(ado, rs.get()));
        core::ChiudiRecordset(rs);
        return nullptr;
    }
    return rs;
}

core::Avviso AvvisoDocumentoSpedito()
{
    // Only builds the message; the caller decides when to show it.
    return core::Avviso::messaggio(
            QStringLiteral("Il documento risulta spedito e non è stato modificato lo stato di \n"
                           "'Documento Spedito'\n"
                           "Questa modifica non verrà effettuata!"),
            platform::MsgIcon::Exclamation);
}

bool SpeditoNonModificabile(const db::Recordset &rs, const TestaDocumento &testa)
{
    // All three must hold: the row is not a new one, the stored flag is set, and the edit keeps it
    // ticked. Stored 1 with testa.spedito false is allowed, since that unticks the box; a new row
    // is never refused.
    return rs.editMode() != db::EditMode::Add && rs.value(QStringLiteral("DOCUMENTO_SPEDITO")).toInt() != 0
           && testa.spedito;
}

core::ConAvvisi<Esito<>> SalvaDocumento(std::unique_ptr<db::Recordset> &rs, const QString &codice,
                                            const TestaDocumento &testa, const ClienteDocumento &cliente)
{
    // With no open recordset there is nothing to cancel: only the cause is returned.
    if (!rs || !rs->isOpen())
        return {causaDi(core::ado(), rs.get())};
    const bool nuovo = rs->editMode() == db::EditMode::Add;
    if (SpeditoNonModificabile(*rs, testa)) {
        // The pending edit is dropped before closing, so nothing of it is written.
        rs->cancelUpdate();
        core::ChiudiRecordset(rs);
        return {Errore::giaMostrato(), {AvvisoDocumentoSpedito()}};
    }
    // Both stored values must be read here, before ScriviCampi overwrites the row.
    const QString pagamentoSalvato = nuovo ? QString() : testo(*rs, QStringLiteral("CLI_PAGAMENTO_CODICE"));
    // Only a payment type that was already set counts as changed. Stored 'RB30' changed to 'RD'
    // gives true; stored '' changed to 'RD' gives false; a new head gives false.
    const bool pagamentoCambiato = !pagamentoSalvato.isEmpty() && pagamentoSalvato != cliente.pagamentoCodice;
    // The deadlines name the invoice's customer: another one changes them as a new payment does.
    const bool clienteCambiato
            = !nuovo && testo(*rs, QStringLiteral("CLI_CODICE_SOGGETTO")) != cliente.codiceSoggetto;
    ADOjet_Conn *ado = core::ado();
    if (!ado) {
        rs->cancelUpdate();
        core::ChiudiRecordset(rs);
        return {causaDi(ado)};
    }
    // Runs before anything is written. On a refusal or a failed claim, the pending edit is dropped
    // and the recordset is closed.
    if (std::optional<core::ConAvvisi<Esito<>>> assente = codiciAssenti(*ado, *rs, nuovo, cliente)) {
        rs->cancelUpdate();
        core::ChiudiRecordset(rs);
        return std::move(*assente);
    }

    // The suffix goes through chiave, so a null one reaches ScriviCampi as an empty text. The tax
    // code is uppercased, and the rate is converted to a whole number by aliquota.
    const core::Campi valori = {
            {QStringLiteral("CODICE"), codice},
            {QStringLiteral("DOCUMENTO_NR"), testa.numero},
            {QStringLiteral("DOCUMENTO_NR_VAR"), chiave(testa.suffisso)},
            {QStringLiteral("DOCUMENTO_DATA"), testa.data},
            {QStringLiteral("DOCUMENTO_CAUSALE"), testa.causale},
            {QStringLiteral("DOCUMENTO_TIPO"), testa.tipo},
            {QStringLiteral("DOCUMENTO_SPEDITO"), testa.spedito},
            {QStringLiteral("CLI_CODICE_SOGGETTO"), cliente.codiceSoggetto},
            {QStringLiteral("CLI_RAGIONE_SOCIALE"), cliente.ragioneSociale},
            {QStringLiteral("CLI_INDIRIZZO"), cliente.indirizzo},
            {QStringLiteral("CLI_CITTA"), cliente.citta},
            {QStringLiteral("CLI_CAP"), cliente.cap},
            {QStringLiteral("CLI_PROVINCIA"), cliente.provincia},
            {QStringLiteral("CLI_REGIONE"), cliente.regione},
            {QStringLiteral("CLI_STATO"), cliente.stato},
            {QStringLiteral("CLI_STATO_ID"), cliente.statoId},
            {QStringLiteral("CLI_IVA_CODICE"), cliente.ivaCodice},
            {QStringLiteral("CLI_IVA_DESCRIZIONE"), cliente.ivaDescrizione},
            {QStringLiteral("CLI_IVA_ALIQUOTA"), aliquota(cliente.ivaAliquota)},
            {QStringLiteral("CLI_PARTITA_IVA"), cliente.partitaIva},
            {QStringLiteral("CLI_CODICE_FISCALE"), cliente.codiceFiscale.toUpper()},
            {QStringLiteral("BANCA_CLI_ABI"), cliente.bancaAbi},
            {QStringLiteral("BANCA_CLI_CAB"), cliente.bancaCab},
            {QStringLiteral("BANCA_CLI_IBAN"), cliente.bancaIban},
            {QStringLiteral("BANCA_CLI_NOME"), cliente.bancaNome},
            {QStringLiteral("BANCA_CLI_FILIALE"), cliente.bancaFiliale},
            {QStringLiteral("CLI_PAGAMENTO_CODICE"), cliente.pagamentoCodice},
            {QStringLiteral("CLI_PAGAMENTO_DESCRIZIONE"), cliente.pagamentoDescrizione},
            {QStringLiteral("TRASPORTO_A_CURA"), cliente.trasporto},
            {QStringLiteral("NOTES"), cliente.note},
    };
    // Through the program's one writer of columns: a box left empty writes nothing over a Null,
    // nor a Null over an empty text.
    if (const Esito<> scritta = core::ScriviCampi(*rs, valori); !scritta) {
        // A failed write drops the pending row and returns only its cause.
        rs->cancelUpdate();
        core::ChiudiRecordset(rs);
        return {scritta.causa()};
    }
    // From here on the recordset is closed; the deadline steps work from the invoice code alone.
    core::ChiudiRecordset(rs);

    // With neither change, no deadline is touched.
    if (!pagamentoCambiato && !clienteCambiato)
        return {};
    // Deadlines made by hand are not made again for another customer: the unpaid ones take it.
    bool manuali = false;
    // The manual flag is read only when the customer changed; a payment change alone regenerates
    // whatever the flag says.
    if (clienteCambiato) {
        const Esito<bool> marca = ScadenzeManuali(codice);
        if (!marca)
            return {marca.causa()};
        manuali = *marca;
    }
    core::ConAvvisi<Esito<>> esito;
    // Payment changed: regenerate. Customer changed on automatic deadlines: regenerate. Customer
    // changed on manual deadlines: only relabel. When both changed on manual deadlines, both steps
    // run.
    if (pagamentoCambiato || !manuali) {
        // If a deadline has already been paid, that result is returned as it stands, with its
        // warnings, before anything is regenerated.
        if (const PassoFattura nessunaPagata = ContaScadenzePagateFattura(codice); !nessunaPagata.esito)
            return nessunaPagata;
        const core::ConAvvisi<bool> generate = payments::GeneraScadenzeFattura(codice, false);
        if (!generate.esito)
            return {Errore::giaMostrato(), generate.avvisi};
        esito.avvisi = generate.avvisi;
    }
    if (clienteCambiato && manuali)
        esito.esito = riportaClienteScadenze(*ado, codice, cliente);
    return esito;
}

Esito<bool> ScadenzeManuali(const QString &codiceFattura)
{
    Errore causa;
    std::unique_ptr<db::Recordset> rs = leggi(
            {QStringLiteral("SELECT SCADENZE_MANUALI FROM FATTURE_ATTIVE_TESTA WHERE CODICE=?"), {chiave(codiceFattura)}},
            &causa);
    // A failed read returns its cause; a missing row returns a failure whose cause is left empty.
    if (!rs || !rs->hasCurrentRow())
        return causa;
    // Any nonzero value counts as manual.
    const bool manuali = rs->value(QStringLiteral("SCADENZE_MANUALI")).toInt() != 0;
    core::ChiudiRecordset(rs);
    return manuali;
}

Esito<> ImpostaScadenzeManuali(const QString &codiceFattura, bool manuali)
{
    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return causaDi(ado);
    // Opened locked, since the row is written.
    std::unique_ptr<db::Recordset> rs = ado->RSLockHIDE(
            {QStringLiteral("SELECT * FROM FATTURE_ATTIVE_TESTA WHERE CODICE=?"), {chiave(codiceFattura)}});
    if (!rs)
        return causaDi(ado);
    // With no row there is nothing to set, and the call succeeds.
    if (rs->hasCurrentRow()
        && (!rs->setValue(QStringLiteral("SCADENZE_MANUALI"), manuali) || !rs->update())) {
        // The cause is taken before cancelUpdate, which could change what causaDi reports.
        const Errore errore = causaDi(ado, rs.get());
        rs->cancelUpdate();
        core::ChiudiRecordset(rs);
        return errore;
    }
    core::ChiudiRecordset(rs);
    return {};
}

Esito<bool> ScadenzeFatturaImpegnate(const QString &codiceFattura)
{
    Errore causa;
    // Payment rows, allowances and paid amounts are checked by the payments module first.
    const std::optional<bool> pagate = payments::ScadenzeFatturaConPagamenti(codiceFattura, &causa);
    if (!pagate)
        return causa;
    // Already committed: the bank-receipt count is not run.
    if (*pagate)
        return true;
    std::unique_ptr<db::Recordset> rs
            = leggi({QStringLiteral("SELECT COUNT(CODICE) AS CONTA FROM SCADENZE WHERE TABELLA_ORIGINE=? "
                                    "AND CODICE_TABELLA_ORIGINE=? AND RIBA_EMESSA<>0"),
                     {TabellaFatture, chiave(codiceFattura)}},
                    &causa);
    if (!rs)
        return causa;
    // Deadlines with RIBA_EMESSA nonzero count too; a count with no current row counts as none.
    const bool riba = rs->hasCurrentRow() && rs->value(QStringLiteral("CONTA")).toLongLong() > 0;
    core::ChiudiRecordset(rs);
    return riba;
}

SqlFragment sqlRigheFattura(const QString &codiceFattura)
{
    // The aliases are the list's column headings; the row order comes from OrdineRigheFattura.
    return {QStringLiteral("SELECT CODICE, ARTICOLO_NOME AS NOME, ARTICOLO_UM AS UM, QTA AS Quantita, "
                           "PREZZO_UNITARIO AS PREZZO, PREZZO_RIGA AS \"PREZZO TOTALE\", IVA_ALIQUOTA AS IVA, "
                           "ORIGINE FROM FATTURE_ATTIVE_CORPO WHERE CODICE_FATTURA_TESTA=? ORDER BY ")
                    + QLatin1String(OrdineRigheFattura),
            {chiave(codiceFattura)}};
}

SqlFragment sqlScadenzeFattura(const QString &codiceFattura, qint32 oggi)
{
    // Stato: SALDATA when settled, SALDARE when due on or after `oggi`, otherwise SCADUTA. With
    // oggi 20240615, an unsettled deadline of 20240610 is SCADUTA and one of 20240615 is SALDARE.
    // `oggi` is bound first because its ? comes before those of the WHERE.
    return {QStringLiteral("SELECT CODICE, %1 AS \"Data Scadenza\", %2 AS Importo, %3 AS Pagato, %4 AS Abbuono, "
                           "CASE WHEN SALDATA<>0 THEN 'SALDATA' WHEN SCADENZA_DATA >= ? THEN 'SALDARE' "
                           "ELSE 'SCADUTA' END AS Stato FROM SCADENZE WHERE TABELLA_ORIGINE=? "
                           "AND CODICE_TABELLA_ORIGINE=? ORDER BY SCADENZA_DATA, CODICE")
                    .arg(sqlData(QStringLiteral("SCADENZA_DATA")),
                         payments::sqlImportoFormattato(QStringLiteral("SCADENZA_IMPORTO_ATTIVO")),
                         payments::sqlImportoFormattato(QStringLiteral("SCADENZA_IMPORTO_PAGATO")),
                         payments::sqlImportoFormattato(QStringLiteral("ABBUONO"))),
            {oggi, TabellaFatture, chiave(codiceFattura)}};
}

} // namespace documents
