/*
 * Keeps pictures in insertion order, each paired with a key. Lookups scan the list and match keys
 * without regard to case, so when two entries share a key the first one added is the one found.
 */
#include "app/core/listaimmagini.h"

void ListaImmagini::aggiungi(const QString &chiave, const QPixmap &immagine)
{
    QPixmap picture = immagine;
    // With either side at 0 the picture keeps its own size; otherwise it is stretched to the
    // list's size, aspect ratio ignored.
    if (larghezza > 0 && altezza > 0 && picture.size() != QSize(larghezza, altezza))
        picture = picture.scaled(larghezza, altezza, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_voci.append({chiave, picture});
}

bool ListaImmagini::contiene(const QString &chiave) const
{
    return indice(chiave) >= 0;
}

QPixmap ListaImmagini::immagine(const QString &chiave) const
{
    const int i = indice(chiave);
    return i >= 0 ? m_voci.at(i).second : QPixmap();
}

QStringList ListaImmagini::chiavi() const
{
    QStringList keys;
    for (const auto &voce : m_voci)
        keys.append(voce.first);
    return keys;
}

int ListaImmagini::indice(const QString &chiave) const
{
    for (int i = 0; i < m_voci.size(); ++i) {
        if (m_voci.at(i).first.compare(chiave, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
