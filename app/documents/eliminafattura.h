#pragma once

#include "app/core/gestioneerrori.h"

#include <QString>

// Deleting a sales invoice and the checks on its paid deadlines. None of these begins or ends a
// transaction: they run inside the caller's, which rolls back when one gives false.
namespace modDocumenti {

// True when no payment is recorded against the invoice's deadlines; otherwise the warning and
// false. A failed read gives false with the cause in `errore`.
bool ControllaPagamentiFattura(const QString &codiceFattura, Errore *errore = nullptr);

// True when no deadline of the invoice is paid or allowed; otherwise the warning with their count.
bool ContaScadenzePagateFattura(const QString &codiceFattura, Errore *errore = nullptr);

// Deletes every line of the invoice and the movement of each catalogue-article line (giving its
// quantity back and re-chaining the article).
bool EliminaRigheFattura(const QString &codiceFattura, Errore *errore = nullptr);

// Deletes the invoice's deadlines (none is no failure); a failure shows its box.
bool EliminaScadenzeFattura(const QString &codiceFattura, Errore *errore = nullptr);

// Deletes the invoice head; a missing head shows "Testa fattura non trovata".
bool EliminaTestaFattura(const QString &codiceFattura, Errore *errore = nullptr);

// Inside the deletion's unit of work, before anything is deleted: takes the invoice's head
// (BloccaTestaFattura) and its deadlines, so that no line and no payment can join them on another
// workstation meanwhile, then checks again that no payment is recorded against the deadlines (a
// payment posted since the check before the unit refuses now, with the warning). On the server a
// head or deadline another workstation holds refuses at once, with the cause in `errore`.
bool BloccaFatturaDaEliminare(const QString &codiceFattura, Errore *errore = nullptr);

// The whole deletion: the invoice taken (BloccaFatturaDaEliminare), then lines with their
// movements, deadlines and head, inside a savepoint of the caller's open transaction so that a
// failure leaves nothing half done even before the caller rolls back. False when it was refused or
// a step failed: with the cause in `errore` when no box has told it yet (a failure of the engine
// while taking the invoice or deleting the lines); no transaction open is a failure too.
bool EliminaFatturaDati(const QString &codiceFattura, Errore *errore = nullptr);

} // namespace modDocumenti
