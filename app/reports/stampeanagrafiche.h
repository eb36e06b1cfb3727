#pragma once

#include "platform/db/sqlfragment.h"

#include <QString>

// The printed master data: the article catalogue, the address book, the subject list by type
// and one subject's card. A filter is the caller's WHERE clause over ARTICOLI_ANAGRAFICA or
// SOGGETTI_ANAGRAFICA, with its values bound ("WHERE INATTIVO=?", " WHERE RAGIONE_SOCIALE LIKE ?"),
// or empty for every row. `modo` is 0 for a modeless preview, 1 for a modal one. A failure shows
// the error box and no preview.
namespace reports {

void StampaArticoli(const SqlFragment &filtro, int modo);
void StampaRubrica(const SqlFragment &filtro, int modo);
void StampaElencoSoggetti(const SqlFragment &filtro, int modo);
void StampaSchedaSoggetto(const QString &codiceSoggetto);

} // namespace reports
