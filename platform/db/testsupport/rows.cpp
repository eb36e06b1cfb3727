/*
 * Implements rows(). Both overloads run the query through db::exec on a fresh QSqlQuery and hand
 * it to read, which turns a failure into the single "ERRORE: " row. Otherwise read formats every
 * row the query returns.
 */
#include "platform/db/testsupport/rows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace db::testing {

namespace {

QStringList read(QSqlQuery &q, bool ok)
{
    if (!ok)
        return {QStringLiteral("ERRORE: ") + q.lastError().text()};
    QStringList out;
    while (q.next()) {
        QStringList cells;
        // isNull is checked before value, so a Null cell becomes the text NULL rather than an
        // empty string.
        for (int i = 0; i < q.record().count(); ++i)
            cells.append(q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
        out.append(cells.join(QLatin1Char('|')));
    }
    return out;
}

} // namespace

QStringList rows(const QSqlDatabase &database, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(database);
    const bool ok = db::exec(q, sql, values);
    return read(q, ok);
}

QStringList rows(const QSqlDatabase &database, const SqlFragment &sql)
{
    QSqlQuery q(database);
    const bool ok = db::exec(q, sql);
    return read(q, ok);
}

} // namespace db::testing
