// The ciphers of the enciphered settings, the pass phrase and the installation's secrets file.
#include "util/build_secrets.h"
#include "util/ciphers.h"
#include "util/native_settings.h"
#include "util/utilities.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <openssl/evp.h>

namespace {

// This one phrase is used by every cipher case, except the check that a different phrase gives a
// different cipher text.
const QString kPassPhrase = QStringLiteral("0123456789ABCDEF");

// These are the two cipher families under test: AES with 16-byte blocks and triple DES with 8-byte
// blocks.
enum class Kind { Aes, Des };

QString decipher(Kind kind, const QString& text, const QString& passPhrase) {
    return kind == Kind::Aes ? AesCoz(text, passPhrase) : SifreCoz(text, passPhrase);
}

QString encipher(Kind kind, const QString& text, const QString& passPhrase) {
    return kind == Kind::Aes ? AesSifrele(text, passPhrase) : SifreSifrele(text, passPhrase);
}

// Block size in bytes, used both to compute expected cipher-text lengths and to build test blocks
// of the right size.
int blockOf(Kind kind) {
    return kind == Kind::Aes ? 16 : 8;
}

// Independent of the code under test: raw blocks enciphered straight through OpenSSL under the
// MD5 digest of the pass phrase.
QByteArray rawEncipher(Kind kind, const QByteArray& blocks, const QString& passPhrase) {
    // The MD5 digest gives a 16-byte key, the size that both AES-128 and two-key triple DES in ECB
    // take. Padding is switched off, so the input must be whole blocks, and the framing bytes a
    // test writes reach the cipher unchanged. The output buffer has one spare block of room.
    const QByteArray key = QCryptographicHash::hash(passPhrase.toLatin1(), QCryptographicHash::Md5);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, kind == Kind::Aes ? EVP_aes_128_ecb() : EVP_des_ede_ecb(), nullptr,
                       reinterpret_cast<const unsigned char*>(key.constData()), nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    QByteArray out(blocks.size() + 16, '\0');
    int n = 0, m = 0;
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                      reinterpret_cast<const unsigned char*>(blocks.constData()), int(blocks.size()));
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    out.truncate(n + m);
    return out;
}

} // namespace

// Registers Kind with the meta-type system so QTest data columns can carry it.
Q_DECLARE_METATYPE(Kind)

class TestCiphers : public QObject {
    Q_OBJECT

private slots:
    void knownCipherTexts_data();
    void knownCipherTexts();
    void roundTrip_data();
    void roundTrip();
    void framingOfTheLastBlock_data();
    void framingOfTheLastBlock();
    void malformedCipherText_data();
    void malformedCipherText();
    void base64OfCipherText_data();
    void base64OfCipherText();

    void passPhraseDependsOnEveryInput_data();
    void passPhraseDependsOnEveryInput();
    void demoSecretsAreStable();
    void secretsFileRoundTrip();
    void clearPosKeyOfAnOlderFile();
    void secretsFileRefusals_data();
    void secretsFileRefusals();
};

void TestCiphers::knownCipherTexts_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("cipherText");
    // "korventa" framed and enciphered under MD5("0123456789ABCDEF") by an independent tool.
    QTest::newRow("aes") << Kind::Aes << "HKuAICvHHnViV0IISzEA7g==";
    QTest::newRow("3des") << Kind::Des << "XmTep6C4e25+SmStAzdl7w==";
}

// Both directions are checked against fixed cipher texts. Deciphering must give the word, and
// enciphering the word must reproduce the exact text, which also shows that enciphering is
// deterministic.
void TestCiphers::knownCipherTexts() {
    QFETCH(Kind, kind);
    QFETCH(QString, cipherText);
    QCOMPARE(decipher(kind, cipherText, kPassPhrase), QStringLiteral("korventa"));
    QCOMPARE(encipher(kind, QStringLiteral("korventa"), kPassPhrase), cipherText);
}

// The lengths sit on both sides of the 8- and 16-byte block edges. Turkish letters and embedded
// zero bytes are added, and each row runs under both ciphers.
void TestCiphers::roundTrip_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("text");
    const QList<QPair<const char*, QString>> texts = {
        {"empty", QString()},
        {"1 byte", QStringLiteral("a")},
        {"7 bytes", QStringLiteral("1234567")},
        {"8 bytes", QStringLiteral("12345678")},
        {"9 bytes", QStringLiteral("123456789")},
        {"15 bytes", QStringLiteral("123456789012345")},
        {"16 bytes", QStringLiteral("1234567890123456")},
        {"17 bytes", QStringLiteral("12345678901234567")},
        {"turkish", QString::fromUtf8("Şifre: İğdır ışık ÖÇÜ")},
        {"zero bytes inside", QString::fromLatin1("a\0b\0\0", 5)},
    };
    for (const auto& [name, text] : texts) {
        QTest::newRow(qPrintable(QStringLiteral("aes %1").arg(QLatin1String(name)))) << Kind::Aes << text;
        QTest::newRow(qPrintable(QStringLiteral("3des %1").arg(QLatin1String(name)))) << Kind::Des << text;
    }
}

