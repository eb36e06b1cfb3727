/*
 * Tests the totals of a document computed from its lines and how the VAT legend is shown in a list
 * box. One test writes lines, points the program-wide connection at the test database, and checks
 * the formatted taxable, cost, VAT and total texts, the legend rows, and the list box's titles,
 * widths and alignment. It then reads a key that has no lines. A second test checks that a table
 * and key column pair not accepted is refused with an error.
 */
#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/core/tabelle/documents.h"
#include "app/documents/totali.h"
#include "platform/db/schema.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/widgets/qvlistbox.h"

#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QWidget>

namespace {

// Flattens the computed legend into "code|description|rate|taxable|VAT" rows joined by "; ", the
// same shape as the list-box version below, so one expected text checks both.
QString legenda(const QList<documents::RigaLegendaIva> &righe)
{
    QStringList out;
    for (const documents::RigaLegendaIva &r : righe)
        out << QStringList{r.codice, r.descrizione, r.aliquota, r.imponibile, r.iva}.join(u'|');
    return out.join(QStringLiteral("; "));
}

QString legenda(const widgets::QV_ListBox &lista)
{
    QStringList out;
    // ListItems counts from 1; each item gives its Text followed by its sub-items.
    for (int i = 1; i <= lista.ListItems().Count(); ++i) {
        const widgets::ListItem item = lista.ListItems().Item(i);
        out << (QStringList{item.Text} + item.subItems).join(u'|');
    }
    return out.join(QStringLiteral("; "));
}

} // namespace

// The amounts of a document read from the database, and the VAT legend list.
class tst_Totali : public QObject
{
    Q_OBJECT

private slots:
    // One row per engine, fetched below as "engine".
    void readsTheDocument_data() { db::testing::addEngineRows(); }

    void readsTheDocument()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QSqlDatabase cnn = database.db();
        db::Schema schema;
        // Only the documents tables are created.
        for (const db::TableDef &t : documents::Tabelle())
            schema.add(t);
        const QSqlError e = db::createSchema(cnn, schema);
        QVERIFY2(!e.isValid(), qPrintable(e.text()));
        {
            QSqlQuery sql(cnn); // freed before the data-access object closes the connection
            // Two lines at 22 %, one at 10 %, a descriptive line and a line of another invoice.
            const QList<QVariantList> righe{
                    {"R1", "F1", 1000000, 600000, "22", "Iva 22%", 22},
                    {"R2", "F1", 255000, 0, "22", "Iva 22%", 22},
                    {"R3", "F1", 999999, 0, "10", "Iva 10%", 10},
                    {"R4", "F1", QVariant(), 0, QVariant(), QVariant(), QVariant()},
                    {"R5", "F2", 70000000, 0, "22", "Iva 22%", 22}};
            for (const QVariantList &r : righe) {
                sql.prepare(QStringLiteral("INSERT INTO FATTURE_ATTIVE_CORPO (CODICE, "
                                           "CODICE_FATTURA_TESTA, PREZZO_RIGA, COSTO_RIGA, IVA_CODICE, "
                                           "IVA_DESCRIZIONE, IVA_ALIQUOTA) VALUES (?, ?, ?, ?, ?, ?, ?)"));
                for (const QVariant &v : r)
                    sql.addBindValue(v);
                QVERIFY2(sql.exec(), qPrintable(sql.lastError().text()));
            }
        }
        core::ADOjetInstallato installato(cnn);
        // The program-wide connection points at the test database for the calls below; the guard
        // clears it on every exit, a failed check included.
        core::vars().cnnDatabase = cnn;
        auto fine = qScopeGuard([] {
            core::vars().cnnDatabase = QSqlDatabase();
        });

