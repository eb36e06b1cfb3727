#pragma once

// The two commands of the main window's "Info" menu that reach outside the program.
namespace core {

// "Aggiornamenti": asks the updater whether a newer version exists, whatever "AutoUpdate" holds;
// when one does and no child window is open, lets the updater start and closes the program.
void ComandoAggiornamenti();

// "Guida Online": opens the guide beside the program, or offers to install it when it is missing.
void ComandoGuidaOnline();

// Fills the main window's entries for the options, backup, updates and guide commands that have
// not been given one already.
void RegistraComandiPrincipali();

} // namespace core
