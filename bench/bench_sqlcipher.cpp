// Cost of the QSQLCIPHER layer against the bare SQLCipher C API on the same kind of
// encrypted file: 100,000 invoice-line-like rows inserted in one transaction, then read.
// After the runs it prints the ratio layer/bare for each pair of cases.
//
// Each case is one function; a new way to reach the data (a further layer over the
// driver) adds its own insert/read functions and registers them in main().

#include "bench/nudo.h"

#include "bench/benchtools.h"
#include "platform/sqlcipher/qsqlcipher.h"
#include "platform/db/recordset.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Row count used for the data, for the items-per-second figure, and for the Recordset row check.
constexpr int rowCount = 100000;
// Passphrase given to both QtConnection and openBare, so both ways open the same kind of encrypted
// file.
const char *const password = "Bench-Segreto-1";

// The UNICASE collation must be known on every connection that runs this statement, bare or
// through the driver. SQLite rejects a table that names an unknown collation.
const char *const createTable = "CREATE TABLE RigheDocumenti ("
                                " Chiave TEXT COLLATE UNICASE NOT NULL PRIMARY KEY,"
                                " CodArticolo TEXT COLLATE UNICASE,"
                                " Descrizione TEXT COLLATE UNICASE,"
                                " UM TEXT COLLATE UNICASE,"
                                " Quantita INTEGER,"
                                " Prezzo INTEGER,"
                                " Importo INTEGER,"
                                " DataDoc INTEGER)";
// Qt binds these placeholders by index 0..7; the C API binds them by index 1..8.
const char *const insertRow = "INSERT INTO RigheDocumenti (Chiave, CodArticolo, Descrizione, UM, Quantita, "
                              "Prezzo, Importo, DataDoc)"
                              " VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
// There is no ORDER BY. The read checksums are sums, so row order does not change them.
const char *const selectRows
    = "SELECT Chiave, CodArticolo, Descrizione, UM, Quantita, Prezzo, Importo, DataDoc FROM RigheDocumenti";

// The rows are made once, before any timing, in the forms each API takes.
struct InvoiceLine
{
    QString key, article, description, unit;
    // UTF-8 copies made before timing. The bare insert binds them with SQLITE_STATIC, which relies
    // on the static vector outliving each statement.
    std::string keyUtf8, articleUtf8, descriptionUtf8, unitUtf8;
    qint64 quantity, price, amount, date;
};

// Built once, on the first call, by a static initializer. Row 12345 gets the key
// FT202600001234RIGA000012345X7Q, a quantity of 46, a price of 57625, an amount of 46 * 57625 =
// 2650750, and a date of 20260126. Keys are unique because they embed the full index.
const std::vector<InvoiceLine> &invoiceLines()
{
    static const std::vector<InvoiceLine> lines = [] {
        std::vector<InvoiceLine> v;
        v.reserve(rowCount);
        for (int i = 0; i < rowCount; ++i) {
            InvoiceLine l;
            l.key = QStringLiteral("FT2026%1RIGA%2X7Q")
                        .arg(i / 10, 8, 10, QLatin1Char('0'))
                        .arg(i, 9, 10, QLatin1Char('0'));
            l.article = QStringLiteral("ART-%1").arg(i % 5000, 5, 10, QLatin1Char('0'));
            l.description = QStringLiteral("Articolo di prova numero %1, qualità più alta").arg(i % 5000);
            l.unit = (i % 3) ? QStringLiteral("PZ") : QStringLiteral("KG");
            l.keyUtf8 = l.key.toStdString();
            l.articleUtf8 = l.article.toStdString();
            l.descriptionUtf8 = l.description.toStdString();
            l.unitUtf8 = l.unit.toStdString();
            l.quantity = 1 + i % 50;
            l.price = 10000 + (i % 997) * 125; // ten-thousandths
            l.amount = l.quantity * l.price;
            l.date = 20260101 + i % 28;
            v.push_back(std::move(l));
        }
        return v;
    }();
    return lines;
}

QTemporaryDir &workDir()
{
    // Static, so the directory and every file in it live until the program exits.
    static QTemporaryDir dir;
    return dir;
}

// Deletes the database and its -wal and -shm side files, so each case starts from a file it
// creates itself.
QString freshFile(const char *name)
{
    const QString path = workDir().filePath(QString::fromLatin1(name));
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    return path;
}

