/*
 * Tests the connection layer. It checks how connection texts are parsed and written back, and how
 * a failed open is sorted into an OpenFailure and which words its error keeps. It also checks
 * which connect_timeout every PostgreSQL connection ends with, SQLCipher files created and
 * reopened, refusal of a database without a required table, read-only second connections, and lock
 * waits that end in a refusal. Tests that need a server read its connection text from an
 * environment variable: they are skipped without it, or fail when CI is "true". RefusingServer
 * answers the client library's start-up on loopback with a chosen SQLSTATE, and ClientEnvironment
 * sets the client library's service file and timeout variable for one test. Every failed open is
 * also checked to leave no connection under its name.
 */
#include "platform/db/connection.h"
#include "platform/db/lockrefusal.h"
#include "platform/db/sessioneserver.h"
#include "platform/db/testsupport/indirizzosilenzioso.h"
#include "platform/db/testsupport/localeitaliana.h"
#include "platform/db/testsupport/testdatabase.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

using db::ConnectionText;
// Declared as a metatype so that ConnectionText can be a QTest data column and compared with
// QCOMPARE.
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
    void oneAttemptPerFailedOpen_data();
    void oneAttemptPerFailedOpen();
    void connectTimeoutAfterServiceAndEnvironment_data();
    void connectTimeoutAfterServiceAndEnvironment();
    void connectTimeoutOfEveryConnection_data();
    void connectTimeoutOfEveryConnection();
    void openSqlCipherCreatesAndReopens();
    void requiredTable_data();
    void requiredTable();
    void readOnlyText_data();
    void readOnlyText();
    void aLockHeldElsewhereIsRefused_data();
    void aLockHeldElsewhereIsRefused();
};

// A server text with no file. An empty host and port 0 are what parse gives when the text has no
// Host or Port, as the parse rows expect.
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

namespace {

// The database that the test server's pg_hba.conf turns away for every user and address (test.sh
// puts the line first).
const QString RefusedDatabase = QStringLiteral("vendaro_rifiutato_hba");

// A stand-in for a PostgreSQL server on loopback that counts the connects it gets and refuses
// each start-up, after `delay`, with an error of SQLSTATE `state` carrying the fields a server
// sends, the place in its sources included.
class RefusingServer
{
public:
    // Binds loopback port 0 so the system picks a free port, then reads it back with getsockname.
    // On any failure it returns with m_port 0 and no thread, which the tests catch with port() >
    // 0.
    RefusingServer(const QByteArray &state, std::chrono::milliseconds delay)
        : m_state(state)
        , m_delay(delay)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), size) != 0
            || ::listen(m_socket, 8) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // The thread starts only after m_port is set, so serve never runs for a socket that failed
        // to open.
        m_thread = std::thread([this] { serve(); });
    }
    ~RefusingServer()
    {
        // serve checks the flag at least every 50 ms, when its poll times out, so the join ends
        // soon after. A client already being answered finishes its delay first.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_socket >= 0)
            ::close(m_socket);
    }

    int port() const { return m_port; }
    int connects() const { return m_connects; }
    static QByteArray message() { return "password authentication failed for user \"ufficio\""; }

