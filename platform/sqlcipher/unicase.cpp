/*
 * Compares and matches UTF-8 text ignoring letter case, and installs that behaviour on an SQLite
 * connection. nextCodePoint decodes one code point at a time and fold maps it to one case-folded
 * code point: ASCII by a range test, the rest through QChar. compareIgnoringCase and likeMatch
 * walk both texts with these two helpers. collateUnicase and likeFunction adapt them to SQLite's
 * callbacks, and changeCase supplies upper() and lower(). registerUnicase must run on each
 * connection.
 */
#include "platform/sqlcipher/unicase.h"

#include <QChar>
#include <QString>

#include <sqlcipher/sqlite3.h>

#include <cstring>

namespace sqlcipher {

namespace {

// Decodes one code point and advances p; a malformed byte counts as U+FFFD so that
// no input can stop a comparison or a match half-way.
inline char32_t nextCodePoint(const unsigned char *&p, const unsigned char *end)
{
    // The caller must ensure p < end. One byte is always consumed, so every call advances.
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int extra;
    char32_t cp;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        // A stray continuation byte or an invalid lead byte yields U+FFFD, with only that byte
        // consumed.
        return 0xFFFD;
    }
    // A truncated or broken sequence leaves p just past the lead byte. Its remaining bytes then
    // decode as U+FFFD, one per later call.
    if (end - p < extra)
        return 0xFFFD;
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0xFFFD;
    }
    for (int i = 0; i < extra; ++i)
        cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

inline char32_t fold(char32_t c)
{
    // ASCII folds by adding 32 to 'A'..'Z', without a call into Qt.
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    // One code point always maps to one, so folding never changes how many code points a text has.
    return QChar::toCaseFolded(c);
}

inline const unsigned char *bytes(const char *s)
{
    return reinterpret_cast<const unsigned char *>(s);
}

int collateUnicase(void *, int aSize, const void *a, int bSize, const void *b)
{
    return compareIgnoringCase(static_cast<const char *>(a), std::size_t(aSize),
                               static_cast<const char *>(b), std::size_t(bSize));
}

// upper() and lower(): ASCII text is mapped in place; anything else goes through
// QString, whose mapping knows every script.
template<bool Upper> void changeCase(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // sqlite3_value_text is called before sqlite3_value_bytes, so the byte count is that of the
    // UTF-8 text, after any conversion from a number.
    const unsigned char *text = sqlite3_value_text(argv[0]);
    if (!text)
        return; // NULL in, NULL out
    const int size = sqlite3_value_bytes(argv[0]);
    bool ascii = true;
    for (int i = 0; i < size && ascii; ++i)
        ascii = text[i] < 0x80;
    if (ascii) {
        // One byte more holds the terminator. SQLite takes ownership of out and frees it with
        // sqlite3_free.
        char *out = static_cast<char *>(sqlite3_malloc(size + 1));
        if (!out) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
        for (int i = 0; i < size; ++i) {
            const char c = char(text[i]);
            if (Upper)
                out[i] = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
            else
                out[i] = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
        }
        out[size] = '\0';
        sqlite3_result_text(ctx, out, size, sqlite3_free);
        return;
    }
    // Non-ASCII text goes through QString, so the result's byte length may differ from the
    // input's.
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(text), size);
    const QByteArray mapped = (Upper ? s.toUpper() : s.toLower()).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since mapped is destroyed when this function
    // returns.
    sqlite3_result_text(ctx, mapped.constData(), int(mapped.size()), SQLITE_TRANSIENT);
}

void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // like(pattern, text [, escape]), as SQLite calls it for "text LIKE pattern ESCAPE e".
    const unsigned char *pattern = sqlite3_value_text(argv[0]);
    const int patternSize = sqlite3_value_bytes(argv[0]);
    const unsigned char *text = sqlite3_value_text(argv[1]);
    const int textSize = sqlite3_value_bytes(argv[1]);
    char32_t escape = 0;
    if (argc == 3) {
        const unsigned char *e = sqlite3_value_text(argv[2]);
        // A NULL escape leaves no result set, which SQL reads as NULL.
        if (!e)
            return;
        const unsigned char *end = e + sqlite3_value_bytes(argv[2]);
        const unsigned char *p = e;
        if (p < end)
            escape = nextCodePoint(p, end);
        // e == end means an empty escape; p != end means more than one code point was given.
        if (e == end || p != end) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    // The escape is checked first, so a bad escape is an error even when pattern or text is NULL.
    if (!pattern || !text)
        return;
    // Passing -1 reads the connection's current limit without changing it. The limit is compared
    // with the pattern's byte length.
    const int limit = sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
    if (patternSize > limit) {
        sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    sqlite3_result_int(ctx,
                       likeMatch(reinterpret_cast<const char *>(pattern), std::size_t(patternSize),
                                 reinterpret_cast<const char *>(text), std::size_t(textSize), escape));
}

} // namespace

