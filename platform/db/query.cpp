#include "platform/db/query.h"

#include "platform/db/money.h"
#include "platform/db/sessioneserver.h"

#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>

#include <atomic>
#include <optional>
#include <vector>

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
    // A text that reads every column of one table ("SELECT * FROM T WHERE ..."), with the
    // columns it gave the first time named in place of "*": kept prepared that way, it gives
    // the same columns after another workstation adds one to the table, where the server
    // would refuse to run it again with "*".
    QHash<QString, QString> named;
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

// The server session of a PostgreSQL driver that is open; nullptr otherwise.
PGconn *sessionOf(const QSqlDriver *driver)
{
    return driver && driver->isOpen() ? sessioneServer(driver) : nullptr;
}

// The state of the session's transaction. While the rows of a statement are still being read
// one at a time, the session tells it as active, a statement that has failed included: what is
// left of its results is read and dropped first, as the release of any statement would.
PGTransactionStatusType transactionState(PGconn *session)
{
    PGTransactionStatusType state = PQtransactionStatus(session);
    if (state == PQTRANS_ACTIVE) {
        while (PGresult *rest = PQgetResult(session))
            PQclear(rest);
        state = PQtransactionStatus(session);
    }
    return state;
}

bool inFailedTransaction(PGconn *session)
{
    return session && transactionState(session) == PQTRANS_INERROR;
}

// Statements whose release the server refuses for now: in a transaction that a failure has
// aborted, every statement but its end is refused, the release of a prepared statement
// included. They are released once their session has left that transaction.
struct Retired
{
    QPointer<QSqlDriver> driver;
    int backend = 0; // the server process of the session that prepared them
    QSqlQuery query;
};

std::vector<Retired> &retired()
{
    static std::vector<Retired> r;
    return r;
}

std::atomic<int> retiredCount{0};

// Another handle on the query's statement, which is released when the last handle goes: the
// caller keeps its query, with its error, and the statement stays until the session can
// release it.
QSqlQuery share(const QSqlQuery &query)
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return QSqlQuery(query);
    QT_WARNING_POP
}

// To be called with the lock held.
void retire(QSqlDriver *driver, PGconn *session, const QSqlQuery &query)
{
    retired().push_back({driver, PQbackendPID(session), share(query)});
    retiredCount.store(int(retired().size()));
}

// Moves into `released` the retired statements that `pick` chooses, and those whose driver is
// gone. To be called with the lock held.
template<typename Pick>
void takeRetired(std::vector<QSqlQuery> &released, const Pick &pick)
{
    for (auto it = retired().begin(); it != retired().end();) {
        if (!it->driver || pick(*it)) {
            released.push_back(std::move(it->query));
            it = retired().erase(it);
        } else {
            ++it;
        }
    }
    retiredCount.store(int(retired().size()));
}

// Releases the statements retired on the driver's session where the session can: outside any
// transaction, or in a sound one of the same session. A session opened anew no longer has them;
// outside a transaction the refused release harms nothing.
void releaseRetired(const QSqlDriver *driver)
{
    if (retiredCount.load() == 0)
        return;
    PGconn *const session = sessionOf(driver);
    if (!session)
        return;
    const PGTransactionStatusType status = transactionState(session);
    const int backend = PQbackendPID(session);
    std::vector<QSqlQuery> released; // released outside the lock: releasing talks to the server
    QMutexLocker lock(&poolsMutex());
    takeRetired(released, [&](const Retired &r) {
        return r.driver == driver
                && (status == PQTRANS_IDLE || (status == PQTRANS_INTRANS && r.backend == backend));
    });
    lock.unlock();
}

// Drops the statements and columns kept for the connection of `driver`, and its retired
// statements when `withRetired`. Those the session cannot release now are retired.
void dropPool(const QString &connection, const QSqlDriver *driver, bool withRetired)
{
    PGconn *const session = sessionOf(driver);
    const bool stuck = inFailedTransaction(session);
    Pool dropped;
    std::vector<QSqlQuery> released;
    QMutexLocker lock(&poolsMutex());
    dropped = pools().take(connection);
    if (stuck && dropped.driver == driver) {
        for (const QList<QSqlQuery> &queries : std::as_const(dropped.free)) {
            for (const QSqlQuery &query : queries)
                retire(dropped.driver, session, query);
        }
        dropped.free.clear();
    }
    if (withRetired)
        takeRetired(released, [driver](const Retired &r) { return r.driver == driver; });
    lock.unlock();
}

// A failure that says the tables are not as the kept statements and columns describe them:
// a kept "*" that would now give other columns, a column or table that is no longer there.
bool tablesChanged(const QSqlError &error)
{
    static const QStringList states{QStringLiteral("0A000"), QStringLiteral("42703"),
                                    QStringLiteral("42P01")};
    return states.contains(error.nativeErrorCode());
}

// Retires the statement of `query`, which is about to be released, when its session cannot
// release it now.
void retireIfRefused(QSqlDriver *driver, const QSqlQuery &query)
{
    PGconn *const session = sessionOf(driver);
    if (!inFailedTransaction(session))
        return;
    QMutexLocker lock(&poolsMutex());
    retire(driver, session, query);
}

