#include "platform/db/connection.h"
#include "platform/db/testsupport/localeitaliana.h"
#include "platform/db/testsupport/testdatabase.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using db::ConnectionText;
Q_DECLARE_METATYPE(db::ConnectionText)

class tst_Connection : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void parseErrors_data();
    void parseErrors();
    void writeBack_data();
    void writeBack();
    void openFailures_data();
    void openFailures();
    void openFailuresInItalian_data();
    void openFailuresInItalian();
    void openSqlCipherCreatesAndReopens();
    void requiredTable_data();
    void requiredTable();
    void readOnlyText_data();
    void readOnlyText();
};

static ConnectionText pg(const QString &host, int port, const QString &database, const QString &user,
                         const QString &password)
{
    ConnectionText c;
    c.driver = QStringLiteral("QPSQL");
    c.host = host;
    c.port = port;
    c.database = database;
    c.user = user;
    c.password = password;
    return c;
}

static ConnectionText file(const QString &driver, const QString &path, const QString &password)
{
    ConnectionText c;
    c.driver = driver;
    c.file = path;
    c.password = password;
    return c;
}

void tst_Connection::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ConnectionText>("expected");

    QTest::newRow("sqlcipher") << "Driver=QSQLCIPHER;File=/data/db.mdb;Password=WODX"
                               << file("QSQLCIPHER", "/data/db.mdb", "WODX");
    QTest::newRow("keys ignore case, spaces trimmed, driver upper-cased")
            << " driver = qsqlcipher ; FILE=/a b/db.mdb ; password=x;"
            << file("QSQLCIPHER", "/a b/db.mdb", "x");
    QTest::newRow("postgres") << "Driver=QPSQL;Host=10.0.0.5;Port=5433;Database=ditta;User=mario;Password=pw"
                              << pg("10.0.0.5", 5433, "ditta", "mario", "pw");
    QTest::newRow("quoted value with ; and \"\"")
            << "Driver=QPSQL;Database=d;Password=\"a;b\"\"c\";User=u"
            << pg("", 0, "d", "u", "a;b\"c");
    QTest::newRow("single quotes") << "Driver=QPSQL;Database=d;Password='x;''y'"
                                   << pg("", 0, "d", "", "x;'y");
    QTest::newRow("equals sign inside a value") << "Driver=QSQLITE;File=/tmp/a=b.db"
                                                << file("QSQLITE", "/tmp/a=b.db", "");
    ConnectionText withOptions = file("QSQLCIPHER", "/d.db", "p");
    withOptions.options = "OPEN_READONLY;BUSY_TIMEOUT=100";
    QTest::newRow("options")
            << "Driver=QSQLCIPHER;File=/d.db;Password=p;Options=\"OPEN_READONLY;BUSY_TIMEOUT=100\""
                             << withOptions;
}

void tst_Connection::parse()
{
    QFETCH(QString, text);
    QFETCH(ConnectionText, expected);
    QString error;
    const std::optional<ConnectionText> parsed = ConnectionText::parse(text, &error);
    QVERIFY2(parsed.has_value(), qPrintable(error));
    QCOMPARE(parsed->driver, expected.driver);
    QCOMPARE(parsed->file, expected.file);
    QCOMPARE(parsed->host, expected.host);
    QCOMPARE(parsed->port, expected.port);
    QCOMPARE(parsed->database, expected.database);
    QCOMPARE(parsed->user, expected.user);
    QCOMPARE(parsed->password, expected.password);
    QCOMPARE(parsed->options, expected.options);
}