int compareIgnoringCase(const char *a, std::size_t aSize, const char *b, std::size_t bSize)
{
    const unsigned char *pa = bytes(a), *ea = pa + aSize;
    const unsigned char *pb = bytes(b), *eb = pb + bSize;
    while (pa < ea && pb < eb) {
        char32_t ca, cb;
        // When both bytes are ASCII they are compared raw, and folding runs only if they differ.
        if (*pa < 0x80 && *pb < 0x80) {
            ca = *pa++;
            cb = *pb++;
            if (ca == cb)
                continue;
        } else {
            // An ASCII byte decodes to itself, so a mixed pair still lines up.
            ca = nextCodePoint(pa, ea);
            cb = nextCodePoint(pb, eb);
        }
        ca = fold(ca);
        cb = fold(cb);
        // The order follows folded code point numbers, so 'é' (0xE9) sorts after 'z' (0x7A).
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // When one text is a prefix of the other, the longer one is greater.
    if (pa < ea)
        return 1;
    if (pb < eb)
        return -1;
    return 0;
}

bool likeMatch(const char *pattern, std::size_t patternSize, const char *text, std::size_t textSize,
               char32_t escape)
{
    const unsigned char *p = bytes(pattern), *pe = p + patternSize;
    const unsigned char *s = bytes(text), *se = s + textSize;
    // Greedy match with one back-tracking point: the pattern after the last '%'
    // and the text position it was tried from.
    const unsigned char *starP = nullptr, *starS = nullptr;
    while (s < se) {
        if (p < pe) {
            const unsigned char *next = p;
            char32_t pc = nextCodePoint(next, pe);
            bool literal = false;
            // The escaped code point is taken literally, so a '%' or '_' after the escape matches
            // only itself.
            if (escape && pc == escape) {
                if (next == pe)
                    return false; // a pattern ending in the escape character matches nothing
                pc = nextCodePoint(next, pe);
                literal = true;
            }
            if (!literal && pc == '%') {
                // A run of '%' acts as one. If the pattern ends there, any rest of the text
                // matches.
                while (next < pe && *next == '%')
                    ++next;
                if (next == pe)
                    return true;
                // A later '%' replaces this back-tracking point.
                starP = next;
                starS = s;
                p = next;
                continue;
            }
            const unsigned char *afterS = s;
            const char32_t sc = nextCodePoint(afterS, se);
            // '_' consumes exactly one code point, whatever its byte length.
            if ((!literal && pc == '_') || fold(pc) == fold(sc)) {
                p = next;
                s = afterS;
                continue;
            }
        }
        if (!starP)
            return false;
        // The last '%' takes one more code point and the rest of the pattern is retried. Example:
        // 'a%c' on 'abcb' fails at 'b', then retries from 'c' (matched, but 'b' is left over),
        // from 'b', and from the end. There the leftover 'c' fails the final check.
        nextCodePoint(starS, se);
        s = starS;
        p = starP;
    }
    // Text used up: what is left of the pattern must be only '%'.
    while (p < pe) {
        // When '%' is the escape, a leftover '%' is never a wildcard.
        if (*p != '%' || (escape == '%'))
            return false;
        ++p;
    }
    return true;
}

int registerUnicase(sqlite3 *db)
{
    // SQLITE_DETERMINISTIC declares that each function's result depends only on its arguments.
    const int textFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // Each registration runs only if the one before succeeded, and the first failing code is
    // returned.
    int rc = sqlite3_create_collation_v2(db, "UNICASE", SQLITE_UTF8, nullptr, collateUnicase, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "upper", 1, textFlags, nullptr, changeCase<true>, nullptr,
                                        nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "lower", 1, textFlags, nullptr, changeCase<false>, nullptr,
                                        nullptr, nullptr);
    // like is registered with two and three arguments, covering LIKE with and without ESCAPE.
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "like", 2, textFlags, nullptr, likeFunction, nullptr, nullptr,
                                        nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "like", 3, textFlags, nullptr, likeFunction, nullptr, nullptr,
                                        nullptr);
    return rc;
}

} // namespace sqlcipher
