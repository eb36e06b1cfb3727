#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <optional>

namespace db {

// The two engines every statement must run on. Qt's stock QSQLITE counts as SQLite too,
// though only QSQLCIPHER has the case-insensitive collation the schema relies on.
enum class Engine { SQLite, PostgreSQL };

// A connection text, as kept in settings and data-link files:
//   Driver=QSQLCIPHER;File=/path/db.mdb;Password=...
//   Driver=QPSQL;Host=...;Port=...;Database=...;User=...;Password=...
// Keys ignore case; a value holding ';' (or starting with a quote, or with spaces at
// either end) is written in double quotes, with "" for a quote inside it.
struct ConnectionText
{
    QString driver;
    QString file;     // SQLite engines
    QString host;     // PostgreSQL
    int port = 0;     // PostgreSQL; 0 = the driver's default
    QString database; // PostgreSQL
    QString user;     // PostgreSQL
    QString password;
    QString options;  // QSqlDatabase::setConnectOptions, e.g. "OPEN_READONLY"

    // Nothing when the text is malformed; `error` then says why, naming a key at most and never
    // quoting any text of the connection (a piece of it may belong to the password), and
    // `unknownKey` whether it was for a key that is none of the above.
    static std::optional<ConnectionText> parse(const QString &text, QString *error = nullptr,
                                               bool *unknownKey = nullptr);
    // The text back from its parts; parse(toString()) gives the same parts.
    QString toString() const;
    // Where it points, for messages: the file, or user@host:port/database. No password.
    QString describe() const;

    Engine engine() const;

    bool operator==(const ConnectionText &) const = default;
};

Engine engineOf(const QSqlDatabase &db);

// The text of a second connection that only reads the database `db` is open on: the same file
// opened read-only with the same key, or the same server, user and options.
ConnectionText readOnlyTextOf(const QSqlDatabase &db);

// What stopped a connection from opening, so that callers can tell the user what to do; the
// engine's own text stays in the error.
enum class OpenFailure {
    None,
    Other,
    Credentials,  // the server refused the password, or asked for one and none was given
    Refused,      // the server admits no such session: no pg_hba.conf line lets this user reach this
                  // database from this workstation (or one turns it away), or the user may not log in
    Unreachable,  // no server answered at that host and port (at any host and address of a list)
    BadOptions,   // the client library refuses the connection's settings before any connect: an
                  // option it does not know, a value it does not take, a text it cannot read, a
                  // service it does not find, or a host's address or port it does not take
    NoDatabase,   // the server answered but has no database of that name
    WrongKey,     // an SQLite file the password does not decrypt, or no database at all
    NoTables,     // a server database without any table (`requiredTable` was named)
    WithoutTable, // a database with tables but not `requiredTable`: not the expected one
};

// The longest a statement on the server waits for a lock another session holds, set on every
// session as it opens. The program's own writers hold a row only for the moment of a save
// (a payment posted, the year's numbering taken), well under it; a row held longer is one a
// window keeps in "Modifica", and the statement is then refused (LockNotAvailableState) as a
// claim is, rather than leave the program hanging until that window ends its edit.
inline constexpr int SessionLockTimeoutMs = 5000;

// Opens a connection named `connectionName` (an existing one of that name is replaced).
// Returns an invalid QSqlError on success. On failure the connection is removed again and
// the error's driver text says in Italian what could not be opened; its database text is
// the driver's message and its native code the driver's number. The password never
// appears in either. Opening a missing file with an SQLite driver creates it: callers
// that must not create one check that it exists first, or name a `requiredTable`.
// With `requiredTable`, a database without that table (a missing or empty file, an empty
// server database) is refused before anything is written to it, with the engine's own
// code and message for the missing table. `failure`, when given, receives what kind of
// failure it was (None on success); on a server, a connect of the client library's own then goes
// first, since the driver keeps no code of a failed connect. It reaches the server as the driver's
// client library does (the same connection text, read with its service file and environment; each
// address of a host list with connect_timeout of its own, then the next): a refusal it can tell
// apart (the server's SQLSTATE, settings the client library refuses, no server answering) is
// final, its error carrying the server's SQLSTATE, and the failed open makes that one attempt.
// Otherwise the driver connects, starting at the address where the server answered, and its
// outcome decides: an open that succeeds connects twice, and waits on a silent address once.
// On a server, connect_timeout is 10 where neither the options nor the client library's service
// file or environment give it, whatever the options leave blank; the session's lock wait is set
// before `requiredTable` is read, so a table another session holds is refused with its code (55P03).
QSqlError openDatabase(const ConnectionText &conn, const QString &connectionName,
                       const QString &requiredTable = {}, OpenFailure *failure = nullptr);

// True when the server's session that `db` is open on has ended (the server ended it, restarted
// or went away): every statement on it fails from then on, and the server has rolled back what
// its open transaction held. False for SQLite and for a connection that was closed. What the
// server has already sent on an idle session is read first, without waiting and without a
// statement: a session that the server ended between two statements is told as lost at once,
// not only after the next statement fails.
bool connectionLost(const QSqlDatabase &db);

// Whether the server's error says it ended the session: 57P01 (an administrator's command),
// 57P02 (a crash elsewhere in the server) or 57P03 (the server cannot take the session now). Told
// as a lost session even when the client library has not yet read the closed socket.
bool isSessionEnded(const QSqlError &error);

// Removes a connection, closing it first, without Qt's warning about queries in use
// (the caller's QSqlDatabase copies must be gone).
void closeDatabase(const QString &connectionName);

} // namespace db
