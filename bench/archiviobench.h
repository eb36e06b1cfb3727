#pragma once

#include "app/core/tabelle/warehouse.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <cstdio>

// Creates every table of the program in the empty database of `conn`, opened as
// `connectionName` (left open), and fills it with `fill`, which gives the problem's text or an
// empty one. A server database is then vacuumed and analysed, as the server does by itself on a
// database in use, so that it does not do so in the background while the program is measured.
// False, with the problem on stderr, when something failed.
template<typename Fill>
bool creaArchivioBench(const db::ConnectionText &conn, const QString &connectionName, Fill fill)
{
    QString problem;
    if (const QSqlError e = db::openDatabase(conn, connectionName); e.isValid()) {
        problem = e.text();
    } else {
        db::Schema schema;
        warehouse::RegistraTutteLeTabelle(schema);
        QSqlDatabase db = QSqlDatabase::database(connectionName);
        if (const QSqlError schemaError = db::createSchema(db, schema); schemaError.isValid())
            problem = schemaError.text();
        else
            problem = fill(db);
        if (problem.isEmpty() && db::engineOf(db) == db::Engine::PostgreSQL) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("VACUUM ANALYZE")))
                problem = q.lastError().text();
        }
    }
    if (!problem.isEmpty())
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(problem));
    return problem.isEmpty();
}

// The same in the encrypted file `file`.
template<typename Fill>
bool creaArchivioBench(const QString &file, const QString &connectionName, const char *password, Fill fill)
{
    db::ConnectionText conn;
    conn.driver = QStringLiteral("QSQLCIPHER");
    conn.file = file;
    conn.password = QString::fromLatin1(password);
    return creaArchivioBench(conn, connectionName, fill);
}
