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

bool BloccaScadenza(const QString &codiceScadenza, std::optional<Errore> *causa)
{
    ADOjet_Conn *a = ado();
    const SqlFragment scadenza{QStringLiteral("SELECT CODICE FROM SCADENZE WHERE CODICE=?"),
                               {codiceScadenza}};
    bool trovata = false;
    if (!a || !a->LeggiBloccato(scadenza, [&trovata](const QSqlQuery &) { trovata = true; })) {
        impostaCausa(causa, causaAdo());
        return false;
    }
    return trovata;
}

ColonneScadenza ColonneDa(const std::function<QVariant(const QString &)> &valore)
{
    const auto testo = [&valore](const char *campo) {
        const QVariant v = valore(QLatin1String(campo));
        return v.isNull() ? QString() : v.toString();
    };
    ColonneScadenza c;
    c.codiceSoggetto = testo("CODICE_SOGGETTO");
    c.ragioneSociale = testo("RAGIONE_SOCIALE");
    c.origine = testo("ORIGINE");
    c.tabellaOrigine = testo("TABELLA_ORIGINE");
    c.codiceTabellaOrigine = testo("CODICE_TABELLA_ORIGINE");
    c.descrizione = testo("DESCRIZIONE");
    c.annotazioni = testo("ANNOTAZIONI");
    c.entrata = valore(QStringLiteral("ENTRATA")).toBool();
    c.riba = valore(QStringLiteral("RIBA")).toBool();
    c.data = valore(QStringLiteral("SCADENZA_DATA")).toInt();
    // Read as money: a value that is no amount failed its query.
    c.importoAttivo = db::amountOrZero(valore(QStringLiteral("SCADENZA_IMPORTO_ATTIVO")));
    c.importoPassivo = db::amountOrZero(valore(QStringLiteral("SCADENZA_IMPORTO_PASSIVO")));
    return c;
}

Esito<std::optional<ScadenzaSalvata>> LeggiScadenzaBloccata(const QString &codiceScadenza)
{
    ADOjet_Conn *a = ado();
    // The claim reads the row: one statement, and the row as it stands once no other writer
    // holds it.
    const SqlFragment scadenza{
            QStringLiteral("SELECT CODICE_SOGGETTO, RAGIONE_SOCIALE, ORIGINE, TABELLA_ORIGINE, "
                           "CODICE_TABELLA_ORIGINE, DESCRIZIONE, ANNOTAZIONI, ENTRATA, RIBA, SCADENZA_DATA, "
                           "SCADENZA_IMPORTO_ATTIVO, SCADENZA_IMPORTO_PASSIVO FROM SCADENZE WHERE CODICE=?"),
            {codiceScadenza}};
    std::optional<ScadenzaSalvata> salvata;
    const auto leggi = [&salvata](const QSqlQuery &q) {
        salvata.emplace().colonne = ColonneDa([&q](const QString &campo) { return q.value(campo); });
    };
    if (!a || !a->LeggiBloccato(scadenza, leggi))
        return causaAdo();
    if (!salvata)
        return salvata;
    // A statement of its own: on the server it sees every payment committed before the claim.
    const Esito<Somme> totali = somme(*a, codiceScadenza);
    if (!totali)
        return totali.causa();
    salvata->pagato = totali->pagato;
    salvata->abbuono = totali->abbuono;
    return salvata;
}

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
    if (codice.isEmpty()) {
        if (!rs->addNew())
            return fallisceRecordset(rs, causa);
        codice = core::GeneraCodice();
    } else if (!rs->hasCurrentRow()) {
        core::ChiudiRecordset(rs);
        return false;
    }
    const std::pair<const char *, QVariant> colonne[] = {
        {"CODICE", codice},
        {"CODICE_SCADENZA", riga.codiceScadenza},
        {"DESCRIZIONE", riga.descrizione},
        {"CODICE_SOGGETTO", riga.codiceSoggetto},
        {"RAGIONE_SOCIALE", riga.ragioneSociale},
        {"MOVIMENTO_DATA", riga.movimentoData},
        {"MOVIMENTO_IMPORTO", QVariant::fromValue(riga.movimentoImporto)},
        {"CODICE_PRIMA_NOTA", riga.codicePrimaNota},
        {"MASTRINO_CODICE", riga.mastrinoCodice},
        {"MASTRINO_DESCRIZIONE", riga.mastrinoDescrizione},
        {"RISORSA_CODICE", riga.risorsaCodice},
        {"RISORSA_DESCRIZIONE", riga.risorsaDescrizione},
        {"ANNOTAZIONI", riga.annotazioni},
        {"ENTRATA", riga.entrata},
        {"ABBUONO", riga.abbuono},
    };
    for (const auto &[colonna, valore] : colonne) {
        if (!rs->setValue(QLatin1String(colonna), valore))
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
