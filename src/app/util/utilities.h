#pragma once
// Small stateless helpers shared by the whole program: the program's ini files, the file
// version, Base64 and MD5, Turkish text helpers and the amount in words of printed documents.
// The ciphers, network probes, machine identification, the registry and the reading of yes/no
// database values live in their own headers, included here so that one include gives every
// shared helper.

#include "common/bit_value.h"
#include "common/windows1254.h"
#include "util/ciphers.h"
#include "util/machine_info.h"
#include "util/native_settings.h"
#include "util/network_probes.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <stdexcept>

// Raised by YaziylaTutar for an amount it cannot write in words.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The ini file of that name in the program's folder (never the current folder). The name
// must be a plain file name; anything with a folder part is refused.
// IniOku: a missing file or key gives the default; a file that cannot be read shows the
// system error "Ini dosyadan okunamadı" (caption "Hata") and gives the default.
QString IniOku(const QString& fileName, const QString& section, const QString& key,
               const QString& defaultValue = {});
// false on any error, without a message.
bool IniYaz(const QString& fileName, const QString& section, const QString& key, const QString& value);
// Full path of a program-folder ini file; empty when the name is not a plain file name.
QString programIniPath(const QString& fileName);
// The folder of the program's own files (ini files, secrets): the executable's folder, or the
// folder a test set with setProgramFolder (empty restores the executable's folder).
QString programFolder();
void setProgramFolder(const QString& folder);

// The file version of an executable as "major.minor.release.build"; empty text when the file
// carries none or cannot be read.
QString GetVersiyon(const QString& fileName);
// This program's own version, in the same form.
QString programVersion();

// Base64 with the program's quirks: six bits from the low byte of each character, no "="
// padding; decoding stops at the first character outside the alphabet.
QString Base64Encode(const QString& text);
// Value of a character of the standard Base64 alphabet; -1 for any other character.
int base64Value(char16_t c);
QString Base64Decode(const QString& text);

// Md5Hex, toWindows1254 and fromWindows1254 are shared with the embedded server.
QString md5HexOfBytes(const QByteArray& bytes);

// A numeric database value as a whole number, the fraction cut off; null, empty or non-numeric
// values give 0.
int asInt(const QVariant& value);

// Keeps only "0"-"9", "A"-"Z", "a"-"z" and "-".
QString SadeceHarfRakam(const QString& text);
void KarakterDegistir(QString& text, QChar oldChar, QChar newChar);
// Turkish letters to the Western characters of the same Windows-1254 code ("İŞ" -> "ÝÞ"),
// for comparisons with the database's legacy-encoded columns.
QString TurkceKarakterCevir(const QString& text);

// Turkish amount in words. mode 0: lira and kuruş, 1: lira only, 2: kuruş only, other: empty.
// Raises ConversionError for a negative amount, or one too large for eighteen lira digits.
QString YaziylaTutar(double amount, int mode);
