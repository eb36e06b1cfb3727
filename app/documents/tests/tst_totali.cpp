#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/documents/tabelle.h"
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

std::optional<Money> importo(const QString &testo)
{
    if (testo == QLatin1String("-"))
        return std::nullopt;
    return Money::parse(testo).value();
}

std::optional<QString> testo(const QString &t)
{
    return t == QLatin1String("-") ? std::nullopt : std::optional<QString>(t);
}

// "price|cost|VAT code|VAT description|rate" per line, ';' between lines, '-' for Null.
QList<modDocumenti::RigaImporti> righe(const QString &testoRighe)
{
    QList<modDocumenti::RigaImporti> out;
    for (const QString &riga : testoRighe.split(u';', Qt::SkipEmptyParts)) {
        const QStringList c = riga.trimmed().split(u'|');
        modDocumenti::RigaImporti r;
        r.prezzoRiga = importo(c.at(0));
        r.costoRiga = importo(c.at(1));
        r.ivaCodice = testo(c.at(2));
        r.ivaDescrizione = testo(c.at(3));
        if (c.at(4) != QLatin1String("-"))
            r.ivaAliquota = c.at(4).toInt();
        out.append(r);
    }
    return out;
}

QString legenda(const QList<modDocumenti::RigaLegendaIva> &righe)
{
    QStringList out;
    for (const modDocumenti::RigaLegendaIva &r : righe)
        out << QStringList{r.codice, r.descrizione, r.aliquota, r.imponibile, r.iva}.join(u'|');
    return out.join(QStringLiteral("; "));
}

QString legenda(const widgets::QV_ListBox &lista)
{
    QStringList out;
    for (int i = 1; i <= lista.ListItems().Count(); ++i) {
        const widgets::ListItem item = lista.ListItems().Item(i);
        out << (QStringList{item.Text} + item.subItems).join(u'|');
    }
    return out.join(QStringLiteral("; "));
}

} // namespace

// The amounts of a document: the pure computation over its lines, their reading from the
// database, and the VAT legend list.
class tst_Totali : public QObject
{
    Q_OBJECT

private slots:
    void amountsFromLines_data()
    {
        QTest::addColumn<QString>("righe");
        QTest::addColumn<QString>("imponibile");
        QTest::addColumn<QString>("costo");
        QTest::addColumn<QString>("legenda");
        QTest::addColumn<QString>("iva");
        QTest::addColumn<QString>("totale");

        QTest::newRow("no lines") << QString() << "0,00"
                                  << "0" << QString() << "0,00"
                                  << "0,00";
        QTest::newRow("one line") << "100|60|22|Iva 22%|22"
                                  << "100,00"
                                  << "60,00"
                                  << "22|Iva 22%|22 %|100,00|22,00"
                                  << "22,00"
                                  << "122,00";
        QTest::newRow("a group's VAT is added up before it is rounded")
                << "0,025|0|22|Iva|22; 0,025|0|22|Iva|22"
                << "0,05"
                << "0,00"
                << "22|Iva|22 %|0,05|0,01"
                << "0,01"
                << "0,06";
        QTest::newRow("halves of a cent go away from zero")
                << "0,25|0|10|Iva 10|10; -0,25|0|10B|Reso|10"
                << "0,00"
                << "0,00"
                << "10|Iva 10|10 %|0,25|0,03; 10B|Reso|10 %|-0,25|-0,03"
                << "0,00"
                << "0,00";
        QTest::newRow("total VAT is the sum of the rounded groups")
                << "0,05|0|A|Uno|10; 0,05|0|B|Due|10; 0,05|0|C|Tre|10"
                << "0,15"
                << "0,00"
                << "A|Uno|10 %|0,05|0,01; B|Due|10 %|0,05|0,01; C|Tre|10 %|0,05|0,01"
                << "0,03"
                << "0,18";
        QTest::newRow("same code, another rate or description: another row")
                << "10|1|22|Iva 22%|22; 10|1|22|Iva 22%|21; 10|1|22|Aliquota ordinaria|22; "
                   "10|1|22|IVA 22%|22"
                << "40,00"
                << "4,00"
                << "22|Aliquota ordinaria|22 %|10,00|2,20; 22|Iva 22%|21 %|10,00|2,10; "
                   "22|Iva 22%|22 %|20,00|4,40"
                << "8,70"
                << "48,70";
        QTest::newRow("descriptive free line counts nowhere")
                << "-|0|-|-|-; 12,5|3,3333|4|Iva 4%|4"
                << "12,50"
                << "3,33"
                << "4|Iva 4%|4 %|12,50|0,50"
                << "0,50"
                << "13,00";
        QTest::newRow("a line without rate: taxable, no VAT, no row")
                << "50|20|-|-|-; 10|0|22|Iva 22%|22"
                << "60,00"
                << "20,00"
                << "22|Iva 22%|22 %|10,00|2,20"
                << "2,20"
                << "62,20";
        QTest::newRow("rate 0 shows with no VAT") << "10|0|ES|Esente art. 10|0"
                                                  << "10,00"
                                                  << "0,00"
                                                  << "ES|Esente art. 10|0 %|10,00|0,00"
                                                  << "0,00"
                                                  << "10,00";
        QTest::newRow("a rate without prices: empty amounts, counted 0")
                << "-|-|22|Iva 22%|22"
                << "0,00"
                << "0"
                << "22|Iva 22%|22 %||"
                << "0,00"
                << "0,00";
        QTest::newRow("the total adds exact taxable and rounded VAT")
                << "12345,678|9876,5432|22|Iva 22%|22"
                << "12.345,68"
                << "9.876,54"
                << "22|Iva 22%|22 %|12.345,68|2.716,05"
                << "2.716,05"
                << "15.061,73";
        QTest::newRow("null VAT code and description form their own group")
                << "10|0|-|-|22; 10|0||-|22"
                << "20,00"
                << "0,00"
                << "||22 %|10,00|2,20; ||22 %|10,00|2,20"
                << "4,40"
                << "24,40";
    }

