#pragma once

#include <QSqlDatabase>
#include <QSqlError>

// The report data environment's connection dteCnn: a second connection to the program's
// database that only reads. Reports read through it, never through the working connection, so
// they see only committed rows and take part in no transaction.
namespace reports {

inline constexpr char NomeConnessione[] = "dteCnn";

// Makes sure dteCnn is open, opening it when it is not: the working connection's database, on
// the file engine opened read-only with the same key, on the server in a read-only session. An
// open connection is left as it is. The failure, without any secret, when it cannot be opened.
QSqlError ApriConnessioneReport();

// True while dteCnn is open.
bool ConnessioneAperta();

// The open connection (invalid before ApriConnessioneReport).
QSqlDatabase dteCnn();

// Releases the environment: dteCnn closes, and the next report opens it again.
void Rilascia();

} // namespace reports
