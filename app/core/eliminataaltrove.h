#pragma once

#include "app/core/gestioneerrori.h"

#include <QString>

namespace core {

// A row the user acts on was deleted (or replaced) on another workstation meanwhile. That is an
// ordinary situation of several workstations, no fault: one box tells it in the window's own
// sentence ("La fattura è stata eliminata su un'altra postazione."), with no number, no advice to
// restart and no call for help. A failure already shown, for the caller to return; the window
// then shows what is stored now.
Errore AvvisaEliminataAltrove(const QString &frase);

} // namespace core
