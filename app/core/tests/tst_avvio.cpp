/*
 * Tests core::avvia, the program's start-up, together with frmMain's shut-down. The tests run
 * against a fake prompter and waiter, and against real SQLCipher files and PostgreSQL test
 * servers. Each case prepares settings with scriviMacchina or scriviImpostazione, a database file
 * or server, and sometimes environment variables. It then calls avvia and checks the returned
 * window, the exit code written through the pointer, the one message box, the global variables and
 * what was left in the database. Run with InstanceArgument, main instead starts the program,
 * prints PRONTO and holds the instance lock until killed, which secondInstanceIsRefused relies on.
 */
#include "app/core/testsupport/mainfixture.h"

#include "platform/db/schema.h"
#include "platform/db/testsupport/indirizzosilenzioso.h"
#include "platform/db/testsupport/localeitaliana.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/ui/testsupport/doubles.h"

#include <QDialogButtonBox>
#include <QLockFile>
#include <QPushButton>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>


#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace fixture;

namespace {

// An expected box line with its places filled.
QString inserisci(QString line, const QString &dove)
{
    // Each placeholder is replaced wherever it appears, so one advice text serves a file or a
    // server; for example "controllare PasswordDatabase in {registro}." ends with the settings
    // file's path.
    return line.replace(QLatin1String("{registro}"), core::percorsoRegistro())
            .replace(QLatin1String("{dove}"), dove);
}

// An updater that reports a newer version and says it has started it.
class UpdaterDouble : public Updater
{
public:
    // Records each call in order, so a case can compare the whole sequence the start-up made.
    QStringList calls;
    // Defaults to a newer version that has started, so a start-up with AutoUpdate set to "Yes"
    // goes through prepare, available and start, and then ends.
    bool newer = true;
    bool started = true;

    void prepare(const QString &exePath, const QString &productCode) override
    {
        calls << QStringLiteral("prepare(%1,%2)").arg(exePath, productCode);
    }
    bool available(bool flag) override
    {
        calls << QStringLiteral("available(%1)").arg(flag ? "true" : "false");
        return newer;
    }
    bool start() override
    {
        calls << QStringLiteral("start");
        return started;
    }
    QString currentVersion() const override { return QStringLiteral("1.0.4"); }
};

// The first argument that makes main run the program as a second instance instead of running the
// tests.
const QString InstanceArgument = QStringLiteral("--istanza");

} // namespace

// The program's start-up and shut-down.
class tst_Avvio : public QObject
{
    Q_OBJECT

private:
    platform::FakeWaiter *waiter = nullptr;
    platform::FakePrompter *prompter = nullptr;

private slots:
    void init()
    {
        pulisci();
        // Every case starts with no database; the cases that need one call creaDatabase.
        rimuoviDatabase();
        waiter = new platform::FakeWaiter;
        prompter = new platform::FakePrompter;
    }

    void cleanup()
    {
        pulisci();
        delete prompter;
        delete waiter;
    }

