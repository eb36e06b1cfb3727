// Filling the self-filling list with 100,000 rows read from an encrypted file, as the
// warehouse lists do on ten years of movements: query, typed cells (amounts in the
// Italian form), the row store and the one model reset, with the list shown.
// Goal: under one second. After the runs it prints the mean time against the goal.

#include "bench/benchtools.h"
#include "platform/db/connection.h"
#include "platform/db/money.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "platform/sqlcipher/qsqlcipher.h"
#include "platform/widgets/imagelist.h"
#include "platform/widgets/qvlistbox.h"

#include <QApplication>
#include <QPixmap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Each fill must yield exactly this many items, or the benchmark stops with an error.
constexpr int rowCount = 100000;
const QString connectionName = QStringLiteral("bench_qvlistbox");
// TIPO is selected but left out of shownColumns, so it reaches the list only through the TIPO
// argument given to Connetti.
const QString listQuery = QStringLiteral(
    "SELECT ID, TIPO, DATA, ORA, DESCRIZIONE, COSTO, IVA, IMPORTO, UM, MOVIMENTO, PRECEDENTE, ATTUALE "
    "FROM MOVIMENTI_BENCH ORDER BY DATA, ORA");
const QString shownColumns = QStringLiteral(
    "ID,DATA,ORA,DESCRIZIONE,COSTO,IVA,IMPORTO,UM,MOVIMENTO,PRECEDENTE,ATTUALE");

// Both the created table and the registry entry come from this one definition.
db::TableDef movementTable()
{
    return db::TableDef("MOVIMENTI_BENCH")
            .add(db::Column::text("ID", 40).notNull())
            .add(db::Column::text("TIPO", 10))
            .add(db::Column::date("DATA"))
            .add(db::Column::text("ORA", 8))
            .add(db::Column::text("DESCRIZIONE", 100))
            .add(db::Column::money("COSTO"))
            .add(db::Column::money("IVA"))
            .add(db::Column::money("IMPORTO"))
            .add(db::Column::text("UM", 3))
            .add(db::Column::real("MOVIMENTO"))
            .add(db::Column::real("PRECEDENTE"))
            .add(db::Column::real("ATTUALE"))
            .primaryKey({"ID"})
            .index("IX_MOVIMENTI_BENCH_DATA", {"DATA", "ORA"});
}

// Returns an empty string on success, or the text of the first error from open, schema creation,
// an insert or the commit.
QString setUp(const QString &file)
{
    db::ConnectionText conn;
    conn.driver = QStringLiteral("QSQLCIPHER");
    conn.file = file;
    conn.password = QStringLiteral("Bench-Segreto-1");
    if (const QSqlError e = db::openDatabase(conn, connectionName); e.isValid())
        return e.text();
    QSqlDatabase db = QSqlDatabase::database(connectionName);
    db::Schema schema;
    schema.add(movementTable());
    if (const QSqlError e = db::createSchema(db, schema); e.isValid())
        return e.text();
    db::registry().add(movementTable()); // the list types the amounts from the program's tables

    // The loop runs inside one transaction, so all 100,000 inserts are committed together at the
    // end.
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO MOVIMENTI_BENCH (ID, TIPO, DATA, ORA, DESCRIZIONE, COSTO, IVA, "
                             "IMPORTO, UM, MOVIMENTO, PRECEDENTE, ATTUALE) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < rowCount; ++i) {
        // Cost cycles through 997 values: for i = 1000, 1000 % 997 = 3, so cost = 10000 + 3 * 125
        // = 10375.
        const qint64 cost = 10000 + (i % 997) * 125;
        q.addBindValue(QStringLiteral("3A4F09C1-20260101-%1-%2")
                               .arg(i, 6, 10, QLatin1Char('0'))
                               .arg(i % 1000, 3, 10, QLatin1Char('0')));
        // Any i not divisible by 3 gives CARICO, so two rows in three match the icon added in
        // BM_Connetti.
        q.addBindValue(i % 3 ? QStringLiteral("CARICO") : QStringLiteral("SCARICO"));
        // Adds (i / 300) % 28, which is 0 to 27; then 100 steps up to 1100; then 10000 per block
        // of 10000 rows. For i = 99999 that is 25 + 1100 + 90000.
        q.addBindValue(20160101 + (i / 300) % 28 + 100 * ((i / 9000) % 12) + 10000 * (i / 10000));
        q.addBindValue(QStringLiteral("%1:%2:00").arg(i % 24, 2, 10, QLatin1Char('0'))
                               .arg(i % 60, 2, 10, QLatin1Char('0')));
        q.addBindValue(QStringLiteral("Articolo di prova numero %1, qualità più alta").arg(i % 5000));
        q.addBindValue(cost);
        // Integer division truncates: 10375 * 22 / 100 gives 2282, and the total on the next line
        // is 12657.
        q.addBindValue(cost * 22 / 100);
        q.addBindValue(cost + cost * 22 / 100);
        q.addBindValue(i % 2 ? QStringLiteral("PZ") : QStringLiteral("KG"));
        q.addBindValue(double(1 + i % 50));
        q.addBindValue(double(i % 700));
        // ATTUALE is PRECEDENTE plus MOVIMENTO, using the values from the two lines above.
        q.addBindValue(double(i % 700 + 1 + i % 50));
        if (!q.exec())
            return q.lastError().text();
    }
    if (!db.commit())
        return db.lastError().text();
    return QString();
}