void tst_Connection::parseErrors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    const QString prefix = "Testo di connessione non valido: ";
    QTest::newRow("empty") << "" << prefix + "manca \"Driver\".";
    QTest::newRow("no driver") << "File=/a.db" << prefix + "manca \"Driver\".";
    QTest::newRow("no file") << "Driver=QSQLCIPHER;Password=segreto" << prefix + "manca \"File\".";
    QTest::newRow("no database") << "Driver=QPSQL;Host=h" << prefix + "manca \"Database\".";
    QTest::newRow("unknown driver") << "Driver=segreto;File=x"
                                    << prefix + "\"Driver\" non supportato: sono ammessi QSQLCIPHER, "
                                                "QSQLITE e QPSQL.";
    QTest::newRow("unknown key") << "Driver=QPSQL;Database=d;Pasword=segreto"
                                 << prefix + "chiave sconosciuta nella parte 3.";
    QTest::newRow("bad port") << "Driver=QPSQL;Database=d;Port=segreto"
                              << prefix + "\"Port\" non è un numero da 1 a 65535.";
    QTest::newRow("missing =") << "Driver=QPSQL;Database" << prefix + "manca '=' nella parte 2.";
    QTest::newRow("no name before =")
            << "Driver=QPSQL; =segreto" << prefix + "manca il nome prima di '=' nella parte 2.";
    QTest::newRow("twice") << "Driver=QPSQL;Database=a;database=b"
                           << prefix + "\"Database\" compare due volte.";
    // A password with ';' written without quotes: its pieces after the first look like parts
    // of their own, and none of them may appear in the message.
    QTest::newRow("unquoted ; in the password: bare piece")
            << "Driver=QPSQL;Database=d;Password=seg;reto" << prefix + "manca '=' nella parte 4.";
    QTest::newRow("unquoted ; in the password: piece with =")
            << "Driver=QPSQL;Database=d;Password=se;gre=to" << prefix + "chiave sconosciuta nella parte 4.";
    QTest::newRow("unquoted ; in the password: piece named as a key")
            << "Driver=QPSQL;Database=d;Password=seg;User=reto;User=x"
            << prefix + "\"User\" compare due volte.";
    QTest::newRow("unclosed quote") << "Driver=QPSQL;Database=d;Password=\"segreto"
                                    << prefix + "il valore di \"Password\" non ha le virgolette di chiusura.";
    QTest::newRow("text after quotes") << "Driver=QPSQL;Database=d;Password=\"seg\"reto"
                                       << prefix + "testo dopo le virgolette nel valore di \"Password\".";
}

void tst_Connection::parseErrors()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    QString actual;
    QVERIFY(!ConnectionText::parse(text, &actual).has_value());
    QCOMPARE(actual, error);
    for (const char *piece : {"seg", "reto", "gre"})
        QVERIFY2(!actual.contains(QLatin1String(piece), Qt::CaseInsensitive), qPrintable(actual));
}

void tst_Connection::writeBack_data()
{
    QTest::addColumn<ConnectionText>("parts");
    QTest::addColumn<QString>("text");

    QTest::newRow("file") << file("QSQLCIPHER", "/data/db.mdb", "WODX")
                          << "Driver=QSQLCIPHER;File=/data/db.mdb;Password=WODX";
    QTest::newRow("server") << pg("srv", 5432, "ditta", "mario", "p")
                            << "Driver=QPSQL;Host=srv;Port=5432;Database=ditta;User=mario;Password=p";
    QTest::newRow("quoted") << pg("", 0, "d", "", "a;\"b\"")
                            << "Driver=QPSQL;Database=d;Password=\"a;\"\"b\"\"\"";
    QTest::newRow("leading space kept") << file("QSQLCIPHER", "/x", " p ")
                                        << "Driver=QSQLCIPHER;File=/x;Password=\" p \"";
    QTest::newRow("leading quote kept") << file("QSQLCIPHER", "/x", "'p")
                                        << "Driver=QSQLCIPHER;File=/x;Password=\"'p\"";
}

void tst_Connection::writeBack()
{
    QFETCH(ConnectionText, parts);
    QFETCH(QString, text);
    QCOMPARE(parts.toString(), text);
    const std::optional<ConnectionText> again = ConnectionText::parse(text);
    QVERIFY(again.has_value());
    QCOMPARE(*again, parts);
}

void tst_Connection::openFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<db::OpenFailure>("failure");
    QTest::newRow("sqlcipher wrong password") << "sqlcipher" << db::OpenFailure::WrongKey;
    QTest::newRow("postgres wrong password") << "postgres password" << db::OpenFailure::Credentials;
    QTest::newRow("postgres bad host") << "postgres host" << db::OpenFailure::Unreachable;
    QTest::newRow("missing driver") << "driver" << db::OpenFailure::Other;
}