void TestCiphers::roundTrip() {
    QFETCH(Kind, kind);
    QFETCH(QString, text);
    const QString cipherText = encipher(kind, text, kPassPhrase);
    // The length is counted in Windows-1254 bytes. For example, 16 bytes under AES give 16 / 16 +
    // 1 = 2 blocks, that is 32 bytes, and 7 bytes under triple DES give 0 + 1 blocks, that is 8
    // bytes.
    const QByteArray raw = QByteArray::fromBase64(cipherText.toLatin1());
    // Whole blocks, always one more than the full plaintext blocks.
    QCOMPARE(raw.size(), (toWindows1254(text).size() / blockOf(kind) + 1) * blockOf(kind));
    QCOMPARE(decipher(kind, cipherText, kPassPhrase), text);
    // A different pass phrase must give a different cipher text for the same plaintext.
    QVERIFY(encipher(kind, text, QStringLiteral("FEDCBA9876543210")) != cipherText);
}

void TestCiphers::framingOfTheLastBlock_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("blocks");
    QTest::addColumn<QByteArray>("trailing");
    QTest::addColumn<QString>("expected");
    // Earlier blocks count in full; the last block's final byte says how many of its bytes count.
    QTest::newRow("aes two blocks") << Kind::Aes
                                    << QByteArray("0123456789abcdefXYZ\0\0\0\0\0\0\0\0\0\0\0\0\x03", 32)
                                    << QByteArray() << "0123456789abcdefXYZ";
    QTest::newRow("aes junk after the count")
        << Kind::Aes << QByteArray("ABjunkjunkjunk!\x02", 16) << QByteArray() << "AB";
    QTest::newRow("aes bytes after last whole block ignored")
        << Kind::Aes << QByteArray("AB\0\0\0\0\0\0\0\0\0\0\0\0\0\x02", 16) << QByteArray("tail") << "AB";
    // A count of 0 in the final block keeps none of that block's bytes, leaving only the full
    // first block.
    QTest::newRow("3des full block then empty")
        << Kind::Des << QByteArray("abcdefgh\0\0\0\0\0\0\0\0", 16) << QByteArray() << "abcdefgh";
    // 7 is the highest count an 8-byte block can hold. The 7 trailing bytes make no whole block
    // and are dropped.
    QTest::newRow("3des largest count")
        << Kind::Des << QByteArray("abcdefg\x07", 8) << QByteArray("1234567") << "abcdefg";
}

void TestCiphers::framingOfTheLastBlock() {
    QFETCH(Kind, kind);
    QFETCH(QByteArray, blocks);
    QFETCH(QByteArray, trailing);
    QFETCH(QString, expected);
    // The blocks are enciphered by OpenSSL directly, so the expected text depends only on the
    // framing written in the data rows.
    const QByteArray raw = rawEncipher(kind, blocks, kPassPhrase) + trailing;
    QCOMPARE(decipher(kind, QString::fromLatin1(raw.toBase64()), kPassPhrase), expected);
}

void TestCiphers::malformedCipherText_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("cipherText");
    QTest::addColumn<QString>("error");
    // 15 and 7 bytes are each one byte short of a whole AES or triple-DES block.
    const QString shortAes = QString::fromLatin1(QByteArray(15, 'x').toBase64());
    const QString shortDes = QString::fromLatin1(QByteArray(7, 'x').toBase64());
    // A final count no block can hold must fail, not read past the block.
    const auto badCount = [](Kind kind, char count) {
        QByteArray block(blockOf(kind), 'x');
        block.back() = count;
        return QString::fromLatin1(rawEncipher(kind, block, kPassPhrase).toBase64());
    };
    // An empty string decodes to no bytes and must be refused just like a short one.
    QTest::newRow("aes empty") << Kind::Aes << QString() << "Invalid file format";
    QTest::newRow("aes shorter than a block") << Kind::Aes << shortAes << "Invalid file format";
    QTest::newRow("3des shorter than a block") << Kind::Des << shortDes << "Invalid file format";
    QTest::newRow("aes count equals block size")
        << Kind::Aes << badCount(Kind::Aes, 16) << "Invalid file format";
    QTest::newRow("aes count 255") << Kind::Aes << badCount(Kind::Aes, char(0xFF)) << "Invalid file format";
    QTest::newRow("3des count equals block size")
        << Kind::Des << badCount(Kind::Des, 8) << "Invalid file format";
    // Each of these rows changes a valid cipher text in one way: a "!", a blank, or the URL
    // alphabet's "-" without padding.
    QTest::newRow("aes foreign character") << Kind::Aes << "HKuAICvH!nViV0IISzEA7g=="
                                           << "Invalid Base64 Character";
    QTest::newRow("3des blank inside") << Kind::Des << "XmTep6C4 e25+SmStAzdl7w=="
                                       << "Invalid Base64 Character";
    QTest::newRow("3des url alphabet") << Kind::Des << "XmTep6C4e25-SmStAzdl7w"
                                       << "Invalid Base64 Character";
}

