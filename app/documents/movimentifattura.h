#pragma once

#include "app/core/avviso.h"
#include "app/core/esito.h"
#include "platform/db/money.h"

#include <QString>

// The stock movements that the article lines of a sales invoice carry.
namespace documents {

// Rewrites the "FATTURA" movement of an edited invoice line (found by the line's key): the three
// prices, the VAT columns, and the quantity difference (the line's old quantity minus its new
// one) added to the quantity moved, to the quantity after and to the article's stock on hand;
// then the article is re-chained from the movement's moment. Runs inside the caller's
// transaction. A failure with an empty cause, with the program's message, when the movement or
// the article is missing, or with its cause when a read or write failed; the caller then rolls
// back, and shows the message once it has.
core::ConAvvisi<Esito<>> AggiornaMovimentoRiga(const Money &prezzo, const Money &prezzoIva,
                                                   const Money &prezzoIvato, const Money &differenzaQuantita,
                                                   const QString &codiceRiga, const QString &ivaCodice,
                                                   const QString &ivaDescrizione, int ivaAliquota);

// Deletes the movement of one invoice line and re-chains its article from the deleted movement's
// moment. A line without a movement is no failure: it gives back the data error box, for the
// caller to show once its unit of work has ended. The cause when a read, write or the
// re-chaining failed.
core::ConAvvisi<Esito<>> EliminaMovimentoRiga(const QString &codiceRiga);

} // namespace documents
