#pragma once

#include "platform/db/sqlfragment.h"

#include <QMetaType>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <optional>

namespace db {

// One value of the current row as the engine holds it. Text is UTF-8; text and blob bytes
// stay valid until the next row is read.
struct EngineValue
{
    enum Kind : quint8 { Null, Integer, Real, Text, Blob };

    Kind kind;
    qint64 integer;
    double real;
    const char *bytes;
    qsizetype size;
};

// The rows of an executed forward-only query read straight from the engine, without a
// QVariant per value: for readers that keep many rows. A driver that offers it hands it
// out as its result's handle().
class EngineRows
{
public:
    // Reads the next row into `values`, one per column of the query's record(); false at the
    // end, or on a failure, whose cause the query's lastError() then holds.
    virtual bool nextRow(EngineValue *values) = 0;

protected:
    ~EngineRows() = default;
};

// The query's rows straight from the engine, or nullptr when its driver gives them only
// through QSqlQuery::value().
EngineRows *engineRows(const QSqlQuery &query);

// A value read straight from the engine as its driver's QSqlQuery::value() gives it, a Null
// without its column's type.
QVariant engineVariant(const EngineValue &value);

// A value as the drivers can bind it: Money becomes its ten-thousandths, a Boolean
// 0 or 1 (flags are INTEGER 0/1 on both engines), a null stays a null.
QVariant bindable(const QVariant &value);

// Prepares `sql` on `query`, binds its values in order and runs it. False on failure,
// with the cause in query.lastError().
bool exec(QSqlQuery &query, const SqlFragment &sql);
bool exec(QSqlQuery &query, const QString &sql, const QVariantList &values = {});

// A query whose prepared statement the connection keeps once it is done with it, so that the
// next statement with the same text and values to bind runs without preparing it again (on
// the server, preparing and releasing are a round trip each). Run it through db::exec alone,
// its statement run again with other values included; a statement that failed is not kept.
// One query runs one statement at a time; two of them with the same text each get their own
// statement. The query's forward-only and precision settings hold for every statement it runs.
// A "SELECT * FROM <table> ..." is kept with the columns it first gave named in place of "*", so
// that it gives them still after another workstation adds a column to the table.
class PooledQuery : public QSqlQuery
{
public:
    explicit PooledQuery(const QSqlDatabase &db);
    ~PooledQuery();
    PooledQuery(const PooledQuery &) = delete;
    PooledQuery &operator=(const PooledQuery &) = delete;

private:
    friend bool exec(PooledQuery &query, const QString &sql, const QVariantList &values);
    void giveBack();

    QString m_connection;
    QString m_kept; // the text of the statement to keep; empty: nothing to keep
    bool m_prepared = false; // the query holds a statement prepared on the server
};

bool exec(PooledQuery &query, const SqlFragment &sql);
bool exec(PooledQuery &query, const QString &sql, const QVariantList &values = {});

// Drops the statements kept for the connection: before it closes, or when its tables change.
// The columns kept with keepColumns go with them. A failure that says the tables changed (a
// kept statement the server refuses to run again, a column or table not there) drops them too.
void forgetStatements(const QString &connectionName);

// On the server, a statement let go while its session's transaction has failed (the server
// refuses every statement but the transaction's end, the release of a statement included) is
// released once the transaction has ended or has been rolled back to a savepoint: by this, which
// the owner of the connection's transaction calls then, or else by the connection's next
// statement run through db::exec.
void releaseRetiredStatements(const QSqlDatabase &db);

// The columns of the rows of the query `sql` as the connection's engine gave them the last
// time it ran that text, kept with the connection's statements; nothing when not known.
std::optional<QSqlRecord> keptColumns(const QSqlDatabase &db, const QString &sql);
void keepColumns(const QSqlDatabase &db, const QString &sql, const QSqlRecord &columns);

} // namespace db

Q_DECLARE_METATYPE(db::EngineRows *)