private:
    void serve()
    {
        while (!m_stop) {
            // A 50 ms poll instead of a blocking accept, so the loop notices m_stop while no
            // client comes.
            pollfd wait{m_socket, POLLIN, 0};
            if (::poll(&wait, 1, 50) <= 0)
                continue;
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0)
                continue;
            // Counted when the connection is accepted, before anything is read, so the count also
            // includes clients that send nothing.
            ++m_connects;
            answer(client);
            ::close(client);
        }
    }

    // Reads one start-up packet: a four-byte big-endian length that counts itself, then a
    // four-byte code, then the rest, which is read and thrown away. An 8-byte encryption request
    // has no rest.
    static bool readPacket(int client, qint32 *code)
    {
        unsigned char head[8];
        if (::recv(client, head, sizeof head, MSG_WAITALL) != qint64(sizeof head))
            return false;
        const qint32 length = qint32(head[0]) << 24 | head[1] << 16 | head[2] << 8 | head[3];
        *code = qint32(head[4]) << 24 | head[5] << 16 | head[6] << 8 | head[7];
        QByteArray rest(length - 8, Qt::Uninitialized);
        return rest.isEmpty() || ::recv(client, rest.data(), rest.size(), MSG_WAITALL) == rest.size();
    }

    void answer(int client)
    {
        // The encryption requests (SSL 80877103, GSSAPI 80877104) are declined; the start-up
        // packet (protocol 3.0) is refused.
        qint32 code = 0;
        // Each declined request gets a single 'N', after which the client sends its next packet on
        // the same socket.
        while (readPacket(client, &code) && (code == 80877103 || code == 80877104)) {
            if (::send(client, "N", 1, MSG_NOSIGNAL) != 1)
                return;
        }
        // 196608 is 3 << 16, the code of protocol 3.0. Any other packet, or none, closes the
        // connection with no answer.
        if (code != 196608)
            return;
        // The delay makes the refusal arrive after a chosen time, which the time-out tests measure
        // against connect_timeout.
        std::this_thread::sleep_for(m_delay);
        // An ErrorResponse body: each field is a type byte, its text and a NUL, and one more NUL
        // ends the list.
        QByteArray fields;
        const auto field = [&fields](char type, const QByteArray &value) {
            fields += type;
            fields += value;
            fields += '\0';
        };
        field('S', "FATAL");
        field('V', "FATAL");
        field('C', m_state);
        field('M', message());
        field('F', "auth.c");
        field('L', "326");
        field('R', "auth_failed");
        fields += '\0';
        // The length counts its own four bytes but not the 'E' in front, so a 100-byte field list
        // gives 104.
        const qint32 length = qint32(fields.size()) + 4;
        QByteArray packet(1, 'E');
        for (int shift = 24; shift >= 0; shift -= 8)
            packet += char((length >> shift) & 0xFF);
        packet += fields;
        ::send(client, packet.constData(), size_t(packet.size()), MSG_NOSIGNAL);
    }

    QByteArray m_state;
    std::chrono::milliseconds m_delay;
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    // Atomic because the serving thread increments it while the test thread reads it through
    // connects().
    std::atomic<int> m_connects{0};
    std::thread m_thread;
};

// The client library's environment of a test: a service vendaro_prova of the lines `service`, in
// a service file that PGSERVICEFILE names, and PGCONNECT_TIMEOUT `timeout` (none when empty); both
// variables are unset again at the end.
class ClientEnvironment
{
public:
    // If either variable is already set, nothing is changed and isSet stays false, so a test never
    // overrides the caller's values or unsets them afterwards.
    ClientEnvironment(const QByteArray &service, const QByteArray &timeout)
    {
        if (qEnvironmentVariableIsSet("PGCONNECT_TIMEOUT") || qEnvironmentVariableIsSet("PGSERVICEFILE"))
            return;
        QFile services(m_folder.filePath("pg_service.conf"));
        if (!services.open(QIODevice::WriteOnly))
            return;
        // The file holds one service section with the given lines under it; an empty service gives
        // a section with no settings.
        services.write("[vendaro_prova]\n" + service + '\n');
        services.close();
        qputenv("PGSERVICEFILE", QFile::encodeName(services.fileName()));
        if (!timeout.isEmpty())
            qputenv("PGCONNECT_TIMEOUT", timeout);
        m_set = true;
    }
    // Unsets both variables only when the constructor set them. PGCONNECT_TIMEOUT is unset even
    // when no timeout was given, since the constructor found it unset.
    ~ClientEnvironment()
    {
        if (!m_set)
            return;
        qunsetenv("PGCONNECT_TIMEOUT");
        qunsetenv("PGSERVICEFILE");
    }
    ClientEnvironment(const ClientEnvironment &) = delete;
    ClientEnvironment &operator=(const ClientEnvironment &) = delete;

