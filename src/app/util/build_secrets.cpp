/*
 * Reads, checks and writes the installation's secrets, supplies the demo values, and enciphers or
 * deciphers settings under a pass phrase derived from programKey, keyMix and keyDate. load throws
 * BuildSecretsError when the file is missing or unreadable, or when a key value is malformed. save
 * rewrites the [Program] section, and every cipher call derives the pass phrase anew from the
 * current fields.
 */
#include "util/build_secrets.h"

#include "util/utilities.h"

#include "util/ciphers.h"
#include "util/native_settings.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("Program");

bool isValidKeyDate(const QString& text) {
    // Both the length and a real calendar day are required, so a February 30 or a seven-digit text
    // fails.
    return text.size() == 8 && QDate::fromString(text, QStringLiteral("yyyyMMdd")).isValid();
}

} // namespace

BuildSecrets BuildSecrets::load(const QString& dir) {
    const QString path = QDir(dir).filePath(fileName());
    if (!QFileInfo::exists(path))
        throw BuildSecretsError("Program settings file is missing: " + path.toStdString());
    IniDocument doc;
    if (!doc.load(path))
        throw BuildSecretsError("Program settings file cannot be read: " + path.toStdString());

    BuildSecrets s;
    s.programKey = doc.value(kSection, QStringLiteral("ProgramKey"));
    s.userName = doc.value(kSection, QStringLiteral("UserName"));
    s.password = doc.value(kSection, QStringLiteral("Password"));
    s.database = doc.value(kSection, QStringLiteral("Database"));
    s.emailPass = doc.value(kSection, QStringLiteral("EmailPass"));
    const QString posKey = doc.value(kSection, QStringLiteral("POSKey"));
    // fromHex skips characters that are not hex digits, so only the size check below decides
    // whether the constant can be used.
    s.keyMix = QByteArray::fromHex(doc.value(kSection, QStringLiteral("KeyMix")).toLatin1());
    s.keyDate = doc.value(kSection, QStringLiteral("KeyDate"));

    // The messages name the missing entry, never its value.
    if (s.programKey.isEmpty())
        throw BuildSecretsError("Program settings file has no ProgramKey");
    if (s.keyMix.size() != 16)
        throw BuildSecretsError("Program settings file has no valid KeyMix (32 hexadecimal digits)");
    if (!isValidKeyDate(s.keyDate))
        throw BuildSecretsError("Program settings file has no valid KeyDate (yyyyMMdd)");
    // Kept enciphered as the other secrets are. A file written before that carries the key in
    // clear; its ten characters are never a cipher text (Base64 of whole 8-byte blocks), so it
    // is taken as it stands and enciphered at the next save.
    s.posKey = posKey;
    // POSKey is deciphered only after the checks above, because the pass phrase depends on the
    // three values they validate. A CipherError leaves the text exactly as read.
    if (!posKey.isEmpty()) {
        try {
            s.posKey = s.decipherDes(posKey);
        } catch (const CipherError&) {
        }
    }
    return s;
}

BuildSecrets BuildSecrets::loadFromProgramFolder() {
    return load(programFolder());
}

bool BuildSecrets::save(const QString& dir) const {
    // A failed mkpath, or a failed load of the file, returns false before anything is written.
    if (!QDir().mkpath(dir))
        return false;
    const QString path = QDir(dir).filePath(fileName());
    IniDocument doc;
    if (!doc.load(path))
        return false;
    doc.setValue(kSection, QStringLiteral("ProgramKey"), programKey);
    doc.setValue(kSection, QStringLiteral("UserName"), userName);
    doc.setValue(kSection, QStringLiteral("Password"), password);
    doc.setValue(kSection, QStringLiteral("Database"), database);
    doc.setValue(kSection, QStringLiteral("EmailPass"), emailPass);
    // The other secret fields are written as held, already enciphered. Only posKey is held in
    // clear and enciphered here, and an empty key stays empty.
    doc.setValue(kSection, QStringLiteral("POSKey"), posKey.isEmpty() ? QString() : encipherDes(posKey));
    // Written as upper-case hex, which load reads back with fromHex into the same 16 bytes.
    doc.setValue(kSection, QStringLiteral("KeyMix"), QString::fromLatin1(keyMix.toHex().toUpper()));
    doc.setValue(kSection, QStringLiteral("KeyDate"), keyDate);
    return doc.save(path);
}

BuildSecrets BuildSecrets::demo() {
    // The demo installation's deployment values; real installations carry their own file.
    BuildSecrets s;
    s.programKey = QStringLiteral("S29ydmVudGFEZW1vS2V5");
    s.posKey = QStringLiteral("KV7D3M0P05");
    s.keyMix = QByteArray::fromHex("5A1C9E3B77D04F62A8E1B3C5D7092F4E");
    s.keyDate = QStringLiteral("20140317");
    // The login fields are enciphered under the pass phrase built from the three key values set
    // just above, so those assignments must come first.
    s.userName = s.encipherDes(QStringLiteral("korventa"));
    s.password = s.encipherDes(QStringLiteral("Kv.Demo-2014!"));
    s.database = s.encipherDes(QStringLiteral("KORVENTA"));
    s.emailPass = s.encipherDes(QStringLiteral("demo-posta"));
    return s;
}

QString BuildSecrets::passPhrase() const {
    return derivePassPhrase(programKey, keyMix, keyDate);
}

QString BuildSecrets::decipherDes(const QString& cipherText) const {
    return SifreCoz(cipherText, passPhrase());
}

QString BuildSecrets::decipherAes(const QString& cipherText) const {
    return AesCoz(cipherText, passPhrase());
}

QString BuildSecrets::encipherDes(const QString& plainText) const {
    return SifreSifrele(plainText, passPhrase());
}

QString BuildSecrets::encipherAes(const QString& plainText) const {
    return AesSifrele(plainText, passPhrase());
}
