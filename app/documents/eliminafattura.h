#pragma once

#include "app/core/esito.h"

#include <QString>

// Deleting a sales invoice and the checks on its paid deadlines. None of these begins or ends a
// transaction: they run inside the caller's, which rolls back when one fails.
namespace documents {

// Success when no payment is recorded against the invoice's deadlines; otherwise the warning (a
// failure already shown). A failed read gives its cause.
Esito<> ControllaPagamentiFattura(const QString &codiceFattura);

// Success when no deadline of the invoice is paid or allowed; otherwise the warning with their
// count (a failure already shown).
Esito<> ContaScadenzePagateFattura(const QString &codiceFattura);

// Deletes every line of the invoice and the movement of each catalogue-article line (giving its
// quantity back and re-chaining the article).
Esito<> EliminaRigheFattura(const QString &codiceFattura);

// Deletes the invoice's deadlines (none is no failure), unless one of those it claims is paid or
// allowed: then none, with ContaScadenzePagateFattura's warning. A failure shows its box.
Esito<> EliminaScadenzeFattura(const QString &codiceFattura);

// Deletes the invoice head; a missing head shows "Testa fattura non trovata".
Esito<> EliminaTestaFattura(const QString &codiceFattura);

// Inside the deletion's unit of work, before anything is deleted: takes the invoice's head
// (BloccaTestaFattura) and its deadlines, so that no line and no payment can join them on another
// workstation meanwhile, then checks again that no payment is recorded against the deadlines (a
// payment posted since the check before the unit refuses now, with the warning). On the server a
// head or deadline another workstation holds refuses at once, with its cause. True once taken;
// false, with nothing shown, when the head is gone (deleted on another workstation).
Esito<bool> BloccaFatturaDaEliminare(const QString &codiceFattura);

// The whole deletion: the invoice taken (BloccaFatturaDaEliminare), then lines with their
// movements, deadlines and head, inside a savepoint of the caller's open transaction so that a
// failure leaves nothing half done even before the caller rolls back. True once deleted; false,
// with nothing done or shown, when the invoice had been deleted on another workstation: the caller
// undoes its unit, then tells it (AvvisaFatturaEliminata). A failure when it was refused or a step
// failed: with its cause when no box has told it yet (a failure of the engine while taking the
// invoice or deleting the lines); no transaction open is a failure too.
Esito<bool> EliminaFatturaDati(const QString &codiceFattura);

} // namespace documents
