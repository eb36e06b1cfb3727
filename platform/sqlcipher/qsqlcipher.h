#pragma once

// The project's own Qt SQL driver over a private, statically linked SQLCipher.
//
// The library (qsqlcipher) is STATIC and carries its own SQLCipher: link it into
// executables only, never into a shared library; shared libraries open connections by
// driver name. Each executable registers the driver once (any number of calls is
// harmless) and opens connections with QSqlDatabase::addDatabase("QSQLCIPHER", name):
// the database name is the file path and the password is the encryption key (an empty
// password is refused).
// Connect options (QSqlDatabase::setConnectOptions, separated by ';'):
//   OPEN_READONLY       open the file read-only
//   BUSY_TIMEOUT=<ms>   how long to wait for a lock held by another process (default 5000)
//   REQUIRE_TABLE=<name> refuse, before writing anything, a file that is missing or lacks
//                       that table (an empty file, a database of something else)
// Every connection has the UNICASE collation and Unicode-aware upper(), lower() and
// LIKE, so that text compares ignoring case, accented letters included.
void registerSqlCipherDriver();