    // False when the variables were set already, or the file could not be written.
    bool isSet() const { return m_set; }

private:
    // Holds the service file for the object's lifetime; the folder and the file are removed with
    // it.
    QTemporaryDir m_folder;
    bool m_set = false;
};

} // namespace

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
    // Keys match in any case and spaces around keys and values are trimmed, but a space inside a
    // value, as in "/a b", is kept. A trailing ';' adds no part.
    QTest::newRow("keys ignore case, spaces trimmed, driver upper-cased")
            << " driver = qsqlcipher ; FILE=/a b/db.mdb ; password=x;"
            << file("QSQLCIPHER", "/a b/db.mdb", "x");
    QTest::newRow("postgres") << "Driver=QPSQL;Host=10.0.0.5;Port=5433;Database=ditta;User=mario;Password=pw"
                              << pg("10.0.0.5", 5433, "ditta", "mario", "pw");
    // Inside double quotes a ';' does not end the part, and a doubled quote stands for one, so
    // "a;b""c" reads a;b"c.
    QTest::newRow("quoted value with ; and \"\"")
            << "Driver=QPSQL;Database=d;Password=\"a;b\"\"c\";User=u"
            << pg("", 0, "d", "u", "a;b\"c");
    QTest::newRow("single quotes") << "Driver=QPSQL;Database=d;Password='x;''y'"
                                   << pg("", 0, "d", "", "x;'y");
    // Only the first '=' of a part separates the key from the value.
    QTest::newRow("equals sign inside a value") << "Driver=QSQLITE;File=/tmp/a=b.db"
                                                << file("QSQLITE", "/tmp/a=b.db", "");
    // Options holds a ';' of its own, so the text has to quote it.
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
    // On failure parse returns no value and writes the reason into error.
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

    // Parts are counted from 1, so in "Driver=QPSQL;Database" the missing '=' is in part 2.
    const QString prefix = "Testo di connessione non valido: ";
    QTest::newRow("empty") << "" << prefix + "manca \"Driver\".";
    QTest::newRow("no driver") << "File=/a.db" << prefix + "manca \"Driver\".";
    QTest::newRow("no file") << "Driver=QSQLCIPHER;Password=segreto" << prefix + "manca \"File\".";
    QTest::newRow("no database") << "Driver=QPSQL;Host=h" << prefix + "manca \"Database\".";
    QTest::newRow("unknown driver") << "Driver=segreto;File=x"
                                    << prefix + "\"Driver\" non supportato: sono ammessi QSQLCIPHER, "
                                                "QSQLITE e QPSQL.";
    // The message names the unknown key by its position rather than its text, because a mistyped
    // key may sit next to a secret value.
    QTest::newRow("unknown key") << "Driver=QPSQL;Database=d;Pasword=segreto"
                                 << prefix + "chiave sconosciuta nella parte 3.";
    QTest::newRow("bad port") << "Driver=QPSQL;Database=d;Port=segreto"
                              << prefix + "\"Port\" non è un numero da 1 a 65535.";
    QTest::newRow("missing =") << "Driver=QPSQL;Database" << prefix + "manca '=' nella parte 2.";
    QTest::newRow("no name before =")
            << "Driver=QPSQL; =segreto" << prefix + "manca il nome prima di '=' nella parte 2.";
    // Duplicates are found in any case: "Database" and "database" are the same key.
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
    // No message may contain any piece of the passwords in these rows, so a password typed wrongly
    // into the text never reaches an error shown to the user.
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
    // toString puts a value holding ';' or '"' in double quotes and doubles the inner quotes. An
    // empty host, port 0 and an empty user are left out.
    QTest::newRow("quoted") << pg("", 0, "d", "", "a;\"b\"")
                            << "Driver=QPSQL;Database=d;Password=\"a;\"\"b\"\"\"";
    // A value with spaces at its edges, or that starts with a quote, is quoted too, because parse
    // would otherwise trim the spaces or read the quote as quoting.
    QTest::newRow("leading space kept") << file("QSQLCIPHER", "/x", " p ")
                                        << "Driver=QSQLCIPHER;File=/x;Password=\" p \"";
    QTest::newRow("leading quote kept") << file("QSQLCIPHER", "/x", "'p")
                                        << "Driver=QSQLCIPHER;File=/x;Password=\"'p\"";
}

