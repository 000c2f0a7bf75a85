/*
 * Converts between Unicode text and Windows-1254 bytes, and builds the password digest on top of
 * that conversion. Decoding a byte goes through one function. Bytes 0x80..0x9F come from a
 * 32-entry table, the six Turkish letters come from a pair table, and every other byte maps to the
 * code point with the same number. Encoding uses a reverse hash. That hash is built once, on first
 * use, by decoding each byte from 0x80 to 0xFF. ASCII passes straight through in both directions.
 */
#include "common/windows1254.h"

#include <QCryptographicHash>
#include <QHash>
#include <array>

namespace {

// Windows-1254 bytes 0x80..0x9F; zero marks a code the page leaves undefined, which Windows
// passes through as the control character of the same number.
constexpr std::array<char16_t, 32> kCp1254High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0,      0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0,      0x0178};

// Where Windows-1254 differs from Latin-1 in 0xA0..0xFF: the six Turkish letters.
constexpr std::array<std::pair<unsigned char, char16_t>, 6> kCp1254Turkish = {{
    {0xD0, 0x011E}, // Ğ
    {0xDD, 0x0130}, // İ
    {0xDE, 0x015E}, // Ş
    {0xF0, 0x011F}, // ğ
    {0xFD, 0x0131}, // ı
    {0xFE, 0x015F}, // ş
}};

// A zero entry in the high table falls back to the byte itself. Bytes from 0xA0 up that are not in
// the Turkish list keep their Latin-1 value, so 0xE7 gives U+00E7.
char16_t cp1254ToUnicodeImpl(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return kCp1254High[byte - 0x80] ? kCp1254High[byte - 0x80] : char16_t(byte);
    for (const auto& [code, letter] : kCp1254Turkish) {
        if (code == byte)
            return letter;
    }
    return char16_t(byte);
}

const QHash<char16_t, unsigned char>& unicodeToCp1254() {
    // A function-local static, so the reverse table is built once and only when first needed.
    // Bytes below 0x80 are left out because both encoders handle them before they look anything
    // up.
    static const QHash<char16_t, unsigned char> table = [] {
        QHash<char16_t, unsigned char> t;
        for (int b = 0x80; b <= 0xFF; ++b)
            t.insert(cp1254ToUnicodeImpl(static_cast<unsigned char>(b)), static_cast<unsigned char>(b));
        return t;
    }();
    return table;
}

} // namespace

char16_t windows1254ToUnicode(unsigned char byte) {
    return cp1254ToUnicodeImpl(byte);
}

bool fitsWindows1254(const QString& text) {
    const auto& table = unicodeToCp1254();
    for (const QChar c : text) {
        // A Latin-1 character whose byte the code page gives to a Turkish letter is not in the
        // table and fails. For example, U+00D0 fails because 0xD0 decodes to U+011E.
        if (c.unicode() >= 0x80 && !table.contains(c.unicode()))
            return false;
    }
    return true;
}

QByteArray toWindows1254(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    const auto& table = unicodeToCp1254();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            out += char(u);
            continue;
        }
        const auto it = table.constFind(u);
        out += it != table.constEnd() ? char(it.value()) : '?';
    }
    return out;
}

QString fromWindows1254(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes)
        out += QChar(cp1254ToUnicodeImpl(static_cast<unsigned char>(b)));
    return out;
}

// The digest depends on the encoding. "ş" hashes the single byte 0xFE, not its two UTF-8 bytes.
// Qt's toHex gives lower-case digits, and toUpper then makes all 32 upper case.
QString Md5Hex(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(toWindows1254(text), QCryptographicHash::Md5).toHex().toUpper());
}
