#pragma once

#include <QString>
#include <QVariantList>

// A piece of SQL with '?' placeholders and the values bound to them, in order.
// Conditions and filters travel between windows and reports in this form, so a
// value typed by the user never becomes SQL text.
struct SqlFragment
{
    QString text;
    QVariantList values;

    bool isEmpty() const { return text.isEmpty(); }

    SqlFragment &append(const SqlFragment &other)
    {
        text += other.text;
        values += other.values;
        return *this;
    }
    SqlFragment &append(const QString &sql)
    {
        text += sql;
        return *this;
    }
};
