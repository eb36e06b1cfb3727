#pragma once

#include "app/core/esito.h"
#include "app/core/gestioneerrori.h"

#include <QString>

struct SqlFragment;

namespace core {

// A row the user acts on was deleted (or replaced) on another workstation meanwhile. That is an
// ordinary situation of several workstations, no fault: one box tells it in the window's own
// sentence ("La fattura è stata eliminata su un'altra postazione."), with no number, no advice to
// restart and no call for help. A failure already shown, for the caller to return; the window
// then shows what is stored now.
Errore AvvisaEliminataAltrove(const QString &frase);

// Runs one delete (or update) by key on the program's connection, all or nothing: in a
// transaction of its own, or in a savepoint of the one another window holds, whose work stays as
// its owner leaves it. The number of rows it touched: none means the row had already been deleted
// on another workstation. A failure carries its cause; a refusal to begin that had its own box
// is already shown.
Esito<int> EseguiPerChiave(const SqlFragment &sql);

} // namespace core
