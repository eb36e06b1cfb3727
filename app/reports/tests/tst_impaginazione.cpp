/*
 * Exercises report layout and its preview with Qt Test: value formats, bands placed on pages, the
 * "%p"/"%P" page counters, growing fields, page orientation, PDF saving, printing, cancelling and
 * the preview window. Most tests fill a RIGHE table through Ambiente and load a ReportTree from
 * it. They then either build a ReportLayout directly or open a preview with MostraReport and
 * Anteprima and trigger its toolbar actions. Fake prompter, file chooser, progress box and print
 * dialog objects are given queued answers and record what the code asked and showed. Written PDFs
 * are read back through the poppler tools that reportfixture runs.
 */
#include "support/ambiente.h"

#include "app/reports/vistapagine.h"
#include "platform/ui/testsupport/doubles.h"
#include "platform/ui/testsupport/limitefile.h"

#include <QFontMetricsF>
#include <QPrinter>
#include <QProcess>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWidgetAction>

#include <sys/stat.h>

using namespace reports;
using reportfixture::Ambiente;

namespace {

// The titles of the tasks whose progress box is still open.
QStringList compitiAperti(const platform::FakeProgressBox &box)
{
    // Collects titles rather than a count, so a failing comparison shows which task was still open
    // when the message appeared.
    QStringList aperti;
    for (const platform::FakeProgressBox::Task &compito : box.tasks) {
        // A task whose box was never closed keeps ended false, so its title lands in the list.
        if (!compito.ended)
            aperti << compito.title;
    }
    return aperti;
}

} // namespace

// Laying a report out: formats, bands on pages, the page counters of the second pass,
// growing fields, orientation, PDF and print output of the preview.
class tst_Impaginazione : public QObject
{
    Q_OBJECT

private:
    // Returns false on the first failing statement, so the caller's QVERIFY stops the test before
    // any layout runs on a half-filled table.
    static bool creaRighe(const Ambiente &a, int quante)
    {
        // The five columns match the select in righe(), and CODICE is the key the level orders by.
        if (!a.esegui("CREATE TABLE RIGHE (CODICE VARCHAR(10) PRIMARY KEY, DESCRIZIONE VARCHAR(200), "
                      "VALORE BIGINT, DATA INTEGER, QUANTITA DOUBLE PRECISION)"))
            return false;
        // Codes are zero-padded to three digits, R001 to R100 for 100 rows, so ORDER BY CODICE
        // follows the numeric order.
        for (int i = 1; i <= quante; ++i) {
            // Only the first row has distinct values (an accented description, a positive amount,
            // 15 June, quantity 2.5). The tests look for those values on page 1 and treat every
            // other row as the same.
            const bool primo = i == 1;
            // VALORE holds Money units, 10000 to the euro as the formats test shows: 12345000
            // prints as "€ 1.234,50" and -150000 as "€ -15,00". DATA is a yyyymmdd integer.
            if (!a.esegui("INSERT INTO RIGHE VALUES (?, ?, ?, ?, ?)",
                          {QStringLiteral("R%1").arg(i, 3, 10, QChar(u'0')),
                           primo ? QStringLiteral("Città dell'ufficio affittato") : QStringLiteral("Riga %1").arg(i),
                           primo ? qint64(12345000) : qint64(-150000), primo ? 20240615 : 20240229,
                           primo ? 2.5 : 7.0}))
                return false;
        }
        return true;
    }

    // One level over RIGHE with VALORE marked as an amount, and a TOTALE total over VALORE that
    // the report footer's "totale" field reads.
    static ReportSource righe()
    {
        ReportLevel l;
        l.name = QStringLiteral("Righe");
        l.select = QStringLiteral("SELECT CODICE, DESCRIZIONE, VALORE, DATA, QUANTITA FROM RIGHE");
        l.orderBy = QStringLiteral("ORDER BY CODICE");
        l.amounts = {QStringLiteral("VALORE")};
        ReportSource s;
        s.levels = {l};
        // With 100 rows the expected total is 12345000 + 99 × (-150000) = -2505000 units, the "€
        // -250,50" checked in pagine(); with 3 rows it is 12045000, the "€ 1.204,50" searched in
        // the PDF.
        s.totals = {{QStringLiteral("TOTALE"), QStringLiteral("VALORE")}};
        return s;
    }

    // Report header 500, page header 600, detail 300, page footer 400 twips.
    static ReportDesign progetto()
    {
        // Rects are in twips (1440 to the inch), given as x, y, width, height relative to their
        // band.
        ReportDesign d;
        d.name = QStringLiteral("rptRighe");
        d.caption = QStringLiteral("Elenco righe");
        d.reportHeader.height = 500;
        d.reportHeader.add(ReportItem::label(QStringLiteral("lblTitolo"), {0, 0, 6000, 500},
                                             QStringLiteral("Elenco delle righe")));
        d.pageHeader.height = 600;
        d.pageHeader.add(ReportItem::label(QStringLiteral("lblTipo"), {0, 0, 3000, 300},
                                           QStringLiteral("Anagrafica Righe")));
        // "%p" becomes the page's number and "%P" the page count. The count is known only once
        // every page is laid out, which is why these labels need the second pass.
        d.pageHeader.add(ReportItem::label(QStringLiteral("lblPagina"), {6000, 0, 3000, 300},
                                           QStringLiteral("Pagina Nr:  %p di:  %P")));
        d.pageHeader.add(ReportItem::line(QStringLiteral("linea"), {0, 550, 9000, 0}));
        d.detail.height = 300;
        d.detail.add(ReportItem::field(QStringLiteral("codice"), {0, 0, 1000, 300}, QStringLiteral("CODICE")));
        d.detail.add(ReportItem::field(QStringLiteral("descrizione"), {1000, 0, 4000, 300},
                                       QStringLiteral("DESCRIZIONE")));
        d.detail.add(ReportItem::field(QStringLiteral("valore"), {5000, 0, 1500, 300}, QStringLiteral("VALORE"),
                                       Format::Euro));
        d.detail.add(ReportItem::field(QStringLiteral("data"), {6700, 0, 1300, 300}, QStringLiteral("DATA"),
                                       Format::Date));
        // Whole rounds the quantity, so the first row's 2.5 prints as "3".
        d.detail.add(ReportItem::field(QStringLiteral("quantita"), {7800, 0, 700, 300},
                                       QStringLiteral("QUANTITA"), Format::Whole));
        d.pageFooter.height = 400;
        // Offset 100 inside its 400-twip band, which is why the footer's expected top is 100 below
        // the band's own top.
        d.pageFooter.add(ReportItem::label(QStringLiteral("lblPiede"), {0, 100, 4000, 300},
                                           QStringLiteral("%p di %P")));
        d.reportFooter.height = 300;
        // The frame is 100 twips wider than "totale" on each side (4900 to 6600 against 5000 to
        // 6500), so it surrounds the total.
        d.reportFooter.add(ReportItem::box(QStringLiteral("cornice"), {4900, 0, 1700, 300}, 15, Qt::lightGray));
        d.reportFooter.add(ReportItem::field(QStringLiteral("totale"), {5000, 0, 1500, 300}, QStringLiteral("TOTALE"),
                                             Format::Euro));
        return d;
    }

