#pragma once

#include "platform/db/sqlfragment.h"

#include <QString>

namespace warehouse {
struct RiepilogoSottoscorta;
}

// The warehouse prints of the printing module. Each closes its own preview left open by an
// earlier run, reads its rows on the report connection and shows its report modeless; a failure
// shows the error box and no report.
namespace reports {

// The stock movements, newest first, with the overall, load and unload totals. `filtro` is the
// movement list's " WHERE ..." condition (empty: every movement), `testoFiltro` its description
// for the page header (empty: "senza alcun filtro applicato").
void StampaMovimenti(const SqlFragment &filtro, const QString &testoFiltro);

// The stock situation: the articles whose available quantity is not zero, as a list with load
// and sale values, grouped by category or grouped by supplier. `filtro` is the stock situation's
// run of " AND ..." conditions (empty: every article in stock).
void StampaSituazione(const SqlFragment &filtro);
void StampaSituazioneCategorie(const SqlFragment &filtro);
void StampaSituazioneFornitori(const SqlFragment &filtro);

// The reorder list of the under-stock articles: `filtro` is the under-stock list's whole
// " WHERE ..." condition, `riepilogo` the counts and amounts it worked out for the header and
// footer.
void StampaSottoscorta(const SqlFragment &filtro, const warehouse::RiepilogoSottoscorta &riepilogo);

} // namespace reports
