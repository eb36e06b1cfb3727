#pragma once

#include "app/core/esito.h"
#include "app/core/gestioneerrori.h"
#include "app/core/modintegrita.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

struct SqlFragment;

namespace core {

// A row the user acts on was deleted (or replaced) on another workstation meanwhile. That is an
// ordinary situation of several workstations, no fault: one box tells it in the window's own
// sentence ("La fattura è stata eliminata su un'altra postazione."), with no number, no advice to
// restart and no call for help. A failure already shown, for the caller to return; the window
// then shows what is stored now.
Errore AvvisaEliminataAltrove(const QString &frase);

// Runs deletes (or updates) by key on the program's connection, all or nothing: in a
// transaction of their own, or in a savepoint of the one another window holds, whose work stays
// as its owner leaves it. The number of rows each statement touched, in order. When the statement
// `principale` (the one of the row the user acts on) touched none, that row had already been
// deleted on another workstation: nothing is kept, and its count says so. A row that another
// workstation holds refuses them at once, with nothing kept (the lock refusal). A failure carries
// its cause; a refusal to begin that had its own box is already shown.
Esito<QList<int>> EseguiContando(const QList<SqlFragment> &statements, qsizetype principale = 0);

// The row a deletion removes (its table, key column and key) and the rows that may name it.
struct RigaDaEliminare
{
    QString tabella;
    QString colonna;
    QString chiave;
    Riferimento riferimento;
};

// EseguiContando for a deletion that a reference check allowed before its question: the check
// is made again inside the deletion's unit, before any statement runs, with the row to delete
// claimed against every save that would store its code (PrendiCodice). A row gone meanwhile runs
// nothing: every count is 0. A row that names it now writes nothing either: the unit is undone,
// then the check's own box is shown, and the failure is one already shown.
Esito<QList<int>> EliminaSeNonUsata(const RigaDaEliminare &riga, const QList<SqlFragment> &statements,
                                    qsizetype principale = 0);
// The same for the row alone, deleted by its key.
Esito<QList<int>> EliminaSeNonUsata(const RigaDaEliminare &riga);

// Whether `tabella` still stores the row whose key `colonne` hold `chiave` (in order): the
// question a window asks when a write by key found nothing, to tell a row deleted on another
// workstation from a failure. A reading that fails carries its cause, for the caller's box.
Esito<bool> RigaPresente(const QString &tabella, const QStringList &colonne, const QVariantList &chiave);

} // namespace core