    static QPageLayout a4(QPageLayout::Orientation o = QPageLayout::Portrait)
    {
        // The margins are passed as zero, yet the placements the tests expect still start 567
        // twips in.
        return QPageLayout(QPageSize(QPageSize::A4), o, QMarginsF());
    }

    // On a failed load the SQL error text goes to the log and an empty optional comes back, so the
    // caller's QVERIFY(tree) fails with the cause visible.
    std::optional<ReportTree> carica(const db::testing::TestDatabase &database, const ReportSource &s)
    {
        QSqlError errore;
        std::optional<ReportTree> t = ReportTree::load(database.db(), s, &errore);
        if (!t)
            qWarning("%s", qPrintable(errore.text()));
        return t;
    }

    // One entry per placement of the named element, in the order the layout lists them. Counting
    // the entries per page gives the details each page holds.
    static QStringList pagine(const QList<reportfixture::Riga> &righe, const QString &elemento)
    {
        QStringList out;
        for (const reportfixture::Riga &r : righe) {
            if (r.elemento == elemento)
                out.append(QString::number(r.pagina));
        }
        return out;
    }

private slots:
    void formati_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<int>("formato");
        QTest::addColumn<QString>("testo");
        const auto euro = int(Format::Euro), intero = int(Format::Whole), data = int(Format::Date),
                   semplice = int(Format::Plain);
        // 12345000 units are 1234.5 euros: dots group the thousands and a comma marks the
        // decimals, always two of them.
        QTest::newRow("euro") << QVariant::fromValue(Money::fromUnits(12345000)) << euro << "€ 1.234,50";
        QTest::newRow("euro negativo") << QVariant::fromValue(Money::fromUnits(-150000)) << euro << "€ -15,00";
        QTest::newRow("euro milioni") << QVariant::fromValue(Money::fromUnits(12345678912345)) << euro
                                      << "€ 1.234.567.891,23";
        // 50 units are half a cent, and the expected text shows a half rounding up to "€ 0,01".
        QTest::newRow("euro mezzo centesimo") << QVariant::fromValue(Money::fromUnits(50)) << euro << "€ 0,01";
        // A plain integer is counted in the same units as Money, so -5 units rounds to zero and
        // prints without a minus sign.
        QTest::newRow("euro da intero") << QVariant(qlonglong(-5)) << euro << "€ 0,00";
        QTest::newRow("euro nullo") << QVariant() << euro << "";
        // A double is read as euros, not units: 12.345 rounds to 12,35.
        QTest::newRow("euro da decimale") << QVariant(12.345) << euro << "€ 12,35";
        // A double too large for the money range is not formatted as euros but falls back to its
        // plain text.
        QTest::newRow("euro oltre l'intervallo") << QVariant(1e300) << euro << "1e+300";
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        QTest::newRow("intero mezzo") << QVariant(2.5) << intero << "3";
        QTest::newRow("intero negativo") << QVariant(-2.5) << intero << "-3";
        QTest::newRow("intero") << QVariant(qlonglong(1234)) << intero << "1234";
        // An integer date is read as yyyymmdd, and 0 stands for no date, giving empty text.
        QTest::newRow("data numero") << QVariant(20240615) << data << "15/06/2024";
        QTest::newRow("data QDate") << QVariant(QDate(2024, 2, 29)) << data << "29/02/2024";
        QTest::newRow("data zero") << QVariant(0) << data << "";
        // Plain keeps only the digits needed and uses the decimal comma, so 12.5 and 125000 Money
        // units both give "12,5".
        QTest::newRow("decimale") << QVariant(12.5) << semplice << "12,5";
        QTest::newRow("importo semplice") << QVariant::fromValue(Money::fromUnits(125000)) << semplice << "12,5";
        QTest::newRow("testo") << QVariant(QStringLiteral("Città")) << semplice << "Città";
    }

    void formati()
    {
        QFETCH(QVariant, valore);
        QFETCH(int, formato);
        QFETCH(QString, testo);
        // The format travels as an int in the table, so it is cast back to Format here.
        QCOMPARE(formatValue(valore, Format(formato)), testo);
    }

    // 100 details over three pages: the report header on the first page only, the page header
    // and footer on every page with "n di 3", the report footer after the last detail.
    void pagine()
    {
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        Ambiente ambiente(database);
        // 100 rows of 300 twips cannot fit on one page, which forces three pages below.
        QVERIFY(creaRighe(ambiente, 100));
        const std::optional<ReportTree> tree = carica(database, righe());
        QVERIFY(tree);
        const ReportLayout layout(progetto(), *tree, a4());
        // Page 1 starts details at 567 + 500 + 600 = 1667 and must end them by 16838 - 567 - 400 =
        // 15871. That leaves 14204 twips, or 47 details. Page 2 starts at 567 + 600 = 1167,
        // leaving 14704 twips, or 49 details. The remaining 4 go on page 3.
        QCOMPARE(layout.pageCount(), 3);
        const QList<reportfixture::Riga> r = reportfixture::righe(layout);
        // The report header is placed once, on page 1, while the page header repeats on all three
        // pages.
        QCOMPARE(pagine(r, "lblTitolo"), QStringList{"1"});
        QCOMPARE(pagine(r, "lblTipo"), (QStringList{"1", "2", "3"}));
        // Every page reads "di 3", so the counter was filled in after the last page was known, not
        // while page 1 was laid out.
        QCOMPARE(reportfixture::testi(r, "lblPagina"),
                 (QStringList{"Pagina Nr:  1 di:  3", "Pagina Nr:  2 di:  3", "Pagina Nr:  3 di:  3"}));
        QCOMPARE(reportfixture::testi(r, "lblPiede"), (QStringList{"1 di 3", "2 di 3", "3 di 3"}));
        // The report footer follows the last detail, which is on page 3.
        QCOMPARE(pagine(r, "totale"), QStringList{"3"});
        QCOMPARE(reportfixture::testi(r, "totale"), QStringList{"€ -250,50"});
        const QStringList perPagina = pagine(r, "codice");
        QCOMPARE(perPagina.count("1"), 47);
        QCOMPARE(perPagina.count("2"), 49);
        QCOMPARE(perPagina.count("3"), 4);

        // Places: the first detail under both headers; the page footer at the foot of the page
        // (A4 is 16838 twips high, margins 567).
        const auto primo = [&](const QString &elemento, int pagina) {
            // Returns the first placement of the element on that page, or an empty Riga when there
            // is none, so a missing element shows up as a failed rect comparison.
            for (const reportfixture::Riga &x : r) {
                if (x.elemento == elemento && x.pagina == pagina)
                    return x;
            }
            return reportfixture::Riga();
        };
        // The top is 567 margin + 500 report header + 600 page header = 1667, and x is 567 margin
        // + 0.
        QCOMPARE(primo("codice", 1).rect, QRect(567, 1667, 1000, 300));
        QCOMPARE(primo("codice", 2).rect, QRect(567, 1167, 1000, 300));
        // The footer band starts at 16838 - 567 - 400 = 15871, and the label's 100 offset gives
        // 15971.
        QCOMPARE(primo("lblPiede", 3).rect, QRect(567, 15971, 4000, 300));
        // 567 + 550: the line's offset within the page header on a page without the report header.
        QCOMPARE(primo("linea", 2).rect, QRect(567, 1117, 9000, 0));
        QCOMPARE(primo("codice", 1).banda, QStringLiteral("Dettaglio"));
        QCOMPARE(primo("lblPiede", 1).banda, QStringLiteral("PiePagina"));
        QCOMPARE(primo("descrizione", 1).testo, QStringLiteral("Città dell'ufficio affittato"));
        QCOMPARE(primo("data", 1).testo, QStringLiteral("15/06/2024"));
        // The first row's QUANTITA 2.5 under Format::Whole.
        QCOMPARE(primo("quantita", 1).testo, QStringLiteral("3"));
        QCOMPARE(primo("valore", 2).testo, QStringLiteral("€ -15,00"));
    }

    // A growing field wraps its text, pushes down what lies below it in the band and makes the
    // band taller; other fields keep their height.
    void campoCheCresce()
    {
        // Two rows: the first gets a long description that must wrap, while the second keeps its
        // short one and shows that growing is per record.
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        Ambiente ambiente(database);
        QVERIFY(creaRighe(ambiente, 2));
        QVERIFY(ambiente.esegui("UPDATE RIGHE SET DESCRIZIONE = ? WHERE CODICE = 'R001'",
                                {QStringLiteral("Una descrizione lunga che non sta in una riga sola e va a capo "
                                                "più volte nel suo riquadro stretto")}));
        ReportDesign d = progetto();
        // items[1] is the "descrizione" field. Narrowing it to 2000 twips makes the long text wrap
        // onto several lines.
        d.detail.items[1].canGrow = true;
        d.detail.items[1].rect.setWidth(2000);
        // The line sits at y 300 of the detail, just below the fields, so it shows whether growing
        // pushes lower items down.
        d.detail.add(ReportItem::line(QStringLiteral("sotto"), {0, 300, 9000, 0}));
        const std::optional<ReportTree> tree = carica(database, righe());
        QVERIFY(tree);
        const QList<reportfixture::Riga> r = reportfixture::righe(ReportLayout(d, *tree, a4()));
        QList<QRect> descrizioni, codici, linee;
        for (const reportfixture::Riga &x : r) {
            if (x.elemento == QLatin1String("descrizione"))
                descrizioni.append(x.rect);
            if (x.elemento == QLatin1String("codice"))
                codici.append(x.rect);
            if (x.elemento == QLatin1String("sotto"))
                linee.append(x.rect);
        }
        QCOMPARE(descrizioni.size(), 2);
        // How many twips the first description grew beyond its designed 300.
        const int crescita = descrizioni.at(0).height() - 300;
        // The long text must have grown by at least 600 twips. The reported value is printed when
        // the check fails.
        QVERIFY2(crescita >= 3 * 200, qPrintable(QString::number(crescita)));
        QCOMPARE(descrizioni.at(1).height(), 300);
        QCOMPARE(codici.at(0).height(), 300);
        // The line below moves down by exactly the growth, while "codice" beside the description
        // keeps its 300-twip height.
        QCOMPARE(linee.at(0).top(), codici.at(0).top() + 300 + crescita);
        // The whole band grew as well, so the next record starts the same growth further down.
        QCOMPARE(codici.at(1).top(), codici.at(0).top() + 300 + crescita);
        // The second record did not grow, so its line keeps its designed offset of 300.
        QCOMPARE(linee.at(1).top(), codici.at(1).top() + 300);
    }

    // A text that fits its column as the layout measures it is painted on one line at the
    // screen's resolution too, where a small font takes a whole pixel size and is a little wider.
    void testoCheStaNellaColonna()
    {
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        Ambiente ambiente(database);
        QVERIFY(creaRighe(ambiente, 1));
        // A single-line text of the kind that fits its column at the layout's fine resolution but
        // can overflow it on screen.
        const QString testo = QStringLiteral("Bruno Forniture 84 Srl");
        ReportDesign d = progetto();
        ReportItem &descrizione = d.detail.items[1];
        descrizione.canGrow = true;
        // A small font is where the screen's rounding to whole pixel sizes makes the text wider
        // than the layout measured.
        descrizione.font.setPointSize(8);
        descrizione.alignment = Qt::AlignLeft | Qt::AlignTop; // the first line stays where it is
        // Measures the text's width at the given dpi on a 1×1 image with that resolution, and
        // converts the pixels back to twips (× 1440 / dpi). The two resolutions can then be
        // compared in the same unit.
        const auto larghezza = [&](int dpi) {
            QImage superficie(1, 1, QImage::Format_RGB32);
            // Dots per meter is dpi divided by 0.0254 meters per inch.
            superficie.setDotsPerMeterX(qRound(dpi / 0.0254));
            superficie.setDotsPerMeterY(qRound(dpi / 0.0254));
            return QFontMetricsF(descrizione.font, &superficie).horizontalAdvance(testo) * 1440 / dpi;
        };
        const double fine = larghezza(1440), schermo = larghezza(96);
        // If the screen measure is not at least 0.5% wider, no column width can separate the two
        // cases, and the test is skipped instead of proving nothing.
        if (schermo < fine * 1.005)
            QSKIP("il carattere non si allarga sullo schermo");
        // A column halfway between the two widths: the text fits as measured at 1440 dpi, but
        // would not fit as measured at 96 dpi.
        descrizione.rect.setWidth((fine + schermo) / 2);

        // The first line of the text's cell, with the text and with it short of its last word.
        const auto primaRiga = [&](const QString &valore) {
            // Sets every row's description (the table has one row), reloads the tree and lays the
            // report out again, so each call sees its own text.
            if (!ambiente.esegui("UPDATE RIGHE SET DESCRIZIONE = ?", {valore}))
                return QImage();
            const std::optional<ReportTree> tree = carica(database, righe());
            if (!tree)
                return QImage();
            const ReportLayout layout(d, *tree, a4());
            for (const PlacedItem &p : layout.page(0).items) {
                // The cell is taken only if it kept its 300-twip height. Had the layout wrapped
                // the text, the field would have grown, and the empty image makes the check below
                // fail.
                if (p.item == &layout.design().detail.items.at(1) && p.rect.height() == 300) {
                    // Twips to 96-dpi pixels: multiply by 96 and divide by 1440.
                    const QRectF cella(p.rect.topLeft() * 96 / 1440, p.rect.size() * 96 / 1440);
                    // Eight pixels are cut from the bottom so that only the first line's pixels
                    // are compared.
                    return layout.pageImage(0, 96).copy(cella.toAlignedRect().adjusted(0, 0, 0, -8));
                }
            }
            return QImage(); // grown, or not placed
        };
        const QImage intero = primaRiga(testo);
        const QImage corto = primaRiga(testo.chopped(4));
        QVERIFY(!intero.isNull() && !corto.isNull());
        // If the full text were painted across two lines, its first line would look exactly like
        // the text without its last word. Differing images mean the last word is painted on the
        // first line.
        QVERIFY(intero != corto);
    }

    void orientamento_data()
    {
        // -1 leaves the design's orientation unset, so the orientation kept in the printer set-up
        // decides.
        QTest::addColumn<int>("progettato"); // -1: none, the printer set-up's
        QTest::addColumn<int>("impostato");
        QTest::addColumn<bool>("orizzontale");
        // An orientation set in the design wins over the printer set-up's.
        QTest::newRow("progetto orizzontale") << int(QPageLayout::Landscape) << int(QPageLayout::Portrait) << true;
        QTest::newRow("da Imposta Stampante") << -1 << int(QPageLayout::Landscape) << true;
        QTest::newRow("verticale") << -1 << int(QPageLayout::Portrait) << false;
    }

    // The preview's "Salva come PDF": the file name from the chooser, pages of the report's
    // orientation, every text of the report searchable in the PDF.
    void orientamento()
    {
        // The expected orientation is checked on the PDF's page size, not on any widget.
        QFETCH(int, progettato);
        QFETCH(int, impostato);
        QFETCH(bool, orizzontale);
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        Ambiente ambiente(database);
        QVERIFY(creaRighe(ambiente, 3));
        platform::FakePrompter prompter;
        platform::FakeFileChooser chooser;
        QTemporaryDir cartella;
        // sceltaStampante is global state read when the preview opens. It is reset once the PDF is
        // written, so later tests start from the default.
        core::vars().sceltaStampante.orientation = QPageLayout::Orientation(impostato);
        ReportDesign d = progetto();
        if (progettato >= 0)
            d.orientation = QPageLayout::Orientation(progettato);
        // MostraReport opens the preview for the design, and Anteprima finds it by the design's
        // name.
        QVERIFY(MostraReport(d, righe()));
        ReportPreview *p = Anteprima("rptRighe");
        QVERIFY(p);
        // The answer has no extension, and the file checked below is "righe.pdf", so the save adds
        // ".pdf".
        chooser.answers.enqueue(cartella.filePath("righe"));
        p->findChild<QAction *>("actSalvaPdf")->trigger();
        core::vars().sceltaStampante = {};
        QCOMPARE(chooser.calls.size(), 1);
        QCOMPARE(chooser.calls.first().title, QStringLiteral("Salva come PDF"));
        const QString pdf = cartella.filePath("righe.pdf");
        // The file exists and no error was shown. The page size and the text are then checked
        // through poppler.
        QVERIFY(QFile::exists(pdf));

        // pdfinfo reports the size in points, width first, so a wider-than-tall first number means
        // landscape.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                                              .match(reportfixture::poppler("pdfinfo", {pdf}));
        QVERIFY(m.hasMatch());
        QCOMPARE(m.captured(1).toDouble() > m.captured(2).toDouble(), orizzontale);
        // "-layout" keeps each line's words together, and "-" sends the text to standard output.
        const QString testo = reportfixture::poppler("pdftotext", {"-layout", pdf, "-"});
        for (const char *atteso : {"Elenco delle righe", "Pagina Nr: 1 di: 1", "Città dell'ufficio affittato",
                                   "€ 1.234,50", "€ -15,00", "15/06/2024", "29/02/2024", "€ 1.204,50",
                                   "1 di 1"}) {
            // simplified() collapses the runs of spaces that pdftotext leaves, which is why
            // "Pagina Nr:  1 di:  1" is searched with single spaces.
            QVERIFY2(testo.simplified().contains(QString::fromUtf8(atteso)), atteso);
        }
        QVERIFY(prompter.messages.isEmpty());

        // A file that cannot be written: the error box, and the preview stays.
        chooser.answers.enqueue(cartella.filePath("manca/righe.pdf"));
        // The folder "manca" does not exist, so the write fails and the error box is the only
        // message.
        p->findChild<QAction *>("actSalvaPdf")->trigger();
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.last().title, QStringLiteral("Intercettazione errori!"));
        QVERIFY(p->isVisible());
        // A cancel writes nothing.
        p->findChild<QAction *>("actSalvaPdf")->trigger();
        // With no answer queued the chooser is cancelled, so the folder still holds only the first
        // save's file.
        QCOMPARE(QDir(cartella.path()).entryList(QDir::Files), QStringList{"righe.pdf"});
    }

    // "Salva come PDF" proposes the report's own title as the file's name. A PDF the disk cannot
    // take (here: larger than the files the process may write) shows the error box, once the
    // progress box has closed, with what to do and the system's cause below it, and a PDF that
    // was there stays as it was.
    void salvaPdfCheNonEntra()
    {
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        Ambiente ambiente(database);
        QVERIFY(creaRighe(ambiente, 3));
        platform::FakePrompter prompter;
        platform::FakeFileChooser chooser;
        platform::FakeProgressBox box;
        QStringList boxAperti;
        // Records the tasks still open each time a message shows, to check that the progress box
        // closed before the error box appeared.
        prompter.onMessage = [&](const platform::Message &) { boxAperti << compitiAperti(box); };
        QTemporaryDir cartella;
        ReportDesign d = progetto();
        // The caption carries a leading "Anteprima di stampa" and extra spaces. The name proposed
        // below has neither, only "Fatture accompagnatorie emesse".
        d.caption = QStringLiteral("Anteprima di stampa  Fatture accompagnatorie emesse ");
        QVERIFY(MostraReport(d, righe()));
        ReportPreview *p = Anteprima("rptRighe");
        QVERIFY(p);
        const QString pdf = cartella.filePath("righe.pdf");
        {
            // An older PDF under the chosen name. Its bytes are compared at the end to show that
            // the failed save did not truncate or replace it.
            QFile precedente(pdf);
            QVERIFY(precedente.open(QIODevice::WriteOnly));
            precedente.write("%PDF precedente");
        }
        chooser.answers.enqueue(pdf);
        {
            // The 1024-byte limit on the files the process may write holds only inside this block,
            // just while the save runs. The report's PDF is larger than that, so the write fails.
            const platform::testing::LimiteFile limite(1024);
            p->findChild<QAction *>("actSalvaPdf")->trigger();
        }
        QCOMPARE(chooser.calls.size(), 1);
        // The proposed name lies in the home folder and takes the caption without its prefix and
        // spaces, plus ".pdf".
        QCOMPARE(chooser.calls.first().start,
                 QDir::homePath() + QStringLiteral("/Fatture accompagnatorie emesse.pdf"));
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.last().title, QStringLiteral("Intercettazione errori!"));
        // The error text gives the number, the program's advice, and the system's own message as
        // "Dettaglio".
        QCOMPARE(prompter.last().text,
                 QStringLiteral("Errore Nr. 27\n\nDescrizione: \nImpossibile salvare %1\n"
                                "Il file è troppo grande per il disco o per i limiti dell'utente: "
                                "salvarlo su un altro disco, poi riprovare.\n\nDettaglio: File too large")
                     .arg(pdf));
        QCOMPARE(box.tasks.size(), 1);
        QCOMPARE(box.tasks.first().steps.last(), QStringLiteral("Pagina 1 di 1"));
        // The progress box was closed before the error box showed.
        QCOMPARE(boxAperti, QStringList());
        // Only the old file is in the folder: no partial or temporary file was left beside it.
        QCOMPARE(QDir(cartella.path()).entryList(QDir::Files), QStringList{"righe.pdf"});
        QFile precedente(pdf);
        QVERIFY(precedente.open(QIODevice::ReadOnly));
        QCOMPARE(precedente.readAll(), QByteArray("%PDF precedente"));
        QVERIFY(p->isVisible());
    }

    // "Stampa" opens the print dialog on the printer and paper kept by "Imposta Stampante" and
    // the report's orientation, and prints only when the dialog is confirmed.
    void stampa()
    {
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        Ambiente ambiente(database);
        QVERIFY(creaRighe(ambiente, 100));
        platform::FakePrompter prompter;
        platform::FakePrintDialog dialogo;
        QTemporaryDir cartella;
        dialogo.outputFile = cartella.filePath("stampa.pdf");
        // The printer set-up keeps A5 portrait, but the design asks for landscape.
        core::vars().sceltaStampante = {QString(), QPageSize::A5, QPageLayout::Portrait};
        ReportDesign d = progetto();
        d.orientation = QPageLayout::Landscape;
        QVERIFY(MostraReport(d, righe()));
        // The layout picked up the set-up when the preview opened, so the global is reset now to
        // leave later tests unaffected.
        core::vars().sceltaStampante = {};
        ReportPreview *p = Anteprima("rptRighe");
        // A5 is 148 × 210 mm, which is 8391 × 11906 twips. The width comes out as the long side
        // because the design's landscape wins over the set-up's portrait.
        QCOMPARE(p->layout().pageSize().toSize(), QSize(11906, 8391));

        // With no answer queued the dialog is cancelled, so it is asked once and nothing is
        // printed.
        p->findChild<QAction *>("actStampa")->trigger();
        QCOMPARE(dialogo.calls.size(), 1);
        QCOMPARE(dialogo.calls.first().title, QStringLiteral("Stampa"));
        QCOMPARE(dialogo.calls.first().paper, QPageSize::A5);
        QCOMPARE(dialogo.calls.first().orientation, QPageLayout::Landscape);
        // A cancelled dialog must not create the output file.
        QVERIFY(!QFile::exists(dialogo.outputFile));

        // A confirmed dialog prints to the fake's output file, which is then read as a PDF.
        dialogo.answers.enqueue(true);
        p->findChild<QAction *>("actStampa")->trigger();
        QVERIFY(QFile::exists(dialogo.outputFile));
        const QString info = reportfixture::poppler("pdfinfo", {dialogo.outputFile});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(p->layout().pageCount()))),
                 qPrintable(info));
        const QString testo = reportfixture::poppler("pdftotext", {"-layout", dialogo.outputFile, "-"});
        // The page footer's "n di n" on the last page shows that the counters were filled in the
        // printed output too.
        QVERIFY(testo.contains(QStringLiteral("%1 di %1").arg(p->layout().pageCount())));
        QVERIFY(prompter.messages.isEmpty());

        // A picture of the first page, for a person to look at.
        const QString png = qEnvironmentVariable("VENDARO_TEST_ROOT") + QStringLiteral("/pagina.png");
        // 100 dpi on 11906 × 8391 twips: 11906 × 100 / 1440 ≈ 826.8 and 8391 × 100 / 1440 ≈ 582.7,
        // which round to 827 × 583.
        const QImage pagina = p->layout().pageImage(0, 100);
        QCOMPARE(pagina.size(), QSize(827, 583));
        QVERIFY(pagina.save(png));
    }

    // The preview paints the pages it shows, as the layout paints them: the page count, the
    // first and the last page and the page in sight after each move.
    void anteprimaMostraLePagine()
    {
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        Ambiente ambiente(database);
        QVERIFY(creaRighe(ambiente, 100));
        QVERIFY(MostraReport(progetto(), righe()));
        ReportPreview *p = Anteprima("rptRighe");
        QVERIFY(p);
        VistaPagine *vista = p->vista();
        // The label shows the current page and the count, padded with a space on each side.
        const auto etichetta = [p] { return p->findChild<QLabel *>("lblPagina")->text(); };
        QCOMPARE(vista->pageCount(), 3);
        QCOMPARE(p->layout().pageCount(), 3);
        QCOMPARE(etichetta(), QStringLiteral(" 1 di 3 "));
        // At its own size the page on the screen is the layout's picture of it at the screen's
        // resolution, pixel for pixel.
        vista->setZoomFactor(1);
        // The screen's dpi is used for the expected picture, so that one layout twip maps to what
        // the view paints at zoom 1.
        const int dpi = vista->viewport()->logicalDpiY();
        // Returns an empty string when the page on screen matches the layout's picture of it, or a
        // reason otherwise. QCOMPARE against an empty string then prints the reason.
        const auto confronta = [&](int numero) {
            const QRect pagina = vista->pageRect(numero);
            const QRect visibile = pagina.intersected(vista->viewport()->rect());
            // Less than 200 visible pixel rows is too little of the page to prove anything, so it
            // is reported as a failure.
            if (visibile.height() < 200)
                return QStringLiteral("page %1 hardly in sight: %2").arg(numero).arg(visibile.height());
            const QImage schermo = vista->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage attesa = p->layout().pageImage(numero - 1, dpi);
            // The page's rect on screen must be the picture's size, or a pixel comparison makes no
            // sense.
            if (attesa.size() != pagina.size())
                return QStringLiteral("page size %1x%2").arg(pagina.width()).arg(pagina.height());
            // Only the visible part is compared: the grab is cut to it, and the picture is cut to
            // the same area moved into page coordinates.
            if (schermo.copy(visibile) != attesa.copy(visibile.translated(-pagina.topLeft())))
                return QStringLiteral("page %1 differs").arg(numero);
            return QString();
        };
        // Page 1 is in sight when the preview opens.
        QCOMPARE(confronta(1), QString());
        p->findChild<QAction *>("actUltima")->trigger();
        QCOMPARE(vista->currentPage(), 3);
        QCOMPARE(etichetta(), QStringLiteral(" 3 di 3 "));
        QCOMPARE(confronta(3), QString());
        p->findChild<QAction *>("actPrecedente")->trigger();
        QCOMPARE(etichetta(), QStringLiteral(" 2 di 3 "));
        QCOMPARE(confronta(2), QString());
        // Scrolling to the end shows the last page.
        vista->verticalScrollBar()->setValue(0);
        QCOMPARE(etichetta(), QStringLiteral(" 1 di 3 "));
        vista->verticalScrollBar()->setValue(vista->verticalScrollBar()->maximum());
        QCOMPARE(etichetta(), QStringLiteral(" 3 di 3 "));
        ChiudiAnteprime();
    }

    // "Salva come PDF" onto a name that is not a regular file (a folder, a pipe, a link to one)
    // is refused before any page is made: the target stays as it was and nothing is written.
    void salvaPdfSuNonFile_data()
    {
        // Each name refers to an entry built by the test below, in a folder of its own.
        QTest::addColumn<QString>("nome");
        QTest::newRow("cartella") << "cartella.pdf";
        QTest::newRow("collegamento a una cartella") << "alla cartella.pdf";
        QTest::newRow("pipe") << "pipe.pdf";
        QTest::newRow("collegamento a una pipe") << "alla pipe.pdf";
    }

    void salvaPdfSuNonFile()
    {
        QFETCH(QString, nome);
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        Ambiente ambiente(database);
        QVERIFY(creaRighe(ambiente, 3));
        platform::FakePrompter prompter;
        platform::FakeFileChooser chooser;
        platform::FakeProgressBox box;
        QTemporaryDir cartella;
        const QDir dir(cartella.path());
        // An empty folder named like a PDF. After the refused save it must still be empty.
        QVERIFY(dir.mkdir("cartella.pdf"));
        QVERIFY(QFile::link(dir.filePath("cartella.pdf"), dir.filePath("alla cartella.pdf")));
        // A named pipe: opening it for writing could block with no reader, and replacing it would
        // lose it.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe.pdf")).constData(), 0600), 0);
        QVERIFY(QFile::link(dir.filePath("pipe.pdf"), dir.filePath("alla pipe.pdf")));
        // Lists every entry, pipes and links included, so before and after can be compared as a
        // whole.
        const auto elenco = [&dir] {
            return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        const QStringList prima = elenco();
        QVERIFY(MostraReport(progetto(), righe()));
        ReportPreview *p = Anteprima("rptRighe");
        QVERIFY(p);
        // The chooser answers with the entry to be refused.
        chooser.answers.enqueue(dir.filePath(nome));
        p->findChild<QAction *>("actSalvaPdf")->trigger();
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.last().title, QStringLiteral("Salva come PDF"));
        QCOMPARE(prompter.last().icon, platform::MsgIcon::Exclamation);
        QCOMPARE(prompter.last().text,
                 dir.filePath(nome)
                     + QStringLiteral("\nIl nome scelto non è quello di un file ordinario (è una "
                                      "cartella, un dispositivo, una pipe o un collegamento a uno di "
                                      "questi) e non viene sostituito: scegliere un altro nome."));
        // No progress task was started, so the refusal happened before any page was made.
        QCOMPARE(box.tasks.size(), 0);
        QCOMPARE(elenco(), prima);
        QVERIFY(QDir(dir.filePath("cartella.pdf")).isEmpty());
        QVERIFY(QFileInfo(dir.filePath("alla pipe.pdf")).isSymLink());
        // The pipe is still a pipe: it was not replaced by a regular file.
        struct stat info{};
        QCOMPARE(::stat(QFile::encodeName(dir.filePath("pipe.pdf")).constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
        ChiudiAnteprime();
    }

    // "Annulla" in the progress box of "Salva come PDF" stops at the page it was pressed on:
    // no file is written, a PDF of the same name stays as it was, and no error shows. Each
    // page counts in the box, with the thousands marked.
    void annullaPdf()
    {
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        Ambiente ambiente(database);
        QVERIFY(creaRighe(ambiente, 1));
        // A detail as high as a page: one row a page, the total on a page of its own.
        QVERIFY(ambiente.esegui("INSERT INTO RIGHE WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 "
                                "FROM n WHERE i < 1000) SELECT printf('R%04d', i), 'Riga', 100, 20240101, 1 "
                                "FROM n"));
        ReportDesign d = progetto();
        d.detail.height = 15000;
        QVERIFY(MostraReport(d, righe()));
        ReportPreview *p = Anteprima("rptRighe");
        QVERIFY(p);
        // Row R001 plus the 999 inserted rows give 1000 details. At one detail a page and the
        // total on a page of its own, that makes 1001 pages.
        QCOMPARE(p->layout().pageCount(), 1001);
        platform::FakePrompter prompter;
        platform::FakeFileChooser chooser;
        platform::FakeProgressBox box;
        QTemporaryDir cartella;
        const QString pdf = cartella.filePath("righe.pdf");
        {
            QFile precedente(pdf);
            QVERIFY(precedente.open(QIODevice::WriteOnly));
            precedente.write("%PDF precedente");
        }
        // The fake presses "Annulla" at the 1000th step, so exactly 1000 steps are recorded and
        // the last page is never made.
        box.cancelAt = 1000;
        chooser.answers.enqueue(pdf);
        p->findChild<QAction *>("actSalvaPdf")->trigger();
        QCOMPARE(box.tasks.size(), 1);
        QCOMPARE(box.tasks.first().title, QStringLiteral("Salva come PDF"));
        QCOMPARE(box.tasks.first().steps.size(), 1000);
        // Counts use the dot as the thousands mark, so 1001 reads "1.001".
        QCOMPARE(box.tasks.first().steps.first(), QStringLiteral("Pagina 1 di 1.001"));
        QCOMPARE(box.tasks.first().steps.last(), QStringLiteral("Pagina 1.000 di 1.001"));
        QVERIFY(box.tasks.first().ended);
        QCOMPARE(prompter.messages.size(), 0);
        // Hidden files are listed too, to show that no temporary file was left by the cancelled
        // save.
        QCOMPARE(QDir(cartella.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"righe.pdf"});
        QFile precedente(pdf);
        QVERIFY(precedente.open(QIODevice::ReadOnly));
        QCOMPARE(precedente.readAll(), QByteArray("%PDF precedente"));
        precedente.close();

        // Let run, it writes every page.
        box.cancelAt = 0;
        // With cancelAt 0 the run is not cancelled, and all 1001 pages reach the file.
        chooser.answers.enqueue(pdf);
        p->findChild<QAction *>("actSalvaPdf")->trigger();
        QCOMPARE(box.tasks.size(), 2);
        QCOMPARE(box.tasks.last().steps.size(), 1001);
        QCOMPARE(box.tasks.last().steps.last(), QStringLiteral("Pagina 1.001 di 1.001"));
        QVERIFY(box.tasks.last().ended);
        QVERIFY(reportfixture::poppler("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+1001\\n")));
        QCOMPARE(prompter.messages.size(), 0);
        ChiudiAnteprime();
    }

    // "Annulla" in the progress box of "Stampa" stops the print at the page it was pressed on,
    // with no error; a print to a new file leaves no file. A print to a file that cannot be written
    // says why in the program's words, with the system's cause below, and leaves no progress box
    // open behind the error box.
    void annullaStampa()
    {
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        Ambiente ambiente(database);
        QVERIFY(creaRighe(ambiente, 100));
        platform::FakePrompter prompter;
        platform::FakePrintDialog dialogo;
        platform::FakeProgressBox box;
        QTemporaryDir cartella;
        dialogo.outputFile = cartella.filePath("stampa.pdf");
        QVERIFY(MostraReport(progetto(), righe()));
        ReportPreview *p = Anteprima("rptRighe");
        QVERIFY(p);
        // Cancelling at the second step leaves the third page unprinted.
        box.cancelAt = 2;
        dialogo.answers.enqueue(true);
        p->findChild<QAction *>("actStampa")->trigger();
        QCOMPARE(box.tasks.size(), 1);
        QCOMPARE(box.tasks.first().title, QStringLiteral("Stampa"));
        QCOMPARE(box.tasks.first().steps, (QStringList{"Pagina 1 di 3", "Pagina 2 di 3"}));
        QVERIFY(box.tasks.first().ended);
        QCOMPARE(prompter.messages.size(), 0);
        // The output file did not exist before, and the cancelled print leaves none behind.
        QCOMPARE(QDir(cartella.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // Let run, it prints every page.
        box.cancelAt = 0;
        // The same set-up without cancelling prints all three pages into the file.
        dialogo.answers.enqueue(true);
        p->findChild<QAction *>("actStampa")->trigger();
        QCOMPARE(box.tasks.last().steps, (QStringList{"Pagina 1 di 3", "Pagina 2 di 3", "Pagina 3 di 3"}));
        QVERIFY(reportfixture::poppler("pdfinfo", {dialogo.outputFile})
                    .contains(QRegularExpression("Pages:\\s+3\\n")));
        QCOMPARE(prompter.messages.size(), 0);

        QStringList boxAperti;
        // From here each message also records which progress tasks were still open when it showed.
        prompter.onMessage = [&](const platform::Message &) { boxAperti << compitiAperti(box); };
        // The folder "manca" does not exist, so opening the output fails.
        dialogo.outputFile = cartella.filePath("manca/stampa.pdf");
        dialogo.answers.enqueue(true);
        p->findChild<QAction *>("actStampa")->trigger();
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.last().title, QStringLiteral("Intercettazione errori!"));
        QCOMPARE(prompter.last().text,
                 QStringLiteral("Errore Nr. 2\n\nDescrizione: \nImpossibile salvare %1\n"
                                "La cartella scelta non esiste: sceglierne una esistente o crearla, poi "
                                "riprovare.\n\nDettaglio: No such file or directory")
                     .arg(dialogo.outputFile));
        // No progress box was left open under the error box.
        QCOMPARE(boxAperti, QStringList());
        // Only the full print made earlier is in the folder: the failed print added nothing.
        QCOMPARE(QDir(cartella.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"stampa.pdf"});
        ChiudiAnteprime();
    }

    // "Stampa" to a file writes as "Salva come PDF" does: a file that was there stays whole when
    // the disk cannot take the new one (here: larger than the files the process may write) or
    // when "Annulla" stops at the first page; a name that is not a regular file (a device, a
    // pipe, a link to one) is refused before any page is made and takes nothing.
    void stampaSuFile_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("messaggio");

        // The refusal text that the refused rows expect, with "{file}" replaced below by the
        // chosen path.
        const QString rifiuto = QStringLiteral(
            "{file}\nIl nome scelto non è quello di un file ordinario (è una cartella, un dispositivo, "
            "una pipe o un collegamento a uno di questi) e non viene sostituito: scegliere un altro nome.");
        // The columns are the output name, the case ("limite" for the file-size limit, "annulla"
        // for cancelling, empty for a refusal) and the expected message, where empty means none.
        QTest::newRow("disco pieno")
            << "fattura.pdf" << "limite"
            << "Errore Nr. 27\n\nDescrizione: \nImpossibile salvare {file}\nIl file è troppo grande per il "
               "disco o per i limiti dell'utente: salvarlo su un altro disco, poi riprovare.\n\n"
               "Dettaglio: File too large";
        QTest::newRow("Annulla alla prima pagina") << "fattura.pdf" << "annulla" << "";
        // QDir::filePath returns an absolute name unchanged, so this row prints straight to
        // /dev/null.
        QTest::newRow("dispositivo") << "/dev/null" << "" << rifiuto;
        QTest::newRow("collegamento a un dispositivo") << "al dispositivo.pdf" << "" << rifiuto;
        QTest::newRow("pipe") << "pipe.pdf" << "" << rifiuto;
        QTest::newRow("collegamento a una pipe") << "alla pipe.pdf" << "" << rifiuto;
    }

    void stampaSuFile()
    {
        QFETCH(QString, nome);
        QFETCH(QString, caso);
        QFETCH(QString, messaggio);
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        Ambiente ambiente(database);
        QVERIFY(creaRighe(ambiente, 100));
        platform::FakePrompter prompter;
        platform::FakePrintDialog dialogo;
        platform::FakeProgressBox box;
        QTemporaryDir cartella;
        const QDir dir(cartella.path());
        {
            QFile precedente(dir.filePath("fattura.pdf"));
            QVERIFY(precedente.open(QIODevice::WriteOnly));
            precedente.write("%PDF precedente");
        }
        // A link to the character device, to be refused like the device itself.
        QVERIFY(QFile::link("/dev/null", dir.filePath("al dispositivo.pdf")));
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe.pdf")).constData(), 0600), 0);
        QVERIFY(QFile::link(dir.filePath("pipe.pdf"), dir.filePath("alla pipe.pdf")));
        const auto elenco = [&dir] {
            return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        const QStringList prima = elenco();
        QVERIFY(MostraReport(progetto(), righe()));
        ReportPreview *p = Anteprima("rptRighe");
        QVERIFY(p);
        dialogo.outputFile = dir.filePath(nome);
        dialogo.answers.enqueue(true);
        // Cancelling at the first step, so the old "fattura.pdf" must survive a print that was
        // started.
        if (caso == "annulla")
            box.cancelAt = 1;
        {
            // The limit is made only for the "limite" row and lasts just for the trigger below.
            std::optional<platform::testing::LimiteFile> limite;
            if (caso == "limite")
                limite.emplace(1024);
            p->findChild<QAction *>("actStampa")->trigger();
        }
        messaggio.replace("{file}", dialogo.outputFile);
        // The list holds every text shown: either no message or exactly the expected one.
        QCOMPARE(prompter.texts(), messaggio.isEmpty() ? QStringList() : QStringList{messaggio});
        // Refused names show a warning titled "Stampa" before any progress task starts. In the
        // other cases a print was started, and its first step was page 1 of 3.
        if (caso.isEmpty()) {
            QCOMPARE(prompter.last().title, QStringLiteral("Stampa"));
            QCOMPARE(prompter.last().icon, platform::MsgIcon::Exclamation);
            QCOMPARE(box.tasks.size(), 0);
        } else {
            QCOMPARE(box.tasks.size(), 1);
            QCOMPARE(box.tasks.first().steps.first(), QStringLiteral("Pagina 1 di 3"));
        }
        // The folder's entries are the same as before, so no file was added beside any target.
        QCOMPARE(elenco(), prima);
        QFile precedente(dir.filePath("fattura.pdf"));
        QVERIFY(precedente.open(QIODevice::ReadOnly));
        QCOMPARE(precedente.readAll(), QByteArray("%PDF precedente"));
        struct stat info{};
        QCOMPARE(::stat(QFile::encodeName(dir.filePath("pipe.pdf")).constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
        // /dev/null is still the character device, so it was not replaced.
        QCOMPARE(::stat("/dev/null", &info), 0);
        QVERIFY(S_ISCHR(info.st_mode));
        ChiudiAnteprime();
    }

    // "Stampa" to a file and "Salva come PDF" onto a link to a file that does not exist yet
    // follow the link: the PDF is written where it points, and the link stays a link.
    void suCollegamentoSenzaFile_data()
    {
        QTest::addColumn<QString>("azione");
        QTest::newRow("Stampa") << "actStampa";
        QTest::newRow("Salva come PDF") << "actSalvaPdf";
    }

    void suCollegamentoSenzaFile()
    {
        QFETCH(QString, azione);
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        Ambiente ambiente(database);
        QVERIFY(creaRighe(ambiente, 3));
        platform::FakePrompter prompter;
        platform::FakePrintDialog dialogo;
        platform::FakeFileChooser chooser;
        platform::FakeProgressBox box;
        QTemporaryDir cartella;
        QTemporaryDir altrove;
        // The link lives in one folder and points to a file in another folder that does not exist
        // yet.
        const QString collegamento = QDir(cartella.path()).filePath("fattura.pdf");
        const QString destinazione = QDir(altrove.path()).filePath("fattura.pdf");
        QVERIFY(QFile::link(destinazione, collegamento));
        QVERIFY(MostraReport(progetto(), righe()));
        ReportPreview *p = Anteprima("rptRighe");
        QVERIFY(p);
        // Both fakes get the link, since either action may be the one under test.
        dialogo.outputFile = collegamento;
        dialogo.answers.enqueue(true);
        chooser.answers.enqueue(collegamento);
        p->findChild<QAction *>(azione)->trigger();

        QCOMPARE(prompter.texts(), QStringList());
        // The link stays a link to the same target, and the target now holds a PDF.
        QCOMPARE(QFileInfo(collegamento).symLinkTarget(), destinazione);
        QFile file(destinazione);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("%PDF"));
        ChiudiAnteprime();
    }

    // The preview opens over the whole work area of its screen, each button of its toolbar
    // carries a picture, and the page is shown as wide as the window.
    void finestraAnteprima()
    {
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        Ambiente ambiente(database);
        QVERIFY(creaRighe(ambiente, 3));
        QVERIFY(MostraReport(progetto(), righe()));
        ReportPreview *p = Anteprima("rptRighe");
        QVERIFY(p);
        // The work area excludes the parts of the screen the desktop keeps for itself.
        const QRect area = p->screen()->availableGeometry();
        qInfo("anteprima %dx%d in %dx%d", p->width(), p->height(), area.width(), area.height());
        // The frame too fills the work area exactly.
        QCOMPARE(p->frameGeometry(), area);
        // The size check runs only on screens large enough for it to matter.
        if (area.width() > 900 && area.height() > 700)
            QVERIFY(p->width() > 900 && p->height() > 700);
        // The preview opens fitting the page's width.
        QCOMPARE(p->vista()->zoomMode(), VistaPagine::Zoom::LarghezzaPagina);
        QStringList senzaFigura;
        QStringList pulsanti;
        // Separators and embedded widgets, such as the page label, are not buttons and are left
        // out.
        for (QAction *a : p->findChild<QToolBar *>("barra")->actions()) {
            if (a->isSeparator() || qobject_cast<QWidgetAction *>(a))
                continue;
            pulsanti << a->objectName();
            if (a->icon().isNull())
                senzaFigura << a->objectName();
        }
        // The buttons' names in toolbar order. A button added, removed or moved fails here.
        QCOMPARE(pulsanti, (QStringList{"actStampa", "actSalvaPdf", "actPrima", "actPrecedente",
                                        "actSuccessiva", "actUltima", "actZoomPiu", "actZoomMeno",
                                        "actPagina", "actLarghezza"}));
        QCOMPARE(senzaFigura, QStringList());
        ChiudiAnteprime();
    }

    // The same on a 1366x768 screen: a child run of this test on such a screen.
    void finestraAnteprimaSuSchermoPiccolo()
    {
        QTemporaryDir cartella;
        QFile schermi(cartella.filePath("schermi.json"));
        QVERIFY(schermi.open(QIODevice::WriteOnly));
        // One screen of 1366 × 768 for the offscreen platform, read from this file by the child.
        schermi.write(R"({"screens": [{"name": "s", "x": 0, "y": 0, "width": 1366, "height": 768}]})");
        schermi.close();
        QProcess figlio;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        // The child uses the offscreen platform with the single screen described in the file.
        ambiente.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + schermi.fileName());
        figlio.setProcessEnvironment(ambiente);
        figlio.setProcessChannelMode(QProcess::MergedChannels);
        // Reruns this test executable with only "finestraAnteprima" selected, so that test runs on
        // the small screen.
        figlio.start(QCoreApplication::applicationFilePath(), {"finestraAnteprima"});
        // Waits up to 120 seconds. A timeout fails the test.
        QVERIFY(figlio.waitForFinished(120000));
        const QString uscita = QString::fromLocal8Bit(figlio.readAll());
        QVERIFY2(figlio.exitCode() == 0, qPrintable(uscita));
        // The child's qInfo line names the work area, so "in 1366x768" shows that it ran on the
        // small screen.
        QVERIFY2(uscita.contains("in 1366x768"), qPrintable(uscita));
    }
};

// Creates the application object that the widget tests need and runs every private slot as a test.
QTEST_MAIN(tst_Impaginazione)
#include "tst_impaginazione.moc"
