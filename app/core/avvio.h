#pragma once

#include <QString>

class frmMain;

// The program's start-up, from the single-instance check to the shown main window.
namespace core {

// Exit codes when the program ends without a main window.
constexpr int UscitaNormale = 0;      // an update has taken over
constexpr int UscitaGiaAperta = 2;    // another instance is running
constexpr int UscitaSenzaDatabase = 3; // no database, or it could not be opened
constexpr int UscitaSenzaBlocco = 4;   // the program folder cannot hold the instance's lock

// Runs the start-up. Returns the shown main window, or nullptr when the program must end,
// with the exit code in `codiceUscita`.
frmMain *avvia(int *codiceUscita = nullptr);

// The start-up followed by the event loop; the program's exit code.
int esegui();

// Installs Qt's Italian translation, so that Qt's own dialogs and standard buttons read in
// Italian. Done once, at the start of avvia().
void caricaTraduzioneQt();

// The lock file that keeps a second instance out.
QString percorsoBlocco();
// Lets go of this instance's lock (done when the main window closes).
void rilasciaIstanza();

// The export folder of the self-filling list: the program folder + "esporta/". Written at
// every start into "PercorsoEsporta" under SOFTWARE\Marnok\Controls\qvListBox and handed to
// every list of the program.
QString PercorsoEsporta();

// The executable's file name without extension (the key of "AutoUpdate").
QString NomeEseguibile();

// Fills the path variables and opens the database; "DataBase non trovato" when the file is
// missing.
void InizializzaPercorsi();

// The start-up update check; true when an update has taken over and the program must close.
bool VerificaAggiornamentoAvvio();

} // namespace core
