// Scalar functions of the embedded server (af_...), registered on every client connection.
//
// Both are deterministic so that expression indexes may use them: the search indexes the
// folded product texts once instead of folding every row at every search.

#include "server/procedures_session.h"
#include "server/server_parts.h"
#include "server/text_fold.h"

#include <QChar>
#include <sqlite3.h>

namespace kvserver {

namespace {

// Decodes one UTF-8 sequence at s[i]. A malformed byte sets ok to false and is then copied
// as it is: legacy rows must not vanish from comparisons.
char32_t decode(std::string_view s, size_t& i, bool& ok) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    ok = true;
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    // The lead byte decides the length: 110xxxxx takes one continuation byte and keeps its low
    // five bits, 1110xxxx takes two, and 11110xxx takes three. For example, 0xC3 0xA7 gives cp =
    // 0x03, then (0x03 << 6) | 0x27 = 0xE7.
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        // A stray continuation byte or an invalid lead byte moves i on by exactly one, so fold
        // copies that byte alone and tries again at the next byte.
        ok = false;
        ++i;
        return b0;
    }
    // The sequence occupies s[i]..s[i+extra], so it must end before s.size(). A truncated tail
    // falls back to copying the lead byte.
    if (i + size_t(extra) >= s.size()) {
        ok = false;
        ++i;
        return b0;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        // Every continuation byte must look like 10xxxxxx. On a mismatch only the lead byte is
        // consumed, and the following bytes are decoded again on their own.
        if ((b & 0xC0) != 0x80) {
            ok = false;
            ++i;
            return b0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += extra + 1;
    return cp;
}

// Writes each code point in the shortest of the four UTF-8 forms, chosen by its range.
void encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// ASCII small letters become capitals by subtracting 32, and other ASCII passes unchanged. The
// listed letters, capital or small, map to one plain ASCII capital, so "ŞİŞE", "şişe" and "SISE"
// fold alike.
char32_t foldLetter(char32_t c) {
    if (c >= 'a' && c <= 'z')
        return c - ('a' - 'A');
    if (c < 0x80)
        return c;
    switch (c) {
    case U'İ':
    case U'ı':
    case U'Ý':
    case U'ý':
    case U'Î':
    case U'î':
        return U'I';
    case U'Ş':
    case U'ş':
    case U'Þ':
    case U'þ':
        return U'S';
    case U'Ğ':
    case U'ğ':
    case U'Ð':
    case U'ð':
        return U'G';
    case U'Ç':
    case U'ç':
        return U'C';
    case U'Ö':
    case U'ö':
        return U'O';
    case U'Ü':
    case U'ü':
    case U'Û':
    case U'û':
        return U'U';
    case U'Â':
    case U'â':
        return U'A';
    default:
        // QChar::toUpper returns the code point unchanged when it has no upper-case form.
        return QChar::toUpper(c);
    }
}

// Tested on the folded code point; all four separators are ASCII, so folding leaves them as they
// are.
bool isCodeSeparator(char32_t c) {
    return c == ' ' || c == '-' || c == '.' || c == '/';
}

// With dropSeparators, "ab-1.c" folds to "AB1C"; without it, the result is "AB-1.C".
std::string fold(std::string_view s, bool dropSeparators) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        bool ok = true;
        const size_t start = i;
        const char32_t cp = decode(s, i, ok);
        if (!ok) {
            // Every failing branch of decode advanced i by one, so s[start] is exactly the byte
            // that was skipped.
            out += s[start];
            continue;
        }
        const char32_t f = foldLetter(cp);
        if (dropSeparators && isCodeSeparator(f))
            continue;
        encode(f, out);
    }
    return out;
}

// af_EngChange(text [, ignored]): the clients call it with a second, empty argument.
void sqlEngChange(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    (void)argc;
    // NULL in gives NULL out, not empty text, so NULL comparisons keep SQLite's usual meaning.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    // The length is taken from sqlite3_value_bytes after sqlite3_value_text, so it counts the
    // UTF-8 form; embedded zero bytes are not cut off.
    const std::string r = fold(std::string_view(text, size_t(sqlite3_value_bytes(argv[0]))), false);
    // SQLITE_TRANSIENT makes SQLite copy the text before r goes out of scope.
    sqlite3_result_text(ctx, r.data(), int(r.size()), SQLITE_TRANSIENT);
}

// Same as sqlEngChange, but separators are dropped, so "ab 12-3" and "AB12.3" both give "AB123".
void sqlKodSade(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const std::string r = fold(std::string_view(text, size_t(sqlite3_value_bytes(argv[0]))), true);
    sqlite3_result_text(ctx, r.data(), int(r.size()), SQLITE_TRANSIENT);
}

void registerFunction(sqlite3* db, const char* name, int args,
                      void (*fn)(sqlite3_context*, int, sqlite3_value**)) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    // The one-argument ServerError leaves sqliteCode() at 0 even though SQLite refused.
    if (sqlite3_create_function_v2(db, name, args, flags, nullptr, fn, nullptr, nullptr, nullptr) !=
        SQLITE_OK)
        throw ServerError(sqlite3_errmsg(db));
}

} // namespace

// These run the same fold as the SQL functions, so text folded in C++ matches values stored in
// expression indexes.
std::string foldTurkish(std::string_view utf8) {
    return fold(utf8, false);
}
std::string foldCode(std::string_view utf8) {
    return fold(utf8, true);
}

void registerFinanceFunctions(sqlite3* db); // procedures_finance.cpp: af_EBelge

void registerScalarFunctions(sqlite3* db) {
    registerFunction(db, "af_EngChange", 1, sqlEngChange);
    // SQLite looks functions up by name and argument count, so the two-argument form the clients
    // use needs its own registration.
    registerFunction(db, "af_EngChange", 2, sqlEngChange);
    registerFunction(db, "af_KodSade", 1, sqlKodSade);
    registerCustomerSessionFunctions(db); // af_YaslandirmaToplami
    registerFinanceFunctions(db);         // af_EBelge
}

} // namespace kvserver