void TestCiphers::malformedCipherText() {
    QFETCH(Kind, kind);
    QFETCH(QString, cipherText);
    QFETCH(QString, error);
    // Deciphering must throw CipherError. Returning normally fails the test, and the error message
    // must match exactly.
    try {
        decipher(kind, cipherText, kPassPhrase);
        QFAIL("no error raised");
    } catch (const CipherError& e) {
        QCOMPARE(e.message(), error);
    }
}

void TestCiphers::base64OfCipherText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // Padding is optional, text after the padding is ignored, and bytes above 0x7F come back
    // unchanged.
    QTest::newRow("padding accepted") << "YWI=" << QByteArray("ab");
    QTest::newRow("unpadded") << "YWJj" << QByteArray("abc");
    QTest::newRow("text after padding ignored") << "YQ==!!" << QByteArray("a");
    QTest::newRow("high bytes") << "/w==" << QByteArray("\xFF");
}

void TestCiphers::base64OfCipherText() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(decodeCipherBase64(text), bytes);
}

// Known answers worked out apart from this code (MD5 of the decoded key "KorventaDemoKey", the
// 16 mix bytes and the date, its two halves XORed): each input changes the phrase.
void TestCiphers::passPhraseDependsOnEveryInput_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("mix");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("phrase");
    const QByteArray mix = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");
    // Each later row differs from this base row in exactly one input and expects a phrase of its
    // own.
    QTest::newRow("base") << "S29ydmVudGFEZW1vS2V5" << mix << "20140317"
                          << "0BBAFBB701358319";
    QTest::newRow("other key") << "T29ydmVudGFEZW1vS2V5" << mix << "20140317"
                               << "4E4CBDE86ABD02E5";
    QTest::newRow("other mix") << "S29ydmVudGFEZW1vS2V5"
                               << QByteArray::fromHex("01112233445566778899AABBCCDDEEFF") << "20140317"
                               << "07122862A72F65F4";
    QTest::newRow("other date") << "S29ydmVudGFEZW1vS2V5" << mix << "20140318"
                                << "9433BA7A1BBBE945";
}

void TestCiphers::passPhraseDependsOnEveryInput() {
    QFETCH(QString, key);
    QFETCH(QByteArray, mix);
    QFETCH(QString, date);
    QFETCH(QString, phrase);
    QCOMPARE(derivePassPhrase(key, mix, date), phrase);
}

void TestCiphers::demoSecretsAreStable() {
    // Enciphered settings written by earlier builds must keep deciphering: the derivation and the
    // demo constants are fixed.
    const BuildSecrets demo = BuildSecrets::demo();
    // 20 Base64 characters without padding decode to 20 / 4 * 3 = 15 bytes.
    QCOMPARE(demo.programKey.size(), 20);
    QCOMPARE(Base64Decode(demo.programKey).size(), 15);
    QCOMPARE(demo.posKey.size(), 10);
    QCOMPARE(demo.passPhrase(), QStringLiteral("DFBA65D3AF269F8F"));
    QCOMPARE(demo.decipherDes(demo.userName), QStringLiteral("korventa"));
    QCOMPARE(demo.decipherDes(demo.database), QStringLiteral("KORVENTA"));
    QVERIFY(!demo.decipherDes(demo.password).isEmpty());
    QVERIFY(!demo.decipherDes(demo.emailPass).isEmpty());
    // AES is checked only as a round trip, with no fixed cipher text.
    QCOMPARE(demo.decipherAes(demo.encipherAes(QStringLiteral("127.0.0.1"))), QStringLiteral("127.0.0.1"));
}

