#pragma once

// Internal to the driver: other modules use qsqlcipher.h and open connections by name.

#include "platform/db/query.h"

#include <QHash>
#include <QList>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>

#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sqlcipher {

class CipherResult;

class CipherDriver : public QSqlDriver
{
    Q_OBJECT
public:
    explicit CipherDriver(QObject *parent = nullptr);
    ~CipherDriver() override;

    bool hasFeature(DriverFeature feature) const override;
    bool open(const QString &db, const QString &user, const QString &password, const QString &host,
              int port, const QString &options) override;
    void close() override;
    QSqlResult *createResult() const override;

    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;

    QStringList tables(QSql::TableType type) const override;
    QSqlRecord record(const QString &table) const override;
    QSqlIndex primaryIndex(const QString &table) const override;
    QString escapeIdentifier(const QString &identifier, IdentifierType type) const override;
    QString formatValue(const QSqlField &field, bool trimStrings) const override;

    sqlite3 *connection() const { return m_db; }
    // The connection's sqlite3 handle, as a void *, for code that needs the engine itself
    // (its own SQL functions, say); null while closed.
    QVariant handle() const override;
    QSqlError makeError(const QString &text, int type) const;

private:
    friend class CipherResult;
    bool runSimple(const char *sql, const QString &failureText);
    bool failOpen(const QString &text, const QString &nativeText = QString(), int code = -1);
    struct Column
    {
        QString name;
        QString type;
        bool notNull;
        QVariant defaultValue;
        int pkOrder;
    };
    QList<Column> tableInfo(const QString &table) const;
    // Statements prepared before, kept by their text, reset and unbound, for the next query
    // with the same text: preparing costs more than running most of the program's statements.
    sqlite3_stmt *takeStatement(const QString &sql);
    void keepStatement(const QString &sql, sqlite3_stmt *statement);
    void dropStatements();

    sqlite3 *m_db = nullptr;
    mutable QList<CipherResult *> m_results;
    QHash<QString, sqlite3_stmt *> m_statements;
};

class CipherResult : public QSqlResult, public db::EngineRows
{
public:
    explicit CipherResult(const CipherDriver *driver);
    ~CipherResult() override;

    // The driver calls it when the connection closes: statements must go first.
    void finalize();
    void detachFromDriver();

    bool nextRow(db::EngineValue *values) override;

protected:
    bool prepare(const QString &query) override;
    bool exec() override;
    bool reset(const QString &query) override;
    QVariant data(int field) override;
    bool isNull(int field) override;
    bool fetch(int row) override;
    bool fetchNext() override;
    bool fetchFirst() override;
    bool fetchLast() override;
    int size() override;
    int numRowsAffected() override;
    QSqlRecord record() const override;
    QVariant lastInsertId() const override;
    void detachFromResultSet() override;
    void bindValue(int pos, const QVariant &value, QSql::ParamType type) override;
    using QSqlResult::bindValue;
    // A forward-only result hands out itself as db::EngineRows: its rows read straight
    // from the statement.
    QVariant handle() const override;

private:
    bool step();
    bool bindAll();
    void setStatementError(const QString &text, int rc);
    QVariant columnValue(int field) const;
    void cacheCurrentRow(QVariantList &row) const;
    void clearRows();

    CipherDriver *m_driver;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql; // the text m_stmt was prepared from, to give it back to the driver
    int m_columns = 0;
    bool m_rowPending = false; // exec() stepped onto the first row, not yet fetched
    bool m_done = true; // the statement has no more rows
    int m_changes = -1;
    // Scrollable results keep the rows read so far; forward-only ones read the statement.
    QList<QVariantList> m_rows;
    QVariantList m_lastRow; // forward-only fetchLast() keeps the last row here
    bool m_onLastRowCopy = false;
    mutable QSqlRecord m_record;
    mutable bool m_recordReady = false;
    mutable std::vector<QString> m_lastTexts; // each column's last text read
    // Bound text and BLOBs stay alive here until the next exec() (bound as SQLITE_STATIC).
    std::vector<std::string> m_textBuffers;
    std::vector<QByteArray> m_blobs;
    // Positions QSqlResult has already recorded since prepare(): binding them again only
    // replaces the value (QSqlResult's own bookkeeping costs more than executing the insert).
    std::vector<bool> m_known;
};

} // namespace sqlcipher
