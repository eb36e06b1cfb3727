/*
 * Tests CalcolaTotali. Each row of test data describes document lines as compact text, which the
 * test turns into RigaImporti values. It then compares the formatted taxable, cost, VAT legend,
 * VAT and document totals with the expected texts. It also checks that the totals agree with one
 * another, and that lines adding up beyond the money range set fuoriScala.
 */
#include "app/payments/calcolatotali.h"

#include <QTest>

namespace {

// "-" stands for a Null amount; any other text is taken as the parsed amount, in the form the data
// uses, e.g. "12,5" or "99.999.999.998.000".
std::optional<Money> importo(const QString &testo)
{
    if (testo == QLatin1String("-"))
        return std::nullopt;
    return Money::parse(testo).value();
}

// "-" gives a Null text, while an empty field stays a non-null empty text, so the last data row
// can tell a Null code from an empty one.
std::optional<QString> testo(const QString &t)
{
    return t == QLatin1String("-") ? std::nullopt : std::optional<QString>(t);
}

// "price|cost|VAT code|VAT description|rate" per line, ';' between lines, '-' for Null.
QList<payments::RigaImporti> righe(const QString &testoRighe)
{
    QList<payments::RigaImporti> out;
    // SkipEmptyParts drops the empty piece after a trailing ';', as in grande.repeated(7), so no
    // blank line is parsed.
    for (const QString &riga : testoRighe.split(u';', Qt::SkipEmptyParts)) {
        // trimmed removes the space that follows "; " between lines, and every line must carry all
        // five fields, since c.at(4) is read.
        const QStringList c = riga.trimmed().split(u'|');
        payments::RigaImporti r;
        r.prezzoRiga = importo(c.at(0));
        r.costoRiga = importo(c.at(1));
        r.ivaCodice = testo(c.at(2));
        r.ivaDescrizione = testo(c.at(3));
        // A rate of "-" leaves ivaAliquota unset, so the line has no rate; otherwise "22" gives
        // 22.
        if (c.at(4) != QLatin1String("-"))
            r.ivaAliquota = c.at(4).toInt();
        out.append(r);
    }
    return out;
}

// Joins each VAT row's five texts with '|' and the rows with "; ", the form of the expected
// column, e.g. "22|Iva 22%|22 %|100,00|22,00".
QString legenda(const QList<payments::RigaLegendaIva> &righe)
{
    QStringList out;
    for (const payments::RigaLegendaIva &r : righe)
        out << QStringList{r.codice, r.descrizione, r.aliquota, r.imponibile, r.iva}.join(u'|');
    return out.join(QStringLiteral("; "));
}

} // namespace

