/*
 * Turns database values into the texts the lists show, and works out each result column's logical
 * type so that one type per column can be handed to cellText. isPlainIdentifier accepts only a
 * letter or '_' followed by letters, digits and '_'.
 */
#include "platform/widgets/cellformat.h"

#include "platform/db/money.h"
#include "platform/db/recordset.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

namespace widgets {

QString cellText(const QVariant &value, std::optional<db::ColumnType> type)
{
    // Invalid and Null values give the empty text before any type is looked at, so a Null date or
    // amount never reaches the conversions below.
    if (!value.isValid() || value.isNull())
        return QString();
    // A Money value is formatted by its own type, whatever column type is given.
    if (value.metaType() == QMetaType::fromType<Money>())
        return db::amountOrZero(value).toString();
    // Decimals as the program writes plain numbers: a decimal comma, no grouping.
    static const QLocale italian = [] {
        QLocale l(QLocale::Italian, QLocale::Italy);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    if (type) {
        switch (*type) {
        case db::ColumnType::Money: {
            // Stored units, or an amount a query or the program already wrote as text.
            if (const std::optional<Money> stored = db::readAmount(value))
                return stored->toString();
            if (const std::optional<Money> written = Money::parse(value.toString().trimmed()))
                return written->toString();
            return value.toString();
        }
        case db::ColumnType::Date: {
            const qlonglong n = value.toLongLong();
            // The number is split by division: year n/10000, month n/100%100, day n%100. An
            // impossible date, such as 0, which gives day 0 of month 0, shows the raw value
            // instead.
            const QDate d(int(n / 10000), int(n / 100 % 100), int(n % 100));
            return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : value.toString();
        }
        case db::ColumnType::Double:
            // Shortest digits that read back as the same double, with a decimal comma and no
            // grouping: 1234.5 becomes "1234,5".
            return italian.toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
        case db::ColumnType::Flag:
            // Any nonzero number is Vero and zero is Falso.
            return value.toLongLong() != 0 ? QStringLiteral("Vero") : QStringLiteral("Falso");
        case db::ColumnType::Blob:
            return QString();
        default:
            break;
        }
    }
    // With no type, or one not handled above, doubles and floats still take the Italian form and
    // everything else shows its own text.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return italian.toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    return value.toString();
}

QList<std::optional<db::ColumnType>> columnTypesOf(const QSqlRecord &record, const QString &sql,
                                                 const QHash<QString, db::ColumnType> &own)
{
    const QString table = db::singleSourceTable(sql);
    const db::TableDef *def = table.isEmpty() ? nullptr : db::registry().table(table);
    QList<std::optional<db::ColumnType>> types;
    types.reserve(record.count());
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        std::optional<db::ColumnType> type;
        // Every entry is checked, so when two keys differ only by case, the one last in the hash's
        // iteration order wins.
        for (auto it = own.begin(); it != own.end(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                type = it.value();
        }
        // The registry is consulted only when the query reads a single table and the caller gave
        // no type.
        if (!type && def) {
            if (const db::Column *c = def->column(name))
                type = c->type;
        }
        types.append(type);
    }
    return types;
}

bool isPlainIdentifier(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

} // namespace widgets
