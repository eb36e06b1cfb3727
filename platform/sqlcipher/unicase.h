#pragma once

#include <cstddef>

struct sqlite3;

namespace sqlcipher {

// Compares two UTF-8 texts ignoring letter case, accented letters included
// ("città" equals "CITTÀ"). Returns <0, 0 or >0.
int compareIgnoringCase(const char *a, std::size_t aSize, const char *b, std::size_t bSize);

// SQL LIKE with '%' and '_' ignoring letter case as compareIgnoringCase does;
// escape is the escape character's code point, or 0 for none.
bool likeMatch(const char *pattern, std::size_t patternSize, const char *text, std::size_t textSize,
               char32_t escape);

// Installs on one connection the UNICASE collation and the Unicode-aware upper(), lower()
// and like() that replace SQLite's ASCII-only ones. Returns an SQLite result code.
int registerUnicase(sqlite3 *db);

} // namespace sqlcipher
