#pragma once

#include "app/core/gestioneerrori.h"
#include "platform/db/money.h"

#include <QString>
#include <QVariant>

namespace db {
class Recordset;
}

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

// A quantity column of MAGAZZINO or ARTICOLI_ANAGRAFICA: the recordset reads it as money, so a
// value that is no amount has already failed its query.
Money QuantitaMagazzino(const QVariant &valore);

// The chain itself, over movements of one article in their order (date, time, ID), read with
// their ID and three quantities: from the recordset's current row to its last, each movement
// gets `corrente` as its quantity before and that plus its quantity moved as its quantity
// after, which is then `corrente` for the next. The sign of a movement is in its quantity: its
// kind is not consulted. Only the rows whose figures change are written, all through one
// prepared statement; the recordset keeps the figures it read. False when a write failed, with
// the cause in `errore` when one is given; `corrente` is then the quantity before the failed row.
bool RiconcatenaMovimenti(db::Recordset &movimenti, Money &corrente, Errore *errore = nullptr);

} // namespace modDocumenti