void tst_Connection::writeBack()
{
    QFETCH(ConnectionText, parts);
    QFETCH(QString, text);
    // toString and parse must round-trip: the written text parses back to parts equal to those it
    // came from.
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

// The SQLCipher and missing-driver rows need no server and return early. The PostgreSQL rows need
// the test server and use a password it refuses.
void tst_Connection::openFailures()
{
    QFETCH(QString, kind);
    QFETCH(db::OpenFailure, failure);
    const QString secret = QStringLiteral("Segreto-9x7");
    ConnectionText conn;
    QString expectedDriverText;
    std::unique_ptr<db::testing::TestDatabase> server;
    if (kind == "sqlcipher") {
        // The table gives the file real content, which the secret password set below then fails to
        // open.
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
        // The driver text names only the file, the password appears nowhere in the error, and the
        // failed connection is no longer registered.
        QCOMPARE(e.driverText(), "Impossibile aprire il database " + conn.file);
        QVERIFY(!e.text().contains(secret));
        QVERIFY(!QSqlDatabase::contains("wrong"));
        return;
    }
    if (kind == "driver") {
        conn = file("QNOSUCH", "/tmp/x.db", secret);
        db::OpenFailure seen = db::OpenFailure::None;
        const QSqlError e = db::openDatabase(conn, "wrong", {}, &seen);
        // A missing driver is reported in front of the usual message and sorted as Other.
        QCOMPARE(e.text(), "Il driver QNOSUCH non è disponibile. Impossibile aprire il database /tmp/x.db");
        QCOMPARE(seen, failure);
        return;
    }
    const QString env = qEnvironmentVariable("VENDARO_TEST_PG");
    // Outside CI a missing server skips the row; in CI it fails, so the server rows cannot pass
    // without running.
    if (env.isEmpty()) {
        if (qEnvironmentVariable("CI") == "true")
            QFAIL("VENDARO_TEST_PG is not set");
        QSKIP("VENDARO_TEST_PG is not set");
    }
    // Dereferenced without a check, so the variable must hold a valid connection text.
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
    // describe() reads user@host:port/database. This second check fixes that shape, and it holds
    // only if the server's text names host 127.0.0.1.
    QCOMPARE(e.driverText(), QString("Impossibile aprire il database %1@127.0.0.1:%2/%3")
                                     .arg(conn.user).arg(conn.port).arg(conn.database));
    QVERIFY2(!e.databaseText().isEmpty(), "the server's own reason is kept");
    // The password row keeps the server's English words. Port 1 on loopback is refused at connect,
    // so that row keeps the system's words for it.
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
    // Every row where a server answered shares the client library's opening about the connection
    // to 127.0.0.1. What tells those rows apart is the server's SQLSTATE, not these words.
    const QString answered = "connessione al server su \"127.0.0.1\"";
    QTest::newRow("wrong password") << "password" << F::Credentials << answered;
    QTest::newRow("unknown user") << "utente" << F::Credentials << answered;
    QTest::newRow("mistyped database") << "database" << F::NoDatabase << answered;
    // The server's pg_hba.conf admits this user to no such database, from no address.
    QTest::newRow("database refused by pg_hba.conf") << "hba" << F::Refused << answered;
    // Options the client library refuses before any connect, on a server that answers or not.
    QTest::newRow("mistyped option")
            << "opzioni connect_timeot=5" << F::BadOptions
            << "opzione di connessione errata \"connect_timeot\"";
    // Port 1 is dead, yet the bad value still gives BadOptions: the client library refuses the
    // options before it tries any connect.
    QTest::newRow("mistyped option value, server down")
            << "opzioni porta sslmode=requir" << F::BadOptions << "valore sslmode non valido: \"requir\"";
    QTest::newRow("connect_timeout that is not a number")
            << "opzioni connect_timeout=5s" << F::BadOptions
            << "valore intero non valido \"5s\" per l'opzione di connessione \"connect_timeout\"";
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
    // Under this macro the client library writes in Italian, which is what the detail column
    // expects.
    VENDARO_LOCALE_ITALIANA(italiano);
    ConnectionText conn = *ConnectionText::parse(env);
    // A kind that starts with "opzioni " carries options after those words, and a following "porta
    // " also sets port 1. For example, "opzioni porta sslmode=requir" gives port 1 with the
    // options "sslmode=requir".
    if (kind.startsWith("opzioni ")) {
        kind.remove(0, int(qstrlen("opzioni ")));
        if (kind.startsWith("porta ")) {
            kind.remove(0, int(qstrlen("porta ")));
            conn.port = 1; // nothing listens there
        }
        conn.options = kind;
    } else if (kind == "porta") {
        conn.host = "127.0.0.1";
        conn.port = 1; // nothing listens there
    } else if (kind == "host") {
        // A name under .invalid never resolves, so the open fails at the host lookup and no server
        // is reached.
        conn.host = "nessun-server.invalid";
    } else if (kind == "password") {
        conn.password = "Segreto-9x7";
    } else if (kind == "utente") {
        conn.user = "nessun_utente_9x7";
    } else if (kind == "hba") {
        conn.database = RefusedDatabase;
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

// A refusal told apart by its SQLSTATE ends a failed open at once: it connects once, whatever it
// met, and reads the time allowed as the client library reads connect_timeout (0 or less: no
// limit; 1: 2 s), so a refusal that comes late over a slow link is told as the refusal it is. Any
// other refusal the driver's own connect decides, and its failure is told as the driver's.
void tst_Connection::oneAttemptPerFailedOpen_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QString>("options");
    QTest::addColumn<int>("delay"); // ms before the server answers
    QTest::addColumn<bool>("silent"); // a silent address of loopback goes first in the host list
    QTest::addColumn<db::OpenFailure>("failure");
    QTest::addColumn<int>("connects");
    using F = db::OpenFailure;
    // 28P01, 28000 and 3D000 are refusals told apart by their SQLSTATE, so the open ends after one
    // connect. 53300 is not one of them: the driver's own connect follows, and the server counts
    // 2.
    QTest::newRow("wrong password") << QByteArray("28P01") << "" << 0 << false << F::Credentials << 1;
    QTest::newRow("no pg_hba.conf line") << QByteArray("28000") << "" << 0 << false << F::Refused << 1;
    QTest::newRow("no such database") << QByteArray("3D000") << "" << 0 << false << F::NoDatabase << 1;
    QTest::newRow("too many connections") << QByteArray("53300") << "" << 0 << false << F::Other << 2;
    // 1,200 ms is under the 2 s that connect_timeout=1 allows, so the late refusal still comes in
    // time and is sorted as Credentials.
    QTest::newRow("connect_timeout=1 is 2 s")
            << QByteArray("28P01") << "connect_timeout=1" << 1200 << false << F::Credentials << 1;
    QTest::newRow("connect_timeout=0 has no limit")
            << QByteArray("28P01") << "connect_timeout=0" << 1200 << false << F::Credentials << 1;
    // The driver's connect starts where the server answered: the silent address is waited for once.
    QTest::newRow("too many connections, behind a silent address")
            << QByteArray("53300") << "connect_timeout=2" << 0 << true << F::Other << 2;
    QTest::newRow("wrong password, behind a silent address")
            << QByteArray("28P01") << "connect_timeout=2" << 0 << true << F::Credentials << 1;
}

void tst_Connection::oneAttemptPerFailedOpen()
{
    QFETCH(QByteArray, state);
    QFETCH(QString, options);
    QFETCH(int, delay);
    QFETCH(bool, silent);
    QFETCH(db::OpenFailure, failure);
    QFETCH(int, connects);
    RefusingServer server(state, std::chrono::milliseconds(delay));
    QVERIFY(server.port() > 0);
    db::testing::IndirizzoSilenzioso silenzioso(server.port());
    QVERIFY(!silenzioso.address().isEmpty());
    // A comma-separated host list is tried in order by the client library, so the silent address
    // is met before the refusing server.
    const QString hosts = silent ? silenzioso.address() + ",127.0.0.1" : "127.0.0.1";
    ConnectionText conn = pg(hosts, server.port(), "ditta", "ufficio", "Segreto-9x7");
    conn.options = options;

    db::OpenFailure seen = db::OpenFailure::None;
    const QSqlError e = db::openDatabase(conn, "rifiutata", {}, &seen);
    QCOMPARE(seen, failure);
    QCOMPARE(server.connects(), connects);
    // One connection at the silent address in the silent rows, and none otherwise, even where the
    // driver's own connect followed the first.
    QCOMPARE(silenzioso.connessioni(), silent ? 1 : 0);
    // Told with the server's code, also where the driver's own connect failed after the probe.
    QCOMPARE(e.nativeErrorCode(), QString::fromLatin1(state));
    QCOMPARE(e.driverText(), "Impossibile aprire il database " + conn.describe());
    // The server's words as the driver shows them: no code, no place in the server's sources. They
    // come last, after what was met at the silent address.
    const QString words = QStringLiteral("connection to server at \"127.0.0.1\", port %1 failed: FATAL:  %2")
                                  .arg(server.port())
                                  .arg(RefusingServer::message());
    // Behind a silent address the text starts with what was met there, so only its ending is
    // compared.
    if (silent)
        QVERIFY2(e.databaseText().endsWith(u'\n' + words), qPrintable(e.databaseText()));
    else
        QCOMPARE(e.databaseText(), words);
    QVERIFY(!QSqlDatabase::contains("rifiutata"));
}

// The wait for each address is connect_timeout as the client library reads it, from the options,
// the service file or the environment; the program's own 10 s only where none of them gives it.
// The server refuses the password after 3 s: in time only for the program's 10 s.
void tst_Connection::connectTimeoutAfterServiceAndEnvironment_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QByteArray>("timeout"); // PGCONNECT_TIMEOUT
    QTest::addColumn<QByteArray>("service"); // the lines of service vendaro_prova
    QTest::addColumn<db::OpenFailure>("failure");
    using F = db::OpenFailure;
    QTest::newRow("in Options") << "connect_timeout=2" << QByteArray() << QByteArray() << F::Unreachable;
    QTest::newRow("in the environment") << "" << QByteArray("2") << QByteArray() << F::Unreachable;
    QTest::newRow("in a service named in Options")
            << "service=vendaro_prova" << QByteArray() << QByteArray("connect_timeout=2") << F::Unreachable;
    QTest::newRow("nowhere") << "" << QByteArray() << QByteArray() << F::Credentials;
}

void tst_Connection::connectTimeoutAfterServiceAndEnvironment()
{
    QFETCH(QString, options);
    QFETCH(QByteArray, timeout);
    QFETCH(QByteArray, service);
    QFETCH(db::OpenFailure, failure);
    const ClientEnvironment environment(service, timeout);
    // Fails rather than skips when the variables were already set, because the rows would then
    // measure the caller's environment instead of their own.
    QVERIFY(environment.isSet());
    // The 3,000 ms delay passes the 2 s of the first three rows, so they end Unreachable. Only the
    // program's 10 s lets the 28P01 refusal arrive, and that row is sorted as Credentials.
    RefusingServer server("28P01", std::chrono::milliseconds(3000));
    QVERIFY(server.port() > 0);
    ConnectionText conn = pg("127.0.0.1", server.port(), "ditta", "ufficio", "Segreto-9x7");
    conn.options = options;

    db::OpenFailure seen = db::OpenFailure::None;
    const QSqlError e = db::openDatabase(conn, "attesa", {}, &seen);
    QCOMPARE(seen, failure);
    // One connect in every row: a wait that runs out also ends the open with no second connect by
    // the driver.
    QCOMPARE(server.connects(), 1);
    // A wait that ran out brought no answer from the server, so its native code is empty.
    QCOMPARE(e.nativeErrorCode(),
             failure == db::OpenFailure::Credentials ? QStringLiteral("28P01") : QString());
}

// Every connection the program opens, with its own connect first (the start's) or with the
// driver's alone (a component's, and the reports' made from the start's), waits connect_timeout as
// the options, then the service file, then the environment give it, else the program's 10; and an
// option the options leave blank at their end stays blank rather than take the program's value.
void tst_Connection::connectTimeoutOfEveryConnection_data()
{
    QTest::addColumn<QString>("options"); // each with application_name left blank last
    QTest::addColumn<QByteArray>("timeout"); // PGCONNECT_TIMEOUT
    QTest::addColumn<QByteArray>("service"); // the lines of service vendaro_prova
    QTest::addColumn<QByteArray>("expected");
    // PGCONNECT_TIMEOUT, the service file and Options each win over the sources before them in
    // this list, so the expected value is the one given by the last source present.
    QTest::newRow("nowhere") << "application_name=" << QByteArray() << QByteArray() << QByteArray("10");
    QTest::newRow("in the environment") << "application_name=" << QByteArray("4") << QByteArray()
                                        << QByteArray("4");
    QTest::newRow("in a service, and the environment")
            << "service=vendaro_prova application_name=" << QByteArray("4")
            << QByteArray("connect_timeout=5") << QByteArray("5");
    QTest::newRow("in Options, a service and the environment")
            << "connect_timeout=3 service=vendaro_prova application_name=" << QByteArray("4")
            << QByteArray("connect_timeout=5") << QByteArray("3");
}

void tst_Connection::connectTimeoutOfEveryConnection()
{
    QFETCH(QString, options);
    QFETCH(QByteArray, timeout);
    QFETCH(QByteArray, service);
    QFETCH(QByteArray, expected);
    VENDARO_TEST_DATABASE(database, db::testing::Postgres);
    const ClientEnvironment environment(service, timeout);
    QVERIFY(environment.isSet());
    const QStringList names{"avvio", "componente", "report"};
    // Closes all three even when a check fails, so no connection stays registered for later tests.
    const auto close = qScopeGuard([&names] {
        for (const QString &name : names)
            db::closeDatabase(name);
    });
    ConnectionText conn = database.connection();
    conn.options = options;

    db::OpenFailure failure = db::OpenFailure::Other;
    QCOMPARE(db::openDatabase(conn, names[0], {}, &failure).text(), QString());
    QCOMPARE(db::openDatabase(conn, names[1]).text(), QString());
    // database(name, false) only looks the connection up without opening it, and its read-only
    // text opens the third connection.
    QCOMPARE(db::openDatabase(db::readOnlyTextOf(QSqlDatabase::database(names[0], false)), names[2]).text(),
             QString());
    for (const QString &name : names) {
        // The settings as the client library made the connection with them.
        PGconn *session = db::sessioneServer(QSqlDatabase::database(name, false).driver());
        // A live server session is needed for PQconninfo to read the settings it was made with.
        QVERIFY(session);
        QMap<QByteArray, QByteArray> settings;
        PQconninfoOption *info = PQconninfo(session);
        // A keyword with no value is recorded as "(none)", so an unset option never compares equal
        // to an empty string.
        for (PQconninfoOption *o = info; o && o->keyword; ++o)
            settings.insert(o->keyword, o->val ? QByteArray(o->val) : QByteArray("(none)"));
        PQconninfoFree(info);
        QCOMPARE(settings.value("connect_timeout"), expected);
        // The blank application_name left at the end of the options must stay blank instead of
        // taking the program's value.
        QCOMPARE(settings.value("application_name"), QByteArray(""));
    }
}

void tst_Connection::openSqlCipherCreatesAndReopens()
{
    QTemporaryDir folder;
    const ConnectionText conn = file("QSQLCIPHER", folder.filePath("nuovo.db"), "pw");
    QVERIFY(!QFile::exists(conn.file));
    // Opening a file that does not exist creates it; the check after the close confirms the file
    // is there.
    QCOMPARE(db::openDatabase(conn, "one").text(), QString());
    {
        QSqlQuery q(QSqlDatabase::database("one"));
        QVERIFY(q.exec("CREATE TABLE T (A INTEGER)"));
        QVERIFY(q.exec("INSERT INTO T VALUES (7)"));
    }
    db::closeDatabase("one");
    QVERIFY(QFile::exists(conn.file));
    QVERIFY(!QSqlDatabase::contains("one"));

    // The second connection reads the row the first wrote, so the same password reopens the file
    // it created.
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
        // A missing table is error code 1 on SQLite and SQLSTATE 42P01 on PostgreSQL.
        const QString missingTable = sqlite ? "1" : "42P01";
        QTest::newRow(qPrintable(engine + " with the table")) << engine << "con" << "" << F::None;
        // The file's own driver refuses it before anything could count its tables.
        QTest::newRow(qPrintable(engine + " without tables"))
                << engine << "senza" << missingTable << (sqlite ? F::WithoutTable : F::NoTables);
        // With other tables present, both engines report the required table as missing. Only the
        // server can tell a database with no tables at all.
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
    // "con" creates the required VERSIONI table, and "altre" creates only an unrelated table.
    if (kind == "con" || kind == "altre") {
        QSqlQuery q(database.db());
        QVERIFY(q.exec(kind == "con" ? "CREATE TABLE VERSIONI (V INTEGER)" : "CREATE TABLE ALTRA (V INT)"));
    }
    QTemporaryDir folder;
    // The empty-file and missing-file rows use a path in a new folder instead of the test
    // database; the empty file is created with 0 bytes.
    if (kind == "vuoto" || kind == "mancante") {
        conn.file = folder.filePath("db.mdb");
        if (kind == "vuoto") {
            QFile empty(conn.file);
            QVERIFY(empty.open(QIODevice::WriteOnly));
        }
    }

    db::OpenFailure seen = db::OpenFailure::Other;
    // The third argument names the table the database must have for the open to succeed.
    const QSqlError e = db::openDatabase(conn, "richiesta", "VERSIONI", &seen);
    QCOMPARE(e.nativeErrorCode(), code);
    QCOMPARE(seen, failure);
    if (code.isEmpty()) {
        QVERIFY(QSqlDatabase::database("richiesta", false).isOpen());
        db::closeDatabase("richiesta");
        return;
    }
    QCOMPARE(e.driverText(), "Impossibile aprire il database " + conn.describe());
    // A file that cannot be opened gives no words about the table, so only the other failures must
    // name VERSIONI.
    if (code != "14")
        QVERIFY2(e.databaseText().contains("versioni", Qt::CaseInsensitive), qPrintable(e.databaseText()));
    QVERIFY(!QSqlDatabase::contains("richiesta"));
    // The refused file is left as found: an empty file stays at 0 bytes, a missing one is not
    // created, and no -wal file is left beside it.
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
    // One row for each engine, in an engine column.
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
    // Same description and password: the read-only text reaches the same database with the same
    // credentials.
    QCOMPARE(text.describe(), database.connection().describe());
    QCOMPARE(text.password, database.connection().password);
    const QString name = database.connectionName() + QStringLiteral("_lettura");
    QVERIFY(!db::openDatabase(text, name).isValid());
    {
        QSqlQuery r(QSqlDatabase::database(name, false));
        QVERIFY(r.exec(QStringLiteral("SELECT N FROM T")));
        QVERIFY(r.next());
        QCOMPARE(r.value(0).toInt(), 7);
        // The insert fails only on the file engine; on the server the second connection can still
        // write.
        QCOMPARE(r.exec(QStringLiteral("INSERT INTO T VALUES (8)")), engine == db::testing::Postgres);
    }
    db::closeDatabase(name);
}

// What another session holds keeps no statement waiting without end: on the server the session's
// lock wait runs out, on the file the busy time-out, and either is a lock refusal. (The statement
// time-out only keeps a wait without end from hanging the test.)
void tst_Connection::aLockHeldElsewhereIsRefused_data()
{
    db::testing::addEngineRows();
}

void tst_Connection::aLockHeldElsewhereIsRefused()
{
    QFETCH(QString, engine);
    VENDARO_TEST_DATABASE(database, engine);
    const bool pg = engine == db::testing::Postgres;
    QSqlQuery w(database.db());
    QVERIFY(w.exec(QStringLiteral("CREATE TABLE T (N INTEGER)")));
    QVERIFY(w.exec(QStringLiteral("INSERT INTO T VALUES (7)")));
    ConnectionText text = database.connection();
    // A 100 ms busy time-out, so the file connection's wait ends quickly.
    if (!pg)
        text.options = QStringLiteral("BUSY_TIMEOUT=100");
    const QString name = database.connectionName() + QStringLiteral("_attesa");
    QVERIFY(!db::openDatabase(text, name).isValid());
    const auto chiudi = qScopeGuard([&name] { db::closeDatabase(name); });
    // Another handle on the test's own connection, so its transaction is the one the second
    // connection runs into.
    QSqlDatabase altra = database.db();
    QVERIFY(altra.transaction());
    // On the server, FOR UPDATE inside that transaction holds a lock on the row that the second
    // connection's UPDATE must wait for.
    if (pg)
        QVERIFY(w.exec(QStringLiteral("SELECT N FROM T FOR UPDATE")));
    {
        QSqlDatabase attende = QSqlDatabase::database(name, false);
        QSqlError errore;
        if (pg) {
            QSqlQuery q(attende);
            QVERIFY(q.exec(QStringLiteral("SET statement_timeout = 15000")));
            QVERIFY(!q.exec(QStringLiteral("UPDATE T SET N = 8")));
            errore = q.lastError();
        } else {
            // On the file engine it is the second connection's own transaction start that runs
            // into the busy time-out.
            QVERIFY(!attende.transaction());
            errore = attende.lastError();
        }
        // If the check fails, the message shows the native code and the text of whatever error
        // came instead.
        QVERIFY2(db::isLockRefusal(errore), qPrintable(errore.nativeErrorCode() + u' ' + errore.text()));
    }
    // The rollback ends the first connection's transaction and releases what it held before the
    // guard closes the second connection.
    QVERIFY(altra.rollback());
}

#include "tst_connection.moc"