// A function-local static carries the mean time from the benchmark body to main, which prints it
// after all runs.
double &meanSeconds()
{
    static double seconds = 0;
    return seconds;
}

void BM_Connetti(benchmark::State &state)
{
    const QSqlDatabase db = QSqlDatabase::database(connectionName);
    widgets::ImageList images;
    QPixmap picture(16, 16);
    picture.fill(Qt::darkGreen);
    images.add(QStringLiteral("CARICO"), QIcon(picture));
    widgets::QV_ListBox list;
    list.setSmallIcons(&images);
    list.resize(1000, 600);
    list.show();
    const bool firstFill = true;
    Stopwatch watch;
    // The timed span covers the query, the column widths and one round of event processing.
    for (auto _ : state) {
        watch.start();
        const bool ok = list.Connetti(db, SqlFragment{listQuery, {}}, shownColumns, false, QString(),
                                      QStringLiteral("TIPO"),
                                      widgets::QV_ListBox::SixthColumn::TextAndPicture, &firstFill);
        list.setColumnWidthText(QStringLiteral("11,8,18,8,7,9,7,8,8,8,8"));
        QCoreApplication::processEvents(); // the first paint of the filled list
        watch.stop();
        // Checked after the watch stops, so the check itself is not timed.
        if (!ok || list.ListItems().Count() != rowCount) {
            state.SkipWithError(qPrintable(QStringLiteral("fill failed: ") + list.lastError()));
            return;
        }
    }
    meanSeconds() = watch.meanSeconds();
    // Counting every row of every iteration makes the reported rate rows per second.
    state.SetItemsProcessed(state.iterations() * rowCount);
}

} // namespace

int main(int argc, char **argv)
{
    offscreenByDefault();
    QApplication app(argc, argv);
    // The driver must be registered before setUp opens a QSQLCIPHER connection.
    registerSqlCipherDriver();
    // The folder and the database file inside it are deleted when main returns.
    QTemporaryDir folder;
    if (const QString problem = setUp(folder.filePath(QStringLiteral("movimenti.db"))); !problem.isEmpty()) {
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(problem));
        return 1;
    }

    // MinTime makes the library repeat the fill until at least two seconds have run.
    benchmark::RegisterBenchmark("QV_ListBox/Connetti_100000", BM_Connetti)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
    runBenchmarks(&argc, argv);

    std::printf("\nList fill of %d rows from an encrypted file: %.1f ms (goal: under 1000 ms)\n", rowCount,
                meanSeconds() * 1000);
    db::closeDatabase(connectionName);
    return 0;
}