// Mean seconds per iteration of each case, for the ratios printed at the end.
std::map<std::string, double> &results()
{
    // Keyed by case name such as "read/bare". std::map's sorted order drives the loops in
    // printRatios.
    static std::map<std::string, double> r;
    return r;
}

// A stopwatch that leaves its mean in the results under `name`.
class Timer : public Stopwatch
{
public:
    // A case that failed before any timed run leaves no entry, so the summaries skip it.
    void record(const std::string &name) const
    {
        if (runs())
            results()[name] = meanSeconds();
    }
};

// Callers return right after this, ending the case.
void fail(benchmark::State &state, const QString &what)
{
    state.SkipWithError(what.toUtf8().constData());
}

// ------------------------------------------------------------ QSQLCIPHER + QSqlQuery

struct QtConnection
{
    // Every instance uses the same connection name "bench", so only one should be open at a time.
    // BM_Insert_QSqlQuery resets its instance before the next iteration builds another.
    explicit QtConnection(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLCIPHER"), name);
        db.setDatabaseName(path);
        db.setPassword(QString::fromLatin1(password));
        ok = db.open();
        // The error text is kept even on success, for the fail message the callers pass on.
        error = db.lastError().text();
    }
    ~QtConnection()
    {
        // Passing false looks the connection up without opening it again; it must be closed before
        // removeDatabase.
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }
    const QString name = QStringLiteral("bench");
    bool ok = false;
    QString error;
};

// Takes a copy of the handle because transaction() and commit() are not const. The one prepared
// query is rebound for every row.
bool insertWithQt(const QSqlDatabase &db)
{
    QSqlDatabase conn = db;
    QSqlQuery q(conn);
    if (!conn.transaction() || !q.prepare(QString::fromLatin1(insertRow)))
        return false;
    for (const InvoiceLine &l : invoiceLines()) {
        q.bindValue(0, l.key);
        q.bindValue(1, l.article);
        q.bindValue(2, l.description);
        q.bindValue(3, l.unit);
        q.bindValue(4, l.quantity);
        q.bindValue(5, l.price);
        q.bindValue(6, l.amount);
        q.bindValue(7, l.date);
        if (!q.exec())
            return false;
    }
    return conn.commit();
}

// Forward-only, so Qt need not keep rows for moving backwards. It returns -1 if the query fails.
// Otherwise it returns the sum of the UTF-16 lengths of the four text columns and the four
// integers, which is positive for these rows.
qint64 readWithQt(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QString::fromLatin1(selectRows)))
        return -1;
    qint64 checksum = 0;
    while (q.next()) {
        for (int c = 0; c < 4; ++c)
            checksum += q.value(c).toString().size();
        for (int c = 4; c < 8; ++c)
            checksum += q.value(c).toLongLong();
    }
    return checksum;
}

// Each iteration gets a new file, connection and table while timing is paused. The Timer covers
// only insertWithQt, and the connection is torn down while paused too.
void BM_Insert_QSqlQuery(benchmark::State &state)
{
    Timer timer;
    for (auto _ : state) {
        state.PauseTiming();
        auto conn = std::make_unique<QtConnection>(freshFile("qt-insert.db"));
        if (!conn->ok || !QSqlQuery(conn->db()).exec(QString::fromLatin1(createTable)))
            return fail(state, conn->error);
        state.ResumeTiming();
        timer.start();
        const bool ok = insertWithQt(conn->db());
        timer.stop();
        state.PauseTiming();
        if (!ok)
            return fail(state, QStringLiteral("insert failed"));
        conn.reset();
        state.ResumeTiming();
    }
    timer.record("insert/QSqlQuery");
    state.SetItemsProcessed(state.iterations() * rowCount);
}

// The table is filled once before the loop; each iteration reads all 100,000 rows.
void BM_Read_QSqlQuery(benchmark::State &state)
{
    const QString path = freshFile("qt-read.db");
    QtConnection conn(path);
    if (!conn.ok || !QSqlQuery(conn.db()).exec(QString::fromLatin1(createTable))
        || !insertWithQt(conn.db()))
        return fail(state, conn.error);
    Timer timer;
    for (auto _ : state) {
        timer.start();
        const qint64 checksum = readWithQt(conn.db());
        timer.stop();
        if (checksum <= 0)
            return fail(state, QStringLiteral("read failed"));
        benchmark::DoNotOptimize(checksum);
    }
    timer.record("read/QSqlQuery");
    state.SetItemsProcessed(state.iterations() * rowCount);
}

