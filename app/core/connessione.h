#pragma once

#include <QString>

// The one database connection of the program (core's cnnDatabase).
namespace core {

// The name the connection is registered under with Qt SQL.
inline constexpr char NomeConnessione[] = "cnnDatabase";

// The settings key that holds the database password and, for the server engine, the
// connection text.
inline constexpr char ChiaveProgramma[] = "SOFTWARE\\Marnok\\Vendaro";

// The password of the database file: the machine setting "PasswordDatabase", or the one the
// file has always had ("WODX") when the setting is missing. Never shown or logged.
QString PasswordDatabase();

// True when the machine setting "ConnessioneServer" holds a connection text: the program then
// works on the server engine and needs no database file.
bool UsaServer();

// Opens vars().cnnDatabase: the encrypted file strPercorsoDatabase with the password of the
// setting "PasswordDatabase" (default "WODX"), or the server of "ConnessioneServer". Does
// nothing when the file engine is used and the file is missing. A database without the
// schema's version table is refused before anything is written to it; one of an earlier version
// is brought up to the program's schema (db::registry()). A failure is shown in the
// error box with its number and text, after a sentence that says what to do when the cause is
// known (password, a user or database or workstation the server does not admit, options of the
// connection the client library refuses, server not reachable, not the program's database,
// server database not prepared); the result is then false.
bool ApriConnessione();

// True when the server's session of the program's connection has ended (see
// db::connectionLost). Only the program's main thread asks it; elsewhere it is false.
bool ConnessionePersa();

// Closes and releases the connection (and the data-access object over it), after the reports'
// own connection.
void ChiudiDatabase();

} // namespace core
