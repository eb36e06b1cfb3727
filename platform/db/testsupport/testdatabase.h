#pragma once

#include "platform/db/connection.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Databases for tests, on both engines, for every module's tests:
//
//     void tst_X::write_data() { db::testing::addEngineRows(); }
//     void tst_X::write()
//     {
//         QFETCH(QString, engine);
//         VENDARO_TEST_DATABASE(database, engine);
//         QSqlQuery q(database.db());
//         ...
//     }
//
// "sqlcipher" is a fresh encrypted file in a temporary folder (password "test"); the test
// executable must have registered the QSQLCIPHER driver (registerSqlCipherDriver()).
// "postgres" is a fresh database created on the server named by VENDARO_TEST_PG and
// dropped at the end. A missing server skips the test, or fails it when CI=true.
namespace db::testing {

inline const QString SqlCipher = QStringLiteral("sqlcipher");
inline const QString Postgres = QStringLiteral("postgres");

inline QStringList engines() { return {SqlCipher, Postgres}; }

class TestDatabase
{
public:
    explicit TestDatabase(const QString &engine);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool isOpen() const { return m_open; }
    // Why the database could not be made, and whether that fails the test or skips it.
    QString problem() const { return m_problem; }
    bool mustFail() const { return m_mustFail; }

    QSqlDatabase db() const;
    Engine engine() const { return m_connection.engine(); }
    // How to open further connections to the same database.
    ConnectionText connection() const { return m_connection; }
    QString connectionName() const { return m_name; }

private:
    void openSqlCipher();
    void openPostgres();

    std::unique_ptr<QTemporaryDir> m_folder;
    ConnectionText m_connection;
    QString m_name;
    QString m_adminName;
    QString m_databaseName;
    bool m_open = false;
    bool m_mustFail = true;
    QString m_problem;
};

// A second connection to the same database, as another workstation would hold it: it sees only
// committed rows and competes for the same locks.
class AltraConnessione
{
public:
    explicit AltraConnessione(const TestDatabase &database)
        : m_name(database.connectionName() + QStringLiteral("_altra"))
    {
        m_error = db::openDatabase(database.connection(), m_name);
    }
    ~AltraConnessione() { db::closeDatabase(m_name); }
    AltraConnessione(const AltraConnessione &) = delete;
    AltraConnessione &operator=(const AltraConnessione &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    bool isOpen() const { return !m_error.isValid(); }
    const QSqlError &error() const { return m_error; }

private:
    QString m_name;
    QSqlError m_error;
};

} // namespace db::testing

// Declares `var`, a TestDatabase of the engine, and leaves the test (skip or failure)
// when it cannot be made.
#define VENDARO_TEST_DATABASE(var, engineName)                                                   \
    db::testing::TestDatabase var(engineName);                                                   \
    do {                                                                                         \
        if (!var.isOpen()) {                                                                     \
            if (var.mustFail())                                                                  \
                QFAIL(qPrintable(var.problem()));                                                \
            QSKIP(qPrintable(var.problem()));                                                    \
        }                                                                                        \
    } while (false)

#include <QTest>

namespace db::testing {
// A data column "engine" with one row per engine.
inline void addEngineRows()
{
    QTest::addColumn<QString>("engine");
    for (const QString &engine : engines())
        QTest::newRow(qPrintable(engine)) << engine;
}
} // namespace db::testing
