#pragma once
// The ciphers of the enciphered settings. Cipher text is Base64 of a sequence of ECB blocks
// under a 128-bit key, the MD5 digest of the pass phrase's Windows-1254 bytes. The last block
// carries the remaining plaintext bytes, zero bytes, and in its final byte their count; every
// earlier block is plaintext in full.
//
//   SifreCoz / SifreSifrele: two-key Triple-DES (EDE), 8-byte blocks.
//   AesCoz / AesSifrele:     AES-128, 16-byte blocks.
//
// Deciphering raises CipherError: "Invalid Base64 Character", "Invalid file format".

#include <QByteArray>
#include <QString>
#include <stdexcept>

class CipherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString message() const { return QString::fromUtf8(what()); }
};

QString SifreCoz(const QString& cipherText, const QString& passPhrase);
QString AesCoz(const QString& cipherText, const QString& passPhrase);
QString SifreSifrele(const QString& plainText, const QString& passPhrase);
QString AesSifrele(const QString& plainText, const QString& passPhrase);

// The 16-byte key set up from a pass phrase.
QByteArray cipherKey(const QString& passPhrase);

// Base64 as the ciphers read it: the standard alphabet, "=" ends the text, any other character
// outside the alphabet raises "Invalid Base64 Character".
QByteArray decodeCipherBase64(const QString& text);

// The run-time pass phrase of the enciphered settings: the Base64-decoded program key mixed with
// a fixed 16-byte constant and a fixed date ("yyyyMMdd") into 8 bytes, as 16 upper-case
// hexadecimal digits.
QString derivePassPhrase(const QString& programKey, const QByteArray& mixConstant, const QString& mixDate);