// ------------------------------------------------------------ bare SQLCipher C API

bool insertBare(sqlite3 *db)
{
    sqlite3_stmt *stmt = nullptr;
    // BEGIN IMMEDIATE takes the write lock at the start, and all rows go in under one commit.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, insertRow, -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    bool ok = true;
    for (const InvoiceLine &l : invoiceLines()) {
        // Resets the statement after the previous step so it can be bound and run again; on the
        // first row there is nothing to reset.
        sqlite3_reset(stmt);
        sqlite3_bind_text(stmt, 1, l.keyUtf8.data(), int(l.keyUtf8.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, l.articleUtf8.data(), int(l.articleUtf8.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 3, l.descriptionUtf8.data(), int(l.descriptionUtf8.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 4, l.unitUtf8.data(), int(l.unitUtf8.size()), SQLITE_STATIC);
        sqlite3_bind_int64(stmt, 5, l.quantity);
        sqlite3_bind_int64(stmt, 6, l.price);
        sqlite3_bind_int64(stmt, 7, l.amount);
        sqlite3_bind_int64(stmt, 8, l.date);
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            ok = false;
            break;
        }
    }
    // Finalized on both the success and the failure path. COMMIT runs only when every row was
    // stepped.
    sqlite3_finalize(stmt);
    return ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

qint64 readBare(sqlite3 *db)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, selectRows, -1, &stmt, nullptr) != SQLITE_OK)
        return -1;
    qint64 checksum = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < 4; ++c) {
            // Calling sqlite3_column_text before sqlite3_column_bytes makes the byte count that of
            // the UTF-8 text. Accented letters count two bytes here but one UTF-16 unit in
            // readWithQt, so the two checksums need not match.
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
            checksum += sqlite3_column_bytes(stmt, c);
        }
        for (int c = 4; c < 8; ++c)
            checksum += sqlite3_column_int64(stmt, c);
    }
    sqlite3_finalize(stmt);
    return checksum;
}