        // Totals of the FATTURE_ATTIVE_CORPO lines whose CODICE_FATTURA_TESTA equals the key.
        const auto leggi = [](const QString &chiave) {
            return documents::CalcolaTotaliDocumento(chiave, QStringLiteral("FATTURE_ATTIVE_CORPO"),
                                                        QStringLiteral("CODICE_FATTURA_TESTA"));
        };
        Esito<documents::TotaliDocumento> t = leggi(QStringLiteral("F1"));
        QVERIFY2(t, qPrintable(t.causa().descrizione));
        // 125,50 at 22 % = 27,61; 99,9999 at 10 % = 9,99999 -> 10,00.
        QCOMPARE(t->testoImponibile(), QStringLiteral("225,50"));
        // 225,50 is 100,00 + 25,50 + 99,9999 rounded to two decimals; the total 263,11 adds the
        // VAT of 27,61 + 10,00.
        QCOMPARE(t->testoCosto(), QStringLiteral("60,00"));
        // The 10 % row comes before the 22 % row, and each rate is shown as "n %".
        QCOMPARE(legenda(t->legenda),
                 QStringLiteral("10|Iva 10%|10 %|100,00|10,00; 22|Iva 22%|22 %|125,50|27,61"));
        QCOMPARE(t->testoTotaleIva(), QStringLiteral("37,61"));
        QCOMPARE(t->testoTotaleDocumento(), QStringLiteral("263,11"));

        widgets::QV_ListBox lista;
        // The list box is filled from the legend computed above.
        Esito<> mostrata = documents::MostraLegendaIva(lista, t->legenda);
        QVERIFY2(mostrata, qPrintable(mostrata.causa().descrizione));
        QCOMPARE(legenda(lista),
                 QStringLiteral("10|Iva 10%|10 %|100,00|10,00; 22|Iva 22%|22 %|125,50|27,61"));
        QCOMPARE(lista.columnTitles(),
                 QStringList({"IVA_CODICE", "IVA_DESCRIZIONE", "%", "ImponibilePrezzo", "TotIva"}));
        // Widths come as one comma-separated text, one number per column in title order.
        QCOMPARE(lista.ColumnWidth(), QStringLiteral("15,45,10,15,15"));
        // The amounts stand right-aligned, the code, the description and the rate do not.
        QStringList destra;
        // Only the first row's alignment is inspected.
        for (int c = 0; c < lista.model()->columnCount(); ++c) {
            if (lista.model()->index(0, c).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight)
                destra << lista.columnTitles().value(c);
        }
        QCOMPARE(destra, (QStringList{"ImponibilePrezzo", "TotIva"}));

        // A document without lines has no amounts and empties the legend.
        t = leggi(QStringLiteral("VUOTA"));
        QVERIFY2(t, qPrintable(t.causa().descrizione));
        QCOMPARE(t->testoImponibile(), QStringLiteral("0,00"));
        // With no lines the cost reads "0", while the other amounts keep two decimals.
        QCOMPARE(t->testoCosto(), QStringLiteral("0"));
        QVERIFY(t->legenda.isEmpty());
        QCOMPARE(t->testoTotaleIva(), QStringLiteral("0,00"));
        QCOMPARE(t->testoTotaleDocumento(), QStringLiteral("0,00"));
        // Showing the empty legend on the same list box removes the two rows it held.
        mostrata = documents::MostraLegendaIva(lista, t->legenda);
        QVERIFY2(mostrata, qPrintable(mostrata.causa().descrizione));
        QCOMPARE(lista.ListItems().Count(), 0);
    }

    void refusesForeignTables()
    {
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        QSqlDatabase cnn = database.db();
        db::Schema schema;
        for (const db::TableDef &t : documents::Tabelle())
            schema.add(t);
        QVERIFY(!db::createSchema(cnn, schema).isValid());
        core::ADOjetInstallato installato(cnn);
        core::vars().cnnDatabase = cnn;
        auto fine = qScopeGuard([] {
            core::vars().cnnDatabase = QSqlDatabase();
        });

        // CODICE stands where CODICE_FATTURA_TESTA would; the refusal names table and column
        // together, so the pair is what is checked.
        const Esito<documents::TotaliDocumento> t = documents::CalcolaTotaliDocumento(
                QStringLiteral("F1"), QStringLiteral("FATTURE_ATTIVE_CORPO"), QStringLiteral("CODICE"));
        QVERIFY(!t);
        QCOMPARE(t.causa().descrizione, QStringLiteral("Tabella non ammessa: FATTURE_ATTIVE_CORPO.CODICE"));
    }
};

QTEST_MAIN(tst_Totali)
#include "tst_totali.moc"
