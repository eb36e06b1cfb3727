// Laying out a flat report of 1,000, 10,000 and 100,000 detail rows and writing it to PDF, as the
// movement list prints ten years of movements: five fields a row (an amount, a date, a whole
// number), page header and footer with the page counters, a grand total.
// Goals: time linear in rows (ten times the rows in at most eleven times the time) and 10,000
// rows in under 2 s. The rows are read from an encrypted file once per size, before the timing.

#include "bench/benchtools.h"
#include "app/reports/reportdata.h"
#include "app/reports/reportdesign.h"
#include "app/reports/reportlayout.h"
#include "platform/db/connection.h"
#include "platform/sqlcipher/qsqlcipher.h"

#include <QApplication>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>

namespace {

// Connection name that main opens with db::openDatabase and closes at exit. fill and BM_LayoutPdf
// look the database up by this name, so all three work on the one encrypted file.
const QString connectionName = QStringLiteral("bench_report");
// Points at the QTemporaryDir on main's stack. It is set before any benchmark runs and stays valid
// until main returns. BM_LayoutPdf writes report.pdf into it.
QTemporaryDir *folder = nullptr;

// Empties RIGHE_BENCH and inserts `rows` rows in one transaction. It returns an empty string on
// success, or the first error text. For row 12345 it binds M012345, an amount of 10000 + (12345 %
// 997) * 125 = 57625, a date of 20160101 + 13 + 100 = 20160214, and a quantity of 445.5.
QString fill(int rows)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName);
    QSqlQuery q(db);
    // Each size starts from an empty table, so the report reads exactly `rows` rows and none are
    // left from the previous size.
    if (!q.exec(QStringLiteral("DELETE FROM RIGHE_BENCH")))
        return q.lastError().text();
    db.transaction();
    // The five positional values follow the column order of the CREATE TABLE in main: CODICE,
    // DESCRIZIONE, IMPORTO, DATA, QUANTITA.
    q.prepare(QStringLiteral("INSERT INTO RIGHE_BENCH VALUES (?, ?, ?, ?, ?)"));
    for (int i = 0; i < rows; ++i) {
        q.addBindValue(QStringLiteral("M%1").arg(i, 6, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("Articolo di prova numero %1, qualità più alta").arg(i % 5000));
        // Every row whose index is a multiple of 7 gets a negative amount, so the grand total
        // mixes signs.
        q.addBindValue(qint64(10000 + (i % 997) * 125) * (i % 7 ? 1 : -1));
        // The day offset stays in 0..27 and the month offset in 0..11, so every value is a real
        // yyyymmdd date in 2016.
        q.addBindValue(20160101 + (i / 300) % 28 + 100 * ((i / 9000) % 12));
        q.addBindValue(double(i % 700) + 0.5);
        if (!q.exec())
            return q.lastError().text();
    }
    return db.commit() ? QString() : db.lastError().text();
}

reports::ReportSource source()
{
    reports::ReportLevel level;
        level.name = QStringLiteral("Movimenti");
    level.select = QStringLiteral("SELECT CODICE, DESCRIZIONE, IMPORTO, DATA, QUANTITA FROM RIGHE_BENCH");
    // The codes are zero-padded to six digits, so text order matches insertion order for up to
    // 100,000 rows.
    level.orderBy = QStringLiteral("ORDER BY CODICE");
    level.amounts = {QStringLiteral("IMPORTO")};
    reports::ReportSource s;
    s.levels = {level};
    // Pairs the total name TOTALE with the IMPORTO column. The report footer's field reads it by
    // that name.
    s.totals = {{QStringLiteral("TOTALE"), QStringLiteral("IMPORTO")}};
    return s;
}

reports::ReportDesign design()
{
    using reports::Format;
    using reports::ReportItem;
    reports::ReportDesign d;
    d.name = QStringLiteral("rptBench");
    d.caption = QStringLiteral("Elenco movimenti");
    d.orientation = QPageLayout::Landscape;
    d.pageHeader.height = 700;
    d.pageHeader.add(ReportItem::label(QStringLiteral("lblTipo"), {0, 0, 6000, 400},
                                       QStringLiteral("Elenco movimenti di magazzino")));
    d.pageHeader.add(ReportItem::label(QStringLiteral("lblPagina"), {10000, 0, 4000, 300},
                                       QStringLiteral("Pagina Nr:  %p di:  %P")));
    d.pageHeader.add(ReportItem::line(QStringLiteral("linea"), {0, 650, 15000, 0}));
    d.detail.height = 280;
    d.detail.add(ReportItem::field(QStringLiteral("codice"), {0, 0, 1200, 280}, QStringLiteral("CODICE")));
    d.detail.add(ReportItem::field(QStringLiteral("descrizione"), {1200, 0, 6000, 280},
                                   QStringLiteral("DESCRIZIONE")));
    d.detail.add(ReportItem::field(QStringLiteral("data"), {7300, 0, 1400, 280}, QStringLiteral("DATA"),
                                   Format::Date));
    d.detail.add(ReportItem::field(QStringLiteral("quantita"), {8800, 0, 1000, 280}, QStringLiteral("QUANTITA"),
                                   Format::Whole));
    d.detail.add(ReportItem::field(QStringLiteral("importo"), {10000, 0, 2000, 280}, QStringLiteral("IMPORTO"),
                                   Format::Euro));
    d.pageFooter.height = 400;
    d.pageFooter.add(ReportItem::label(QStringLiteral("lblPiede"), {0, 100, 4000, 300}, QStringLiteral("%p di %P")));
    d.reportFooter.height = 400;
    d.reportFooter.add(ReportItem::field(QStringLiteral("totale"), {10000, 0, 2000, 300}, QStringLiteral("TOTALE"),
                                         Format::Euro));
    return d;
}

