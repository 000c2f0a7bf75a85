/*
 * Implements the settings ciphers over OpenSSL in ECB mode with library padding turned off, adding
 * its own count byte to the final block. encipher converts text to Windows-1254 bytes, frames it
 * and returns Base64. decipher decodes the Base64, drops any trailing partial block, runs the
 * blocks and trims the result by the count byte. The key is the MD5 of the pass phrase, and
 * derivePassPhrase folds that phrase from an MD5 of the program key, the constant and the date.
 */
#include "util/ciphers.h"

#include "util/utilities.h"

#include <QCryptographicHash>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>

namespace {

enum class Algorithm { TripleDes, Aes128 };

int blockSize(Algorithm algorithm) {
    return algorithm == Algorithm::TripleDes ? 8 : 16;
}

const EVP_CIPHER* evpCipher(Algorithm algorithm) {
    return algorithm == Algorithm::TripleDes ? EVP_des_ede_ecb() : EVP_aes_128_ecb();
}

// Whole blocks through ECB without padding; the framing is ours.
QByteArray runBlocks(Algorithm algorithm, const QByteArray& key, const QByteArray& blocks, bool encrypt) {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    if (!ctx)
        throw CipherError("Cipher unavailable");
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    if (EVP_CipherInit_ex(ctx.get(), evpCipher(algorithm), nullptr, keyBytes, nullptr, encrypt ? 1 : 0) !=
        1) {
        // Some OpenSSL configurations keep Triple-DES in the legacy provider only.
        static const bool legacyLoaded = OSSL_PROVIDER_load(nullptr, "legacy") != nullptr &&
                                         OSSL_PROVIDER_load(nullptr, "default") != nullptr;
        // legacyLoaded is computed once, on the first failed initialisation. The default provider
        // is loaded too, because explicitly loading any provider stops OpenSSL from loading the
        // default one implicitly, and AES needs it.
        if (!legacyLoaded || EVP_CipherInit_ex(ctx.get(), evpCipher(algorithm), nullptr, keyBytes, nullptr,
                                               encrypt ? 1 : 0) != 1)
            throw CipherError("Cipher unavailable");
    }
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    // One spare block covers what EVP_CipherUpdate may write beyond its input. With padding off,
    // the output is truncated back to the input size.
    QByteArray out(blocks.size() + blockSize(algorithm), Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), outBytes, &written,
                         reinterpret_cast<const unsigned char*>(blocks.constData()),
                         int(blocks.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), outBytes + written, &finalWritten) != 1)
        throw CipherError("Cipher failure");
    out.truncate(written + finalWritten);
    return out;
}

QString decipher(Algorithm algorithm, const QString& cipherText, const QString& passPhrase) {
    const int size = blockSize(algorithm);
    QByteArray data = decodeCipherBase64(cipherText);
    if (data.size() < size)
        throw CipherError("Invalid file format");
    data.truncate(data.size() - data.size() % size); // bytes after the last whole block
    const QByteArray plain = runBlocks(algorithm, cipherKey(passPhrase), data, false);
    // The final byte counts the real bytes in the last block. With 8-byte blocks, a 16-byte
    // plaintext ending in 0 keeps 8 bytes, and an 8-byte one ending in 5 keeps 5.
    const int lastCount = static_cast<unsigned char>(plain.back());
    if (lastCount >= size) // a count no block can hold: not our cipher text or the wrong key
        throw CipherError("Invalid file format");
    return fromWindows1254(plain.left(plain.size() - size + lastCount));
}

QString encipher(Algorithm algorithm, const QString& plainText, const QString& passPhrase) {
    const int size = blockSize(algorithm);
    QByteArray data = toWindows1254(plainText);
    const int remainder = int(data.size() % size);
    // A 5-byte text gets 2 zeros and then the byte 5. An 8-byte text gets a whole extra block of 7
    // zeros and then 0, so a count byte is always present.
    data.append(QByteArray(size - remainder - 1, '\0'));
    data.append(char(remainder));
    return QString::fromLatin1(runBlocks(algorithm, cipherKey(passPhrase), data, true).toBase64());
}

} // namespace

QByteArray cipherKey(const QString& passPhrase) {
    return QCryptographicHash::hash(toWindows1254(passPhrase), QCryptographicHash::Md5);
}

QByteArray decodeCipherBase64(const QString& text) {
    QByteArray out;
    out.reserve(text.size() * 3 / 4);
    quint32 bits = 0;
    int bitCount = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('='))
            break;
        const int value = base64Value(c.unicode());
        if (value < 0)
            throw CipherError("Invalid Base64 Character");
        // Only the low bits matter, since fewer than 8 bits stay pending after each byte is
        // emitted, and any bits left at the end are dropped. For example, QQ== gives 010000
        // 010000, which emits 0x41 and leaves 4 bits unused.
        bits = (bits << 6) | quint32(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out += char((bits >> bitCount) & 0xFF);
        }
    }
    return out;
}

QString SifreCoz(const QString& cipherText, const QString& passPhrase) {
    return decipher(Algorithm::TripleDes, cipherText, passPhrase);
}

QString AesCoz(const QString& cipherText, const QString& passPhrase) {
    return decipher(Algorithm::Aes128, cipherText, passPhrase);
}

QString SifreSifrele(const QString& plainText, const QString& passPhrase) {
    return encipher(Algorithm::TripleDes, plainText, passPhrase);
}

QString AesSifrele(const QString& plainText, const QString& passPhrase) {
    return encipher(Algorithm::Aes128, plainText, passPhrase);
}

QString derivePassPhrase(const QString& programKey, const QByteArray& mixConstant, const QString& mixDate) {
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(Base64Decode(programKey).toLatin1());
    hash.addData(mixConstant);
    hash.addData(mixDate.toLatin1());
    const QByteArray digest = hash.result();
    QByteArray folded(8, '\0');
    for (int i = 0; i < 8; ++i)
        folded[i] = char(digest.at(i) ^ digest.at(i + 8));
    return QString::fromLatin1(folded.toHex().toUpper());
}
