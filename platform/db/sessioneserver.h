#pragma once

// The client library's session under a PostgreSQL connection, for what the driver does not
// tell: whether the session is lost, the state of its transaction, its server process. Only
// this library's own sources and its connection test include it (they link the client library).

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>

namespace db {

// The session of a PostgreSQL driver, lost or not; nullptr for the file's driver or a driver
// without one (closed).
inline PGconn *sessioneServer(const QSqlDriver *driver)
{
    if (!driver || driver->dbmsType() != QSqlDriver::PostgreSQL)
        return nullptr;
    const QVariant handle = driver->handle();
    // Qt names the handle's type by the library's struct.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

} // namespace db
