#pragma once

#include "app/core/tabelle/warehouse.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <cstdio>

// Creates the encrypted file `file` with every table of the program, opened as `connectionName`
// (left open), and fills it with `fill`, which gives the problem's text or an empty one. False,
// with the problem on stderr, when something failed.
template<typename Fill>
bool creaArchivioBench(const QString &file, const QString &connectionName, const char *password, Fill fill)
{
    db::ConnectionText conn;
    conn.driver = QStringLiteral("QSQLCIPHER");
    conn.file = file;
    conn.password = QString::fromLatin1(password);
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
    }
    if (!problem.isEmpty())
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(problem));
    return problem.isEmpty();
}
