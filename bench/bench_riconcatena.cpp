// Re-chaining the running quantities of one article with 100,000 movements on an encrypted
// file, through the program's routine, each run in its own transaction (commit included):
// - after the quantity of the movement in the middle changed, so that the chain from there on
//   (50,000 movements) is written again;
// - with nothing to change, from before the first movement, so that all 100,000 are read and
//   none is written.
// Goals in a release build: at most 0.3 s and 0.1 s. With --server=<connection text> (as the
// setting ConnessioneServer takes) the same runs go to a new database on that PostgreSQL server,
// dropped at the end; goals there: at most 0.5 s and 0.2 s.

#include "app/core/adojet_conn.h"
#include "app/core/generale.h"
#include "app/core/unitadilavoro.h"
#include "app/documents/ricalcologiacenza.h"
#include "app/core/tabelle/warehouse.h"
#include "bench/archiviobench.h"
#include "bench/benchtools.h"
#include "bench/serverbench.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/sqlcipher/qsqlcipher.h"
#include "platform/ui/testsupport/doubles.h"

#include <QApplication>
#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>

namespace {

constexpr int movementCount = 100000;
constexpr int middle = movementCount / 2;
const char *const password = "Bench-Segreto-1";
const QString connectionName = QStringLiteral("bench_riconcatena");
const QString article = QStringLiteral("ART01");

constexpr qint64 units(qint64 whole) { return whole * 10000; }

struct Moment
{
    qint32 date, time;
};

// Five movements a day from 8:00, one hour apart, from 1 January 2000.
Moment momentOf(int k)
{
    const QDate day = QDate(2000, 1, 1).addDays(k / 5);
    return {day.year() * 10000 + day.month() * 100 + day.day(), (8 + k % 5) * 10000};
}

QString fail(const QSqlQuery &q) { return q.lastError().text(); }

// The article and its movements, loads of 20 every fourth one and unloads of 3 between,
// chained as the program leaves them.
QString fill(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!db.transaction())
        return db.lastError().text();
    q.prepare(QStringLiteral("INSERT INTO ARTICOLI_ANAGRAFICA (CODICE, INATTIVO, DESCRIZIONE, "
                             "QUANTITA_DISPONIBILE) VALUES (?, 'NO', 'Articolo di prova', 0)"));
    q.addBindValue(article);
    if (!q.exec())
        return fail(q);
    q.prepare(QStringLiteral("INSERT INTO MAGAZZINO (DATA, ldata, ORA, lORA, TIPO_MOVIMENTO, CODICE_ARTICOLO, "
                             "DESCRIZIONE_ARTICOLO, ARTICOLO_UM, QUANTITA_PRECEDENTE, QUANTITA_MOVIMENTO, "
                             "QUANTITA_ATTUALE) VALUES ('', ?, '', ?, ?, ?, 'Articolo di prova', 'Nr', ?, ?, ?)"));
    qint64 before = 0;
    for (int k = 0; k < movementCount; ++k) {
        const Moment m = momentOf(k);
        const bool load = k % 4 == 0;
        const qint64 moved = load ? units(20) : -units(3);
        for (const QVariant &v : {QVariant(m.date), QVariant(m.time),
                                  QVariant(load ? QStringLiteral("CARICO") : QStringLiteral("SCARICO")),
                                  QVariant(article), QVariant(before), QVariant(moved), QVariant(before + moved)})
            q.addBindValue(v);
        if (!q.exec())
            return fail(q);
        before += moved;
    }
    q.prepare(QStringLiteral("UPDATE ARTICOLI_ANAGRAFICA SET QUANTITA_DISPONIBILE=? WHERE CODICE=?"));
    q.addBindValue(before);
    q.addBindValue(article);
    if (!q.exec())
        return fail(q);
    return db.commit() ? QString() : db.lastError().text();
}

struct Figures
{
    Stopwatch changed, unchanged;
};

Figures &figures()
{
    static Figures f;
    return f;
}

bool rechain(ADOjet_Conn &ado, const Moment &from, QString *why)
{
    Errore errore;
    UnitaDiLavoro unita = UnitaDiLavoro::propria(ado);
    if (!unita) {
        *why = QStringLiteral("begin");
        return false;
    }
    if (!documents::RicalcolaGiacenzaArticolo(article, from.date, from.time, &errore)) {
        *why = errore.descrizione; // the unit undoes the work as it goes
        return false;
    }
    if (!unita.conferma()) {
        *why = QStringLiteral("commit");
        return false;
    }
    return true;
}