// Same pattern as BM_Insert_QSqlQuery: opening, creating the table and closing happen while timing
// is paused.
void BM_Insert_Bare(benchmark::State &state)
{
    Timer timer;
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3 *db = openBare(freshFile("bare-insert.db"), password, true);
        if (!db || sqlite3_exec(db, createTable, nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail(state, QStringLiteral("open failed"));
        state.ResumeTiming();
        timer.start();
        const bool ok = insertBare(db);
        timer.stop();
        state.PauseTiming();
        sqlite3_close(db);
        if (!ok)
            return fail(state, QStringLiteral("insert failed"));
        state.ResumeTiming();
    }
    timer.record("insert/bare");
    state.SetItemsProcessed(state.iterations() * rowCount);
}

void BM_Read_Bare(benchmark::State &state)
{
    // Setup runs once, before the loop; each iteration only reads.
    sqlite3 *db = openBare(freshFile("bare-read.db"), password, true);
    if (!db || sqlite3_exec(db, createTable, nullptr, nullptr, nullptr) != SQLITE_OK || !insertBare(db))
        return fail(state, QStringLiteral("setup failed"));
    Timer timer;
    for (auto _ : state) {
        timer.start();
        const qint64 checksum = readBare(db);
        timer.stop();
        if (checksum <= 0)
            return fail(state, QStringLiteral("read failed"));
        benchmark::DoNotOptimize(checksum);
    }
    sqlite3_close(db);
    timer.record("read/bare");
    state.SetItemsProcessed(state.iterations() * rowCount);
}

// ------------------------------------------------------------ Recordset over QSQLCIPHER
// The program's data layer loads every row of a query into memory, typing the amounts
// as Money from the table definition; goal: 100,000 rows in well under 0.5 s.

const db::Schema &invoiceLineSchema()
{
    // Mirrors the column names of createTable, with Prezzo and Importo declared as money. It is
    // built once, statically, and options keeps a pointer to it.
    static const db::Schema schema = [] {
        db::Schema s;
        s.add(db::TableDef("RigheDocumenti")
                      .add(db::Column::text("Chiave", 40).notNull())
                      .add(db::Column::text("CodArticolo", 20))
                      .add(db::Column::text("Descrizione", 100))
                      .add(db::Column::text("UM", 3))
                      .add(db::Column::int32("Quantita"))
                      .add(db::Column::money("Prezzo"))
                      .add(db::Column::money("Importo"))
                      .add(db::Column::date("DataDoc"))
                      .primaryKey({"Chiave"}));
        return s;
    }();
    return schema;
}

// Uses two timers. `timer` covers only open, which loads every row. `freed` also covers the row
// count check, moveLast and destroying the Recordset. The Recordset is constructed before both
// start, so construction is not counted.
void BM_Read_Recordset(benchmark::State &state)
{
    QtConnection conn(freshFile("recordset-read.db"));
    if (!conn.ok || !QSqlQuery(conn.db()).exec(QString::fromLatin1(createTable)) || !insertWithQt(conn.db()))
        return fail(state, conn.error);
    db::RecordsetOptions options;
    options.schema = &invoiceLineSchema();
    options.readOnly = true;
    Timer timer, freed;
    for (auto _ : state) {
        auto rs = std::make_unique<db::Recordset>();
        timer.start();
        freed.start();
        const bool ok = rs->open(conn.db(), QString::fromLatin1(selectRows), {}, options);
        timer.stop();
        // The load must hold exactly rowCount rows and reach the last one before column 6,
        // Importo, is read.
        if (!ok || rs->recordCount() != rowCount || !rs->moveLast())
            return fail(state, QStringLiteral("recordset failed: ") + rs->lastError().text());
        benchmark::DoNotOptimize(rs->value(6));
        rs.reset();
        freed.stop();
    }
    timer.record("read/Recordset");
    freed.record("read/Recordset+free");
    state.SetItemsProcessed(state.iterations() * rowCount);
}

// Divides read-and-free time by the bare read time. For example, 120 ms against 80 ms prints 1.50,
// within the goal of 2.
void printRecordsetGoal()
{
    const auto &r = results();
    const auto it = r.find("read/Recordset");
    if (it != r.end())
        std::printf("\nRecordset load of %d rows: %.1f ms (goal: under 500 ms)\n", rowCount,
                    it->second * 1000);
    const auto freed = r.find("read/Recordset+free");
    const auto bare = r.find("read/bare");
    if (freed != r.end() && bare != r.end())
        std::printf("Recordset of %d rows read and freed: %.1f ms, %.2f times the bare C API (goal: at most 2)\n",
                    rowCount, freed->second * 1000, freed->second / bare->second);
}

// For each action that has a bare entry, prints every other case whose name before '/' equals the
// action. This includes read/Recordset+free. The comparison is on the whole prefix, so a name like
// "reads/x" would not match "read".
void printRatios()
{
    const auto &r = results();
    std::printf("\nLayer cost (mean time per 100,000 rows, ratio to the bare C API):\n");
    for (const char *action : {"insert", "read"}) {
        const auto bare = r.find(std::string(action) + "/bare");
        if (bare == r.end())
            continue;
        for (const auto &[name, seconds] : r) {
            const auto slash = name.find('/');
            if (name.compare(0, slash, action) != 0 || name.substr(slash + 1) == "bare")
                continue;
            std::printf("  %-8s %-14s %8.1f ms   bare %8.1f ms   ratio %.2f\n", action,
                        name.substr(slash + 1).c_str(), seconds * 1000, bare->second * 1000,
                        seconds / bare->second);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // QCoreApplication is enough because nothing here paints.
    QCoreApplication app(argc, argv);
    registerSqlCipherDriver();
    invoiceLines(); // made before any timing

    // Exactly five iterations per case, so each Timer mean is over five runs.
    const auto configure
        = [](benchmark::internal::Benchmark *b) { b->Unit(benchmark::kMillisecond)->Iterations(5); };
    configure(benchmark::RegisterBenchmark("insert/bare", BM_Insert_Bare));
    configure(benchmark::RegisterBenchmark("insert/QSqlQuery", BM_Insert_QSqlQuery));
    configure(benchmark::RegisterBenchmark("read/bare", BM_Read_Bare));
    configure(benchmark::RegisterBenchmark("read/QSqlQuery", BM_Read_QSqlQuery));
    configure(benchmark::RegisterBenchmark("read/Recordset", BM_Read_Recordset));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Printed only after every case has run, so all results are in the map.
    printRatios();
    printRecordsetGoal();
    return 0;
}
