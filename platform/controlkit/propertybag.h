#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace controlkit {

// The design-time properties of one control as its host keeps them. Keys stay in the order the
// control writes them; a value equal to the default the control gives is not stored, and a key
// that is not stored reads back as the default the reader gives.
class PropertyBag
{
public:
    // Stores the value under the key, unless it equals the default (then any stored value is dropped).
    void WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue);
    // Stores the value under the key whatever it is (a write without a default).
    void WriteProperty(const QString &name, const QVariant &value);
    // The stored value, or the default when the key is not stored.
    QVariant ReadProperty(const QString &name, const QVariant &defaultValue = {}) const;

    bool contains(const QString &name) const;
    QStringList keys() const;
    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    void clear() { m_entries.clear(); }

    // Exact comparison used for defaults: numbers compare as numbers (so an OLE colour kept as a
    // signed or unsigned number matches its default), other values only when of the same type.
    static bool sameValue(const QVariant &a, const QVariant &b);

private:
    int indexOf(const QString &name) const;
    QList<QPair<QString, QVariant>> m_entries;
};

} // namespace controlkit