// The amounts of a document computed from its lines.
class tst_CalcolaTotali : public QObject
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

        // With no lines the cost text is "0", not "0,00", which matches the row where every price
        // is Null.
        QTest::newRow("no lines") << QString() << "0,00"
                                  << "0" << QString() << "0,00"
                                  << "0,00";
        QTest::newRow("one line") << "100|60|22|Iva 22%|22"
                                  << "100,00"
                                  << "60,00"
                                  << "22|Iva 22%|22 %|100,00|22,00"
                                  << "22,00"
                                  << "122,00";
        // Each line's VAT would be 0,0055, which rounds to 0,01, so rounding per line would total
        // 0,02; the group's 0,05 at 22 % gives 0,011, which rounds to 0,01.
        QTest::newRow("a group's VAT is added up before it is rounded")
                << "0,025|0|22|Iva|22; 0,025|0|22|Iva|22"
                << "0,05"
                << "0,00"
                << "22|Iva|22 %|0,05|0,01"
                << "0,01"
                << "0,06";
        // 0,025 rounds to 0,03 and -0,025 to -0,03; the codes 10 and 10B keep two groups, whose
        // amounts cancel to 0,00.
        QTest::newRow("halves of a cent go away from zero")
                << "0,25|0|10|Iva 10|10; -0,25|0|10B|Reso|10"
                << "0,00"
                << "0,00"
                << "10|Iva 10|10 %|0,25|0,03; 10B|Reso|10 %|-0,25|-0,03"
                << "0,00"
                << "0,00";
        // Each group's 0,005 rounds to 0,01, so the total is 0,03, whereas rounding the summed
        // 0,015 would give 0,02.
        QTest::newRow("total VAT is the sum of the rounded groups")
                << "0,05|0|A|Uno|10; 0,05|0|B|Due|10; 0,05|0|C|Tre|10"
                << "0,15"
                << "0,00"
                << "A|Uno|10 %|0,05|0,01; B|Due|10 %|0,05|0,01; C|Tre|10 %|0,05|0,01"
                << "0,03"
                << "0,18";
        // A description differing only in case ("IVA 22%") joins the "Iva 22%" group at 22 %,
        // which keeps that spelling: 20,00 taxable, 4,40 VAT; 2,20+2,10+4,40 = 8,70.
        QTest::newRow("same code, another rate or description: another row")
                << "10|1|22|Iva 22%|22; 10|1|22|Iva 22%|21; 10|1|22|Aliquota ordinaria|22; "
                   "10|1|22|IVA 22%|22"
                << "40,00"
                << "4,00"
                << "22|Aliquota ordinaria|22 %|10,00|2,20; 22|Iva 22%|21 %|10,00|2,10; "
                   "22|Iva 22%|22 %|20,00|4,40"
                << "8,70"
                << "48,70";
        // The line with a Null price and rate adds nothing; the cost 3,3333 shows as 3,33, and
        // 12,50 at 4 % gives 0,50.
        QTest::newRow("descriptive free line counts nowhere")
                << "-|0|-|-|-; 12,5|3,3333|4|Iva 4%|4"
                << "12,50"
                << "3,33"
                << "4|Iva 4%|4 %|12,50|0,50"
                << "0,50"
                << "13,00";
        // The rateless line adds 50 to the taxable amount and 20 to the cost but makes no legend
        // row, so VAT comes only from 10 at 22 %.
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
        // A rate with Null prices still makes a legend row, whose amount texts are empty.
        QTest::newRow("a rate without prices: empty amounts, counted 0")
                << "-|-|22|Iva 22%|22"
                << "0,00"
                << "0"
                << "22|Iva 22%|22 %||"
                << "0,00"
                << "0,00";
        // 12345,678 at 22 % is 2716,04916, which rounds to 2.716,05; 12345,678 + 2716,05 =
        // 15061,728, shown as 15.061,73.
        QTest::newRow("the total adds exact taxable and rounded VAT")
                << "12345,678|9876,5432|22|Iva 22%|22"
                << "12.345,68"
                << "9.876,54"
                << "22|Iva 22%|22 %|12.345,68|2.716,05"
                << "2.716,05"
                << "15.061,73";
        // A Null code and an empty code stay two groups, though both print as empty texts.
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
        // Beyond the texts, the legend's VAT must add up to totaleIva, the document total must be
        // taxable plus VAT, and no row of this table may overflow.
        const payments::TotaliDocumento t = payments::CalcolaTotali(::righe(righe));
        QCOMPARE(t.testoImponibile(), imponibile);
        QCOMPARE(t.testoCosto(), costo);
        QCOMPARE(::legenda(t.legenda), legenda);
        QCOMPARE(t.testoTotaleIva(), iva);
        QCOMPARE(t.testoTotaleDocumento(), totale);
        Money somma;
        for (const payments::RigaLegendaIva &r : t.legenda)
            somma += r.importoIva;
        QCOMPARE(t.totaleIva, somma);
        QCOMPARE(t.totaleDocumento, t.imponibile + t.totaleIva);
        QVERIFY(!t.fuoriScala);
    }

    void amountsBeyondTheRange_data()
    {
        QTest::addColumn<QString>("righe");
        QTest::addColumn<bool>("fuoriScala");
        QTest::addColumn<QString>("totale");

        // One such line totals 121.999.999.997.560,00 and seven total 853.999.999.982.920,00;
        // eight would total 975.999.999.980.480, which the test expects to be flagged.
        const QString grande = QStringLiteral("99.999.999.998.000|0|22|Iva 22%|22;");
        // 99.999.999.999.999 × 6,90 = 689.999.999.999.993,1; adding 22 % VAT gives
        // 841.799.999.999.991,582, shown as ,58.
        QTest::newRow("99.999.999.999.999 pieces at 6,90, 22 %")
                << "689.999.999.999.993,1|0|22|Iva 22%|22" << false << "841.799.999.999.991,58";
        QTest::newRow("the largest line at 22 %") << grande << false << "121.999.999.997.560,00";
        QTest::newRow("seven of them") << grande.repeated(7) << false << "853.999.999.982.920,00";
        QTest::newRow("eight of them") << grande.repeated(8) << true << "";
        // Here the sum of the taxable amounts overflows with no VAT group at all; the next row
        // does the same with the costs.
        QTest::newRow("taxable amounts beyond the range")
                << "922.337.203.685.477|0|-|-|-;1|0|-|-|-" << true << "";
        QTest::newRow("costs beyond the range")
                << "1|922.337.203.685.477|-|-|-;1|1|-|-|-" << true << "";
        // A rate of 200 % makes the group's VAT 1.800.000.000.000.000, twice its taxable amount.
        QTest::newRow("a group's VAT beyond the range")
                << "900.000.000.000.000|0|X|Iva|200" << true << "";
    }

    // Lines that add up beyond any amount are flagged, never wrapped round.
    void amountsBeyondTheRange()
    {
        QFETCH(QString, righe);
        QFETCH(bool, fuoriScala);
        QFETCH(QString, totale);
        const payments::TotaliDocumento t = payments::CalcolaTotali(::righe(righe));
        QCOMPARE(t.fuoriScala, fuoriScala);
        // The total is compared only when the result is not flagged, so the empty expected texts
        // of flagged rows are never checked.
        if (!fuoriScala)
            QCOMPARE(t.testoTotaleDocumento(), totale);
    }
};

QTEST_MAIN(tst_CalcolaTotali)
#include "tst_calcolatotali.moc"
