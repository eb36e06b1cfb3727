/*
 * Tests the CreaDatabase program from outside, as a separate process, by what it prints, its exit
 * code and what it leaves on disk or on a PostgreSQL server. Every slot goes through creaDatabase,
 * which starts the program from the bin folder beside the test's own folder, waits up to a minute
 * and returns the exit code and the trimmed output streams in a Result. A written file is read
 * back through tablesOf with a chosen password on a read-only connection, a server database
 * through serverTablesOf, and row counts through rowsOf, each sorted so it compares with fixed
 * lists. The server cases also point the program's ConnessioneServer setting at the prepared
 * database and open it through core::ApriConnessione, with a scope guard that clears the setting
 * again.
 */
#include "app/core/connessione.h"
#include "app/core/crypt.h"
#include "app/core/generale.h"
#include "app/core/tabelle/warehouse.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/db/testsupport/testdatabase.h"
#include "platform/ui/testsupport/doubles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The program that makes a new empty database, run as ./run.sh runs it.
class tst_CreaDatabase : public QObject
{
    Q_OBJECT

private slots:
    void makesTheDatabaseAndItsFolder();
    void neverOverwrites();
    void passwordFromTheSettings();
    void failureLeavesNoFile();
    void usage();
    void preparesAServerDatabaseTheProgramOpens();
    void serverDatabaseWithTablesIsLeftAlone();
    void serverTextRefused_data();
    void serverTextRefused();

private:
    // What one run returned; exitCode stays -1 when the program did not finish in time or did not
    // exit normally, so it matches none of the codes the tests expect (0, 1, 2).
    struct Result
    {
        int exitCode = -1;
        QString out;
        QString err;
    };
    static Result creaDatabase(const QStringList &arguments);
    // SHA-256 of the file's bytes, or an empty array when the file cannot be opened;
    // neverOverwrites compares it before and after a second run.
    static QByteArray hashOf(const QString &file);
    // The tables an encrypted file holds, upper-cased and sorted; empty when it does not open.
    static QStringList tablesOf(const QString &file, const QString &password, QString *problem = nullptr);
    // Each table of the database with its number of rows, "TABELLA n", sorted.
    static QStringList rowsOf(const QSqlDatabase &db, const QStringList &tables);
    static QStringList serverTablesOf(const QSqlDatabase &db);
};

tst_CreaDatabase::Result tst_CreaDatabase::creaDatabase(const QStringList &arguments)
{
    QProcess process;
    // The program is looked for in the bin folder beside the folder of this test executable; the
    // arguments go as a list, so an empty argument or one with spaces stays a single argument, as
    // usage relies on.
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/CreaDatabase"),
                  arguments);
    Result result;
    // waitForFinished also returns false when the process could not start, so a missing program
    // gives exitCode -1 and empty texts.
    if (!process.waitForFinished(60000))
        return result;
    // After a crash the exit code carries no meaning, so it is replaced by -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    result.err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return result;
}

QByteArray tst_CreaDatabase::hashOf(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QStringList tst_CreaDatabase::tablesOf(const QString &file, const QString &password, QString *problem)
{
    db::ConnectionText connection;
    connection.driver = QStringLiteral("QSQLCIPHER");
    connection.file = file;
    connection.password = password;
    // SQLite's read-only flag, so reading the tables back cannot change the file under test.
    connection.options = QStringLiteral("OPEN_READONLY");
    // A connection name of its own, kept apart from the name 'file' that
    // preparesAServerDatabaseTheProgramOpens opens.
    const QString name = QStringLiteral("verifica");
    const QSqlError error = db::openDatabase(connection, name);
    // A failure to open gives an empty list, with the error's text in problem when the caller
    // asked for it.
    if (error.isValid()) {
        if (problem)
            *problem = error.text();
        return {};
    }
    QStringList tables;
    {
        QSqlQuery q(QSqlDatabase::database(name, false));
        // sqlite_master also lists the engine's own SQLITE_SEQUENCE, which is why that name
        // appears in the expected list of a new file.
        q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        while (q.next())
            tables.append(q.value(0).toString().toUpper());
    }
    db::closeDatabase(name);
    tables.sort();
    return tables;
}

QStringList tst_CreaDatabase::rowsOf(const QSqlDatabase &db, const QStringList &tables)
{
    QStringList rows;
    for (const QString &table : tables) {
        QSqlQuery q(db);
        // The table name goes into the statement as text. One table that cannot be counted
        // replaces the whole result by the single entry 'TABLE illeggibile', which then differs
        // from any expected list.
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)) || !q.next())
            return {QStringLiteral("%1 illeggibile").arg(table)};
        // For example 'SOGGETTI_TIPO 3' for a table of three rows; sorting afterwards makes the
        // lists of a file and of a server comparable.
        rows.append(QStringLiteral("%1 %2").arg(table).arg(q.value(0).toInt()));
    }
    rows.sort();
    return rows;
}