void tst_Connection::openFailures()
{
    QFETCH(QString, kind);
    QFETCH(db::OpenFailure, failure);
    const QString secret = QStringLiteral("Segreto-9x7");
    ConnectionText conn;
    QString expectedDriverText;
    std::unique_ptr<db::testing::TestDatabase> server;
    if (kind == "sqlcipher") {
        VENDARO_TEST_DATABASE(database, db::testing::SqlCipher);
        {
            QSqlQuery q(database.db());
            QVERIFY(q.exec("CREATE TABLE T (A INTEGER)"));
        }
        conn = database.connection();
        conn.password = secret;
        db::OpenFailure seen = db::OpenFailure::None;
        const QSqlError e = db::openDatabase(conn, "wrong", {}, &seen);
        QVERIFY(e.isValid());
        QCOMPARE(seen, failure);
        QCOMPARE(e.driverText(), "Impossibile aprire il database " + conn.file);
        QVERIFY(!e.text().contains(secret));
        QVERIFY(!QSqlDatabase::contains("wrong"));
        return;
    }
    if (kind == "driver") {
        conn = file("QNOSUCH", "/tmp/x.db", secret);
        db::OpenFailure seen = db::OpenFailure::None;
        const QSqlError e = db::openDatabase(conn, "wrong", {}, &seen);
        QCOMPARE(e.text(), "Il driver QNOSUCH non è disponibile. Impossibile aprire il database /tmp/x.db");
        QCOMPARE(seen, failure);
        return;
    }
    const QString env = qEnvironmentVariable("VENDARO_TEST_PG");
    if (env.isEmpty()) {
        if (qEnvironmentVariable("CI") == "true")
            QFAIL("VENDARO_TEST_PG is not set");
        QSKIP("VENDARO_TEST_PG is not set");
    }
    conn = *ConnectionText::parse(env);
    conn.password = secret;
    if (kind == "postgres host") {
        conn.host = "127.0.0.1";
        conn.port = 1; // nothing listens there
    }
    db::OpenFailure seen = db::OpenFailure::None;
    const QSqlError e = db::openDatabase(conn, "wrong", {}, &seen);
    QVERIFY(e.isValid());
    QCOMPARE(seen, failure);
    QCOMPARE(e.driverText(), "Impossibile aprire il database " + conn.describe());
    QCOMPARE(e.driverText(), QString("Impossibile aprire il database %1@127.0.0.1:%2/%3")
                                     .arg(conn.user).arg(conn.port).arg(conn.database));
    QVERIFY2(!e.databaseText().isEmpty(), "the server's own reason is kept");
    if (kind == "postgres password")
        QVERIFY2(e.databaseText().contains("password authentication failed"), qPrintable(e.databaseText()));
    else
        QVERIFY2(e.databaseText().contains("Connection refused"), qPrintable(e.databaseText()));
    QVERIFY(!e.text().contains(secret));
    QVERIFY(!QSqlDatabase::contains("wrong"));
}

// On an Italian desktop the client library and the system tell a failed connect in Italian, and
// a server may answer in Italian too: the failure is sorted by the server's SQLSTATE, or by
// whether any server answered, never by the words.
void tst_Connection::openFailuresInItalian_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<db::OpenFailure>("failure");
    QTest::addColumn<QString>("detail"); // a piece of the client library's Italian text
    using F = db::OpenFailure;
    QTest::newRow("server down") << "porta" << F::Unreachable << "Connessione rifiutata";
    QTest::newRow("host that does not resolve")
            << "host" << F::Unreachable << "conversione del nome host \"nessun-server.invalid\"";
    const QString answered = "connessione al server su \"127.0.0.1\"";
    QTest::newRow("wrong password") << "password" << F::Credentials << answered;
    QTest::newRow("unknown user") << "utente" << F::Credentials << answered;
    QTest::newRow("mistyped database") << "database" << F::NoDatabase << answered;
}

void tst_Connection::openFailuresInItalian()
{
    QFETCH(QString, kind);
    QFETCH(db::OpenFailure, failure);
    QFETCH(QString, detail);
    const QString env = qEnvironmentVariable("VENDARO_TEST_PG");
    if (env.isEmpty()) {
        if (qEnvironmentVariable("CI") == "true")
            QFAIL("VENDARO_TEST_PG is not set");
        QSKIP("VENDARO_TEST_PG is not set");
    }
    VENDARO_LOCALE_ITALIANA(italiano);
    ConnectionText conn = *ConnectionText::parse(env);
    if (kind == "porta") {
        conn.host = "127.0.0.1";
        conn.port = 1; // nothing listens there
    } else if (kind == "host") {
        conn.host = "nessun-server.invalid";
    } else if (kind == "password") {
        conn.password = "Segreto-9x7";
    } else if (kind == "utente") {
        conn.user = "nessun_utente_9x7";
    } else {
        conn.database = "nessun_database_9x7";
    }
    db::OpenFailure seen = db::OpenFailure::None;
    const QSqlError e = db::openDatabase(conn, "italiano", {}, &seen);
    QVERIFY(e.isValid());
    QCOMPARE(seen, failure);
    QCOMPARE(e.driverText(), "Impossibile aprire il database " + conn.describe());
    QVERIFY2(e.databaseText().contains(detail), qPrintable(e.databaseText()));
    QVERIFY(!QSqlDatabase::contains("italiano"));
}