    void amountsFromLines()
    {
        QFETCH(QString, righe);
        QFETCH(QString, imponibile);
        QFETCH(QString, costo);
        QFETCH(QString, legenda);
        QFETCH(QString, iva);
        QFETCH(QString, totale);
        const modDocumenti::TotaliDocumento t = modDocumenti::CalcolaTotali(::righe(righe));
        QCOMPARE(t.testoImponibile(), imponibile);
        QCOMPARE(t.testoCosto(), costo);
        QCOMPARE(::legenda(t.legenda), legenda);
        QCOMPARE(t.testoTotaleIva(), iva);
        QCOMPARE(t.testoTotaleDocumento(), totale);
        Money somma;
        for (const modDocumenti::RigaLegendaIva &r : t.legenda)
            somma += r.importoIva;
        QCOMPARE(t.totaleIva, somma);
        QCOMPARE(t.totaleDocumento, t.imponibile + t.totaleIva);
    }

    void readsTheDocument_data() { db::testing::addEngineRows(); }

    void readsTheDocument()
    {
        QFETCH(QString, engine);
        VENDARO_TEST_DATABASE(database, engine);
        QSqlDatabase cnn = database.db();
        db::Schema schema;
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
        Generale::ADOjetInstallato installato(cnn);
        Generale::vars().cnnDatabase = cnn;
        auto fine = qScopeGuard([] {
            Generale::vars().cnnDatabase = QSqlDatabase();
        });

        Errore errore;
        const auto leggi = [&errore](const QString &chiave) {
            return modDocumenti::CalcolaTotaliDocumento(chiave, QStringLiteral("FATTURE"),
                                                        QStringLiteral("FATTURE_ATTIVE_TESTA"),
                                                        QStringLiteral("FATTURE_ATTIVE_CORPO"),
                                                        QStringLiteral("CODICE_FATTURA_TESTA"), &errore);
        };
        std::optional<modDocumenti::TotaliDocumento> t = leggi(QStringLiteral("F1"));
        QVERIFY2(t, qPrintable(errore.descrizione));
        // 125,50 at 22 % = 27,61; 99,9999 at 10 % = 9,99999 -> 10,00.
        QCOMPARE(t->testoImponibile(), QStringLiteral("225,50"));
        QCOMPARE(t->testoCosto(), QStringLiteral("60,00"));
        QCOMPARE(legenda(t->legenda),
                 QStringLiteral("10|Iva 10%|10 %|100,00|10,00; 22|Iva 22%|22 %|125,50|27,61"));
        QCOMPARE(t->testoTotaleIva(), QStringLiteral("37,61"));
        QCOMPARE(t->testoTotaleDocumento(), QStringLiteral("263,11"));

        widgets::QV_ListBox lista;
        QVERIFY2(modDocumenti::MostraLegendaIva(lista, t->legenda, &errore), qPrintable(errore.descrizione));
        QCOMPARE(legenda(lista),
                 QStringLiteral("10|Iva 10%|10 %|100,00|10,00; 22|Iva 22%|22 %|125,50|27,61"));
        QCOMPARE(lista.columnTitles(),
                 QStringList({"IVA_CODICE", "IVA_DESCRIZIONE", "%", "ImponibilePrezzo", "TotIva"}));
        QCOMPARE(lista.ColumnWidth(), QStringLiteral("15,45,10,15,15"));

        // A document without lines has no amounts and empties the legend.
        t = leggi(QStringLiteral("VUOTA"));
        QVERIFY2(t, qPrintable(errore.descrizione));
        QCOMPARE(t->testoImponibile(), QStringLiteral("0,00"));
        QCOMPARE(t->testoCosto(), QStringLiteral("0"));
        QVERIFY(t->legenda.isEmpty());
        QCOMPARE(t->testoTotaleIva(), QStringLiteral("0,00"));
        QCOMPARE(t->testoTotaleDocumento(), QStringLiteral("0,00"));
        QVERIFY2(modDocumenti::MostraLegendaIva(lista, t->legenda, &errore), qPrintable(errore.descrizione));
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
        Generale::ADOjetInstallato installato(cnn);
        Generale::vars().cnnDatabase = cnn;
        auto fine = qScopeGuard([] {
            Generale::vars().cnnDatabase = QSqlDatabase();
        });

        Errore errore;
        QVERIFY(!modDocumenti::CalcolaTotaliDocumento(QStringLiteral("F1"), QStringLiteral("FATTURE"),
                                                      QStringLiteral("FATTURE_ATTIVE_TESTA"),
                                                      QStringLiteral("FATTURE_ATTIVE_CORPO"),
                                                      QStringLiteral("CODICE"), &errore));
        QCOMPARE(errore.descrizione, QStringLiteral("Tabella non ammessa: FATTURE_ATTIVE_CORPO.CODICE"));
    }
};

QTEST_MAIN(tst_Totali)
#include "tst_totali.moc"