QStringList tst_CreaDatabase::serverTablesOf(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    // The two schemas left out are PostgreSQL's own catalogs; the schema of each table is dropped,
    // so altro.CLIENTI lists as CLIENTI.
    q.exec(QStringLiteral("SELECT table_name FROM information_schema.tables "
                          "WHERE table_schema NOT IN ('pg_catalog', 'information_schema')"));
    QStringList tables;
    while (q.next())
        tables.append(q.value(0).toString().toUpper());
    tables.sort();
    return tables;
}

void tst_CreaDatabase::makesTheDatabaseAndItsFolder()
{
    QTemporaryDir root;
    // Neither level of nuova/cartella exists yet: the program must make both.
    const QString folder = root.path() + QStringLiteral("/nuova/cartella");
    const QString file = folder + QStringLiteral("/db.mdb");

    const Result result = creaDatabase({folder});
    // err is compared before the exit code, so a failing run shows the program's own message.
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QStringLiteral("Database creato: ") + file);
    QVERIFY(QFileInfo(file).isFile());
    // Nothing but the database is left in the folder (no journal, no settings file).
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList("db.mdb"));

    QString problem;
    // The password the file opens with when no setting gives another.
    const QStringList tables = tablesOf(file, QStringLiteral("WODX"), &problem);
    QCOMPARE(tables,
             QStringList({"ARTICOLI_ANAGRAFICA", "ARTICOLI_CATEGORIE", "ARTICOLI_SUBCATEGORIE", "CAT_PAGA",
                          "CITTA", "CODICI_IVA", "FATTURE_ATTIVE_CORPO", "FATTURE_ATTIVE_TESTA", "MAGAZZINO",
                          "REPERIBILI", "REPERIBILI_COSTANTI", "SCADENZE", "SCADENZE_PAGAMENTI",
                          "SOGGETTI_ANAGRAFICA", "SOGGETTI_INDIRIZZI", "SOGGETTI_TIPO", "SQLITE_SEQUENCE",
                          "TIPIPAGAMENTI", "VERSIONI_SCHEMA"}));
    // The same letters in lower case must not open it: the password is matched with its case.
    QVERIFY(tablesOf(file, QStringLiteral("wodx")).isEmpty());
}

void tst_CreaDatabase::neverOverwrites()
{
    QTemporaryDir folder;
    const QString file = folder.path() + QStringLiteral("/db.mdb");
    QCOMPARE(creaDatabase({folder.path()}).exitCode, 0);
    const QByteArray before = hashOf(file);
    // An empty hash would mean the file was unreadable, and the later equality would prove
    // nothing.
    QVERIFY(!before.isEmpty());

    const Result again = creaDatabase({folder.path()});
    // A second run into the same folder fails with exit code 1 and names the existing file; the
    // hash shows the file was not rewritten.
    QCOMPARE(again.exitCode, 1);
    QCOMPARE(again.err, QStringLiteral("Il database %1 esiste già: non viene sovrascritto.").arg(file));
    QCOMPARE(hashOf(file), before);

    // Not even an empty file of that name is replaced.
    QTemporaryDir other;
    // A separate folder holding only an empty db.mdb: even a zero-length file must be left alone.
    const QString empty = other.path() + QStringLiteral("/db.mdb");
    QFile f(empty);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QCOMPARE(creaDatabase({other.path()}).exitCode, 1);
    QCOMPARE(QFileInfo(empty).size(), 0);
}

