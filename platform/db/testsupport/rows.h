#pragma once

#include "platform/db/query.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

namespace db::testing {

// Every row of a query as one text: its values joined by '|', a Null written NULL, in the
// order the query gives. A query that fails gives the one row "ERRORE: <the engine's text>".
QStringList rows(const QSqlDatabase &database, const QString &sql, const QVariantList &values = {});
QStringList rows(const QSqlDatabase &database, const SqlFragment &sql);

} // namespace db::testing
