#pragma once

#include "platform/db/sqlfragment.h"

#include <QString>

// The printed deadlines: one deadline with its payments, and the register grouped by year,
// month and day or as one list with totals. A register's filter is the deadline register's
// WHERE clause over unqualified SCADENZE columns, with its values bound, or empty for every
// deadline. `modo` is 0 for a modeless preview, 1 for a modal one. A failure shows the error box
// and no preview.
namespace reports {

void StampaScadenzaDettaglio(const QString &codiceScadenza, int modo);
void StampaScadenziario(const SqlFragment &filtro);
void StampaScadenziarioNoGruppo(const SqlFragment &filtro);

} // namespace reports
