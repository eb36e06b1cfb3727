/*
 * Builds the per-test database behind TestDatabase. Each instance gets a connection name that is
 * unique across processes and calls. It then opens either an encrypted SQLCipher file in a
 * temporary folder or a fresh PostgreSQL database created through a separate admin connection. Any
 * failure leaves isOpen false, with m_problem set and m_mustFail deciding whether
 * VENDARO_TEST_DATABASE fails or skips. The destructor closes the test connection, drops the
 * created PostgreSQL database through the admin connection and then closes that connection too.
 */
#include "platform/db/testsupport/testdatabase.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <atomic>

namespace db::testing {

namespace {

QString uniqueSuffix()
{
    // The process id, a per-process counter and 24 random bits in six hex digits together give a
    // suffix such as "4711_3_0a1b2c", so neither two instances nor two concurrent test processes
    // share a name.
    static std::atomic<int> counter{0};
    return QStringLiteral("%1_%2_%3")
            .arg(QCoreApplication::applicationPid())
            .arg(++counter)
            .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
}

bool inCi()
{
    // Only the value "true" counts, in any case, so "TRUE" does too.
    return qEnvironmentVariable("CI").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

TestDatabase::TestDatabase(const QString &engine)
{
    m_name = QStringLiteral("test_") + uniqueSuffix();
    if (engine == SqlCipher)
        openSqlCipher();
    else if (engine == Postgres)
        openPostgres();
    else
        m_problem = QStringLiteral("Motore di database sconosciuto: ") + engine;
}

TestDatabase::~TestDatabase()
{
    // The test connection is closed first, so this object holds no session of its own on the
    // database being dropped.
    closeDatabase(m_name);
    if (!m_databaseName.isEmpty() && QSqlDatabase::contains(m_adminName)) {
        {
            // The query lives in its own block, so it is destroyed before closeDatabase removes
            // the admin connection it uses.
            QSqlQuery q(QSqlDatabase::database(m_adminName));
            if (!q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_databaseName)))
                qWarning("Could not drop test database %s", qPrintable(m_databaseName));
        }
    }
    closeDatabase(m_adminName);
}

QSqlDatabase TestDatabase::db() const
{
    return QSqlDatabase::database(m_name, false);
}

void TestDatabase::openSqlCipher()
{
    m_mustFail = true; // a missing driver is a fault of the test, never of the machine
    m_folder = std::make_unique<QTemporaryDir>();
    if (!m_folder->isValid()) {
        m_problem = QStringLiteral("Impossibile creare la cartella temporanea");
        return;
    }
    m_connection.driver = QStringLiteral("QSQLCIPHER");
    m_connection.file = m_folder->filePath(QStringLiteral("test.db"));
    m_connection.password = QStringLiteral("test");
    if (!QSqlDatabase::isDriverAvailable(m_connection.driver)) {
        m_problem = QStringLiteral("Il driver QSQLCIPHER non è registrato: il test deve chiamare "
                                   "registerSqlCipherDriver()");
        return;
    }
    const QSqlError e = openDatabase(m_connection, m_name);
    m_open = !e.isValid();
    m_problem = e.text();
}

void TestDatabase::openPostgres()
{
    // Without a server, the test fails only in CI. The later checks set m_mustFail to true,
    // because a server that is configured but broken is a fault of the setup.
    m_mustFail = inCi();
    const QString text = qEnvironmentVariable("VENDARO_TEST_PG");
    if (text.isEmpty()) {
        m_problem = QStringLiteral("VENDARO_TEST_PG non è impostata: nessun server PostgreSQL di prova");
        return;
    }
    QString parseError;
    const std::optional<ConnectionText> admin = ConnectionText::parse(text, &parseError);
    if (!admin || admin->engine() != Engine::PostgreSQL) {
        m_mustFail = true;
        m_problem = QStringLiteral("VENDARO_TEST_PG: ")
                    + (admin ? QStringLiteral("non è PostgreSQL") : parseError);
        return;
    }
    m_adminName = m_name + QStringLiteral("_admin");
    if (const QSqlError e = openDatabase(*admin, m_adminName); e.isValid()) {
        m_problem = e.text();
        return;
    }
    // Case-insensitive text (citext) needs a character type that knows accented letters.
    const QString name = QStringLiteral("vendaro_test_") + uniqueSuffix();
    {
        QSqlQuery q(QSqlDatabase::database(m_adminName));
        // The new database's locale and encoding may differ from template1's, which PostgreSQL
        // accepts only when copying from template0. The name goes into the SQL unquoted, which
        // works because uniqueSuffix gives only digits, letters and '_'.
        if (!q.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' "
                                   "LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'").arg(name))) {
            m_mustFail = true;
            m_problem = QStringLiteral("CREATE DATABASE: ") + q.lastError().text();
            return;
        }
    }
    // m_databaseName is set only after CREATE succeeded, so the destructor drops only a database
    // this object created.
    m_databaseName = name;
    m_connection = *admin;
    m_connection.database = name;
    const QSqlError e = openDatabase(m_connection, m_name);
    m_open = !e.isValid();
    if (!m_open) {
        m_mustFail = true;
        m_problem = e.text();
    }
}

} // namespace db::testing
