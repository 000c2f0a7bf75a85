#pragma once
// The Windows-1254 (Turkish) code page of the distributor's data, and the password digest that
// the client sends, the embedded server stores and the demo generator writes: one definition,
// so a password hashes the same everywhere.

#include <QByteArray>
#include <QString>

// Characters the code page lacks become "?".
QByteArray toWindows1254(const QString& text);
QString fromWindows1254(const QByteArray& bytes);
char16_t windows1254ToUnicode(unsigned char byte);
// Whether every character of the text has a byte of its own in the code page: a password that
// does not would be hashed as if its missing characters were all "?".
bool fitsWindows1254(const QString& text);

// MD5 of the text's Windows-1254 bytes as 32 upper-case hexadecimal digits.
QString Md5Hex(const QString& text);
