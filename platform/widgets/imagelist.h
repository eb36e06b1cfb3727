#pragma once

#include <QIcon>
#include <QMap>
#include <QObject>
#include <QString>

namespace widgets {

// Pictures by key, which a form fills and hands to its lists (the lists keep a reference,
// so the form may change the pictures afterwards).
class ImageList : public QObject
{
    Q_OBJECT
public:
    explicit ImageList(QObject *parent = nullptr) : QObject(parent) {}

    void add(const QString &key, const QIcon &icon);
    void remove(const QString &key) { m_icons.remove(key); emit changed(); }
    void clear();
    int count() const { return int(m_icons.size()); }
    bool contains(const QString &key) const { return m_icons.contains(key); }
    // A null icon for an unknown key.
    QIcon icon(const QString &key) const { return m_icons.value(key); }

signals:
    void changed();

private:
    QMap<QString, QIcon> m_icons;
};

} // namespace widgets
