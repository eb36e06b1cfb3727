#pragma once

#include "platform/db/sqlfragment.h"

#include <QSqlQuery>
#include <QVariant>

namespace db {

// A value as the drivers can bind it: Money becomes its ten-thousandths, a Boolean
// 0 or 1 (flags are INTEGER 0/1 on both engines), a null stays a null.
QVariant bindable(const QVariant &value);

// Prepares `sql` on `query`, binds its values in order and runs it. False on failure,
// with the cause in query.lastError().
bool exec(QSqlQuery &query, const SqlFragment &sql);
bool exec(QSqlQuery &query, const QString &sql, const QVariantList &values = {});

} // namespace db
