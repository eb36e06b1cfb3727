/*
 * Recognises refusals caused by another session's lock, and controls how a PostgreSQL statement
 * waits for one. claimClause builds the row-locking suffix of a SELECT. limitLockWait and
 * waitForNoLock replace the transaction's lock_timeout and return the old setting, which
 * restoreLockWait puts back. On other engines each returns an empty or successful result without
 * touching the database.
 */
#include "platform/db/lockrefusal.h"

#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <QSqlError>
#include <QSqlQuery>

namespace db {

bool isLockRefusal(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    if (code == QLatin1String(LockNotAvailableState))
        return true;
    // SQLite's codes are short numbers (the primary code in the low byte); a server's state
    // always has five characters.
    constexpr int SqliteBusy = 5;
    bool numeric = false;
    const int value = code.toInt(&numeric);
    // The size check excludes a five-character server state made only of digits, such as 40001. A
    // short code such as 261 has low byte 5, so it counts as busy.
    return numeric && code.size() < 5 && (value & 0xFF) == SqliteBusy;
}

QString claimClause(const QSqlDatabase &db, Claim claim, ClaimWait wait, const QString &of)
{
    if (engineOf(db) != Engine::PostgreSQL)
        return {};
    const char *strength = "";
    switch (claim) {
    case Claim::Reference:
        strength = " FOR KEY SHARE";
        break;
    case Claim::Copy:
        strength = " FOR SHARE";
        break;
    case Claim::Edit:
        strength = " FOR NO KEY UPDATE";
        break;
    case Claim::Delete:
        strength = " FOR UPDATE";
        break;
    }
    // For Claim::Copy, ClaimWait::NoWait and `of` "a", this gives " FOR SHARE OF a NOWAIT".
    return QLatin1String(strength) + (of.isEmpty() ? QString() : QStringLiteral(" OF ") + of)
           + (wait == ClaimWait::NoWait ? QStringLiteral(" NOWAIT") : QStringLiteral(" SKIP LOCKED"));
}

QString lockRefusalText()
{
    return QStringLiteral("Il record è già in modifica su un'altra postazione");
}

std::optional<QString> limitLockWait(const QSqlDatabase &db, const QString &wait, QSqlError *error)
{
    if (engineOf(db) != Engine::PostgreSQL)
        return QString();
    PooledQuery q(db);
    // With true as its last argument, set_config changes the setting only until the transaction
    // ends. Column 0 is taken as the value being replaced.
    if (!exec(q, QStringLiteral("SELECT current_setting('lock_timeout'), set_config('lock_timeout', ?, true)"),
              {wait})
        || !q.next()) {
        if (error)
            *error = q.lastError();
        return std::nullopt;
    }
    const QString before = q.value(0).toString();
    q.finish();
    return before;
}

std::optional<QString> waitForNoLock(const QSqlDatabase &db, QSqlError *error)
{
    // The shortest wait the server takes: no wait at all would be no limit.
    return limitLockWait(db, QStringLiteral("1ms"), error);
}

bool restoreLockWait(const QSqlDatabase &db, const QString &wait, QSqlError *error)
{
    if (engineOf(db) != Engine::PostgreSQL)
        return true;
    PooledQuery q(db);
    if (exec(q, QStringLiteral("SELECT set_config('lock_timeout', ?, true)"), {wait}))
        return true;
    if (error)
        *error = q.lastError();
    return false;
}

} // namespace db
