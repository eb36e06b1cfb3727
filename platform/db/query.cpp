#include "platform/db/query.h"

#include "platform/db/money.h"

#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>

#include <optional>

namespace db {

QVariant bindable(const QVariant &value)
{
    if (!value.isValid())
        return value;
    const int type = value.metaType().id();
    if (type == qMetaTypeId<Money>())
        return QVariant(qlonglong(value.value<Money>().units()));
    if (type == QMetaType::Bool)
        return QVariant(value.toBool() ? 1 : 0);
    return value;
}

EngineRows *engineRows(const QSqlQuery &query)
{
    const QSqlResult *result = query.result();
    if (!result)
        return nullptr;
    const QVariant handle = result->handle();
    if (handle.metaType() != QMetaType::fromType<EngineRows *>())
        return nullptr;
    return handle.value<EngineRows *>();
}

QVariant engineVariant(const EngineValue &value)
{
    switch (value.kind) {
    case EngineValue::Integer:
        return QVariant(qlonglong(value.integer));
    case EngineValue::Real:
        return QVariant(value.real);
    case EngineValue::Text:
        return QVariant(QString::fromUtf8(value.bytes, value.size));
    case EngineValue::Blob:
        return QVariant(QByteArray(value.bytes ? value.bytes : "", value.size));
    case EngineValue::Null:
        break;
    }
    return QVariant();
}

bool exec(QSqlQuery &query, const SqlFragment &sql)
{
    return exec(query, sql.text, sql.values);
}

namespace {

bool bindAndRun(QSqlQuery &query, const QVariantList &values)
{
    for (const QVariant &value : values)
        query.addBindValue(bindable(value));
    return query.exec();
}

// The prepared statements kept for one connection, by text. The project's own file driver
// keeps its compiled statements by itself: only the server's are kept here. The columns of
// queries are kept for both engines.
struct Pool
{
    QPointer<QSqlDriver> driver;
    QHash<QString, QList<QSqlQuery>> free;
    int size = 0;
    QHash<QString, QSqlRecord> columns;
};

// Enough for every statement of the busiest routines, few enough for the server's memory.
constexpr int keptPerConnection = 256;
constexpr int columnsPerConnection = 64;

QMutex &poolsMutex()
{
    static QMutex m;
    return m;
}

QHash<QString, Pool> &pools()
{
    static QHash<QString, Pool> p;
    return p;
}

// The connection's pool, begun afresh when its driver is not the one it was kept for (the
// connection was opened again). To be called with the lock held.
Pool &poolFor(const QString &connection, QSqlDriver *driver)
{
    Pool &pool = pools()[connection];
    if (pool.driver != driver) {
        pool = Pool();
        pool.driver = driver;
    }
    return pool;
}

std::optional<QSqlQuery> takeKept(const QString &connection, const QSqlDriver *driver, const QString &sql)
{
    QMutexLocker lock(&poolsMutex());
    const auto pool = pools().find(connection);
    if (pool == pools().end() || pool->driver != driver)
        return std::nullopt;
    const auto entry = pool->free.find(sql);
    if (entry == pool->free.end() || entry->isEmpty())
        return std::nullopt;
    QSqlQuery query = entry->takeLast();
    --pool->size;
    return query;
}

} // namespace

bool exec(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    // PostgreSQL prepares only plain statements (no DDL): run those directly.
    if (values.isEmpty())
        return query.exec(sql);
    return query.prepare(sql) && bindAndRun(query, values);
}

PooledQuery::PooledQuery(const QSqlDatabase &db)
    : QSqlQuery(db)
    , m_connection(db.connectionName())
{
}

PooledQuery::~PooledQuery()
{
    giveBack();
}

void PooledQuery::giveBack()
{
    if (m_kept.isEmpty())
        return;
    const QString sql = std::exchange(m_kept, QString());
    const QSqlDriver *current = driver();
    if (lastError().isValid() || !current || !current->isOpen())
        return;
    finish();
    QMutexLocker lock(&poolsMutex());
    Pool &pool = poolFor(m_connection, const_cast<QSqlDriver *>(current));
    if (pool.size >= keptPerConnection)
        return;
    pool.free[sql].append(*this);
    ++pool.size;
}

bool exec(PooledQuery &query, const SqlFragment &sql)
{
    return exec(query, sql.text, sql.values);
}

bool exec(PooledQuery &query, const QString &sql, const QVariantList &values)
{
    // The statement this query ran before goes back first, so that taking one cannot find it
    // still in use here, and no other statement runs on it.
    if (!query.m_kept.isEmpty()) {
        query.giveBack();
        static_cast<QSqlQuery &>(query) = QSqlQuery(QSqlDatabase::database(query.m_connection, false));
    }
    const QSqlDriver *driver = query.driver();
    if (values.isEmpty() || !driver || driver->dbmsType() != QSqlDriver::PostgreSQL)
        return exec(static_cast<QSqlQuery &>(query), sql, values);
    const bool forwardOnly = query.isForwardOnly();
    const QSql::NumericalPrecisionPolicy precision = query.numericalPrecisionPolicy();
    if (std::optional<QSqlQuery> kept = takeKept(query.m_connection, driver, sql)) {
        static_cast<QSqlQuery &>(query) = std::move(*kept);
        query.setForwardOnly(forwardOnly);
        query.setNumericalPrecisionPolicy(precision);
    } else if (!query.prepare(sql)) {
        return false;
    }
    query.m_kept = sql;
    return bindAndRun(query, values);
}

std::optional<QSqlRecord> keptColumns(const QSqlDatabase &db, const QString &sql)
{
    QMutexLocker lock(&poolsMutex());
    const auto pool = pools().find(db.connectionName());
    if (pool == pools().end() || !pool->driver || pool->driver != db.driver())
        return std::nullopt;
    const auto kept = pool->columns.find(sql);
    if (kept == pool->columns.end())
        return std::nullopt;
    return *kept;
}

void keepColumns(const QSqlDatabase &db, const QString &sql, const QSqlRecord &columns)
{
    QSqlDriver *const driver = db.driver();
    if (!driver || !driver->isOpen())
        return;
    QMutexLocker lock(&poolsMutex());
    Pool &pool = poolFor(db.connectionName(), driver);
    if (pool.columns.size() < columnsPerConnection || pool.columns.contains(sql))
        pool.columns.insert(sql, columns);
}

void forgetStatements(const QString &connectionName)
{
    // Released outside the lock: releasing a statement talks to its server.
    Pool dropped;
    {
        QMutexLocker lock(&poolsMutex());
        dropped = pools().take(connectionName);
    }
}

} // namespace db