// After a statement failed: the connection's kept statements and columns are forgotten when the
// failure says the tables changed, so that the next try prepares and reads them afresh. The
// statement of a plain query, which its caller releases unseen, is retired here when its session
// cannot release it now; a kept one is seen to when its query gives it back.
void settleFailure(const QString &connection, const QSqlQuery &query, bool plain)
{
    QSqlDriver *const driver = const_cast<QSqlDriver *>(query.driver());
    if (!sessionOf(driver))
        return;
    if (plain)
        retireIfRefused(driver, query);
    if (tablesChanged(query.lastError()))
        dropPool(connection, driver, false);
}

// The name of the connection that `driver` serves, when it has a pool; empty otherwise.
QString connectionOf(const QSqlDriver *driver)
{
    QMutexLocker lock(&poolsMutex());
    for (auto it = pools().cbegin(); it != pools().cend(); ++it) {
        if (it->driver == driver)
            return it.key();
    }
    return {};
}

// "SELECT * FROM <table>" with nothing but a condition, an order, a lock or a limit after it:
// the columns it reads are the table's, each named once.
const QRegularExpression &readsWholeTable()
{
    static const QRegularExpression re(
            QStringLiteral("^\\s*SELECT\\s+(\\*)\\s+FROM\\s+[A-Za-z_][A-Za-z0-9_]*"
                           "(\\s+(WHERE|ORDER|FOR|LIMIT)\\b.*)?\\s*$"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

QString namedColumns(const QString &sql, const QRegularExpressionMatch &star, const QSqlRecord &record)
{
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names.append(record.fieldName(i));
    QString text = sql;
    return text.replace(star.capturedStart(1), 1, names.join(QLatin1String(", ")));
}

} // namespace

bool exec(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    releaseRetired(query.driver());
    // PostgreSQL prepares only plain statements (no DDL): run those directly.
    if (values.isEmpty())
        return query.exec(sql);
    if (!query.prepare(sql))
        return false;
    if (bindAndRun(query, values))
        return true;
    settleFailure(connectionOf(query.driver()), query, true);
    return false;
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
    if (!std::exchange(m_prepared, false))
        return;
    const QString sql = std::exchange(m_kept, QString());
    QSqlDriver *const current = const_cast<QSqlDriver *>(driver());
    if (!current || !current->isOpen())
        return;
    if (!sql.isEmpty() && !lastError().isValid()) {
        finish();
        QMutexLocker lock(&poolsMutex());
        Pool &pool = poolFor(m_connection, current);
        if (pool.size < keptPerConnection) {
            pool.free[sql].append(*this);
            ++pool.size;
            return;
        }
    }
    // Not kept: the statement is released with the query, or later when its session cannot.
    retireIfRefused(current, *this);
}

bool exec(PooledQuery &query, const SqlFragment &sql)
{
    return exec(query, sql.text, sql.values);
}

bool exec(PooledQuery &query, const QString &sql, const QVariantList &values)
{
    // The caller's settings hold for every statement the query runs.
    const bool forwardOnly = query.isForwardOnly();
    const QSql::NumericalPrecisionPolicy precision = query.numericalPrecisionPolicy();
    const auto withSettings = [&] {
        query.setForwardOnly(forwardOnly);
        query.setNumericalPrecisionPolicy(precision);
    };
    const QSqlDriver *driver = query.driver();
    const bool server = !values.isEmpty() && driver && driver->dbmsType() == QSqlDriver::PostgreSQL;
    // The statement this query ran last, run again with other values: as it is.
    if (server && query.m_kept == sql && !query.lastError().isValid() && driver->isOpen()) {
        releaseRetired(driver);
        if (bindAndRun(query, values))
            return true;
        settleFailure(query.m_connection, query, false);
        return false;
    }
    // The statement this query ran before goes back first, so that taking one cannot find it
    // still in use here, and no other statement runs on it.
    if (query.m_prepared) {
        query.giveBack();
        static_cast<QSqlQuery &>(query) = QSqlQuery(QSqlDatabase::database(query.m_connection, false));
        withSettings();
        driver = query.driver();
    }
    if (!server)
        return exec(static_cast<QSqlQuery &>(query), sql, values);
    releaseRetired(driver);
    const QRegularExpressionMatch star = readsWholeTable().match(sql);
    QString named;
    bool fromKept = false;
    if (std::optional<QSqlQuery> kept = takeKept(query.m_connection, driver, sql)) {
        static_cast<QSqlQuery &>(query) = std::move(*kept);
        withSettings();
        fromKept = true;
    } else {
        if (star.hasMatch()) {
            QMutexLocker lock(&poolsMutex());
            const auto pool = pools().constFind(query.m_connection);
            if (pool != pools().cend() && pool->driver == driver)
                named = pool->named.value(sql);
        }
        if (!query.prepare(named.isEmpty() ? sql : named))
            return false;
    }
    query.m_prepared = true;
    // A "*" is kept only once its columns are named: its first run names them.
    const bool naming = star.hasMatch() && !fromKept && named.isEmpty();
    if (!naming)
        query.m_kept = sql;
    if (!bindAndRun(query, values)) {
        settleFailure(query.m_connection, query, false);
        return false;
    }
    if (naming) {
        QMutexLocker lock(&poolsMutex());
        Pool &pool = poolFor(query.m_connection, const_cast<QSqlDriver *>(driver));
        if (pool.named.size() < columnsPerConnection)
            pool.named.insert(sql, namedColumns(sql, star, query.record()));
    }
    return true;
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

void releaseRetiredStatements(const QSqlDatabase &db)
{
    releaseRetired(db.driver());
}

void forgetStatements(const QString &connectionName)
{
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    dropPool(connectionName, db.driver(), true);
}

} // namespace db