void tst_CreaDatabase::passwordFromTheSettings()
{
    QTemporaryDir folder;
    // VENDARO_HOME points the settings write at the test's folder and is put back right after the
    // write, before the program runs; the program then gets the same folder as its argument and
    // must take the password from the setting found there.
    const QByteArray home = qgetenv("VENDARO_HOME");
    qputenv("VENDARO_HOME", QFile::encodeName(folder.path()));
    const bool written = core::ScriviRegistro(core::HKEY_LOCAL_MACHINE,
                                              QStringLiteral("SOFTWARE\\Marnok\\Vendaro"),
                                              QStringLiteral("PasswordDatabase"),
                                              QStringLiteral("Altra#Chiave"), core::REG_SZ);
    qputenv("VENDARO_HOME", home);
    QVERIFY(written);

    const Result result = creaDatabase({folder.path()});
    QCOMPARE(result.exitCode, 0);
    // The password from the setting must not appear in what the program prints.
    QVERIFY(!result.out.contains(QStringLiteral("Altra#Chiave")));

    const QString file = folder.path() + QStringLiteral("/db.mdb");
    // The default password no longer opens the file and the one from the setting does; a failure
    // shows the open error.
    QVERIFY(tablesOf(file, QStringLiteral("WODX")).isEmpty());
    QString problem;
    QVERIFY2(tablesOf(file, QStringLiteral("Altra#Chiave"), &problem).contains("MAGAZZINO"),
             qPrintable(problem));
}

void tst_CreaDatabase::failureLeavesNoFile()
{
    // A folder in the place of the engine's journal makes the database fail to open.
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("db.mdb-wal")));

    // The program must end with exit code 1, give the path and, after the colon, the reason, and
    // remove the half-made file, while the directory it did not make stays.
    const Result result = creaDatabase({folder.path()});
    QCOMPARE(result.exitCode, 1);
    const QString expected = QStringLiteral("Impossibile creare il database %1/db.mdb: ").arg(folder.path());
    QVERIFY2(result.err.startsWith(expected), qPrintable(result.err));
    QVERIFY(!QFileInfo::exists(folder.path() + QStringLiteral("/db.mdb")));
    QVERIFY(QFileInfo(folder.path() + QStringLiteral("/db.mdb-wal")).isDir());
}

void tst_CreaDatabase::usage()
{
    // No argument, two arguments and one empty argument are each misuse: exit code 2 and the same
    // two-line usage text on the error stream.
    for (const QStringList &arguments : {QStringList(), QStringList({"a", "b"}), QStringList("")}) {
        const Result result = creaDatabase(arguments);
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.err, QStringLiteral("Uso: CreaDatabase <cartella del programma>\n"
                                            "     CreaDatabase --server=<testo di connessione>"));
    }
}

