#include "platform/db/query.h"

#include "platform/db/money.h"

#include <QSqlResult>

namespace db {

QVariant bindable(const QVariant &value)
{
    if (!value.isValid())
        return value;
    const int type = value.metaType().id();
    if (type == qMetaTypeId<Money>())
        return QVariant(qlonglong(value.value<Money>().units()));
    if (type == QMetaType::Bool)
        return QVariant(value.toBool() ? 1 : 0);
    return value;
}

EngineRows *engineRows(const QSqlQuery &query)
{
    const QSqlResult *result = query.result();
    if (!result)
        return nullptr;
    const QVariant handle = result->handle();
    if (handle.metaType() != QMetaType::fromType<EngineRows *>())
        return nullptr;
    return handle.value<EngineRows *>();
}

QVariant engineVariant(const EngineValue &value)
{
    switch (value.kind) {
    case EngineValue::Integer:
        return QVariant(qlonglong(value.integer));
    case EngineValue::Real:
        return QVariant(value.real);
    case EngineValue::Text:
        return QVariant(QString::fromUtf8(value.bytes, value.size));
    case EngineValue::Blob:
        return QVariant(QByteArray(value.bytes ? value.bytes : "", value.size));
    case EngineValue::Null:
        break;
    }
    return QVariant();
}

bool exec(QSqlQuery &query, const SqlFragment &sql)
{
    return exec(query, sql.text, sql.values);
}

bool exec(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    // PostgreSQL prepares only plain statements (no DDL): run those directly.
    if (values.isEmpty())
        return query.exec(sql);
    if (!query.prepare(sql))
        return false;
    for (const QVariant &value : values)
        query.addBindValue(bindable(value));
    return query.exec();
}

} // namespace db
