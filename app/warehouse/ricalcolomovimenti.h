#pragma once

#include "app/core/gestioneerrori.h"

#include <QtGlobal>

#include <optional>

namespace warehouse {

// Re-chains the running quantities of the movements of one article that come after the
// movement `idMovimento` (by date, time and, within one moment, ID). The movement itself is
// not rewritten: its QUANTITA_PRECEDENTE is where the chain starts when `eliminazione` is
// true (it is about to be deleted), its QUANTITA_ATTUALE when false. The article's stock
// on hand is left to the caller. Runs inside the caller's transaction and begins none; an
// unknown ID writes nothing. The failure, when there is one, is returned for the caller's
// error box and roll-back.
std::optional<Errore> RicalcolaQuantitaMovimenti(qint64 idMovimento, bool eliminazione);

} // namespace warehouse
