#pragma once

#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

// A picture list: pictures of one size, each under a key.
class ListaImmagini
{
public:
    int larghezza = 0;
    int altezza = 0;

    // Appends the picture under `chiave` (keys match without regard to case).
    void aggiungi(const QString &chiave, const QPixmap &immagine);
    bool contiene(const QString &chiave) const;
    QPixmap immagine(const QString &chiave) const;
    int count() const { return int(m_voci.size()); }
    QStringList chiavi() const;
    void clear() { m_voci.clear(); }

private:
    int indice(const QString &chiave) const;
    QList<std::pair<QString, QPixmap>> m_voci;
};