// A new empty server database gets the tables and built-in rows a new file gets, and the program's
// own connection opens it as it is, with nothing to upgrade.
void tst_CreaDatabase::preparesAServerDatabaseTheProgramOpens()
{
    VENDARO_TEST_DATABASE(server, db::testing::Postgres);
    const db::ConnectionText connection = server.connection();
    // The whole connection text follows --server= in one argument.
    const Result result = creaDatabase({QStringLiteral("--server=") + connection.toString()});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QStringLiteral("Database preparato: ") + connection.describe());
    // The output names the server by describe() and must not carry the password.
    QVERIFY(!result.out.contains(connection.password));

    QTemporaryDir folder;
    // A new file made by the same program is the reference for the server: the same tables, less
    // SQLITE_SEQUENCE, which only the file engine has, and the same number of rows in each.
    QCOMPARE(creaDatabase({folder.path()}).exitCode, 0);
    const QString file = folder.path() + QStringLiteral("/db.mdb");
    QStringList tables = tablesOf(file, QStringLiteral("WODX"));
    tables.removeAll(QStringLiteral("SQLITE_SEQUENCE"));
    QCOMPARE(serverTablesOf(server.db()), tables);
    QStringList fileRows;
    {
        db::ConnectionText fileConnection;
        fileConnection.driver = QStringLiteral("QSQLCIPHER");
        fileConnection.file = file;
        fileConnection.password = QStringLiteral("WODX");
        // An empty error text means the file opened, with write access, under the name 'file'.
        QCOMPARE(db::openDatabase(fileConnection, QStringLiteral("file")).text(), QString());
        fileRows = rowsOf(QSqlDatabase::database(QStringLiteral("file"), false), tables);
        db::closeDatabase(QStringLiteral("file"));
    }
    // Built-in rows checked on the file itself, so the comparison below cannot pass with empty
    // tables on both sides.
    QVERIFY(fileRows.contains(QStringLiteral("SOGGETTI_TIPO 3")));
    QVERIFY(fileRows.contains(QStringLiteral("REPERIBILI_COSTANTI 4")));

    // The program, pointed at it through its setting.
    platform::FakePrompter prompter;
    // The setting holds the connection text; the guard closes the program's database and blanks
    // the setting when the slot ends, a failed check included, so later tests start without it.
    QVERIFY(core::ScriviRegistro(core::HKEY_LOCAL_MACHINE, QString::fromLatin1(core::ChiaveProgramma),
                                 QStringLiteral("ConnessioneServer"), connection.toString(), core::REG_SZ));
    auto forget = qScopeGuard([] {
        core::ChiudiDatabase();
        core::ScriviRegistro(core::HKEY_LOCAL_MACHINE, QString::fromLatin1(core::ChiaveProgramma),
                             QStringLiteral("ConnessioneServer"), QString(), core::REG_SZ);
    });
    // Registration comes before ApriConnessione and before latestVersion() is read below.
    warehouse::RegistraTutteLeTabelle(db::registry());
    QVERIFY(core::ApriConnessione());
    // No message while the program opened: no question and no error reached the fake prompter.
    QCOMPARE(prompter.messages.size(), 0);
    const QSqlDatabase program = core::vars().cnnDatabase;
    QCOMPARE(program.driverName(), QStringLiteral("QPSQL"));
    QCOMPARE(rowsOf(program, tables), fileRows);
    // As many applied versions as the registry's latest: nothing is left to upgrade.
    QCOMPARE(db::appliedVersions(program).size(), db::registry().latestVersion());
    // Texts compare ignoring case, as on the file.
    QSqlQuery q(program);
    QVERIFY(q.exec(QStringLiteral("SELECT TipoSoggetto, Azione FROM SOGGETTI_TIPO WHERE TipoSoggetto = "
                                  "'cliente'")));
    QVERIFY(q.next());
    // The row stored as CLIENTE is found with a lower-case key; joining it with its Azione shows
    // both stored values, CLIENTE and A.
    QCOMPARE(q.value(0).toString() + q.value(1).toString(), QStringLiteral("CLIENTEA"));
}

// A database that holds any table is not prepared again: it stays exactly as it was, and the
// engine is not touched either (no extension made).
void tst_CreaDatabase::serverDatabaseWithTablesIsLeftAlone()
{
    VENDARO_TEST_DATABASE(server, db::testing::Postgres);
    // A table with one row in a schema made here, outside the default one.
    QSqlQuery q(server.db());
    QVERIFY(q.exec(QStringLiteral("CREATE SCHEMA altro")));
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE altro.CLIENTI (NOME TEXT)")));
    QVERIFY(q.exec(QStringLiteral("INSERT INTO altro.CLIENTI VALUES ('Rossi')")));

    const db::ConnectionText connection = server.connection();
    const Result result = creaDatabase({QStringLiteral("--server=") + connection.toString()});
    // Refused with exit code 1 and nothing on the output stream.
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, QStringLiteral("Il database %1 contiene già delle tabelle: non viene toccato.")
                                 .arg(connection.describe()));
    QCOMPARE(serverTablesOf(server.db()), QStringList("CLIENTI"));
    QVERIFY(q.exec(QStringLiteral("SELECT NOME FROM altro.CLIENTI")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Rossi"));
    QVERIFY(!q.next());
    // The citext extension must still be absent from the server.
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_extension WHERE extname = 'citext'")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

void tst_CreaDatabase::serverTextRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("err");
    // Text with no '=' fails on its first part; an empty text lacks its Driver.
    QTest::newRow("not a connection text")
            << "ditta" << "Testo di connessione non valido: manca '=' nella parte 1.";
    QTest::newRow("empty") << "" << "Testo di connessione non valido: manca \"Driver\".";
    // A valid text for an encrypted file is refused with --server.
    QTest::newRow("a file")
            << "Driver=QSQLCIPHER;File=/tmp/x/db.mdb"
            << "Con --server il testo di connessione indica un server PostgreSQL (Driver=QPSQL).";
}

void tst_CreaDatabase::serverTextRefused()
{
    QFETCH(QString, text);
    QFETCH(QString, err);
    const Result result = creaDatabase({QStringLiteral("--server=") + text});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.err, err);
    // The path the 'a file' row names: no row may create it.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/x/db.mdb")));
}

QTEST_GUILESS_MAIN(tst_CreaDatabase)
#include "tst_creadatabase.moc"