// Function-local static map from row count to mean seconds. BM_LayoutPdf fills it and main reads
// it after runBenchmarks. QMap iterates in key order, so the summary lists 1000, 10000 and 100000
// ascending.
QMap<int, double> &meanSeconds()
{
    static QMap<int, double> seconds;
    return seconds;
}

// Filling the table and loading the ReportTree happen once, before the loop. Only building the
// layout and writing the PDF sit between the watch's start and stop.
void BM_LayoutPdf(benchmark::State &state)
{
    const int rows = int(state.range(0));
    if (const QString problem = fill(rows); !problem.isEmpty()) {
        state.SkipWithError(qPrintable(problem));
        return;
    }
    QSqlError error;
    const std::optional<reports::ReportTree> tree =
        reports::ReportTree::load(QSqlDatabase::database(connectionName), source(), &error);
    if (!tree) {
        state.SkipWithError(qPrintable(error.text()));
        return;
    }
    const reports::ReportDesign d = design();
    // Landscape A4 with zero margins, matching the design's orientation.
    const QPageLayout page(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
    // The same file is overwritten on every iteration.
    const QString pdf = folder->filePath(QStringLiteral("report.pdf"));
    Stopwatch watch;
    int pages = 0;
    for (auto _ : state) {
        watch.start();
        const reports::ReportLayout layout(d, *tree, page);
        QString why;
        if (!layout.writePdf(pdf, &why)) {
            state.SkipWithError(qPrintable(why));
            return;
        }
        watch.stop();
        // Holds the page count of the last iteration, which is reported as the "pages" counter.
        pages = layout.pageCount();
    }
    meanSeconds()[rows] = watch.meanSeconds();
    state.counters["pages"] = pages;
    // Items are rows times iterations, so the framework reports rows per second.
    state.SetItemsProcessed(state.iterations() * rows);
}

} // namespace

int main(int argc, char **argv)
{
    offscreenByDefault();
    // offscreenByDefault runs before QApplication is constructed, so it can take effect on the
    // application it creates.
    QApplication app(argc, argv);
    registerSqlCipherDriver();
    QTemporaryDir dir;
    folder = &dir;
    db::ConnectionText conn;
    conn.driver = QStringLiteral("QSQLCIPHER");
    conn.file = dir.filePath(QStringLiteral("righe.db"));
    conn.password = QStringLiteral("Bench-Segreto-1");
    // A valid QSqlError means the open failed.
    if (const QSqlError e = db::openDatabase(conn, connectionName); e.isValid()) {
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(e.text()));
        return 1;
    }
    {
        QSqlQuery q(QSqlDatabase::database(connectionName));
        // The table is created once for all sizes; fill only deletes and reinserts rows.
        if (!q.exec(QStringLiteral("CREATE TABLE RIGHE_BENCH (CODICE TEXT PRIMARY KEY, DESCRIZIONE TEXT, "
                                   "IMPORTO INTEGER, DATA INTEGER, QUANTITA REAL)"))) {
            std::fprintf(stderr, "setup failed: %s\n", qPrintable(q.lastError().text()));
            return 1;
        }
    }

    benchmark::RegisterBenchmark("Report/LayoutPdf", BM_LayoutPdf)
        ->Arg(1000)
        ->Arg(10000)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(3.0);
    runBenchmarks(&argc, argv);

    const QMap<int, double> &s = meanSeconds();
    std::printf("\nLayout and PDF of a flat report:\n");
    for (auto it = s.cbegin(); it != s.cend(); ++it)
        std::printf("  %6d rows: %8.1f ms\n", it.key(), it.value() * 1000);
    // The ratios need all three sizes, which may be missing if a size was skipped or filtered out.
    // For example, 50 ms at 1,000 rows and 520 ms at 10,000 rows print 10.40x.
    if (s.contains(1000) && s.contains(10000) && s.contains(100000)) {
        std::printf("  10x rows, 1,000 -> 10,000:   %.2fx time (goal: at most 11x)\n", s[10000] / s[1000]);
        std::printf("  10x rows, 10,000 -> 100,000: %.2fx time (goal: at most 11x)\n", s[100000] / s[10000]);
        std::printf("  10,000 rows: %.0f ms (goal: under 2000 ms)\n", s[10000] * 1000);
    }
    db::closeDatabase(connectionName);
    return 0;
}