// Each run first moves the middle movement's quantity by one unit, up and down in turn, as a
// stock window changing that movement would, outside the timing.
void BM_Rechain_Changed(benchmark::State &state)
{
    core::ADOjetInstallato ado(QSqlDatabase::database(connectionName));
    platform::FakePrompter prompter;
    const Moment from = momentOf(middle);
    QSqlQuery change(QSqlDatabase::database(connectionName));
    change.prepare(QStringLiteral("UPDATE MAGAZZINO SET QUANTITA_MOVIMENTO = QUANTITA_MOVIMENTO + ? "
                                  "WHERE CODICE_ARTICOLO=? AND ldata=? AND lORA=?"));
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        change.addBindValue(run++ % 2 ? -units(1) : units(1));
        change.addBindValue(article);
        change.addBindValue(from.date);
        change.addBindValue(from.time);
        if (!change.exec() || change.numRowsAffected() != 1)
            return state.SkipWithError(qPrintable(fail(change)));
        state.ResumeTiming();
        QString why;
        figures().changed.start();
        const bool ok = rechain(*ado, from, &why);
        figures().changed.stop();
        if (!ok || !prompter.messages.isEmpty())
            return state.SkipWithError(qPrintable(why));
    }
}

void BM_Rechain_Unchanged(benchmark::State &state)
{
    core::ADOjetInstallato ado(QSqlDatabase::database(connectionName));
    platform::FakePrompter prompter;
    for (auto _ : state) {
        QString why;
        figures().unchanged.start();
        const bool ok = rechain(*ado, Moment{19990101, 0}, &why);
        figures().unchanged.stop();
        if (!ok || !prompter.messages.isEmpty())
            return state.SkipWithError(qPrintable(why));
    }
}

} // namespace

int main(int argc, char **argv)
{
    offscreenByDefault();
    QApplication app(argc, argv);
    registerSqlCipherDriver();
    warehouse::RegistraTutteLeTabelle(db::registry());

    const std::optional<db::ConnectionText> amministrazione = argomentoServer(&argc, argv);
    std::optional<DatabaseServer> server;
    QTemporaryDir dir;
    if (amministrazione) {
        server.emplace(*amministrazione);
        if (!server->valido() || !creaArchivioBench(server->connessione(), connectionName, fill))
            return 1;
    } else if (!creaArchivioBench(dir.filePath(QStringLiteral("movimenti.db")), connectionName, password,
                                  fill)) {
        return 1;
    }
    const bool suServer = server.has_value();

    benchmark::RegisterBenchmark("rechain/middle-changed", BM_Rechain_Changed)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
    benchmark::RegisterBenchmark("rechain/nothing-to-change", BM_Rechain_Unchanged)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(10);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\nRe-chaining an article with %d movements %s (mean of each case):\n", movementCount,
                suServer ? "on the server" : "on the file");
    std::printf("  after a change in the middle  %8.1f ms (goal: at most %d ms)\n",
                figures().changed.meanSeconds() * 1000, suServer ? 500 : 300);
    std::printf("  with nothing to change        %8.1f ms (goal: at most %d ms)\n",
                figures().unchanged.meanSeconds() * 1000, suServer ? 200 : 100);

    // The chain must end where it was built to end: every change was taken back.
    QSqlQuery check(QSqlDatabase::database(connectionName));
    if (!check.exec(QStringLiteral("SELECT QUANTITA_DISPONIBILE FROM ARTICOLI_ANAGRAFICA")) || !check.next())
        return 1;
    const qint64 expected = movementCount / 4 * units(20) - (movementCount - movementCount / 4) * units(3);
    const qint64 found = check.value(0).toLongLong();
    check.finish();
    db::closeDatabase(connectionName);
    if (found != expected + (figures().changed.runs() % 2 ? units(1) : 0)) {
        std::printf("  the stock on hand is %lld, not %lld\n", static_cast<long long>(found),
                    static_cast<long long>(expected));
        return 1;
    }
    return 0;
}
