#pragma once

#include "app/core/gestioneerrori.h"
#include "platform/db/money.h"

#include <QString>

#include <limits>

namespace widgets {
class txtEuroQV;
}

// The bounds of the quantity and price boxes, so that every amount the program stores from
// them fits whole. A line of the largest quantity at the largest price is
// 9.999.999,9999 × 9.999.999,9999 = 99.999.999.998.000,0000; with its VAT at a rate of up to
// 822 % it stays below Money::max() (922.337.203.685.477,5807), and at 100 % four such lines
// still make an invoice total that fits. Totals and stocks that add up beyond the range are
// refused where they are stored.
namespace masterdata {

// The largest quantity or price, of either sign, a box accepts: 9.999.999,9999.
inline constexpr Money Massimo = Money::fromUnits(99'999'999'999);

// Bounds the box to `massimo` cut to the decimals the box shows (9.999.999,99 for two), so
// the bound reads as the box shows its amounts.
void Limita(widgets::txtEuroQV *box, Money massimo = Massimo);

// The largest whole number a box whose column is a 32-bit integer accepts: 2.147.483.647.
inline constexpr Money MassimoIntero = Money::fromWhole(std::numeric_limits<qint32>::max());

// The message for an amount computed from the boxes that does not fit ("<cosa> sarebbe troppo
// grande: l'operazione è annullata!", exclamation icon).
void ValoreTroppoGrande(const QString &cosa);
// The same refusal as the cause of a failure, for a routine that reports it through its caller's
// error box.
Errore ValoreFuoriScala(const QString &cosa);

} // namespace masterdata
