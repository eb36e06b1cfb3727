#include "app/payments/generascadenze.h"
#include "platform/db/connection.h"
#include "platform/db/lockrefusal.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/core/gestioneerrori.h"
#include "app/core/modintegrita.h"
#include "app/core/recordsetutil.h"
#include "app/core/unitadilavoro.h"
#include "app/masterdata/limiticampi.h"
#include "app/payments/calcolatotali.h"
#include "app/payments/serviziscadenze.h"
#include "platform/ui/prompter.h"

#include <QSqlQuery>

#include <cstdlib>

namespace payments {

namespace {

const QString TabellaFatture = QStringLiteral("FATTURE_ATTIVE_TESTA");
const QString FineDelMese = QStringLiteral("Fine Mese");
const QString Nessuno = QStringLiteral("Nessuno");

// The errors the generation reports with their numbers: a text that is not a number or date, and an
// instalment array with no element.
const Errore TipoNonCorrispondente(13, QStringLiteral("Tipo non corrispondente"));
const Errore IndiceFuoriIntervallo(9, QStringLiteral("Indice non incluso nell'intervallo"));

ADOjet_Conn *ado()
{
    return core::ado();
}

Errore causaAdo()
{
    if (ADOjet_Conn *a = ado(); a && a->lastError())
        return *a->lastError();
    return Errore(0, QStringLiteral("Connessione al database non disponibile"));
}

void impostaCausa(Errore *causa, const Errore &errore)
{
    if (causa)
        *causa = errore;
}

// A read-only recordset of a query; nullptr, with the cause, when it did not open.
std::unique_ptr<db::Recordset> leggi(const SqlFragment &query, Errore *causa,
                                     const QHash<QString, db::ColumnType> &tipi = {})
{
    ADOjet_Conn *a = ado();
    db::RecordsetOptions opzioni;
    opzioni.columnTypes = tipi;
    std::unique_ptr<db::Recordset> rs = a ? a->Recordset(query, false, opzioni) : nullptr;
    if (!rs || !rs->isOpen()) {
        impostaCausa(causa, causaAdo());
        return nullptr;
    }
    return rs;
}

// Day `giorno` of the month, or the month's last day when the month is shorter.
QDate giornoDelMese(int anno, int mese, int giorno)
{
    const QDate primo(anno, mese, 1);
    return QDate(anno, mese, qMin(giorno, primo.daysInMonth()));
}

QDate aggiungi(const QDate &data, int quanti, bool inMesi)
{
    return inMesi ? data.addMonths(quanti) : data.addDays(quanti);
}

// An amount as the messages write it: decimal comma, no thousands
// separators, only the decimals it needs.
QString numeroSemplice(Money importo)
{
    return importo.toSqlText().replace(QLatin1Char('.'), QLatin1Char(','));
}

// units / divisore rounded to cents, halves away from zero, without passing through a double.
Money quotaAlCentesimo(Money totale, qint64 divisore)
{
    const qint64 passo = (Money::Scale / 100) * divisore; // ten-thousandths per cent, times n
    const __int128 assoluto = std::llabs(totale.units());
    const qint64 centesimi = qint64((2 * assoluto + passo) / (2 * passo));
    const qint64 unita = centesimi * (Money::Scale / 100);
    return Money::fromUnits(totale.units() < 0 ? -unita : unita);
}

Money alCentesimo(Money importo)
{
    return importo.rounded(2, Money::Rounding::HalfAwayFromZero);
}

} // namespace

QDate FineMese(const QDate &data)
{
    const QDate primoSeguente = QDate(data.year(), data.month(), 1).addMonths(1);
    return primoSeguente.addDays(-1);
}

QDate GiornoFissoScadenza(const QDate &data, int giornoFisso, int giornoDocumento)
{
    if (giornoFisso < giornoDocumento && data.day() != giornoFisso) {
        const QDate seguente = QDate(data.year(), data.month(), 1).addMonths(1);
        return giornoDelMese(seguente.year(), seguente.month(), giornoFisso);
    }
    return giornoDelMese(data.year(), data.month(), giornoFisso);
}

std::optional<QList<QDate>> DateRate(const QDate &dataDocumento, const PianoRate &piano, Errore *causa)
{
    if (piano.nrRate < 1) {
        impostaCausa(causa, IndiceFuoriIntervallo);
        return std::nullopt;
    }
    int giornoFisso = 0;
    if (piano.giornoScad != FineDelMese && piano.giornoScad != Nessuno) {
        bool numero = false;
        giornoFisso = piano.giornoScad.trimmed().toInt(&numero);
        if (!numero || giornoFisso < 1 || giornoFisso > 31) {
            impostaCausa(causa, TipoNonCorrispondente);
            return std::nullopt;
        }
    }
    if (!dataDocumento.isValid()) {
        impostaCausa(causa, TipoNonCorrispondente);
        return std::nullopt;
    }

    QList<QDate> date;
    QDate scadenza = aggiungi(dataDocumento, piano.inizio, piano.inizioInMesi);
    for (int rata = 1; rata <= piano.nrRate; ++rata) {
        if (rata > 1)
            scadenza = aggiungi(scadenza, piano.frequenza, piano.frequenzaInMesi);
        if (piano.giornoScad == FineDelMese)
            scadenza = FineMese(scadenza);
        else if (giornoFisso > 0)
            scadenza = GiornoFissoScadenza(scadenza, giornoFisso, dataDocumento.day());
        date.append(scadenza);
    }
    return date;
}

QList<Money> ImportiRate(Money totale, int nrRate)
{
    if (nrRate < 1)
        return {};
    if (nrRate == 1)
        return {totale};
    const Money rata = quotaAlCentesimo(totale, nrRate);
    QList<Money> importi(nrRate - 1, rata);
    importi.append(alCentesimo(totale - rata.times(nrRate - 1)));
    return importi;
}

QString DescrizioneRata(int rata, int nrRate, const QString &tipoDocumento, const QString &numero,
                        const QDate &dataDocumento)
{
    return QLatin1Char('(') + QString::number(rata) + QLatin1Char('/') + QString::number(nrRate)
           + QLatin1String(") ") + tipoDocumento + QLatin1String(" Nr ") + numero + QLatin1String(", del ")
           + dataDocumento.toString(QStringLiteral("dd/MM/yyyy"));
}

namespace {

// The lines' amounts and VAT, as the invoice's totals and deadlines need them; false, with the
// cause, when the read failed or a price read is no amount.
bool RigheFattura(const QString &codiceFattura, QList<RigaImporti> *righe, Errore *causa)
{
    std::unique_ptr<db::Recordset> rs =
            leggi({QStringLiteral("SELECT PREZZO_RIGA, IVA_CODICE, IVA_DESCRIZIONE, IVA_ALIQUOTA"
                                  " FROM FATTURE_ATTIVE_CORPO WHERE CODICE_FATTURA_TESTA=?"),
                   {codiceFattura}},
                  causa,
                  {{QStringLiteral("PREZZO_RIGA"), db::ColumnType::Money},
                   {QStringLiteral("IVA_ALIQUOTA"), db::ColumnType::Int32}});
    if (!rs)
        return false;
    // Nothing for a Null column.
    const auto valore = [&rs](const char *campo) {
        const QVariant v = rs->value(QLatin1String(campo));
        return v.isValid() && !v.isNull() ? v : QVariant();
    };
    for (bool riga = rs->hasCurrentRow(); riga; riga = rs->moveNext() && rs->hasCurrentRow()) {
        RigaImporti r;
        if (const QVariant v = valore("PREZZO_RIGA"); v.isValid()) {
            QString motivo;
            const std::optional<Money> prezzo = db::readAmount(v, &motivo);
            if (!prezzo) {
                impostaCausa(causa, Errore(0, motivo));
                core::ChiudiRecordset(rs);
                return false;
            }
            r.prezzoRiga = *prezzo;
        }
        if (const QVariant v = valore("IVA_CODICE"); v.isValid())
            r.ivaCodice = v.toString();
        if (const QVariant v = valore("IVA_DESCRIZIONE"); v.isValid())
            r.ivaDescrizione = v.toString();
        if (const QVariant v = valore("IVA_ALIQUOTA"); v.isValid())
            r.ivaAliquota = v.toInt();
        righe->append(r);
    }
    core::ChiudiRecordset(rs);
    return true;
}

// Whether the lines add up to an amount other than 0. Added up wider than an amount: lines
// whose total does not fit are told by the totals with their own message.
bool ConImporto(const QList<RigaImporti> &righe)
{
    __int128 totale = 0;
    for (const RigaImporti &r : righe)
        totale += r.prezzoRiga.value_or(Money()).units();
    return totale != 0;
}

// The taxable amount rounded to cents and the VAT of the lines; false when they or their sum
// do not fit in an amount.
bool Totali(const QList<RigaImporti> &righe, Money *imponibile, Money *iva)
{
    // The VAT is the card's: rounded to cents group by group, then added up.
    const TotaliDocumento totali = CalcolaTotali(righe);
    // The taxable amount rounded to cents, and the sum with the VAT the deadlines share out,
    // must fit too.
    const Money mezzoCentesimo = Money::fromUnits(50);
    const bool entro = !totali.fuoriScala && totali.imponibile.checkedPlus(mezzoCentesimo)
            && totali.imponibile.checkedMinus(mezzoCentesimo);
    if (!entro || !alCentesimo(totali.imponibile).checkedPlus(totali.totaleIva))
        return false;
    *imponibile = alCentesimo(totali.imponibile);
    *iva = totali.totaleIva;
    return true;
}

// Whether the deadline S has something recorded against it: a paid total, an allowance, or any
// row in SCADENZE_PAGAMENTI (an allowance is such a row too; deleting its deadline would leave the
// row pointing at nothing).
const QString Pagata = QStringLiteral(
        "(S.SCADENZA_IMPORTO_PAGATO<>0 OR S.ABBUONO<>0"
        " OR EXISTS (SELECT 1 FROM SCADENZE_PAGAMENTI P WHERE P.CODICE_SCADENZA=S.CODICE))");

// What the deadline S carries: 1 something recorded against it (Pagata), 2 nothing recorded but its
// bank receipt issued, 0 neither.
const QString Stato = QStringLiteral("CASE WHEN ") + Pagata
        + QStringLiteral(" THEN 1 WHEN S.RIBA_EMESSA<>0 THEN 2 ELSE 0 END");

} // namespace

bool TotaliFattura(const QString &codiceFattura, Money *imponibile, Money *iva, Errore *causa,
                   bool *fuoriScala)
{
    if (fuoriScala)
        *fuoriScala = false;
    QList<RigaImporti> righe;
    if (!RigheFattura(codiceFattura, &righe, causa))
        return false;
    if (Totali(righe, imponibile, iva))
        return true;
    if (fuoriScala)
        *fuoriScala = true;
    return false;
}

std::optional<bool> FatturaConImporto(const QString &codiceFattura, Errore *causa)
{
    QList<RigaImporti> righe;
    if (!RigheFattura(codiceFattura, &righe, causa))
        return std::nullopt;
    return ConImporto(righe);
}

std::optional<bool> ScadenzeFatturaConPagamenti(const QString &codiceFattura, Errore *causa)
{
    std::unique_ptr<db::Recordset> rs = leggi(
            {QStringLiteral("SELECT COUNT(*) AS NUMERO FROM SCADENZE S WHERE S.TABELLA_ORIGINE=?"
                            " AND S.CODICE_TABELLA_ORIGINE=? AND ")
                     + Pagata,
             {TabellaFatture, codiceFattura}},
            causa, {{QStringLiteral("NUMERO"), db::ColumnType::Int64}});
    if (!rs)
        return std::nullopt;
    const qint64 pagate = rs->hasCurrentRow() ? rs->value(QStringLiteral("NUMERO")).toLongLong() : 0;
    core::ChiudiRecordset(rs);
    return pagate > 0;
}

std::optional<qint64> ScadenzeImpegnateTenute(const QString &codiceFattura, Errore *causa)
{
    ADOjet_Conn *a = ado();
    if (!a) {
        impostaCausa(causa, causaAdo());
        return std::nullopt;
    }
    qint64 impegnate = 0;
    if (!a->LeggiBloccato({QStringLiteral("SELECT ") + Stato
                                   + QStringLiteral(" FROM SCADENZE S WHERE S.TABELLA_ORIGINE=? AND "
                                                    "S.CODICE_TABELLA_ORIGINE=?")
                                   + db::claimClause(a->database(), db::Claim::Edit, db::ClaimWait::NoWait,
                                                     QStringLiteral("S")),
                           {TabellaFatture, codiceFattura}},
                          [&impegnate](const QSqlQuery &r) {
                              if (r.value(0).toInt() != 0)
                                  ++impegnate;
                          })) {
        impostaCausa(causa, causaAdo());
        return std::nullopt;
    }
    return impegnate;
}

std::optional<ScadenzeEliminate> EliminaScadenzeNonPagate(const SqlFragment &scadenze, Errore *causa,
                                                          bool fermaRicevute)
{
    ADOjet_Conn *a = ado();
    const auto fallita = [causa] {
        impostaCausa(causa, causaAdo());
        return std::nullopt;
    };
    if (!a)
        return fallita();
    ScadenzeEliminate esito;
    // The states that keep every deadline: something recorded, and an issued receipt when asked.
    const QString ferma = fermaRicevute ? QStringLiteral("STATO<>0") : QStringLiteral("STATO=1");
    if (db::engineOf(a->database()) == db::Engine::PostgreSQL) {
        // The claim, the count and the deletion in one statement. A deadline still being paid on
        // another workstation is held there and refuses the claim; one paid there after the
        // statement began is claimed as it stands then, and counted by its paid total or
        // allowance. The payment rows are read as they stood when the statement began: such a
        // payment counts only through the deadline row its writer changed with it.
        SqlFragment q{QStringLiteral("WITH PRESE AS (SELECT S.CODICE, ") + Stato
                              + QStringLiteral(" AS STATO FROM SCADENZE S WHERE "),
                      {}};
        q.append(scadenze).append(
                db::claimClause(a->database(), db::Claim::Delete)
                + QStringLiteral("), ELIMINATE AS (DELETE FROM SCADENZE WHERE CODICE IN"
                                 " (SELECT CODICE FROM PRESE) AND NOT EXISTS (SELECT 1 FROM PRESE WHERE %1)"
                                 " RETURNING CODICE) SELECT (SELECT COUNT(*) FROM PRESE WHERE STATO=1),"
                                 " (SELECT COUNT(*) FROM PRESE WHERE STATO=2), (SELECT COUNT(*) FROM ELIMINATE)")
                          .arg(ferma));
        if (!a->LeggiBloccato(q, [&esito](const QSqlQuery &r) {
                esito.pagate = r.value(0).toLongLong();
                esito.emesse = r.value(1).toLongLong();
                esito.eliminate = r.value(2).toLongLong();
            }))
            return fallita();
        return esito;
    }
    // The count and the deletion in one transaction, the caller's or one of their own: the file's
    // transactions take its one writer's lock at their begin, so nothing comes in between. Without
    // it, another program on the same file (reached from another program folder) could commit a
    // payment after the count and lose its deadline to the deletion.
    UnitaDiLavoro unita = UnitaDiLavoro::propriaOAnnidata(*a);
    if (!unita) {
        impostaCausa(causa, unita.causa() ? Errore::giaMostrato() : causaAdo());
        return std::nullopt;
    }
    qint64 trovate = 0;
    SqlFragment conta{QStringLiteral("SELECT SUM(CASE WHEN STATO=1 THEN 1 ELSE 0 END),"
                                     " SUM(CASE WHEN STATO=2 THEN 1 ELSE 0 END), COUNT(*) FROM (SELECT ")
                              + Stato + QStringLiteral(" AS STATO FROM SCADENZE S WHERE "),
                      {}};
    if (!a->LeggiBloccato(conta.append(scadenze).append(QStringLiteral(") PRESE")), [&](const QSqlQuery &r) {
            esito.pagate = r.value(0).toLongLong();
            esito.emesse = r.value(1).toLongLong();
            trovate = r.value(2).toLongLong();
        }))
        return fallita();
    if (esito.pagate > 0 || (fermaRicevute && esito.emesse > 0) || trovate == 0)
        return esito;
    if (const auto &aggancio = TraContaEdEliminazione())
        aggancio();
    SqlFragment elimina{QStringLiteral("DELETE FROM SCADENZE WHERE "), {}};
    if (!a->TransactQuery({elimina.append(scadenze)}))
        return fallita();
    if (!unita.conferma()) {
        impostaCausa(causa, unita.causa().value_or(causaAdo()));
        return std::nullopt;
    }
    esito.eliminate = trovate;
    return esito;
}

std::function<void()> &TraContaEdEliminazione()
{
    static std::function<void()> aggancio;
    return aggancio;
}

std::function<void()> &PrimaDiPrendereLeScadenze()
{
    static std::function<void()> aggancio;
    return aggancio;
}

namespace {

// The plan of the payment type the current row joins, its columns named as in TipiPagamenti.
PianoRate PianoDa(const db::Recordset &rs)
{
    // An empty unit reads as months, as a comparison with 0 fails on an empty value.
    const auto inGiorni = [&rs](const QString &campo) {
        const QVariant v = rs.value(campo);
        return v.isValid() && v.toInt() == 0;
    };
    PianoRate piano;
    piano.nrRate = rs.value(QStringLiteral("NrRate")).toInt();
    piano.inizio = rs.value(QStringLiteral("INIZIO_SCAD")).toInt();
    piano.inizioInMesi = !inGiorni(QStringLiteral("GoM_INIZIO_SCAD"));
    piano.frequenza = rs.value(QStringLiteral("FREQ_SCAD")).toInt();
    piano.frequenzaInMesi = !inGiorni(QStringLiteral("GoM_FREQ_SCAD"));
    piano.giornoScad = core::Testo(rs, QStringLiteral("GiornoScad"));
    return piano;
}

// CreaRateFattura with the plan already read: none when the invoice has no payment type.
core::ConAvvisi<bool> CreaRate(const std::optional<PianoRate> &piano, Money imponibile, Money iva,
                         const QDate &dataDocumento, const QString &numero, const QString &codiceSoggetto,
                         const QString &ragioneSociale, const QString &codiceFattura,
                         const QString &tipoDocumento)
{
    if (!piano)
        return {true};
    Errore causa;
    const QList<Money> importi = ImportiRate(imponibile + iva, piano->nrRate);
    const std::optional<QList<QDate>> date = DateRate(dataDocumento, *piano, &causa);
    if (!date || importi.size() != date->size()) {
        // Nothing has been written: the invoice is left without deadlines.
        return {true, {core::Avviso::erroreRate(causa)}};
    }

    QList<DatiScadenza> rate;
    for (int i = 0; i < importi.size(); ++i) {
        if (importi.at(i) == Money())
            continue;
        DatiScadenza &s = rate.emplace_back();
        s.data = core::DataInNumero(date->at(i));
        s.importo = importi.at(i);
        s.codiceSoggetto = codiceSoggetto;
        s.ragioneSociale = ragioneSociale;
        s.codiceTabellaOrigine = codiceFattura;
        s.origine = QStringLiteral("FATTURA ATTIVA");
        s.tabellaOrigine = TabellaFatture;
        s.descrizione = DescrizioneRata(i + 1, piano->nrRate, tipoDocumento, numero, dataDocumento);
        s.entrata = true;
        s.avvisa = true;
    }
    if (const Esito<> scritte = SalvaScadenzeNuove(rate); !scritte)
        return {false, {core::Avviso::erroreGenerico(scritte.causa())}};
    return {true};
}

// A refusal with its message.
core::ConAvvisi<bool> rifiuto(const core::Avviso &avviso)
{
    return {false, {avviso}};
}

} // namespace

core::ConAvvisi<bool> CreaRateFattura(Money imponibile, Money iva, const QDate &dataDocumento, const QString &numero,
                                const QString &codiceSoggetto, const QString &ragioneSociale,
                                const QString &codiceFattura, const QString &tipoDocumento)
{
    Errore causa;
    std::unique_ptr<db::Recordset> rs =
            leggi({QStringLiteral("SELECT T.NrRate, T.INIZIO_SCAD, T.GoM_INIZIO_SCAD, T.FREQ_SCAD,"
                                  " T.GoM_FREQ_SCAD, T.GiornoScad FROM FATTURE_ATTIVE_TESTA F"
                                  " INNER JOIN TipiPagamenti T ON F.CLI_PAGAMENTO_CODICE = T.Codice"
                                  " WHERE F.CODICE=?"),
                   {codiceFattura}},
                  &causa);
    if (!rs)
        return {false, {core::Avviso::erroreRate(causa)}};
    std::optional<PianoRate> piano;
    if (rs->hasCurrentRow())
        piano = PianoDa(*rs);
    core::ChiudiRecordset(rs);
    return CreaRate(piano, imponibile, iva, dataDocumento, numero, codiceSoggetto, ragioneSociale,
                    codiceFattura, tipoDocumento);
}

core::ConAvvisi<bool> GeneraScadenzeFattura(const QString &codiceFattura, bool forza)
{
    if (!ado())
        return rifiuto(core::Avviso::erroreDati(causaAdo()));
    Errore causa;

    // The head and the plan of its payment type in one read, used at their steps below. The type's
    // row is held in the same statement, as a save that stores its code holds it, so that its
    // deletion waits for this unit of work: a type found here stays until the deadlines are made.
    std::optional<PianoRate> piano;
    bool trovata = false, manuali = false, tipoAssente = false;
    QDate dataDocumento;
    QString numero, codiceSoggetto, ragioneSociale, tipoDocumento;
    {
        std::unique_ptr<db::Recordset> rs = leggi(
                {QStringLiteral(
                         "SELECT F.SCADENZE_MANUALI, F.DOCUMENTO_DATA, F.DOCUMENTO_NR, F.DOCUMENTO_NR_VAR,"
                         " F.CLI_CODICE_SOGGETTO, F.CLI_RAGIONE_SOCIALE, F.DOCUMENTO_TIPO, F.CLI_PAGAMENTO_CODICE,"
                         " %1 AS TIPO_TENUTO, T.NrRate, T.INIZIO_SCAD, T.GoM_INIZIO_SCAD,"
                         " T.FREQ_SCAD, T.GoM_FREQ_SCAD, T.GiornoScad FROM FATTURE_ATTIVE_TESTA F"
                         " LEFT JOIN TipiPagamenti T ON F.CLI_PAGAMENTO_CODICE = T.Codice"
                         " WHERE F.CODICE=?")
                         .arg(core::SqlTieniRiferimento(*ado(), QStringLiteral("TipiPagamenti"),
                                                        QStringLiteral("Codice"),
                                                        QStringLiteral("F.CLI_PAGAMENTO_CODICE"))),
                 {codiceFattura}},
                &causa);
        if (!rs)
            return rifiuto(core::Avviso::erroreDati(causa));
        trovata = rs->hasCurrentRow();
        if (trovata) {
            manuali = rs->value(QStringLiteral("SCADENZE_MANUALI")).toBool();
            dataDocumento = QDate::fromString(
                    core::NumeroInData(rs->value(QStringLiteral("DOCUMENTO_DATA")).toInt()),
                    QStringLiteral("dd/MM/yyyy"));
            numero = core::Testo(*rs, QStringLiteral("DOCUMENTO_NR"));
            const QString variante = core::Testo(*rs, QStringLiteral("DOCUMENTO_NR_VAR"));
            if (!variante.isEmpty())
                numero += QLatin1Char('/') + variante;
            codiceSoggetto = core::Testo(*rs, QStringLiteral("CLI_CODICE_SOGGETTO"));
            ragioneSociale = core::Testo(*rs, QStringLiteral("CLI_RAGIONE_SOCIALE"));
            tipoDocumento = core::Testo(*rs, QStringLiteral("DOCUMENTO_TIPO"));
            // An empty code names no type: no deadlines. A code whose type is gone gives no plan.
            if (!rs->isNull(QStringLiteral("TIPO_TENUTO")))
                piano = PianoDa(*rs);
            else
                tipoAssente = !core::Testo(*rs, QStringLiteral("CLI_PAGAMENTO_CODICE")).isEmpty();
        }
        core::ChiudiRecordset(rs);
    }

    if (!forza && manuali) {
        // In order as they are: a warning, and the caller keeps its work.
        return {true,
                {core::Avviso::messaggio(QStringLiteral("In questa fattura risulta il blocco delle scadenze, perchè "
                                                  "create o modificate manualmente!\nLe scadenze dovranno "
                                                  "essere aggiornate manualmente o ripristinate dalla scheda "
                                                  "'Scadenze'"),
                                   platform::MsgIcon::Exclamation)}};
    }

    // A type gone since the invoice named it leaves the deadlines as they are: none can be made.
    if (tipoAssente) {
        return rifiuto(core::Avviso::messaggio(QStringLiteral("Il tipo di pagamento della fattura non esiste più: "
                                                              "le scadenze non sono state ricalcolate."),
                                               platform::MsgIcon::Exclamation));
    }

    // The paid check is made by the deletion itself, on the deadlines it claims; a receipt
    // presented to the bank keeps its deadline as a payment does.
    if (const auto &aggancio = PrimaDiPrendereLeScadenze())
        aggancio();
    const std::optional<ScadenzeEliminate> eliminate = EliminaScadenzeNonPagate(
            {QStringLiteral("TABELLA_ORIGINE=? AND CODICE_TABELLA_ORIGINE=?"),
             {TabellaFatture, codiceFattura}},
            &causa, true);
    if (!eliminate)
        return rifiuto(core::Avviso::erroreDati(causa));
    if (eliminate->pagate > 0) {
        return rifiuto(core::Avviso::messaggio(QStringLiteral("Con queste scadenze risultano almeno parzialmente "
                                                        "pagate!\nNon è possibile procedere!"),
                                         platform::MsgIcon::Exclamation));
    }
    if (eliminate->emesse > 0) {
        return rifiuto(core::Avviso::messaggio(QStringLiteral("Per queste scadenze risultano Ri.Ba. già emesse!\n"
                                                              "Non è possibile procedere!"),
                                               platform::MsgIcon::Exclamation));
    }

    QList<RigaImporti> righe;
    if (!RigheFattura(codiceFattura, &righe, &causa))
        return rifiuto(core::Avviso::erroreDati(causa));
    if (!ConImporto(righe))
        return {true};

    if (!trovata)
        return rifiuto(core::Avviso::messaggio(QStringLiteral("Fattura non trovata")));
    if (!dataDocumento.isValid())
        return rifiuto(core::Avviso::erroreDati(TipoNonCorrispondente));

    Money imponibile, iva;
    if (!Totali(righe, &imponibile, &iva)) {
        return rifiuto(core::Avviso::messaggio(
                masterdata::ValoreFuoriScala(QStringLiteral("Il totale della fattura")).descrizione,
                platform::MsgIcon::Exclamation));
    }

    if (imponibile + iva < Money()) {
        return rifiuto(core::Avviso::messaggio(QLatin1String("A T T E N Z I O N E\nImponibile: \t")
                                                 + numeroSemplice(imponibile) + QLatin1String("\nImposta iva:\t")
                                                 + numeroSemplice(iva)
                                                 + QStringLiteral("\n\nLa fattura creerebbe scadenze negative,\n"
                                                                  "l'operazione sarà annullata!"),
                                         platform::MsgIcon::Exclamation, QStringLiteral("Scadenze Negative")));
    }

    return CreaRate(piano, imponibile, iva, dataDocumento, numero, codiceSoggetto, ragioneSociale,
                    codiceFattura, tipoDocumento);
}

} // namespace payments
