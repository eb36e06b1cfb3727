#pragma once

#include "app/core/rigacaricata.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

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

// The boxes in which the user chose a row during the current edit of a card, each known by the
// card's column that holds the chosen key. Only such a choice takes the row's copy again: a copy
// the card loaded with its row, older than the row it came from, is no choice and stays as it is.
// Each card records the choices its boxes accept (a click, a selection, a typed code looked up).
class Scelte
{
public:
    // An edit begins, with nothing chosen yet. A new row counts as chosen in every box, for the
    // keys it writes.
    void inizia(bool nuova);
    // The user chose a row in the box of `colonna`.
    void segna(const QString &colonna);
    // The box of `colonna` shows its row's values as stored again, not a choice.
    void dimentica(const QString &colonna);
    bool scelta(const QString &colonna) const;
    // Whether the edit is of a new row.
    bool nuova() const { return m_nuova; }

private:
    bool m_nuova = false;
    QSet<QString> m_colonne; // upper-case
};

// The value `campi` sets into `colonna`; none when it sets nothing there.
QVariant ValoreCampo(const core::Campi &campi, const QString &colonna);

// The copy that `campi` takes of the row `origine` names, when the user chose that row in its box
// during this edit: the copied columns as the card shows them since the choice. None when no key
// is written, or nothing was chosen in that box.
std::optional<core::Copia> CopiaScelta(const OrigineCopia &origine, const core::Campi &campi,
                                       const Scelte &scelte);

} // namespace masterdata
