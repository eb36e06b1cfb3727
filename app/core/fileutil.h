#pragma once

#include <QString>

#include <functional>

// Folder and file helpers. Paths use '/'; a folder "ends in a bar" when its last character is '/'.
namespace core {

// Makes sure the folder exists, creating it one level at a time from the left. A text shorter
// than 3 characters is refused with "Inserire un Percorso completo e valido!". `percorso` loses
// one trailing '/'. A level that cannot be created is reported in a box of its own.
void AssicuraPercorso(QString &percorso);

// `percorso` without one trailing '/', or unchanged.
QString TogliBarraFinale(const QString &percorso);
// `percorso` with a trailing '/' when it has none ("" gives "/").
QString AggiungiBarraFinale(const QString &percorso);

// Copies cartellaOrigine + nomeFile (a name, or a pattern with '*' and '?') into
// cartellaDestinazione; both folders are created when missing and end in '/' afterwards. A
// pattern without overwrite asks first and, on Yes, turns `sovrascrivi` on. An existing target
// without overwrite gives "Già esistente!", no matching source "File inesistente"; every failure
// is shown once. A replaced file is swapped in only when its new copy is complete. True when
// every matching file was copied.
bool CopiaFile(QString &cartellaOrigine, QString &cartellaDestinazione, const QString &nomeFile,
               bool &sovrascrivi);

// True when the file exists; a failure of the test is shown and gives false.
bool EsisteFileFS(const QString &percorso);

// Wrappers of what the desktop offers.

// The JPEG picture chosen in the open-file dialog ("Apertura Immagini Jpeg"); .jpg and .jpeg
// in any letter case. Empty when the user cancels or picks another kind of file.
QString ScegliFileJpeg();

// True when the machine reports a network route to the outside world.
bool InternetConnesso();

// Replaces the internet test (tests); an empty one puts back the real one. Returns the previous.
using InternetTest = std::function<bool()>;
InternetTest setInternetTest(InternetTest test);

// Hands a file, folder or web/mail address to the desktop to be opened; the outcome is not
// examined.
void ApriDocumento(const QString &destinazione);

} // namespace core
