#include "app/documents/totali.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/sqlfragment.h"
#include "platform/widgets/qvlistbox.h"

#include <QMap>
#include <QStringList>

#include <memory>

namespace modDocumenti {

namespace {

QString importo(Money valore)
{
    return valore.toString(2, Money::Rounding::HalfAwayFromZero);
}

// The sort and grouping key of a text column: Null before every text, texts ignoring case.
QString chiaveTesto(const std::optional<QString> &testo)
{
    return testo ? QStringLiteral("1") + testo->toCaseFolded() : QStringLiteral("0");
}

struct Gruppo
{
    RigaLegendaIva riga;
    std::optional<Money> imponibile;
    // Σ price × rate in millionths of a unit: price (ten-thousandths) times a whole rate is
    // 100 times the VAT, so nothing is rounded before the group's total.
    std::optional<qint64> ivaPerCento;
};

// Halves away from zero, as the database's formatting rounds the group's VAT.
qint64 dividiArrotondando(qint64 numeratore, qint64 divisore)
{
    const qint64 resto = numeratore % divisore;
    qint64 quoziente = numeratore / divisore;
    if (2 * (resto < 0 ? -resto : resto) >= divisore)
        quoziente += numeratore < 0 ? -1 : 1;
    return quoziente;
}

// The line tables whose amounts are computed, with the column that names their head.
bool righeAmmesse(const QString &tabella, const QString &campo, QString *nomeTabella, QString *nomeCampo)
{
    static const QList<QPair<QString, QString>> coppie{
            {QStringLiteral("FATTURE_ATTIVE_CORPO"), QStringLiteral("CODICE_FATTURA_TESTA")}};
    for (const auto &c : coppie) {
        if (c.first.compare(tabella, Qt::CaseInsensitive) == 0
            && c.second.compare(campo, Qt::CaseInsensitive) == 0) {
            *nomeTabella = c.first;
            *nomeCampo = c.second;
            return true;
        }
    }
    return false;
}

std::optional<Money> importoDi(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    // Typed as money in the query's options: a value that is no amount failed the query.
    const std::optional<Money> letto = Money::fromDatabase(v);
    Q_ASSERT(letto);
    return letto;
}

std::optional<QString> testoDi(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

bool fallito(Errore *errore, const Errore &causa)
{
    if (errore)
        *errore = causa;
    return false;
}

} // namespace

QString TotaliDocumento::testoImponibile() const
{
    return importo(imponibile);
}

QString TotaliDocumento::testoCosto() const
{
    return costo ? importo(*costo) : QStringLiteral("0");
}

QString TotaliDocumento::testoTotaleIva() const
{
    return importo(totaleIva);
}

QString TotaliDocumento::testoTotaleDocumento() const
{
    return importo(totaleDocumento);
}

TotaliDocumento CalcolaTotali(const QList<RigaImporti> &righe)
{
    TotaliDocumento t;
    QMap<QStringList, Gruppo> gruppi; // ordered by code, description, rate
    for (const RigaImporti &r : righe) {
        if (r.prezzoRiga)
            t.imponibile += *r.prezzoRiga;
        if (r.costoRiga)
            t.costo = t.costo.value_or(Money()) + *r.costoRiga;
        if (!r.ivaAliquota)
            continue;
        // The rate's key sorts numerically, negative rates first.
        const QStringList chiave{chiaveTesto(r.ivaCodice), chiaveTesto(r.ivaDescrizione),
                                 QString::number(qint64(*r.ivaAliquota) + (qint64(1) << 40))};
        auto it = gruppi.find(chiave);
        if (it == gruppi.end()) {
            Gruppo g;
            g.riga.codice = r.ivaCodice.value_or(QString());
            g.riga.descrizione = r.ivaDescrizione.value_or(QString());
            g.riga.aliquota = QString::number(*r.ivaAliquota) + QStringLiteral(" %");
            it = gruppi.insert(chiave, g);
        }
        if (r.prezzoRiga) {
            it->imponibile = it->imponibile.value_or(Money()) + *r.prezzoRiga;
            it->ivaPerCento = it->ivaPerCento.value_or(0) + r.prezzoRiga->units() * *r.ivaAliquota;
        }
    }
    for (Gruppo &g : gruppi) {
        if (g.imponibile) {
            // Millionths to cents, then cents to ten-thousandths.
            g.riga.importoIva = Money::fromUnits(dividiArrotondando(*g.ivaPerCento, 10000) * 100);
            g.riga.imponibile = importo(*g.imponibile);
            g.riga.iva = importo(g.riga.importoIva);
        }
        t.totaleIva += g.riga.importoIva;
        t.legenda.append(g.riga);
    }
    t.totaleDocumento = t.imponibile + t.totaleIva;
    return t;
}

std::optional<TotaliDocumento> CalcolaTotaliDocumento(const QString &codiceDocumento, const QString &tipo,
                                                      const QString &tabellaTesta,
                                                      const QString &tabellaRighe,
                                                      const QString &campoChiave, Errore *errore)
{
    Q_UNUSED(tipo);
    Q_UNUSED(tabellaTesta);
    QString tabella, campo;
    if (!righeAmmesse(tabellaRighe, campoChiave, &tabella, &campo)) {
        fallito(errore, Errore(0, QStringLiteral("Tabella non ammessa: ") + tabellaRighe + QStringLiteral(".")
                                          + campoChiave));
        return std::nullopt;
    }

    ADOjet_Conn *ado = Generale::ado();
    if (!ado) {
        fallito(errore, Errore(0, QStringLiteral("Connessione nulla!")));
        return std::nullopt;
    }
    db::RecordsetOptions tipi;
    tipi.columnTypes = {{QStringLiteral("COSTO_RIGA"), db::ColumnType::Money},
                        {QStringLiteral("PREZZO_RIGA"), db::ColumnType::Money},
                        {QStringLiteral("IVA_ALIQUOTA"), db::ColumnType::Int32}};
    std::unique_ptr<db::Recordset> rs = ado->Recordset(
            SqlFragment{QStringLiteral("SELECT COSTO_RIGA, PREZZO_RIGA, IVA_CODICE, IVA_DESCRIZIONE, "
                                       "IVA_ALIQUOTA FROM ")
                                + tabella + QStringLiteral(" WHERE ") + campo + QStringLiteral(" = ?"),
                        {codiceDocumento.isNull() ? QStringLiteral("") : codiceDocumento}},
            false, tipi);
    if (!rs) {
        fallito(errore, ado->lastError().value_or(Errore(0, QStringLiteral("Recordset non disponibile"))));
        return std::nullopt;
    }
    QList<RigaImporti> righe;
    for (bool riga = rs->moveFirst(); riga && rs->hasCurrentRow(); riga = rs->moveNext()) {
        RigaImporti r;
        r.costoRiga = importoDi(rs->value(QStringLiteral("COSTO_RIGA")));
        r.prezzoRiga = importoDi(rs->value(QStringLiteral("PREZZO_RIGA")));
        r.ivaCodice = testoDi(rs->value(QStringLiteral("IVA_CODICE")));
        r.ivaDescrizione = testoDi(rs->value(QStringLiteral("IVA_DESCRIZIONE")));
        const QVariant aliquota = rs->value(QStringLiteral("IVA_ALIQUOTA"));
        if (aliquota.isValid() && !aliquota.isNull())
            r.ivaAliquota = aliquota.toInt();
        righe.append(r);
    }
    rs->close();
    return CalcolaTotali(righe);
}

// The legend's rows as a query of bound values, so that the list fills itself through its
// usual fill with the texts computed here.
SqlFragment sqlLegendaIva(const QList<RigaLegendaIva> &legenda)
{
    static const QString riga = QStringLiteral(
            "SELECT ? AS IVA_CODICE, ? AS IVA_DESCRIZIONE, ? AS \"%\", ? AS ImponibilePrezzo, "
            "? AS TotIva, CAST(? AS INTEGER) AS ORDINE");
    SqlFragment q;
    if (legenda.isEmpty()) {
        q.text = riga + QStringLiteral(" WHERE 1 = 0");
        q.values = {QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                    QStringLiteral(""), 0};
        return q;
    }
    QStringList parti;
    for (int i = 0; i < legenda.size(); ++i) {
        const RigaLegendaIva &r = legenda.at(i);
        parti << riga;
        q.values << r.codice << r.descrizione << r.aliquota << r.imponibile << r.iva << i;
    }
    q.text = parti.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY ORDINE");
    return q;
}

bool MostraLegendaIva(widgets::QV_ListBox &lista, const QList<RigaLegendaIva> &legenda, Errore *errore)
{
    if (!lista.Connetti(Generale::vars().cnnDatabase, sqlLegendaIva(legenda),
                        QStringLiteral("IVA_CODICE,IVA_DESCRIZIONE,%,ImponibilePrezzo,TotIva"), true))
        return fallito(errore, Errore(lista.lastSqlError()));
    lista.setColumnWidthText(QStringLiteral("15,45,10,15,15"));
    return true;
}

} // namespace modDocumenti
