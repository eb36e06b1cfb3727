#pragma once

#include "app/core/esito.h"

#include <QString>
#include <QtGlobal>


// The order of a sales invoice's lines: the order in which they were added, kept in NR_RIGA.
namespace modDocumenti {

// ORDER BY of a query on FATTURE_ATTIVE_CORPO that lists an invoice's lines: by NR_RIGA, the
// lines without one after them by key; the same on both engines.
inline constexpr char OrdineRigheFattura[] = "CASE WHEN NR_RIGA IS NULL THEN 1 ELSE 0 END, NR_RIGA, CODICE";

// The NR_RIGA of a new line of the invoice: its highest one plus one, 1 when it has none.
// The cause when the read failed or the number would not fit.
Esito<qint32> ProssimoNrRiga(const QString &codiceFattura);

// Takes the invoice's head for the unit of work that changes its lines or deletes it: every such
// unit takes it first, so two workstations never work on one invoice at once. On the server the
// row is locked (FOR UPDATE NOWAIT) until the unit ends, and a head another workstation holds
// refuses at once with the engine's cause; the embedded file has one writer at a time already. A
// head that is gone shows "Testa fattura non trovata" and fails with an empty cause.
Esito<> BloccaTestaFattura(const QString &codiceFattura);

} // namespace modDocumenti
