#pragma once

#include "app/core/avviso.h"
#include "app/core/esito.h"

#include <QString>

#include <functional>

// Deleting a sales invoice and the checks on its paid deadlines. None of these begins or ends a
// transaction: they run inside the caller's, which rolls back when one fails. None shows a box:
// its messages come back with its outcome, for the window to show once its unit of work has ended
// (a refusal told by one of them carries Errore::giaMostrato() as its cause).
namespace documents {

// A step of the deletion and its messages.
using PassoFattura = core::ConAvvisi<Esito<>>;

// Success when no payment is recorded against the invoice's deadlines; otherwise a refusal with
// its warning. A failed read gives its cause.
PassoFattura ControllaPagamentiFattura(const QString &codiceFattura);

// Success when no deadline of the invoice is paid or allowed; otherwise a refusal with the
// warning that gives their count.
PassoFattura ContaScadenzePagateFattura(const QString &codiceFattura);

// Deletes every line of the invoice and the movement of each catalogue-article line (giving its
// quantity back and re-chaining the article). An article line without its movement goes all the
// same, with the data error box.
PassoFattura EliminaRigheFattura(const QString &codiceFattura);

// Deletes the invoice's deadlines (none is no failure), unless one of those it claims is paid or
// allowed: then none, with ContaScadenzePagateFattura's warning. A failure comes with its box
// ("Errore nella cancellazione delle scadenze!" and the cause).
PassoFattura EliminaScadenzeFattura(const QString &codiceFattura);

// Deletes the invoice head; a missing head is refused with "Testa fattura non trovata", a failure
// with "Errore nella cancellazione della testa della fattura!" and the cause.
PassoFattura EliminaTestaFattura(const QString &codiceFattura);

// Inside the deletion's unit of work, before anything is deleted: takes the invoice's head
// (BloccaTestaFattura) and its deadlines, so that no line and no payment can join them on another
// workstation meanwhile, then checks again that no payment is recorded against the deadlines (a
// payment posted since the check before the unit refuses now, with the warning). On the server a
// head or deadline another workstation holds refuses at once, with its cause. True once taken;
// false, with nothing to show, when the head is gone (deleted on another workstation).
core::ConAvvisi<Esito<bool>> BloccaFatturaDaEliminare(const QString &codiceFattura);

// The whole deletion: the invoice taken (BloccaFatturaDaEliminare), then lines with their
// movements, deadlines and head, inside a savepoint of the caller's open transaction so that a
// failure leaves nothing half done even before the caller rolls back. True once deleted; false,
// with nothing done or to show, when the invoice had been deleted on another workstation: the
// caller undoes its unit, then tells it (AvvisaFatturaEliminata). A failure when it was refused or
// a step failed: with its cause when no message tells it (a failure of the engine while taking the
// invoice or deleting the lines); no transaction open is a failure too. The messages come back
// after a deletion too (an article line that had no movement).
core::ConAvvisi<Esito<bool>> EliminaFatturaDati(const QString &codiceFattura);

// For tests: when set, runs inside EliminaFatturaDati once the invoice's lines are deleted and
// before its deadlines are, the moment at which another workstation's work may come in.
std::function<void()> &DopoLeRigheEliminate();

} // namespace documents
