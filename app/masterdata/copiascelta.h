#pragma once

#include "app/core/rigacaricata.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>

namespace masterdata {

// A row that a box of a card chooses, and what the card copies of it: the row's table and key
// column, the card's column holding the chosen key, and each copied column of the row with the
// card's column it goes into (core::Copia tells `fisse` and `trattenuta`).
struct OrigineCopia
{
    QString tabella;
    QString colonnaChiave;
    QString chiave;
    QList<std::pair<QString, QString>> colonne;
    QStringList fisse = {};
    bool trattenuta = true;
};

// The value `campi` sets into `colonna`; none when it sets nothing there.
QVariant ValoreCampo(const core::Campi &campi, const QString &colonna);

// The copy that `campi` takes of the row `origine` names, when the card chose that row in this
// edit: its key or a copied column is written otherwise than the card loaded it (`caricato` gives
// a loaded column; nothing for a new row). None when no key is written, or the copy is the one
// the row already held.
std::optional<core::Copia> CopiaScelta(const OrigineCopia &origine, const core::Campi &campi,
                                       const std::function<QVariant(const QString &)> &caricato);

} // namespace masterdata
