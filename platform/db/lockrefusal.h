#pragma once

#include <QString>

#include <optional>

class QSqlDatabase;
class QSqlError;

namespace db {

// PostgreSQL's state for a lock that is not available: a row claimed FOR UPDATE NOWAIT, a lock
// time-out, an advisory lock another session holds.
inline constexpr char LockNotAvailableState[] = "55P03";

// Whether the engine refused because another workstation holds what the statement needed: on the
// server the state above, on the file SQLite's "database is locked" (SQLITE_BUSY and its extended
// codes) once its busy time-out ran out while another program held the file. Such a refusal is no
// fault: the user is told the reason alone, never the engine's English.
bool isLockRefusal(const QSqlError &error);

// The reason as the user reads it, whatever statement met the lock.
QString lockRefusalText();

// Inside the open transaction of `db`, the statements that follow wait for no lock another session
// holds: the first that meets one is refused at once with LockNotAvailableState, as a claim FOR
// UPDATE NOWAIT is, for statements (a DELETE, an UPDATE) that cannot say NOWAIT themselves. Gives
// the wait it replaced, for restoreLockWait once they are done (undoing the transaction or a
// savepoint opened before this restores it too). The file needs none: its one writer holds it
// from the begin. Nothing, with `error`, when the server refused.
std::optional<QString> waitForNoLock(const QSqlDatabase &db, QSqlError *error);
// The same with a wait of `wait` (a server setting such as "2000ms") in place of none.
std::optional<QString> limitLockWait(const QSqlDatabase &db, const QString &wait, QSqlError *error);
bool restoreLockWait(const QSqlDatabase &db, const QString &wait, QSqlError *error);

} // namespace db
