/*
 * Keeps a control's properties as an ordered list of name and value pairs, found by a
 * case-insensitive linear search. WriteProperty with a default relies on sameValue to decide
 * whether to drop the entry. ReadProperty hands back the stored value with its own type, or the
 * caller's default.
 */
#include "platform/controlkit/propertybag.h"

#include <QMetaType>

namespace controlkit {

namespace {

// Bool counts as an integer, so false matches a default of 0.
bool isInteger(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool isReal(const QVariant &v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

} // namespace

bool PropertyBag::sameValue(const QVariant &a, const QVariant &b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    // When either side is 64-bit unsigned, the unsigned and the signed readings must both agree
    // instead of one conversion alone deciding.
    if (isInteger(a) && isInteger(b)) {
        // Signed and unsigned 64-bit values can both hold every 32-bit colour and number.
        if (a.typeId() == QMetaType::ULongLong || b.typeId() == QMetaType::ULongLong)
            return a.toULongLong() == b.toULongLong() && a.toLongLong() == b.toLongLong();
        // An unsigned 0x8000000F and the negative int with the same bits differ here, because
        // their 64-bit values differ.
        return a.toLongLong() == b.toLongLong();
    }
    if ((isInteger(a) || isReal(a)) && (isInteger(b) || isReal(b)))
        return a.toDouble() == b.toDouble();
    // Non-numeric values must also match in type, so an empty text never equals 0.
    return a.typeId() == b.typeId() && a == b;
}

int PropertyBag::indexOf(const QString &name) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        // The first spelling written is kept; a later write as "locked" updates "Locked" in place.
        if (m_entries.at(i).first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void PropertyBag::WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue)
{
    if (sameValue(value, defaultValue)) {
        const int i = indexOf(name);
        if (i >= 0)
            m_entries.removeAt(i);
        return;
    }
    WriteProperty(name, value);
}

void PropertyBag::WriteProperty(const QString &name, const QVariant &value)
{
    const int i = indexOf(name);
    if (i >= 0)
        m_entries[i].second = value;
    else
        m_entries.append({name, value});
}

QVariant PropertyBag::ReadProperty(const QString &name, const QVariant &defaultValue) const
{
    const int i = indexOf(name);
    return i >= 0 ? m_entries.at(i).second : defaultValue;
}

bool PropertyBag::contains(const QString &name) const
{
    return indexOf(name) >= 0;
}

QStringList PropertyBag::keys() const
{
    QStringList names;
    for (const auto &entry : m_entries)
        names.append(entry.first);
    return names;
}

} // namespace controlkit
