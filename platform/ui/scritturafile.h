#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// Who named a file: the user, who can choose another, or the program itself (its settings file,
// its export folder), where the user can only put the place right or have it put right.
enum class Scelta { Utente, Programma };

// A file that could not be written.
struct ErroreFile
{
    // The system's error number (errno); 0 for a target the program itself refuses.
    int numero = 0;
    // What the user reads: what went wrong and what to do.
    QString frase;
    // The system's own text, shown below the sentence as detail; empty for a refusal.
    QString sistema;
    // The refusal of a name that is not a regular file.
    bool nonOrdinario = false;

    // The failure of the system's error `numero`, with its sentence and the system's text.
    static ErroreFile diSistema(int numero);
    // The sentence, then the system's text as detail.
    QString testo() const;
    // The same failure of a file or folder the program names itself, told with what the user
    // can do there.
    ErroreFile delProgramma() const;
};

// The sentence the user reads for a file write that failed with the system's error `numero`.
QString fraseErroreFile(int numero, Scelta scelta = Scelta::Utente);

// What the user chose of a file to write: its name, or only the folder it goes into under a name
// the program gives it. The advice of a refusal is to choose another of the same.
enum class Scelto { Nome, Cartella };

// An existing `percorso` (after its links) that is not a regular file, such as a folder, a
// device or a pipe: writing there would replace or feed it, so it is refused. Nothing when the
// path is free or a regular file.
std::optional<ErroreFile> destinazioneNonSostituibile(const QString &percorso,
                                                      Scelto scelto = Scelto::Nome);

// Refuses a name that destinazioneNonSostituibile() refuses, in a box titled `titolo` that
// names it and says why, without opening it: true when refused.
bool rifiutaNonOrdinario(const QString &percorso, const QString &titolo, Scelto scelto = Scelto::Nome);

// Asks before the existing file `percorso` is replaced, in a box titled `titolo`: its name, then
// `premessa` when there is one, then "Proseguire con la sostituzione?"; "No" is the default.
// True on "Sì".
bool confermaSostituzione(const QString &percorso, const QString &titolo, const QString &premessa = {});

// Whether `percorso` can be written, tried without changing what is there (a link stays as it
// is and is followed to the file it leads to, as the write follows it): for a program that
// writes the file itself (a print to a file) and gives no cause of its own.
std::optional<ErroreFile> provaScrittura(const QString &percorso);

// Why `byte` bytes cannot be written beside `destinazione`, for a writer that gives no cause of
// its own (the database engine, the settings store): room for them is taken in a new file there,
// which is then removed. Nothing when they fit.
std::optional<ErroreFile> provaSpazio(const QString &destinazione, qint64 byte);

// The path a write of `percorso` lands on: the end of its chain of links, as far as it goes.
QString destinazioneFinale(const QString &percorso);

// Makes a new, empty file in `cartella` named `nome` followed by `estensione`; when anything
// holds that name (a link to nowhere too), "_2", "_3" ... come before the extension: a file of
// its own that replaces nothing. Its path in `percorso` (on a failure, the last name tried).
// Nothing on success.
std::optional<ErroreFile> creaFileNuovo(const QString &cartella, const QString &nome,
                                        const QString &estensione, QString *percorso);

// Makes a new, empty file beside `destinazione` with the permissions `modo` (less the user's
// file-creation mask), for a writer that fills it by its name and then renames it over the
// target; its path in `percorso`. Nothing on success.
std::optional<ErroreFile> creaFileAccanto(const QString &destinazione, QString *percorso, int modo = 0666);

// Writes `dati` as the whole of the file `destinazione` itself (a link there is replaced, not
// followed): into a new file beside it, renamed over it once complete, so that a failure leaves
// an older file as it was. The new file gets the permissions `modo`; without one, a replaced
// file keeps its own and a new one gets the usual ones. The system's error number (errno) on a
// failure, 0 on success.
int sostituisciFile(const QString &destinazione, const QByteArray &dati,
                    std::optional<int> modo = std::nullopt);

// Writes `dati` as the whole of `percorso` (a link: of the file it leads to): into a new file
// beside it, renamed over it once complete, so that a failure leaves an older file as it was.
// A replaced file keeps its permissions. A target that destinazioneNonSostituibile() refuses is
// left alone. Nothing on success.
std::optional<ErroreFile> scriviFile(const QString &percorso, const QByteArray &dati);

} // namespace platform
