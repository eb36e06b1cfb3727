#pragma once

#include "platform/db/schema.h"

#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <optional>

namespace widgets {

// How the lists show a database value: amounts with two decimals in the Italian form (an
// amount column may hold the stored units or an amount already written as text), decimals in
// the Italian form, yyyymmdd dates as dd/MM/yyyy, a Null as the empty text.
QString cellText(const QVariant &value, std::optional<db::ColumnType> type);

// The logical type of each column of a result: first the caller's own types (for aliases
// and computed columns), then the definition of the one table the query reads, when the
// program's registry knows it. Names ignore case.
QList<std::optional<db::ColumnType>> columnTypesOf(const QSqlRecord &record, const QString &sql,
                                                 const QHash<QString, db::ColumnType> &own);

// A column name fit to be written into SQL: letters, digits and '_' only. The look-up
// and list designs name their columns; this keeps a mistaken design from becoming SQL.
bool isPlainIdentifier(const QString &name);

} // namespace widgets
