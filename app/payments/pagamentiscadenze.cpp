#include "app/payments/pagamentiscadenze.h"

#include "app/core/adojet_conn.h"
#include "app/core/caldeno.h"
#include "app/core/generale.h"
#include "app/core/recordsetutil.h"
#include "app/masterdata/limiticampi.h"
#include "platform/db/recordset.h"

#include <QSqlQuery>

namespace payments {

namespace {

ADOjet_Conn *ado()
{
    return core::ado();
}

void impostaCausa(std::optional<Errore> *causa, const Errore &errore)
{
    if (causa)
        *causa = errore;
}

// The cause the data-access object left, or a plain one when it left none.
Errore causaAdo()
{
    if (ADOjet_Conn *a = ado(); a && a->lastError())
        return *a->lastError();
    return Errore(0, QStringLiteral("Connessione al database non disponibile"));
}

// Closes the recordset and gives false with its cause.
bool fallisceRecordset(std::unique_ptr<db::Recordset> &rs, std::optional<Errore> *causa)
{
    impostaCausa(causa, Errore(rs->lastError()));
    if (rs->editMode() != db::EditMode::None)
        rs->cancelUpdate();
    core::ChiudiRecordset(rs);
    return false;
}

Money importo(const db::Recordset &rs, const QString &campo)
{
    // The recordset reads this column as money: a value that is no amount failed its query.
    return db::amountOrZero(rs.value(campo));
}

struct Somme
{
    Money pagato;
    Money abbuono;
};

// The totals of the deadline's payment rows and of its allowance rows.
Esito<Somme> somme(ADOjet_Conn &a, const QString &codiceScadenza)
{
    db::RecordsetOptions tipi;
    tipi.columnTypes = {{QStringLiteral("TotaleAbbuono"), db::ColumnType::Money},
                        {QStringLiteral("TotaleImporto"), db::ColumnType::Money}};
    std::unique_ptr<db::Recordset> rs = a.Recordset(
            {QStringLiteral("SELECT SUM(CASE WHEN ABBUONO=0 THEN 0 ELSE MOVIMENTO_IMPORTO END) "
                            "AS TotaleAbbuono, "
                            "SUM(CASE WHEN ABBUONO<>0 THEN 0 ELSE MOVIMENTO_IMPORTO END) AS TotaleImporto "
                            "FROM SCADENZE_PAGAMENTI WHERE CODICE_SCADENZA=?"),
             {codiceScadenza}},
            false, tipi);
    if (!rs)
        return causaAdo();
    // No rows sum to Null: nothing paid, nothing allowed.
    const Somme totali{importo(*rs, QStringLiteral("TotaleImporto")),
                       importo(*rs, QStringLiteral("TotaleAbbuono"))};
    core::ChiudiRecordset(rs);
    return totali;
}

} // namespace

Esito<TotaliRighe> TotaliScadenza(const QString &codiceScadenza)
{
    ADOjet_Conn *a = ado();
    if (!a)
        return causaAdo();
    const Esito<Somme> totali = somme(*a, codiceScadenza);
    if (!totali)
        return totali.causa();
    return TotaliRighe{totali->pagato, totali->abbuono};
}

core::Campi CampiPagamento(const RigaPagamento &riga)
{
    return {
            {QStringLiteral("CODICE_SCADENZA"), riga.codiceScadenza},
            {QStringLiteral("DESCRIZIONE"), riga.descrizione},
            {QStringLiteral("CODICE_SOGGETTO"), riga.codiceSoggetto},
            {QStringLiteral("RAGIONE_SOCIALE"), riga.ragioneSociale},
            {QStringLiteral("MOVIMENTO_DATA"), riga.movimentoData},
            {QStringLiteral("MOVIMENTO_IMPORTO"), QVariant::fromValue(riga.movimentoImporto)},
            {QStringLiteral("ANNOTAZIONI"), riga.annotazioni},
            {QStringLiteral("ENTRATA"), riga.entrata},
            {QStringLiteral("ABBUONO"), riga.abbuono},
    };
}

namespace {

// A new row's columns: those above, and the journal entry, ledger and resource columns, which no
// window of this program shows and the other programs sharing the database fill. A stored row
// keeps what they hold.
core::Campi campiNuovoPagamento(const RigaPagamento &riga)
{
    return CampiPagamento(riga)
           + core::Campi{
                   {QStringLiteral("CODICE_PRIMA_NOTA"), riga.codicePrimaNota},
                   {QStringLiteral("MASTRINO_CODICE"), riga.mastrinoCodice},
                   {QStringLiteral("MASTRINO_DESCRIZIONE"), riga.mastrinoDescrizione},
                   {QStringLiteral("RISORSA_CODICE"), riga.risorsaCodice},
                   {QStringLiteral("RISORSA_DESCRIZIONE"), riga.risorsaDescrizione},
           };
}

} // namespace

bool SalvaPagamentoScadenza(RigaPagamento &riga, std::optional<Errore> *causa)
{
    ADOjet_Conn *a = ado();
    std::unique_ptr<db::Recordset> rs =
            a ? a->RSLockHIDE({QStringLiteral("SELECT * FROM SCADENZE_PAGAMENTI WHERE CODICE=?"),
                               {riga.codice}})
              : nullptr;
    if (!rs) {
        impostaCausa(causa, causaAdo());
        return false;
    }
    QString codice = riga.codice;
    const bool nuova = codice.isEmpty();
    if (nuova) {
        if (!rs->addNew())
            return fallisceRecordset(rs, causa);
        codice = core::GeneraCodice();
    } else if (!rs->hasCurrentRow()) {
        core::ChiudiRecordset(rs);
        return false;
    }
    if (!rs->setValue(QStringLiteral("CODICE"), codice))
        return fallisceRecordset(rs, causa);
    for (const auto &[colonna, valore] : nuova ? campiNuovoPagamento(riga) : CampiPagamento(riga)) {
        if (!rs->setValue(colonna, valore))
            return fallisceRecordset(rs, causa);
    }
    if (!rs->update())
        return fallisceRecordset(rs, causa);
    core::ChiudiRecordset(rs);
    riga.codice = codice;
    return true;
}

bool ImpostaAbbuonoScadenza(const RigaPagamento &base, Money totale, std::optional<Errore> *causa)
{
    if (totale < Money()) {
        impostaCausa(causa, Errore(0, QStringLiteral("Un abbuono non può essere negativo!")));
        return false;
    }
    // Every allowance row goes, not just the first: a row left behind (one set to zero, say)
    // would be counted again beside the new total.
    ADOjet_Conn *a = ado();
    std::unique_ptr<db::Recordset> rs =
            a ? a->RSDeleteReady({QStringLiteral("SELECT * FROM SCADENZE_PAGAMENTI "
                                                 "WHERE CODICE_SCADENZA=? AND ABBUONO<>0"),
                                  {base.codiceScadenza}})
              : nullptr;
    if (!rs || !rs->isOpen()) {
        impostaCausa(causa, causaAdo());
        return false;
    }
    while (rs->hasCurrentRow()) {
        if (!rs->deleteCurrent() || !rs->moveNext())
            return fallisceRecordset(rs, causa);
    }
    core::ChiudiRecordset(rs);
    if (totale == Money())
        return true;
    RigaPagamento riga = base;
    riga.codice.clear();
    riga.descrizione = QStringLiteral("ABBUONO");
    riga.movimentoImporto = totale;
    riga.annotazioni = QStringLiteral("Abbuono");
    riga.abbuono = true;
    return SalvaPagamentoScadenza(riga, causa);
}

bool SalvaAbbuono(const RigaPagamento &base, Money abbuonoCaricato, Money abbuonoNuovo,
                  std::optional<Errore> *causa)
{
    if (abbuonoNuovo == Money())
        return true;
    // The total comes from the allowance loaded with the dialog, which its checks used, not
    // from the rows, so that a confirm tried again after a roll-back computes the same total.
    const std::optional<Money> totale = abbuonoCaricato.checkedPlus(abbuonoNuovo);
    if (!totale) {
        impostaCausa(causa, masterdata::ValoreFuoriScala(QStringLiteral("L'abbuono della scadenza")));
        return false;
    }
    return ImpostaAbbuonoScadenza(base, *totale, causa);
}

bool EliminaPagamentoScadenza(const QString &codicePagamento, bool *trovato,
                              std::optional<Errore> *causa)
{
    *trovato = false;
    ADOjet_Conn *a = ado();
    std::unique_ptr<db::Recordset> rs =
            a ? a->RSDeleteReady({QStringLiteral("SELECT * FROM SCADENZE_PAGAMENTI WHERE CODICE=?"),
                                  {codicePagamento}})
              : nullptr;
    if (!rs || !rs->isOpen()) {
        impostaCausa(causa, causaAdo());
        return false;
    }
    if (!rs->hasCurrentRow()) {
        core::ChiudiRecordset(rs);
        return false;
    }
    *trovato = true;
    if (!rs->deleteCurrent())
        return fallisceRecordset(rs, causa);
    core::ChiudiRecordset(rs);
    return true;
}

bool RicalcolaTotaliScadenza(const QString &codiceScadenza, std::optional<Errore> *causa)
{
    ADOjet_Conn *a = ado();
    if (!a) {
        impostaCausa(causa, causaAdo());
        return false;
    }
    // The deadline is claimed before its rows are summed: a payment another workstation commits
    // meanwhile either is in the sum or waits for this unit to end, never lost from the total.
    std::unique_ptr<db::Recordset> rs =
            a->RSLockHIDE({QStringLiteral("SELECT * FROM SCADENZE WHERE CODICE=?"), {codiceScadenza}});
    if (!rs) {
        impostaCausa(causa, causaAdo());
        return false;
    }
    if (!rs->hasCurrentRow()) {
        core::ChiudiRecordset(rs);
        return false;
    }
    const Esito<Somme> totali = somme(*a, codiceScadenza);
    if (!totali) {
        core::ChiudiRecordset(rs);
        impostaCausa(causa, totali.causa());
        return false;
    }
    const Money pagato = totali->pagato;
    const Money abbuono = totali->abbuono;
    if (const auto &aggancio = PrimaDiScrivereITotali())
        aggancio();
    if (!rs->setValue(QStringLiteral("SCADENZA_IMPORTO_PAGATO"), QVariant::fromValue(pagato))
        || !rs->setValue(QStringLiteral("ABBUONO"), QVariant::fromValue(abbuono)))
        return fallisceRecordset(rs, causa);
    // Both amount columns: a deadline fills only one. Exact, to the ten-thousandth; sums that
    // do not fit settle nothing and are refused.
    const std::optional<Money> chiuso = pagato.checkedPlus(abbuono);
    const std::optional<Money> dovuto = importo(*rs, QStringLiteral("SCADENZA_IMPORTO_ATTIVO"))
            .checkedPlus(importo(*rs, QStringLiteral("SCADENZA_IMPORTO_PASSIVO")));
    if (!chiuso || !dovuto) {
        rs->cancelUpdate();
        core::ChiudiRecordset(rs);
        impostaCausa(causa, masterdata::ValoreFuoriScala(QStringLiteral("Il totale della scadenza")));
        return false;
    }
    if (!rs->setValue(QStringLiteral("SALDATA"), *chiuso == *dovuto) || !rs->update())
        return fallisceRecordset(rs, causa);
    core::ChiudiRecordset(rs);
    return true;
}

std::function<void()> &PrimaDiScrivereITotali()
{
    static std::function<void()> aggancio;
    return aggancio;
}

// ---------------------------------------------------------------------------------------------

TransazionePagamento::TransazionePagamento(ADOjet_Conn &ado)
    : m_ado(ado)
{
}

bool TransazionePagamento::avvia(std::optional<Errore> *causa)
{
    // While another window holds the transaction, the shared routine's own refusal is shown and
    // the work joins it in a savepoint.
    m_unita = UnitaDiLavoro::propriaOAnnidata(m_ado, [this] { m_ado.AvvisoTransazioneAttiva(); });
    if (m_unita)
        return true;
    if (!m_unita.causa())
        impostaCausa(causa, causaAdo());
    return false;
}

bool TransazionePagamento::conferma(std::optional<Errore> *causa)
{
    if (m_unita.conferma())
        return true;
    impostaCausa(causa, m_unita.causa() ? *m_unita.causa() : causaAdo());
    return false;
}

void TransazionePagamento::annulla()
{
    m_unita.annulla();
}

QString TestoNumero(Money importo)
{
    return importo.toSqlText().replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace payments
