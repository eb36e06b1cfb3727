#pragma once

#include "app/core/gestioneerrori.h"

#include <QString>

// The document routines that keep an article's stock figures in order.
namespace modDocumenti {

// Re-chains the running quantities of one article from the moment (lData yyyymmdd, lOra
// hhnnss) on: every movement at or after it, oldest first (movements of one moment in the
// order of their ID), gets as quantity before the quantity after the one preceding it (0 for
// the first) and as quantity after that plus its own quantity moved; then the article's
// QUANTITA_DISPONIBILE becomes the last quantity after. Movements before the moment are only
// read. It begins no transaction: it runs inside the caller's, which it never ends.
//
// False when a read or a write failed, with the cause in `errore` when one is given; what was
// written before the failure is left to the caller's roll-back. An article that no longer
// exists leaves its movements re-chained and nothing else written.
bool RicalcolaGiacenzaArticolo(const QString &codiceArticolo, qint32 lData, qint32 lOra,
                               Errore *errore = nullptr);

} // namespace modDocumenti
