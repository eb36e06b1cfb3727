#pragma once

#include <QString>

#include <optional>

class QSqlDatabase;
class QSqlError;

namespace db {

// How a statement holds the rows it reads until its transaction ends, on the server: the one
// place that spells the claims. From the weakest to the strongest:
enum class Claim {
    // A save that stores the row's code (FOR KEY SHARE): only the row's deletion, or a change of
    // its key, is kept out; every other save and edit passes.
    Reference,
    // A save that copies columns whose renames are carried into the copies, such as a category's
    // name (FOR SHARE): the edits that would rename it are kept out too; other saves pass.
    Copy,
    // A window that writes the row (FOR NO KEY UPDATE): every other edit and copy is kept out; the
    // saves that store its code pass, as its key stays.
    Edit,
    // The row's deletion, or a change of its key (FOR UPDATE): nothing passes.
    Delete,
};

// What a claim does with a row another session holds against it: refuse the statement at once
// with LockNotAvailableState, or leave the row out of what the statement reads.
enum class ClaimWait { NoWait, SkipLocked };

// The clause that claims the rows of a SELECT on `db` (" FOR SHARE NOWAIT"), on the rows of the
// table or alias `of` alone when given; the empty text on the file, whose one writer holds every
// row from its begin.
QString claimClause(const QSqlDatabase &db, Claim claim, ClaimWait wait = ClaimWait::NoWait,
                    const QString &of = {});

// PostgreSQL's state for a lock that is not available: a row claimed with NOWAIT, a lock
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
