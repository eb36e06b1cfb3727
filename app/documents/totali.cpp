/*
 * Reads a document's line amounts and fills the VAT legend list. CalcolaTotaliDocumento first
 * builds the line query through queryRighe, which accepts only a listed table and key-column pair
 * and types the money and rate columns. It then reads the rows either through the program's
 * data-access object or on a connection the caller gives. totaliDi turns each row into a
 * RigaImporti, hands the list to CalcolaTotali and refuses a total marked out of scale.
 * sqlLegendaIva writes the legend rows as a query of bound values, and MostraLegendaIva hands that
 * query to the list box.
 */
#include "app/documents/totali.h"

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/masterdata/limiticampi.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/sqlfragment.h"
#include "platform/widgets/qvlistbox.h"

#include <QStringList>

#include <memory>

namespace documents {

namespace {

// The line tables whose amounts are computed, with the column that names their head.
bool righeAmmesse(const QString &tabella, const QString &campo, QString *nomeTabella, QString *nomeCampo)
{
    // The table and column names that go into the SQL text come from this list, never from the
    // caller. The match ignores case but returns the listed spelling, so "fatture_attive_corpo"
    // with "codice_fattura_testa" is accepted and the query uses "FATTURE_ATTIVE_CORPO".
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
    // Any other pair is refused, an empty one included.
    return false;
}

std::optional<Money> importoDi(const QVariant &v)
{
    // A missing or null amount stays empty rather than becoming zero.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    // Typed as money in the query's options: a value that is no amount failed the query.
    return db::amountOrZero(v);
}

std::optional<QString> testoDi(const QVariant &v)
{
    // A null text stays empty rather than becoming an empty string.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

// The query of the document's lines, its amounts typed; the refusal of a line table that is not
// one of the program's own.
Esito<SqlFragment> queryRighe(const QString &codiceDocumento, const QString &tabellaRighe,
                              const QString &campoChiave, db::RecordsetOptions *tipi)
{
    QString tabella, campo;
    // The refusal names the pair as table.column.
    if (!righeAmmesse(tabellaRighe, campoChiave, &tabella, &campo))
        return Errore(0, QStringLiteral("Tabella non ammessa: ") + tabellaRighe + QStringLiteral(".")
                                 + campoChiave);
    // Only these three columns get explicit types; the code and description are read as they come
    // and turned to text by testoDi.
    tipi->columnTypes = {{QStringLiteral("COSTO_RIGA"), db::ColumnType::Money},
                         {QStringLiteral("PREZZO_RIGA"), db::ColumnType::Money},
                         {QStringLiteral("IVA_ALIQUOTA"), db::ColumnType::Int32}};
    // The table and column are put into the text only after righeAmmesse matched them. The
    // document code goes in as a bound value, and a null code is bound as an empty string.
    return SqlFragment{QStringLiteral("SELECT COSTO_RIGA, PREZZO_RIGA, IVA_CODICE, IVA_DESCRIZIONE, "
                                      "IVA_ALIQUOTA FROM ")
                               + tabella + QStringLiteral(" WHERE ") + campo + QStringLiteral(" = ?"),
                       {codiceDocumento.isNull() ? QStringLiteral("") : codiceDocumento}};
}

// The amounts, or their refusal when they add up beyond any amount: neither shown nor printed.
Esito<TotaliDocumento> totaliDi(db::Recordset &rs)
{
    QList<RigaImporti> righe;
    // The loop ends as soon as a move reports no row or no row is current, so an empty result
    // gives an empty list.
    for (bool riga = rs.moveFirst(); riga && rs.hasCurrentRow(); riga = rs.moveNext()) {
        RigaImporti r;
        r.costoRiga = importoDi(rs.value(QStringLiteral("COSTO_RIGA")));
        r.prezzoRiga = importoDi(rs.value(QStringLiteral("PREZZO_RIGA")));
        r.ivaCodice = testoDi(rs.value(QStringLiteral("IVA_CODICE")));
        r.ivaDescrizione = testoDi(rs.value(QStringLiteral("IVA_DESCRIZIONE")));
        const QVariant aliquota = rs.value(QStringLiteral("IVA_ALIQUOTA"));
        // A null rate leaves ivaAliquota as RigaImporti declares it.
        if (aliquota.isValid() && !aliquota.isNull())
            r.ivaAliquota = aliquota.toInt();
        righe.append(r);
    }
    // The recordset is closed before the totals are computed, so a refusal below leaves nothing
    // open.
    rs.close();
    TotaliDocumento totali = CalcolaTotali(righe);
    // When the sums exceed any amount, the refusal names the invoice's total as the value out of
    // scale.
    if (totali.fuoriScala)
        return masterdata::ValoreFuoriScala(QStringLiteral("Il totale della fattura"));
    return totali;
}

} // namespace

Esito<TotaliDocumento> CalcolaTotaliDocumento(const QString &codiceDocumento, const QString &tabellaRighe,
                                              const QString &campoChiave)
{
    db::RecordsetOptions tipi;
    // The query is built before the connection is checked, so a refused table is reported even
    // when there is no connection.
    const Esito<SqlFragment> query = queryRighe(codiceDocumento, tabellaRighe, campoChiave, &tipi);
    if (!query)
        return query.causa();

    ADOjet_Conn *ado = core::ado();
    if (!ado)
        return connessioneNulla();
    std::unique_ptr<db::Recordset> rs = ado->Recordset(*query, false, tipi);
    // A failed open takes its cause from the data-access object.
    if (!rs)
        return causaDi(ado);
    return totaliDi(*rs);
}

Esito<TotaliDocumento> CalcolaTotaliDocumento(const QSqlDatabase &cnn, const QString &codiceDocumento,
                                              const QString &tabellaRighe, const QString &campoChiave)
{
    db::RecordsetOptions tipi;
    const Esito<SqlFragment> query = queryRighe(codiceDocumento, tabellaRighe, campoChiave, &tipi);
    if (!query)
        return query.causa();
    // The read on the caller's connection is read-only and keeps the column types set by
    // queryRighe.
    tipi.readOnly = true;
    db::Recordset rs;
    if (!rs.open(cnn, *query, tipi))
        return Errore(rs.lastError());
    return totaliDi(rs);
}

// The legend's rows as a query of bound values, so that the list fills itself through its
// usual fill with the texts computed here.
SqlFragment sqlLegendaIva(const QList<RigaLegendaIva> &legenda)
{
    // Each legend row becomes one SELECT of six bound values. ORDINE is the row's index cast to
    // integer, so the ORDER BY keeps the legend's order across the UNION ALL.
    static const QString riga = QStringLiteral(
            "SELECT ? AS IVA_CODICE, ? AS IVA_DESCRIZIONE, ? AS \"%\", ? AS ImponibilePrezzo, "
            "? AS TotIva, CAST(? AS INTEGER) AS ORDINE");
    SqlFragment q;
    // An empty legend still gives the same columns with no rows, so the list can connect and show
    // itself empty. Six values are bound for the six placeholders.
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
        // Values are appended in placeholder order: two legend rows give twelve values, with
        // ORDINE 0 and 1.
        q.values << r.codice << r.descrizione << r.aliquota << r.imponibile << r.iva << i;
    }
    q.text = parti.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY ORDINE");
    return q;
}

Esito<> MostraLegendaIva(widgets::QV_ListBox &lista, const QList<RigaLegendaIva> &legenda)
{
    // The two amount columns are typed as money before Connetti fills the list.
    lista.setColumnTypes({{QStringLiteral("ImponibilePrezzo"), db::ColumnType::Money},
                          {QStringLiteral("TotIva"), db::ColumnType::Money}});
    // The column list names five columns; ORDINE, used only for sorting, is not among them.
    if (!lista.Connetti(core::vars().cnnDatabase, sqlLegendaIva(legenda),
                        QStringLiteral("IVA_CODICE,IVA_DESCRIZIONE,%,ImponibilePrezzo,TotIva"), true))
        return Errore(lista.lastSqlError());
    // One width for each of the five listed columns, in their order.
    lista.setColumnWidthText(QStringLiteral("15,45,10,15,15"));
    return {};
}

} // namespace documents