void TestCiphers::secretsFileRoundTrip() {
    QTemporaryDir dir;
    // A file that already holds a foreign section is written first, so the save must keep sections
    // it does not own.
    QFile existing(dir.filePath(BuildSecrets::fileName()));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("[Kurulum]\r\nNot=kept\r\n");
    existing.close();

    const BuildSecrets demo = BuildSecrets::demo();
    QVERIFY(demo.save(dir.path()));
    const BuildSecrets loaded = BuildSecrets::load(dir.path());
    // Every stored field must read back unchanged, and the phrase derived from them must match as
    // well.
    QCOMPARE(loaded.programKey, demo.programKey);
    QCOMPARE(loaded.userName, demo.userName);
    QCOMPARE(loaded.password, demo.password);
    QCOMPARE(loaded.database, demo.database);
    QCOMPARE(loaded.emailPass, demo.emailPass);
    QCOMPARE(loaded.posKey, demo.posKey);
    QCOMPARE(loaded.keyMix, demo.keyMix);
    QCOMPARE(loaded.keyDate, demo.keyDate);
    QCOMPARE(loaded.passPhrase(), demo.passPhrase());
    QCOMPARE(loaded.decipherDes(loaded.database), QStringLiteral("KORVENTA"));

    IniDocument doc;
    QVERIFY(doc.load(dir.filePath(BuildSecrets::fileName())));
    QCOMPARE(doc.value(QStringLiteral("Kurulum"), QStringLiteral("Not")), QStringLiteral("kept"));
    // The POS key is kept enciphered like the other secrets; the file never shows it in clear.
    const QString stored = doc.value(QStringLiteral("Program"), QStringLiteral("POSKey"));
    QVERIFY(!stored.isEmpty());
    QVERIFY(!stored.contains(demo.posKey));
    QCOMPARE(demo.decipherDes(stored), demo.posKey);
    // The raw bytes are searched too, so the clear key cannot appear anywhere in the file, not
    // only under its own key.
    QFile raw(dir.filePath(BuildSecrets::fileName()));
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QVERIFY(!raw.readAll().contains(demo.posKey.toLatin1()));
}

// A file written before the POS key was enciphered carries it in clear: it is still read, and
// the next save enciphers it.
void TestCiphers::clearPosKeyOfAnOlderFile() {
    QTemporaryDir dir;
    const BuildSecrets demo = BuildSecrets::demo();
    QFile f(dir.filePath(BuildSecrets::fileName()));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Lines end in CR LF and KeyMix is upper-case hex, the form this test expects load to read;
    // POSKey is written in clear.
    f.write("[Program]\r\nProgramKey=" + demo.programKey.toLatin1() +
            "\r\nKeyMix=" + demo.keyMix.toHex().toUpper() + "\r\nKeyDate=" + demo.keyDate.toLatin1() +
            "\r\nPOSKey=" + demo.posKey.toLatin1() + "\r\n");
    f.close();
    BuildSecrets loaded = BuildSecrets::load(dir.path());
    QCOMPARE(loaded.posKey, demo.posKey);
    QVERIFY(loaded.save(dir.path()));
    IniDocument doc;
    QVERIFY(doc.load(dir.filePath(BuildSecrets::fileName())));
    // After the save, the stored value is no longer the clear key, yet a fresh load still yields
    // it.
    QVERIFY(doc.value(QStringLiteral("Program"), QStringLiteral("POSKey")) != demo.posKey);
    QCOMPARE(BuildSecrets::load(dir.path()).posKey, demo.posKey);
}

void TestCiphers::secretsFileRefusals_data() {
    QTest::addColumn<QByteArray>("content");
    // An empty content means no file is written at all.
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("no program key") << QByteArray(
        "[Program]\nKeyMix=00112233445566778899AABBCCDDEEFF\nKeyDate=20140317\n");
    // KeyMix holds 2 bytes instead of 16 here. In the next rows, KeyDate has month 13, and then
    // the keys sit under a section other than Program.
    QTest::newRow("short key constant")
        << QByteArray("[Program]\nProgramKey=S29ydmVudGFEZW1vS2V5\nKeyMix=0011\nKeyDate=20140317\n");
    QTest::newRow("bad date") << QByteArray(
        "[Program]\nProgramKey=S29ydmVudGFEZW1vS2V5\nKeyMix=00112233445566778899AABBCCDDEEFF\n"
        "KeyDate=20141317\n");
    QTest::newRow("other section") << QByteArray(
        "[Other]\nProgramKey=S29ydmVudGFEZW1vS2V5\nKeyMix=00112233445566778899AABBCCDDEEFF\n"
        "KeyDate=20140317\n");
}

void TestCiphers::secretsFileRefusals() {
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    // The file is closed when f leaves this block, before load reads it.
    if (!content.isEmpty()) {
        QFile f(dir.filePath(BuildSecrets::fileName()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Each refusal must throw BuildSecretsError rather than return secrets that were only partly
    // read.
    QVERIFY_THROWS_EXCEPTION(BuildSecretsError, BuildSecrets::load(dir.path()));
}

// The tests need no GUI, so a core application is enough.
QTEST_GUILESS_MAIN(TestCiphers)
#include "tst_ciphers.moc"