void tst_Connection::openSqlCipherCreatesAndReopens()
{
    QTemporaryDir folder;
    const ConnectionText conn = file("QSQLCIPHER", folder.filePath("nuovo.db"), "pw");
    QVERIFY(!QFile::exists(conn.file));
    QCOMPARE(db::openDatabase(conn, "one").text(), QString());
    {
        QSqlQuery q(QSqlDatabase::database("one"));
        QVERIFY(q.exec("CREATE TABLE T (A INTEGER)"));
        QVERIFY(q.exec("INSERT INTO T VALUES (7)"));
    }
    db::closeDatabase("one");
    QVERIFY(QFile::exists(conn.file));
    QVERIFY(!QSqlDatabase::contains("one"));

    QCOMPARE(db::openDatabase(conn, "two").text(), QString());
    {
        QSqlQuery q(QSqlDatabase::database("two"));
        QVERIFY(q.exec("SELECT A FROM T"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 7);
    }
    db::closeDatabase("two");
}

void tst_Connection::requiredTable_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("code"); // empty: the database is taken
    QTest::addColumn<db::OpenFailure>("failure");
    using F = db::OpenFailure;
    for (const QString &engine : db::testing::engines()) {
        const bool sqlite = engine == db::testing::SqlCipher;
        const QString missingTable = sqlite ? "1" : "42P01";
        QTest::newRow(qPrintable(engine + " with the table")) << engine << "con" << "" << F::None;
        // The file's own driver refuses it before anything could count its tables.
        QTest::newRow(qPrintable(engine + " without tables"))
                << engine << "senza" << missingTable << (sqlite ? F::WithoutTable : F::NoTables);
        QTest::newRow(qPrintable(engine + " with other tables"))
                << engine << "altre" << missingTable << F::WithoutTable;
        if (sqlite) {
            QTest::newRow("sqlcipher empty file") << engine << "vuoto" << missingTable << F::WithoutTable;
            QTest::newRow("sqlcipher missing file")
                    << engine << "mancante" << "14" << F::Other; // SQLITE_CANTOPEN
        }
    }
}

// A database without the table is refused as it was found.
void tst_Connection::requiredTable()
{
    QFETCH(QString, engine);
    QFETCH(QString, kind);
    QFETCH(QString, code);
    QFETCH(db::OpenFailure, failure);
    VENDARO_TEST_DATABASE(database, engine);
    ConnectionText conn = database.connection();
    if (kind == "con" || kind == "altre") {
        QSqlQuery q(database.db());
        QVERIFY(q.exec(kind == "con" ? "CREATE TABLE VERSIONI (V INTEGER)" : "CREATE TABLE ALTRA (V INT)"));
    }
    QTemporaryDir folder;
    if (kind == "vuoto" || kind == "mancante") {
        conn.file = folder.filePath("db.mdb");
        if (kind == "vuoto") {
            QFile empty(conn.file);
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }
    }

    db::OpenFailure seen = db::OpenFailure::Other;
    const QSqlError e = db::openDatabase(conn, "richiesta", "VERSIONI", &seen);
    QCOMPARE(e.nativeErrorCode(), code);
    QCOMPARE(seen, failure);
    if (code.isEmpty()) {
        QVERIFY(QSqlDatabase::database("richiesta", false).isOpen());
        db::closeDatabase("richiesta");
        return;
    }
    QCOMPARE(e.driverText(), "Impossibile aprire il database " + conn.describe());
    if (code != "14")
        QVERIFY2(e.databaseText().contains("versioni", Qt::CaseInsensitive), qPrintable(e.databaseText()));
    QVERIFY(!QSqlDatabase::contains("richiesta"));
    if (kind == "vuoto")
        QCOMPARE(QFileInfo(conn.file).size(), 0);
    if (kind == "mancante")
        QVERIFY(!QFile::exists(conn.file));
    if (kind == "vuoto" || kind == "mancante")
        QVERIFY(!QFile::exists(conn.file + "-wal"));
}

QTEST_GUILESS_MAIN(tst_Connection)
// A second connection from the first one's text reaches the same database, and on the file
// engine cannot write to it.
void tst_Connection::readOnlyText_data()
{
    db::testing::addEngineRows();
}

void tst_Connection::readOnlyText()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    QSqlQuery w(database.db());
    QVERIFY(w.exec(QStringLiteral("CREATE TABLE T (N INTEGER)")));
    QVERIFY(w.exec(QStringLiteral("INSERT INTO T VALUES (7)")));
    const ConnectionText text = db::readOnlyTextOf(database.db());
    QCOMPARE(text.describe(), database.connection().describe());
    QCOMPARE(text.password, database.connection().password);
    const QString name = database.connectionName() + QStringLiteral("_lettura");
    QVERIFY(!db::openDatabase(text, name).isValid());
    {
        QSqlQuery r(QSqlDatabase::database(name, false));
        QVERIFY(r.exec(QStringLiteral("SELECT N FROM T")));
        QVERIFY(r.next());
        QCOMPARE(r.value(0).toInt(), 7);
        QCOMPARE(r.exec(QStringLiteral("INSERT INTO T VALUES (8)")), engine == db::testing::Postgres);
    }
    db::closeDatabase(name);
}

#include "tst_connection.moc"
