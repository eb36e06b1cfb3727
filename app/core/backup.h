#pragma once

#include "app/core/gestioneerrori.h"

#include <QString>

#include <optional>

// The copy of the database that the main window's "BackUp" command saves into a folder the
// user chooses.
namespace core {

// The command: refuses while the program's transaction is open, asks for the folder, refuses a
// copy's name that is not a regular file (a folder, a device, a pipe, a link to one), asks before
// replacing an older copy there and reports the outcome. Not offered on the server engine.
void BackUpDatabase();

// A copy that could not be made: its cause, and whether the target's folder or disk refused it
// (a missing or refused folder, a full disk), which the user can put right alone.
struct ErroreCopia
{
    Errore errore;
    bool delFile = false;
};

// Writes a consistent copy of the encrypted database `origine` (password `password`) into
// `destinazione` (a link: the file it leads to), encrypted with the same password. The copy
// holds exactly the committed data: it is exported over a connection of its own, never copied
// from the open file. It is written beside the target and renamed over it, so a failure leaves
// any older copy as it was. The cause of a failure, or nothing on success.
std::optional<ErroreCopia> EsportaDatabase(const QString &origine, const QString &password,
                                           const QString &destinazione);

} // namespace core