    void withoutDatabaseTheProgramEnds()
    {
        int code = -1;
        // With no database, avvia returns no window and reports the failure through the exit code.
        QVERIFY(!core::avvia(&code));
        QCOMPARE(prompter->texts(), QStringList{"DataBase non trovato"});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::None);
        QCOMPARE(prompter->last().buttons, platform::MsgButtons::OkOnly);
        QCOMPARE(code, core::UscitaSenzaDatabase);
        // The code for a missing database must count as a failure to the shell, so it cannot be
        // zero.
        QVERIFY(code != 0);
        QVERIFY(!frmMain::instance());
        QVERIFY(!core::vars().cnnDatabase.isValid());
        // The instance lock is given back with the program.
        QLockFile lock(core::percorsoBlocco());
        // tryLock with a zero timeout succeeds only if avvia released the instance lock when it
        // gave up.
        QVERIFY(lock.tryLock(0));
    }

    void startUpFillsPathsAndOpensTheDatabase()
    {
        creaDatabase();
        // The logo path must reach strPercorsoLogo exactly as stored.
        scriviMacchina(QStringLiteral("SOFTWARE\\Marnok\\Vendaro"), QStringLiteral("Logo"),
                       QStringLiteral("/x/logo.jpg"));
        // The frozen clock fixes the time that status panel 2 shows, "09:05:07".
        platform::FakeClock clock(QDateTime(QDate(2024, 6, 15), QTime(9, 5, 7)));
        const QStringList cartelle{"Images", "GuidaOnLine", "esporta"};
        // The three folders are removed so that the start-up has to create them.
        for (const QString &c : cartelle)
            QVERIFY(QDir(core::ProgramFolder() + c).removeRecursively());
        int code = -1;
        frmMain *main = core::avvia(&code);
        QVERIFY(main);
        QCOMPARE(code, 0);
        for (const QString &c : cartelle)
            QVERIFY2(QFileInfo(core::ProgramFolder() + c).isDir(), qPrintable(c));
        // Qt's own buttons speak Italian.
        QDialogButtonBox pulsanti(QDialogButtonBox::Cancel);
        // A button box built after the start-up shows Cancel as "Annulla", which proves that Qt's
        // own Italian translation was loaded.
        QCOMPARE(pulsanti.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annulla"));
        QVERIFY(main->isVisible());
        QVERIFY(prompter->messages.isEmpty());

        const QString folder = core::ProgramFolder();
        // The folder ends in '/', so every path below is plain concatenation, for example folder +
        // "esporta/".
        QVERIFY(folder.endsWith(u'/'));
        // The export path is written to the list control's settings key as well as returned by
        // PercorsoEsporta.
        QCOMPARE(leggiMacchina(QStringLiteral("SOFTWARE\\Marnok\\Controls\\qvListBox"),
                               QStringLiteral("PercorsoEsporta")),
                 folder + QStringLiteral("esporta/"));
        QCOMPARE(core::PercorsoEsporta(), folder + QStringLiteral("esporta/"));
        const core::Variabili &v = core::vars();
        QCOMPARE(v.strPercorsoApplicazione, folder);
        QCOMPARE(v.strNomeDatabase, QStringLiteral("db.mdb"));
        QCOMPARE(v.strPercorsoDatabase, folder + QStringLiteral("db.mdb"));
        QCOMPARE(v.strPercorsoImmagini, folder + QStringLiteral("Images/"));
        QCOMPARE(v.strPercorsoGuida, folder + QStringLiteral("GuidaOnLine/guida.html"));
        QCOMPARE(v.strPercorsoLogo, QStringLiteral("/x/logo.jpg"));
        QVERIFY(v.bAvvisoTransazione);
        QVERIFY(v.cnnDatabase.isOpen());
        // A local file database is opened through the SQLCipher driver.
        QCOMPARE(v.cnnDatabase.driverName(), QStringLiteral("QSQLCIPHER"));
        QSqlQuery q(v.cnnDatabase);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM prova")));

        QCOMPARE(main->Pannello(2), QStringLiteral("; log time: 09:05:07"));
        QVERIFY(main->tlbLista->isVisible());
        QVERIFY(main->TimerBarra->isActive());
        // startUpWaitsOnceBeforeTheDatabase checks that this 0.2 s wait is the only one.
        QVERIFY(waiter->waits.contains(0.2));
        QVERIFY(!QApplication::overrideCursor());
        // The start-up picture has come and gone.
        QVERIFY(!QApplication::activeModalWidget());

        // Unload closes the database and removes the named connection, so neither a valid handle
        // nor the connection name is left behind.
        main->Unload();
        QVERIFY(!core::vars().cnnDatabase.isValid());
        QVERIFY(!QSqlDatabase::contains(QString::fromLatin1(core::NomeConnessione)));
    }

    void passwordComesFromTheSetting()
    {
        // The file is created with the password "altra", so it opens only if the start-up takes
        // its password from PasswordDatabase.
        creaDatabase(QStringLiteral("altra"));
        scriviMacchina(QStringLiteral("SOFTWARE\\Marnok\\Vendaro"), QStringLiteral("PasswordDatabase"),
                       QStringLiteral("altra"));
        QVERIFY(core::avvia());
        QVERIFY(prompter->messages.isEmpty());
    }

    // One wait of 0.2 s: after the settings write, with the hidden window's toolbar pictures
    // already given so that their pending messages run in it, and before the database opens;
    // the toolbar bands are placed after it.
    void startUpWaitsOnceBeforeTheDatabase()
    {
        creaDatabase();
        QStringList seen;
        // The guard clears the hook even if a check fails, so no later case calls a lambda that
        // refers to this case's local list.
        auto forget = qScopeGuard([this] { waiter->onWait = nullptr; });
        // Records the window and the settings at the moment of the wait; with no window yet it
        // notes only that.
        waiter->onWait = [&seen](double) {
            frmMain *main = frmMain::instance();
            if (!main) {
                seen << QStringLiteral("nessuna finestra");
                return;
            }
            int pictures = 0;
            // Counts the actions with an icon on the three toolbars; 13 are expected.
            for (QToolBar *toolbar : {main->Toolbar1, main->Toolbar2, main->Toolbar3}) {
                for (QAction *button : toolbar->actions())
                    pictures += button->icon().isNull() ? 0 : 1;
            }
            seen << QStringLiteral("visibile %1").arg(main->isVisible())
                 << QStringLiteral("immagini %1").arg(pictures)
                 << QStringLiteral("banda 2 %1").arg(main->Toolbar2->minimumWidth())
                 << QStringLiteral("database %1").arg(core::vars().cnnDatabase.isOpen())
                 << QStringLiteral("esporta ")
                        + leggiMacchina(QStringLiteral("SOFTWARE\\Marnok\\Controls\\qvListBox"),
                                        QStringLiteral("PercorsoEsporta"));
        };
        frmMain *main = core::avvia();
        QVERIFY(main);
        QCOMPARE(waiter->waits, QList<double>{0.2});
        // At the wait the window is hidden, all 13 pictures are set, band 2 is not yet placed, the
        // database is closed and the export path is already written.
        QCOMPARE(seen, (QStringList{"visibile 0", "immagini 13", "banda 2 0", "database 0",
                                    "esporta " + core::PercorsoEsporta()}));
        // After the wait the bands are placed with their minimum widths.
        QCOMPARE(main->Toolbar1->minimumWidth(), 171);
        QCOMPARE(main->Toolbar2->minimumWidth(), 219);
        QCOMPARE(main->Toolbar3->minimumWidth(), 219);
        QVERIFY(main->isVisible());
    }

    void serverConnectionNeedsNoFile()
    {
        VENDARO_TEST_DATABASE(server, db::testing::Postgres);
        QSqlQuery q(server.db());
        // Only the version table is created, which is enough for the start-up to accept the
        // database as the program's.
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE VERSIONI_SCHEMA (VERSIONE INTEGER PRIMARY KEY)")));
        // With ConnessioneServer set, the start-up uses the server even though init removed the
        // database file.
        scriviMacchina(QStringLiteral("SOFTWARE\\Marnok\\Vendaro"), QStringLiteral("ConnessioneServer"),
                       server.connection().toString());
        QVERIFY(core::avvia());
        QVERIFY(prompter->messages.isEmpty());
        QCOMPARE(core::vars().cnnDatabase.driverName(), QStringLiteral("QPSQL"));
        QVERIFY(core::vars().cnnDatabase.isOpen());
    }

    // The server is reached as the driver's client library reaches it: each address of a host
    // list has connect_timeout of its own (the program's where the options give none, whatever
    // they leave blank), then the next is tried; an option's value in quotes reaches the server
    // without them.
    void serverReachedAsTheClientLibraryReachesIt_data()
    {
        QTest::addColumn<QString>("hosts"); // {host} the test server's, {silenzioso} the silent one
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("statementTimeout"); // of the program's session
        // connect_timeout=2 gives up on the silent address and moves on to the real host;
        // statement_timeout is not set, so the server reports "0".
        QTest::newRow("first address takes the connection and never answers")
                << "{silenzioso},{host}" << "connect_timeout=2" << "0";
        // 5000 ms reaches the session as "5s", which shows that the quotes were removed before the
        // server saw the value.
        QTest::newRow("option value in quotes")
                << "{host}" << "options='-c statement_timeout=5000'" << "5s";
        QTest::newRow("several options, one in quotes")
                << "{silenzioso},{host}" << "connect_timeout=2;options='-c statement_timeout=7000'" << "7s";
        // The options give no connect_timeout, so the program's own limit has to end the wait on
        // the silent address.
        QTest::newRow("blank last option, first address silent")
                << "{silenzioso},{host}" << "application_name=" << "0";
    }

    void serverReachedAsTheClientLibraryReachesIt()
    {
        QFETCH(QString, hosts);
        QFETCH(QString, options);
        QFETCH(QString, statementTimeout);
        VENDARO_TEST_DATABASE(server, db::testing::Postgres);
        {
            QSqlQuery q(server.db());
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE VERSIONI_SCHEMA (VERSIONE INTEGER PRIMARY KEY)")));
        }
        db::ConnectionText connection = server.connection();
        QCOMPARE(connection.host, QStringLiteral("127.0.0.1"));
        // A start that waited on it without a limit would go on after the bound, and connect to
        // it a second time.
        db::testing::IndirizzoSilenzioso silenzioso(connection.port, std::chrono::seconds(25));
        QVERIFY(!silenzioso.address().isEmpty());
        // Builds the host list, for example "{silenzioso},{host}" becomes the silent address, a
        // comma, then 127.0.0.1.
        connection.host = hosts.replace(QLatin1String("{host}"), connection.host)
                                  .replace(QLatin1String("{silenzioso}"), silenzioso.address());
        connection.options = options;
        scriviMacchina(QStringLiteral("SOFTWARE\\Marnok\\Vendaro"), QStringLiteral("ConnessioneServer"),
                       connection.toString());

        frmMain *main = core::avvia();
        QCOMPARE(prompter->texts(), QStringList());
        QVERIFY(main);
        // The silent address is tried once, by the probe or the driver, never by both.
        QCOMPARE(silenzioso.connessioni(), hosts.contains(silenzioso.address()) ? 1 : 0);
        QSqlQuery q(core::vars().cnnDatabase);
        QVERIFY(q.exec(QStringLiteral("SHOW statement_timeout")));
        QVERIFY(q.next());
        // Reads the session's value, which shows whether the options reached the server.
        QCOMPARE(q.value(0).toString(), statementTimeout);
        main->Unload();
    }

    // Whatever the settings, the start-up opens where the driver alone opens and fails where it
    // fails: it reads them as the client library reads them, its service file and environment
    // included, and connects to a silent address as often as the driver alone does, once. What
    // the client library refuses before any connect is told as a fault of Options.
    void serverSettingsAsTheDriverReadsThem_data()
    {
        // {host} and {porta} the test server's, {silenzioso} an address that never answers.
        QTest::addColumn<QString>("servizio"); // the service's lines in the service file
        QTest::addColumn<QString>("pgservice"); // PGSERVICE
        QTest::addColumn<QString>("hosts"); // Host of ConnessioneServer; without it, no Port either
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("advice"); // the box's advice; empty: the start opens
        QTest::addColumn<int>("silenziosi"); // connections to the silent address, of each
        const QString badOptions = "Le opzioni della connessione al server non sono valide: correggere "
                                   "Options di ConnessioneServer in {registro}.";
        QTest::newRow("service in Options with host and port")
                << "host={host}\nport={porta}" << "" << "" << "service=vendaro_prova" << "" << 0;
        QTest::newRow("service in Options with a host list, the first address silent")
                << "host={silenzioso},{host}\nport={porta}\nconnect_timeout=2" << ""
                << "" << "service=vendaro_prova" << "" << 1;
        QTest::newRow("PGSERVICE") << "host={host}\nport={porta}" << "vendaro_prova" << "" << "" << "" << 0;
        QTest::newRow("silent first address")
                << "" << "" << "{silenzioso},{host}" << "connect_timeout=2" << "" << 1;
        QTest::newRow("empty connect_timeout")
                << "" << "" << "{host}" << "connect_timeout=" << badOptions << 0;
        QTest::newRow("hostaddr that is no address")
                << "" << "" << "{host}" << "hostaddr=127.0.0.x" << badOptions << 0;
        QTest::newRow("port out of range") << "" << "" << "{host}" << "port=70000" << badOptions << 0;
    }

    void serverSettingsAsTheDriverReadsThem()
    {
        QFETCH(QString, servizio);
        QFETCH(QString, pgservice);
        QFETCH(QString, hosts);
        QFETCH(QString, options);
        QFETCH(QString, advice);
        QFETCH(int, silenziosi);
        VENDARO_TEST_DATABASE(server, db::testing::Postgres);
        {
            QSqlQuery q(server.db());
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE VERSIONI_SCHEMA (VERSIONE INTEGER PRIMARY KEY)")));
        }
        db::ConnectionText connection = server.connection();
        db::testing::IndirizzoSilenzioso silenzioso(connection.port);
        QVERIFY(!silenzioso.address().isEmpty());
        // Takes its text by value, so the fetched row strings stay as they are and are filled
        // again where needed.
        const auto riempi = [&](QString text) {
            return text.replace(QLatin1String("{host}"), connection.host)
                    .replace(QLatin1String("{porta}"), QString::number(connection.port))
                    .replace(QLatin1String("{silenzioso}"), silenzioso.address());
        };
        QTemporaryDir cartella;
        QFile servizi(cartella.filePath(QStringLiteral("pg_service.conf")));
        QVERIFY(servizi.open(QIODevice::WriteOnly));
        // The service file holds one section, vendaro_prova, with the row's lines filled in.
        servizi.write("[vendaro_prova]\n" + riempi(servizio).toUtf8() + '\n');
        servizi.close();
        // Saves each variable, whether set or not, so the guard can restore it or unset it again.
        std::vector<std::pair<const char *, std::optional<QByteArray>>> ambiente;
        for (const char *name : {"PGSERVICEFILE", "PGSERVICE"}) {
            ambiente.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                                        : std::nullopt);
        }
        const auto rimetti = qScopeGuard([&ambiente] {
            for (const auto &[name, value] : ambiente) {
                if (value)
                    qputenv(name, *value);
                else
                    qunsetenv(name);
            }
        });
        // Points the client library at the temporary service file.
        qputenv("PGSERVICEFILE", QFile::encodeName(servizi.fileName()));
        if (pgservice.isEmpty())
            qunsetenv("PGSERVICE");
        else
            qputenv("PGSERVICE", pgservice.toUtf8());
        connection.host = riempi(hosts);
        // Without a Host, the port is left at 0 so that it comes from the service; the driver-only
        // connection sets a port only when it is positive.
        if (hosts.isEmpty())
            connection.port = 0;
        connection.options = options;

        // A connection made by the driver alone, with the same settings, serves as the reference:
        // it must open exactly when the row expects no advice.
        bool driverOpens = false;
        {
            QSqlDatabase solo
                    = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("soloDriver"));
            solo.setHostName(connection.host);
            if (connection.port > 0)
                solo.setPort(connection.port);
            solo.setDatabaseName(connection.database);
            solo.setUserName(connection.user);
            solo.setPassword(connection.password);
            solo.setConnectOptions(connection.options);
            driverOpens = solo.open();
            solo.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("soloDriver"));
        QCOMPARE(driverOpens, advice.isEmpty());
        QCOMPARE(silenzioso.connessioni(), silenziosi);

        scriviMacchina(QStringLiteral("SOFTWARE\\Marnok\\Vendaro"), QStringLiteral("ConnessioneServer"),
                       connection.toString());
        int code = -1;
        frmMain *main = core::avvia(&code);
        // The silent address must see the number of connections the row expects, as it did with
        // the driver alone.
        QCOMPARE(silenzioso.connessioni(), silenziosi);
        if (advice.isEmpty()) {
            QCOMPARE(prompter->texts(), QStringList());
            QVERIFY(main);
            // A second connection made from the first one's settings (the reports') goes where it
            // went.
            const QString lettura = QStringLiteral("lettura");
            // A second connection built from the first one's settings must also open without
            // touching the silent address.
            const QSqlError seconda = db::openDatabase(db::readOnlyTextOf(core::vars().cnnDatabase), lettura);
            QVERIFY2(!seconda.isValid(), qPrintable(seconda.text()));
            db::closeDatabase(lettura);
            QCOMPARE(silenzioso.connessioni(), 0);
            main->Unload();
            return;
        }
        QVERIFY(!main);
        QCOMPARE(code, core::UscitaSenzaDatabase);
        QCOMPARE(prompter->messages.size(), 1);
        // The message lines are "Errore Nr.", a blank line, "Descrizione: " and then the advice,
        // so the advice is the line at index 3.
        QCOMPARE(prompter->last().text.split(u'\n').value(3), inserisci(advice, connection.describe()));
    }

    // A server database one version behind, whose table another workstation's open work holds
    // (a table to upgrade, or the version table that the start reads first): the start waits a
    // bounded time, then says so in Italian and ends with the database as it was; once the other
    // workstation's work is done, the next start upgrades it.
    void upgradeBlockedByAnotherWorkstation_data()
    {
        QTest::addColumn<QString>("presa"); // the other workstation's statement
        QTest::newRow("a table to upgrade, read") << "SELECT COUNT(*) FROM PROVA";
        QTest::newRow("the version table, locked")
                << "LOCK TABLE VERSIONI_SCHEMA IN ACCESS EXCLUSIVE MODE";
    }

    void upgradeBlockedByAnotherWorkstation()
    {
        QFETCH(QString, presa);
        VENDARO_TEST_DATABASE(server, db::testing::Postgres);
        // The case adds a table to the shared registry, so the guard empties it whatever happens.
        auto svuota = qScopeGuard([] { db::registry().clear(); });
        db::TableDef prova(QStringLiteral("PROVA"));
        // Version 1 of the schema has PROVA with X only; the registry then gains Y from version 2,
        // so the start-up finds one upgrade pending.
        prova.add(db::Column::int32(QStringLiteral("X")).notNull()).primaryKey({QStringLiteral("X")});
        db::Schema prima;
        prima.add(prova);
        QSqlDatabase conn = server.db();
        QCOMPARE(db::createSchema(conn, prima).text(), QString());
        db::registry().add(prova.add(db::Column::int32(QStringLiteral("Y")).since(2)));

        db::testing::AltraConnessione altra(server);
        QSqlDatabase aperta = altra.db();
        QSqlQuery q(aperta);
        // The server ends the other session after a while, so that a start that waited for it
        // without a limit would go on and upgrade, rather than hang.
        QVERIFY(q.exec(QStringLiteral("SET idle_in_transaction_session_timeout = 25000")));
        // The open transaction keeps the lock taken by the statement until the commit.
        QVERIFY(aperta.transaction());
        QVERIFY(q.exec(presa));
        scriviMacchina(QStringLiteral("SOFTWARE\\Marnok\\Vendaro"), QStringLiteral("ConnessioneServer"),
                       server.connection().toString());
        int code = -1;
        // The start-up fails within its own limit instead of waiting for the other session to end.
        QVERIFY(!core::avvia(&code));
        QCOMPARE(code, core::UscitaSenzaDatabase);
        QCOMPARE(prompter->texts(),
                 QStringList{"Impossibile aggiornare il database: un'altra postazione sta lavorando sulle "
                             "tabelle da aggiornare.\n\nRiavviare il programma più tardi."});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Exclamation);
        QCOMPARE(prompter->last().title, QStringLiteral("Aggiornamento del database"));
        QVERIFY(!frmMain::instance());

        QVERIFY(aperta.commit());
        // Only version 1 is applied, so the failed start left the database as it was.
        QCOMPARE(db::appliedVersions(conn), QList<int>{1});
        prompter->messages.clear();
        frmMain *main = core::avvia(&code);
        QVERIFY(main);
        QVERIFY(prompter->messages.isEmpty());
        // Once the lock is released, the next start applies version 2.
        QCOMPARE(db::appliedVersions(conn), (QList<int>{1, 2}));
        main->Unload();
    }

    // A database that does not open is told in the program's words, with what to do, and the
    // engine's number and text as the detail; the password is never shown and the program ends.
    // One without the schema's version table is not the program's: it is refused as it was found.
    void failedConnectionIsExplained_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("advice"); // {registro} the settings file, {dove} the database
        QTest::addColumn<QString>("detail"); // the head of the engine's text
        const QString notTheProgramsFile =
                "Il file {dove} non è un database del programma: rimettere al suo posto il database del "
                "programma, oppure spostarlo altrove e crearne uno nuovo con il comando CreaDatabase.";
        // The head of PostgreSQL's error when the version table is missing.
        const QString noVersions = "ERROR:  relation \"versioni_schema\" does not exist";
        QTest::newRow("file, wrong password")
                << "password file" << "26"
                << "La password del database non è corretta, oppure il file {dove} non è un database del "
                   "programma: controllare PasswordDatabase in {registro}."
                << "file is encrypted or is not a database";
        QTest::newRow("empty file")
                << "vuoto" << "1" << notTheProgramsFile << "no such table: VERSIONI_SCHEMA";
        QTest::newRow("encrypted file without tables")
                << "cifrato" << "1" << notTheProgramsFile << "no such table: VERSIONI_SCHEMA";
        QTest::newRow("server, wrong password")
                << "password server" << "28P01"
                << "Il server non ha accettato l'utente o la password: correggere User e Password di "
                   "ConnessioneServer in {registro}."
                << "connection to server at \"127.0.0.1\"";
        QTest::newRow("server not reachable")
                << "porta" << "0"
                << "Il server del database {dove} non risponde: controllare che sia acceso e raggiungibile "
                   "in rete, e Host e Port di ConnessioneServer in {registro}."
                << "connection to server at \"127.0.0.1\", port 1 failed: Connection refused";
        // On an Italian desktop the client library and the system speak Italian.
        QTest::newRow("server not reachable, Italian desktop")
                << "porta italiano" << "0"
                << "Il server del database {dove} non risponde: controllare che sia acceso e raggiungibile "
                   "in rete, e Host e Port di ConnessioneServer in {registro}."
                << "connessione al server su \"127.0.0.1\", porta 1 non riuscita: Connessione rifiutata";
        QTest::newRow("host that does not resolve, Italian desktop")
                << "host italiano" << "0"
                << "Il server del database {dove} non risponde: controllare che sia acceso e raggiungibile "
                   "in rete, e Host e Port di ConnessioneServer in {registro}."
                << "conversione del nome host \"nessun-server.invalid\" in indirizzo fallita";
        // The client library refuses them before any connect, in its own words.
        const QString badOptions = "Le opzioni della connessione al server non sono valide: correggere "
                                   "Options di ConnessioneServer in {registro}.";
        QTest::newRow("mistyped option")
                << "opzioni connect_timeot=5" << "0" << badOptions
                << "invalid connection option \"connect_timeot\"";
        QTest::newRow("mistyped option value")
                << "opzioni sslmode=requir" << "0" << badOptions << "invalid sslmode value: \"requir\"";
        QTest::newRow("service that no service file has")
                << "opzioni service=vendaro_nessuno" << "0" << badOptions
                << "definition of service \"vendaro_nessuno\" not found";
        QTest::newRow("connect_timeout that is not a number")
                << "opzioni connect_timeout=5s" << "0" << badOptions
                << "connection to server at \"127.0.0.1\"";
        QTest::newRow("unclosed quote in the options")
                << "opzioni options='-c statement_timeout=5000" << "0" << badOptions
                << "unterminated quoted string in connection info string";
        QTest::newRow("mistyped option value, Italian desktop")
                << "opzioni sslmode=requir italiano" << "0" << badOptions
                << "valore sslmode non valido: \"requir\"";
        QTest::newRow("server, mistyped database")
                << "database" << "3D000"
                << "Il server non ha un database di nome nessun_database_9x7: correggere Database di "
                   "ConnessioneServer in {registro}."
                << "connection to server at \"127.0.0.1\"";
        // The server's pg_hba.conf has no line that admits this user to that database from this
        // workstation, or one that turns it away: not a matter of the password.
        QTest::newRow("server refuses the database, Italian desktop")
                << "hba italiano" << "28000"
                << "Il server non accetta l'utente {utente} sul database vendaro_rifiutato_hba da questa "
                   "postazione: controllare User e Database di ConnessioneServer in {registro} e, sul "
                   "server, che pg_hba.conf abbia una riga per questo utente, questo database e "
                   "l'indirizzo di questa postazione."
                << "connessione al server su \"127.0.0.1\"";
        QTest::newRow("empty server database")
                << "server" << "42P01"
                << "Il database {dove} non ha tabelle: prepararlo con il comando CreaDatabase "
                   "--server=\"<testo di ConnessioneServer>\" e riavviare il programma."
                << noVersions;
        QTest::newRow("server database of something else")
                << "altro" << "42P01"
                << "Il database {dove} non è un database del programma: controllare Database di "
                   "ConnessioneServer in {registro}."
                << noVersions;
    }

    void failedConnectionIsExplained()
    {
        QFETCH(QString, kind);
        std::optional<db::testing::LocaleItaliana> italiano;
        if (kind.endsWith(QLatin1String(" italiano"))) {
            // Removes the suffix so that the base kind selects the setup, for example "porta
            // italiano" becomes "porta", with the Italian locale kept active.
            kind.chop(int(qstrlen(" italiano")));
            italiano.emplace();
            QVERIFY2(italiano->isActive(), qPrintable(italiano->problem()));
        }
        QFETCH(QString, number);
        QFETCH(QString, advice);
        QFETCH(QString, detail);
        // The wrong password used by the password rows; the message must never contain it.
        const QString secret = QStringLiteral("sbagliata-7Q");
        const QString path = core::ProgramFolder() + QStringLiteral("db.mdb");
        QString where = path;
        QDir().mkpath(core::ProgramFolder());
        std::unique_ptr<db::testing::TestDatabase> server;
        if (kind == QLatin1String("password file")) {
            creaDatabase();
            scriviMacchina(QStringLiteral("SOFTWARE\\Marnok\\Vendaro"), QStringLiteral("PasswordDatabase"),
                           secret);
        } else if (kind == QLatin1String("vuoto")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (kind == QLatin1String("cifrato")) {
            {
                QSqlDatabase db =
                        QSqlDatabase::addDatabase(QStringLiteral("QSQLCIPHER"), QStringLiteral("crea"));
                db.setDatabaseName(path);
                // Creates an encrypted file with a password of its own and no tables; opening it
                // writes the file, so it is not empty.
                db.setPassword(QStringLiteral("WODX"));
                QVERIFY(db.open());
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("crea"));
            QVERIFY(QFileInfo(path).size() > 0);
        } else {
            server = std::make_unique<db::testing::TestDatabase>(db::testing::Postgres);
            if (!server->isOpen()) {
                if (server->mustFail())
                    QFAIL(qPrintable(server->problem()));
                QSKIP(qPrintable(server->problem()));
            }
            db::ConnectionText connection = server->connection();
            // The unreachable-port row also carries the secret, so that the message is checked for
            // it there too.
            if (kind == QLatin1String("password server") || kind == QLatin1String("porta"))
                connection.password = secret;
            if (kind == QLatin1String("porta")) {
                connection.host = QStringLiteral("127.0.0.1");
                connection.port = 1; // nothing listens there
            }
            if (kind == QLatin1String("host"))
                connection.host = QStringLiteral("nessun-server.invalid");
            // Everything after "opzioni " becomes the Options text, for example
            // "connect_timeot=5".
            if (kind.startsWith(QLatin1String("opzioni ")))
                connection.options = kind.mid(int(qstrlen("opzioni ")));
            if (kind == QLatin1String("database"))
                connection.database = QStringLiteral("nessun_database_9x7");
            if (kind == QLatin1String("hba")) // turned away by the test server's pg_hba.conf
                connection.database = QStringLiteral("vendaro_rifiutato_hba");
            // The hba advice names the user from the test server's connection.
            advice.replace(QLatin1String("{utente}"), connection.user);
            if (kind == QLatin1String("altro")) {
                QSqlQuery q(server->db());
                QVERIFY(q.exec(QStringLiteral("CREATE TABLE ALTRO (A INTEGER)")));
            }
            where = connection.describe();
            scriviMacchina(QStringLiteral("SOFTWARE\\Marnok\\Vendaro"), QStringLiteral("ConnessioneServer"),
                           connection.toString());
        }
        QByteArray before;
        // The file's bytes are kept so that the end can prove the failed start changed nothing.
        if (!server) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            before = file.readAll();
        }

        int code = -1;
        QVERIFY(!core::avvia(&code));
        QCOMPARE(code, core::UscitaSenzaDatabase);
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(prompter->last().title, QStringLiteral("Intercettazione errori!"));
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Critical);
        const QStringList lines = prompter->last().text.split(u'\n');
        // The message is "Errore Nr. N", a blank line, "Descrizione: ", the advice, a blank line,
        // and then the engine's own text.
        QCOMPARE(lines.mid(0, 4), (QStringList{"Errore Nr. " + number, "", "Descrizione: ",
                                               inserisci(advice, where)}));
        QCOMPARE(lines.value(4), QString());
        QVERIFY2(lines.value(5).startsWith(detail), qPrintable(prompter->last().text));
        QVERIFY(!prompter->last().text.contains(secret));
        QVERIFY(!frmMain::instance());
        QVERIFY(!QSqlDatabase::contains(QString::fromLatin1(core::NomeConnessione)));

        if (server) {
            QSqlQuery q(server->db());
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                          "WHERE table_schema = current_schema()")));
            QVERIFY(q.next());
            // The start created no tables: only the "altro" row has one, ALTRO, which the case
            // made itself.
            QCOMPARE(q.value(0).toInt(), kind == QLatin1String("altro") ? 1 : 0);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), before);
            // No write-ahead log was left next to the file.
            QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
        }
    }

    // A server database whose character type cannot fold accented letters is refused as
    // CreaDatabase refuses it, even when it holds the program's tables, and the program ends.
    void serverDatabaseOfCharacterTypeCIsRefused()
    {
        // An administrative connection is needed to create and drop a database; it comes from the
        // environment.
        const std::optional<db::ConnectionText> admin
                = db::ConnectionText::parse(qEnvironmentVariable("VENDARO_TEST_PG"));
        if (!admin) {
            // In CI a missing setting is a failure, while elsewhere the case is skipped.
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                QFAIL("VENDARO_TEST_PG is not set");
            QSKIP("VENDARO_TEST_PG is not set");
        }
        const QSqlError aperta = db::openDatabase(*admin, QStringLiteral("amministra"));
        QVERIFY2(!aperta.isValid(), qPrintable(aperta.text()));
        const auto chiudi = qScopeGuard([] { db::closeDatabase(QStringLiteral("amministra")); });
        db::ConnectionText connection = *admin;
        // The process id in the name keeps concurrent runs from using the same database.
        connection.database = QStringLiteral("vendaro_ctype_c_%1").arg(QCoreApplication::applicationPid());
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("amministra"), false));
        QVERIFY(q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(connection.database)));
        // template0 is used because PostgreSQL allows a different LC_CTYPE only when copying from
        // it.
        QVERIFY2(q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' "
                                       "LC_COLLATE 'C' LC_CTYPE 'C'").arg(connection.database)),
                 qPrintable(q.lastError().text()));
        // Closes the program's connection first; FORCE then drops the database even if other
        // sessions remain.
        const auto elimina = qScopeGuard([&] {
            core::ChiudiDatabase();
            QSqlQuery(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(connection.database),
                      QSqlDatabase::database(QStringLiteral("amministra"), false));
        });
        {
            QVERIFY(!db::openDatabase(connection, QStringLiteral("aMano")).isValid());
            // Its tables made by hand, not by CreaDatabase.
            QSqlQuery t(QSqlDatabase::database(QStringLiteral("aMano"), false));
            // The version table is made by hand, so the refusal can only come from LC_CTYPE.
            QVERIFY(t.exec(QStringLiteral("CREATE TABLE VERSIONI_SCHEMA (VERSIONE INTEGER PRIMARY KEY)")));
        }
        db::closeDatabase(QStringLiteral("aMano"));
        scriviMacchina(QStringLiteral("SOFTWARE\\Marnok\\Vendaro"), QStringLiteral("ConnessioneServer"),
                       connection.toString());

        int code = -1;
        QVERIFY(!core::avvia(&code));
        QCOMPARE(code, core::UscitaSenzaDatabase);
        QCOMPARE(prompter->texts(),
                 QStringList{"Errore Nr. 0\n\nDescrizione: \nImpossibile usare il database "
                             + connection.describe()
                             + ": il database ha LC_CTYPE=C, per il quale \"À\" non è la maiuscola di "
                               "\"à\" e \"CITTÀ\" non è uguale a \"città\"; crearlo con "
                               "LC_CTYPE='C.UTF-8'."});
        QCOMPARE(prompter->last().title, QStringLiteral("Intercettazione errori!"));
        QVERIFY(!frmMain::instance());
        QVERIFY(!QSqlDatabase::contains(QString::fromLatin1(core::NomeConnessione)));
    }

    // The connection text is not quoted: a piece of it may be part of the password. A key of its
    // own for a setting of the client library is told where that setting goes.
    void malformedServerConnectionIsReported_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // {registro} the settings file
        // The unquoted ';' splits the password, and part 5, "w0rd", has no '=': Driver, Host,
        // Database and "Password=Pa55" are parts 1 to 4.
        QTest::newRow("unquoted ; in the password")
                << "Driver=QPSQL;Host=srv;Database=ditta;Password=Pa55;w0rd"
                << "Connessione al server non valida: Testo di connessione non valido: manca '=' nella "
                   "parte 5.";
        // connect_timeout is part 7, after Driver, Host, Port, Database, User and Password.
        QTest::newRow("a client library setting as a key of its own")
                << "Driver=QPSQL;Host=srv;Port=5432;Database=ditta;User=ufficio;Password=Pa55w0rd;"
                   "connect_timeout=5"
                << "Connessione al server non valida: Testo di connessione non valido: chiave sconosciuta "
                   "nella parte 7. Correggere ConnessioneServer in {registro}: le sue chiavi sono Driver, "
                   "Host, Port, Database, User, Password e Options, e ogni altra impostazione del client "
                   "del server va in Options (Options=connect_timeout=5 sslmode=require).";
    }

    void malformedServerConnectionIsReported()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        scriviMacchina(QStringLiteral("SOFTWARE\\Marnok\\Vendaro"), QStringLiteral("ConnessioneServer"),
                       text);
        int code = -1;
        QVERIFY(!core::avvia(&code));
        QCOMPARE(code, core::UscitaSenzaDatabase);
        QCOMPARE(prompter->texts(),
                 QStringList{"Errore Nr. 0\n\nDescrizione: \n" + inserisci(message, QString())});
        QCOMPARE(prompter->last().title, QStringLiteral("Intercettazione errori!"));
        // No piece of the password may appear, not even the one that split off.
        QVERIFY(!prompter->last().text.contains(QLatin1String("w0rd")));
    }

    // Only a lock held by another running instance means "already open"; a program folder
    // that cannot hold the lock says why.
    void instanceLockFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("lock held by another instance") << "bloccato";
        QTest::newRow("folder through a regular file") << "file";
    }

    void instanceLockFailures()
    {
        QFETCH(QString, kind);
        const QByteArray home = qgetenv("VENDARO_HOME");
        // VENDARO_HOME is restored whatever the case does to it.
        auto restore = qScopeGuard([&home] { qputenv("VENDARO_HOME", home); });
        QTemporaryDir temporary;
        QVERIFY(temporary.isValid());
        std::unique_ptr<QLockFile> other;
        if (kind == QLatin1String("bloccato")) {
            QDir().mkpath(core::ProgramFolder());
            // This process takes the lock, so the start-up sees it held by a live instance.
            other = std::make_unique<QLockFile>(core::percorsoBlocco());
            other->setStaleLockTime(0);
            QVERIFY(other->tryLock(0));
        } else {
            QFile file(temporary.filePath(QStringLiteral("file")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            // The home path goes through a regular file, so the program folder cannot be created.
            qputenv("VENDARO_HOME", QFile::encodeName(temporary.filePath(QStringLiteral("file/Vendaro"))));
        }

        int code = -1;
        QVERIFY(!core::avvia(&code));
        QVERIFY(!frmMain::instance());
        QCOMPARE(prompter->messages.size(), 1);
        if (kind == QLatin1String("bloccato")) {
            QCOMPARE(code, core::UscitaGiaAperta);
            QCOMPARE(prompter->texts(), QStringList{"Applicazione già aperta!"});
            QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
        } else {
            QCOMPARE(code, core::UscitaSenzaBlocco);
            QCOMPARE(prompter->texts(),
                     QStringList{"Errore Nr. 76\n\nDescrizione: \nImpossibile trovare o creare il percorso "
                                 + temporary.filePath(QStringLiteral("file/Vendaro/"))});
            QCOMPARE(prompter->last().icon, platform::MsgIcon::Critical);
            QCOMPARE(prompter->last().title, QStringLiteral("Intercettazione errori!"));
        }
    }

    void placement_data()
    {
        // Window states stored as text: "1" is minimised, "2" maximised and "0" normal.
        QTest::addColumn<QString>("state"); // "<nessuno>": nothing stored
        QTest::addColumn<int>("expected");
        QTest::newRow("1 minimised") << "1" << int(Qt::WindowMinimized);
        QTest::newRow("2 maximised") << "2" << int(Qt::WindowMaximized);
        QTest::newRow("nothing: maximised") << "<nessuno>" << int(Qt::WindowMaximized);
        QTest::newRow("0 normal at the stored place") << "0" << int(Qt::WindowNoState);
    }

    void placement()
    {
        QFETCH(QString, state);
        QFETCH(int, expected);
        creaDatabase();
        if (state != QLatin1String("<nessuno>"))
            scriviImpostazione(QStringLiteral("MainWindowState"), state);
        // Stored positions are in twips at 15 per pixel, so 1500 and 3000 place the window at
        // (100, 200), and 11250 by 6000 gives 750 by 400.
        scriviImpostazione(QStringLiteral("MainLeft"), QStringLiteral("1500"));
        scriviImpostazione(QStringLiteral("MainTop"), QStringLiteral("3000"));
        scriviImpostazione(QStringLiteral("MainWidth"), QStringLiteral("11250"));
        scriviImpostazione(QStringLiteral("MainHeight"), QStringLiteral("6000"));
        frmMain *main = core::avvia();
        QVERIFY(main);
        QCOMPARE(int(main->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)), expected);
        if (expected == Qt::WindowNoState) {
            QCOMPARE(main->pos(), QPoint(100, 200));
            QCOMPARE(main->size(), QSize(750, 400));
        }
    }

    void closingSavesThePlacementUnlessMinimised()
    {
        creaDatabase();
        scriviImpostazione(QStringLiteral("MainWindowState"), QStringLiteral("0"));
        scriviImpostazione(QStringLiteral("MainLeft"), QStringLiteral("1500"));
        scriviImpostazione(QStringLiteral("MainTop"), QStringLiteral("3000"));
        scriviImpostazione(QStringLiteral("MainWidth"), QStringLiteral("11250"));
        scriviImpostazione(QStringLiteral("MainHeight"), QStringLiteral("6000"));
        frmMain *main = core::avvia();
        QVERIFY(main);
        // The window is minimised before it closes, so the stored placement must stay as it was.
        main->showMinimized();
        main->move(10, 20);
        QVERIFY(main->close());
        QCOMPARE(impostazione(QStringLiteral("MainWindowState")), QStringLiteral("0"));
        QCOMPARE(impostazione(QStringLiteral("MainLeft")), QStringLiteral("1500"));
        QCOMPARE(impostazione(QStringLiteral("MainWidth")), QStringLiteral("11250"));
        QVERIFY(prompter->messages.isEmpty());
        // Runs the pending deletion so that no frmMain instance is left before the next start.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frmMain::instance());

        // Normal: saved, in twips.
        main = core::avvia();
        QVERIFY(main);
        QCOMPARE(main->pos(), QPoint(100, 200));
        // On close, 30, 40, 800 and 300 pixels are saved at 15 twips each: 450, 600, 12000 and
        // 4500.
        main->move(30, 40);
        main->resize(800, 300);
        QVERIFY(main->close());
        QCOMPARE(impostazione(QStringLiteral("MainWindowState")), QStringLiteral("0"));
        QCOMPARE(impostazione(QStringLiteral("MainLeft")), QStringLiteral("450"));
        QCOMPARE(impostazione(QStringLiteral("MainTop")), QStringLiteral("600"));
        QCOMPARE(impostazione(QStringLiteral("MainWidth")), QStringLiteral("12000"));
        QCOMPARE(impostazione(QStringLiteral("MainHeight")), QStringLiteral("4500"));
    }

    void autoUpdate_data()
    {
        QTest::addColumn<QString>("value"); // "<nessuno>": not stored
        QTest::addColumn<bool>("checked");
        QTest::newRow("missing") << "<nessuno>" << false;
        // Only the exact value "Yes" turns the update on; empty text, "No" and "yes" do not.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("No") << "No" << false;
        QTest::newRow("lower-case yes") << "yes" << false;
        QTest::newRow("Yes") << "Yes" << true;
    }

    void autoUpdate()
    {
        QFETCH(QString, value);
        QFETCH(bool, checked);
        creaDatabase();
        if (value != QLatin1String("<nessuno>"))
            scriviMacchina(QStringLiteral("SOFTWARE\\Marnok\\") + core::NomeEseguibile(),
                           QStringLiteral("AutoUpdate"), value);
        // The options dialog's place does not count for the start-up.
        scriviMacchina(QStringLiteral("SOFTWARE\\Marnok\\Vendaro"), QStringLiteral("AutoUpdate"),
                       QStringLiteral("Yes"));
        UpdaterDouble updater;
        int created = 0;
        setUpdaterFactory([&] {
            ++created;
            return &updater;
        });
        // A stored state of "1" lets the last check prove that the window never saved its
        // placement.
        scriviImpostazione(QStringLiteral("MainWindowState"), QStringLiteral("1"));

        int code = -1;
        frmMain *main = core::avvia(&code);
        QCOMPARE(code, 0);
        if (!checked) {
            QVERIFY(main);
            QCOMPARE(created, 0);
            QVERIFY(updater.calls.isEmpty());
            return;
        }
        // A started update ends the start-up with no window but still with exit code 0.
        QVERIFY(!main);
        QCOMPARE(created, 1);
        // The start-up asks with false and starts the update, passing a product code of its own.
        QCOMPARE(updater.calls,
                 (QStringList{QStringLiteral("prepare(%1,ZVQ)").arg(QCoreApplication::applicationFilePath()),
                              "available(false)", "start"}));
        QCOMPARE(core::vars().objAggiornamento, &updater);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frmMain::instance());
        QVERIFY(!core::vars().cnnDatabase.isValid());
        // The window never showed: the stored placement stays.
        QCOMPARE(impostazione(QStringLiteral("MainWindowState")), QStringLiteral("1"));
    }

    void noNewerVersionGoesOn()
    {
        creaDatabase();
        scriviMacchina(QStringLiteral("SOFTWARE\\Marnok\\") + core::NomeEseguibile(),
                       QStringLiteral("AutoUpdate"), QStringLiteral("Yes"));
        UpdaterDouble updater;
        updater.newer = false;
        setUpdaterFactory([&] { return &updater; });
        QVERIFY(core::avvia());
        // Only prepare and available: with no newer version the start goes on without calling
        // start.
        QCOMPARE(updater.calls.size(), 2);

        // The shipped updater never finds anything.
        NoUpdater none;
        QVERIFY(!none.available(false));
        QVERIFY(!none.start());
    }

    void secondInstanceIsRefused()
    {
        creaDatabase();
        QProcess first;
        first.setProgram(QCoreApplication::applicationFilePath());
        // The child runs this same program with InstanceArgument, and its errors go to this
        // console.
        first.setArguments({InstanceArgument});
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        first.start();
        QVERIFY(first.waitForStarted(5000));
        // Waits up to 20 s for a line or for the child to end; PRONTO means it holds the lock.
        QTRY_VERIFY_WITH_TIMEOUT(first.canReadLine() || first.state() != QProcess::Running, 20000);
        QCOMPARE(first.readLine().trimmed(), QByteArray("PRONTO"));

        int code = -1;
        QVERIFY(!core::avvia(&code));
        QCOMPARE(code, core::UscitaGiaAperta);
        QCOMPARE(prompter->texts(), QStringList{"Applicazione già aperta!"});
        QCOMPARE(prompter->last().icon, platform::MsgIcon::Information);
        QCOMPARE(prompter->last().buttons, platform::MsgButtons::OkOnly);
        QVERIFY(!frmMain::instance());
        // Refusing the second instance does not disturb the first one.
        QCOMPARE(first.state(), QProcess::Running);

        // A crashed first instance does not keep the next one out.
        first.kill();
        QVERIFY(first.waitForFinished(5000));
        QVERIFY(core::avvia(&code));
        QCOMPARE(code, 0);
        // The successful start adds no message to the one already shown.
        QCOMPARE(prompter->messages.size(), 1);
    }
};

// Re-run with InstanceArgument, the test program is a running instance of the program that
// holds its lock until it is killed.
int main(int argc, char *argv[])
{
    // Only the first argument is checked; any other arguments run the tests.
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == InstanceArgument) {
        QApplication app(argc, argv);
        registerSqlCipherDriver();
        // The fake prompter takes any message from the start-up, so none is shown to the user.
        platform::FakePrompter prompter;
        if (!core::avvia())
            return 1;
        std::printf("PRONTO\n");
        std::fflush(stdout);
        // The event loop keeps the instance, and its lock, alive until the process is killed.
        return QApplication::exec();
    }
    QApplication app(argc, argv);
    registerSqlCipherDriver();
    tst_Avvio test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_avvio.moc"
