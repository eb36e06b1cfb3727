// The server start-up behind a silent first address: a host list whose first address takes the
// connection and never answers, with connect_timeout=2, given in Options or by a service file
// that Options names. Each case opens the database as the program's start-up does (its own
// connect first, to tell a failure apart, then the driver's) and as the driver alone does with the
// same settings, and prints both times and their ratio. Goal: the start-up waits on the silent
// address once, as the driver alone does, so its time is about 2 s and the ratio about 1.
// Needs --server=<connection text> (as the setting ConnessioneServer takes) of a PostgreSQL
// server that this machine reaches: a new database is made there and dropped at the end. The
// silent address is one of loopback at the server's port.

#include "bench/benchtools.h"
#include "bench/serverbench.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/db/testsupport/indirizzosilenzioso.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace {

constexpr int runs = 2;
const QString startName = QStringLiteral("bench_avvio");
const QString driverName = QStringLiteral("bench_solo_driver");

struct Case
{
    const char *name;
    db::ConnectionText connection;
};

// Mean seconds of each case, per road.
std::map<std::string, Stopwatch> startUp, driverAlone;

void startUpOpens(benchmark::State &state, const Case &c)
{
    Stopwatch &watch = startUp[c.name];
    for (auto _ : state) {
        db::OpenFailure failure = db::OpenFailure::None;
        watch.start();
        const QSqlError e = db::openDatabase(c.connection, startName, QString::fromLatin1(db::VersionTable),
                                             &failure);
        watch.stop();
        if (e.isValid()) {
            state.SkipWithError(qPrintable(e.text()));
            return;
        }
        db::closeDatabase(startName);
    }
}

void driverAloneOpens(benchmark::State &state, const Case &c)
{
    Stopwatch &watch = driverAlone[c.name];
    for (auto _ : state) {
        bool opened = false;
        QString problem;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), driverName);
            db.setHostName(c.connection.host);
            if (c.connection.port > 0)
                db.setPort(c.connection.port);
            db.setDatabaseName(c.connection.database);
            db.setUserName(c.connection.user);
            db.setPassword(c.connection.password);
            db.setConnectOptions(c.connection.options);
            watch.start();
            opened = db.open();
            watch.stop();
            problem = db.lastError().text();
            db.close();
        }
        QSqlDatabase::removeDatabase(driverName);
        if (!opened) {
            state.SkipWithError(qPrintable(problem));
            return;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::optional<db::ConnectionText> amministrazione = argomentoServer(&argc, argv);
    if (!amministrazione) {
        std::fprintf(stderr, "Serve --server=<testo di connessione> di un server PostgreSQL.\n");
        return 2;
    }
    DatabaseServer server(*amministrazione);
    if (!server.valido())
        return 1;
    const db::ConnectionText connection = server.connessione();
    {
        if (const QSqlError e = db::openDatabase(connection, startName); e.isValid()) {
            DatabaseServer::stampaProblema(e.text());
            return 1;
        }
        QSqlQuery q(QSqlDatabase::database(startName));
        if (!q.exec(QStringLiteral("CREATE TABLE %1 (VERSIONE INTEGER PRIMARY KEY)").arg(db::VersionTable))) {
            DatabaseServer::stampaProblema(q.lastError().text());
            return 1;
        }
    }
    db::closeDatabase(startName);

    const int port = connection.port > 0 ? connection.port : 5432;
    db::testing::IndirizzoSilenzioso silenzioso(port);
    if (silenzioso.address().isEmpty()) {
        DatabaseServer::stampaProblema(
                QStringLiteral("nessun indirizzo di loopback libero alla porta %1").arg(port));
        return 1;
    }
    const QString host = connection.host.isEmpty() ? QStringLiteral("localhost") : connection.host;
    const QString hosts = silenzioso.address() + u',' + host;

    // The service file is the process's own, named by PGSERVICEFILE.
    QTemporaryDir folder;
    QFile services(folder.filePath(QStringLiteral("pg_service.conf")));
    if (!services.open(QIODevice::WriteOnly))
        return 1;
    services.write(QStringLiteral("[vendaro_bench]\nhost=%1\nport=%2\nconnect_timeout=2\n")
                           .arg(hosts)
                           .arg(port)
                           .toUtf8());
    services.close();
    qputenv("PGSERVICEFILE", QFile::encodeName(services.fileName()));

    Case inOptions{"Host list, connect_timeout in Options", connection};
    inOptions.connection.host = hosts;
    inOptions.connection.port = port;
    inOptions.connection.options = QStringLiteral("connect_timeout=2");
    Case inService{"service in Options", connection};
    inService.connection.host.clear();
    inService.connection.port = 0;
    inService.connection.options = QStringLiteral("service=vendaro_bench");

    for (const Case *c : {&inOptions, &inService}) {
        benchmark::RegisterBenchmark((std::string("StartUp/") + c->name).c_str(), startUpOpens, *c)
                ->Iterations(runs)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("DriverAlone/") + c->name).c_str(), driverAloneOpens, *c)
                ->Iterations(runs)
                ->Unit(benchmark::kMillisecond);
    }
    runBenchmarks(&argc, argv);

    std::printf("\nStart-up behind a silent first address (connect_timeout=2), mean of %d:\n", runs);
    for (const Case *c : {&inOptions, &inService}) {
        const double s = startUp[c->name].meanSeconds(), d = driverAlone[c->name].meanSeconds();
        std::printf("  %-40s start-up %.2f s, driver alone %.2f s, ratio %.2f\n", c->name, s, d,
                    d > 0 ? s / d : 0.0);
    }
    return 0;
}
