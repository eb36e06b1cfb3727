/*
 * Keeps track, for one edit of a card, of the boxes in which the user chose a row, and builds from
 * the card's written fields the copy it takes of such a row. Scelte::inizia empties the set as
 * each edit begins. segna and dimentica add or drop a column, folded to upper case so that
 * "Codice" and "CODICE" count as one box. CopiaScelta asks scelta before turning the key and the
 * copied columns into a core::Copia.
 */
#include "app/masterdata/copiascelta.h"

namespace masterdata {

void Scelte::inizia(bool nuova)
{
    m_nuova = nuova;
    m_colonne.clear();
}

void Scelte::segna(const QString &colonna)
{
    m_colonne.insert(colonna.toUpper());
}

void Scelte::dimentica(const QString &colonna)
{
    m_colonne.remove(colonna.toUpper());
}

bool Scelte::scelta(const QString &colonna) const
{
    return m_nuova || m_colonne.contains(colonna.toUpper());
}

QVariant ValoreCampo(const core::Campi &campi, const QString &colonna)
{
    for (const auto &campo : campi) {
        if (campo.first.compare(colonna, Qt::CaseInsensitive) == 0)
            return campo.second;
    }
    return QVariant();
}

std::optional<core::Copia> CopiaScelta(const OrigineCopia &origine, const core::Campi &campi,
                                       const Scelte &scelte)
{
    const QVariant chiave = ValoreCampo(campi, origine.chiave);
    if (chiave.toString().isEmpty() || !scelte.scelta(origine.chiave))
        return std::nullopt;
    QVariantMap comeScelta;
    for (const auto &[colonna, destinazione] : origine.colonne)
        comeScelta.insert(colonna, ValoreCampo(campi, destinazione));
    return core::Copia{core::RigaCaricata(origine.tabella, {origine.colonnaChiave}, {chiave}, comeScelta),
                       origine.colonne, origine.fisse, origine.trattenuta};
}

} // namespace masterdata
