#include "app/masterdata/copiascelta.h"

namespace masterdata {

QVariant ValoreCampo(const core::Campi &campi, const QString &colonna)
{
    for (const auto &campo : campi) {
        if (campo.first.compare(colonna, Qt::CaseInsensitive) == 0)
            return campo.second;
    }
    return QVariant();
}

std::optional<core::Copia> CopiaScelta(const OrigineCopia &origine, const core::Campi &campi,
                                       const std::function<QVariant(const QString &)> &caricato)
{
    const QVariant chiave = ValoreCampo(campi, origine.chiave);
    if (chiave.toString().isEmpty())
        return std::nullopt;
    bool scelta = chiave != caricato(origine.chiave);
    QVariantMap comeScelta;
    for (const auto &[colonna, destinazione] : origine.colonne) {
        const QVariant valore = ValoreCampo(campi, destinazione);
        comeScelta.insert(colonna, valore);
        scelta = scelta || valore != caricato(destinazione);
    }
    if (!scelta)
        return std::nullopt;
    return core::Copia{core::RigaCaricata(origine.tabella, {origine.colonnaChiave}, {chiave}, comeScelta),
                       origine.colonne, origine.fisse, origine.trattenuta};
}

} // namespace masterdata
