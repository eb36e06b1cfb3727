#pragma once

#include <QString>

class QSqlError;

namespace db {

// PostgreSQL's state for a lock that is not available: a row claimed FOR UPDATE NOWAIT, a lock
// time-out, an advisory lock another session holds.
inline constexpr char LockNotAvailableState[] = "55P03";

// Whether the engine refused because another workstation holds what the statement needed. Such
// a refusal is no fault: the user is told the reason alone, never the engine's English.
bool isLockRefusal(const QSqlError &error);

// The reason as the user reads it, whatever statement met the lock.
QString lockRefusalText();

} // namespace db
