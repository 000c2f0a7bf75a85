/*
 * Reads and writes the [Kurulum] section of the installation's settings file. load refuses the
 * identity when a required key is missing or out of range. It also replaces a clear initial
 * password with its digest, but only when the file can be saved. isInitialPassword accepts either
 * stored form. save rewrites the four keys and keeps the rest of the file.
 */
#include "session/login_installation.h"

#include "util/build_secrets.h"
#include "util/native_settings.h"
#include "util/utilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString settingsPath(const QString& dir) {
    return QDir(dir).filePath(BuildSecrets::fileName());
}

// The text is trimmed before parsing, so " 3 " gives 3. Text that is not a number returns false.
bool readInt(const QString& text, int* value) {
    bool ok = false;
    *value = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

std::optional<InstallationIdentity> InstallationIdentity::load(const QString& dir, QString* problem) {
    // The reason is written only when the caller asked for it (problem is not null).
    const auto fail = [problem](const QString& why) -> std::optional<InstallationIdentity> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    const QString path = settingsPath(dir);
    if (!QFileInfo::exists(path))
        return fail(QStringLiteral("%1 bulunamadı").arg(BuildSecrets::fileName()));
    IniDocument doc;
    if (!doc.load(path))
        return fail(QStringLiteral("%1 okunamadı").arg(BuildSecrets::fileName()));
    const QString s = section();
    // Presence is checked before parsing, so a blank or whitespace-only value reports a missing
    // value rather than a range error.
    for (const char* key : {"GirisSekli", "TerminalNo", "KullaniciKodu"})
        if (doc.value(s, QLatin1String(key)).trimmed().isEmpty())
            return fail(QStringLiteral("[%1] bölümünde %2 değeri yok").arg(s, QLatin1String(key)));

    InstallationIdentity id;
    // The value must parse and be exactly 0 or 1; "2" or "x" is refused.
    if (!readInt(doc.value(s, QStringLiteral("GirisSekli")), &id.fGirisSekli) ||
        (id.fGirisSekli != representativeMode && id.fGirisSekli != customerMode))
        return fail(QStringLiteral("[%1] GirisSekli 0 (plasiyer) ya da 1 (müşteri) olmalı").arg(s));
    // Allowed range is 1 to 12 inclusive: 0 or 13 is refused.
    if (!readInt(doc.value(s, QStringLiteral("TerminalNo")), &id.TerminalNo) || id.TerminalNo < 1 ||
        id.TerminalNo > 12)
        return fail(QStringLiteral("[%1] TerminalNo 1 ile 12 arasında olmalı").arg(s));
    id.KullaniciKodu = doc.value(s, QStringLiteral("KullaniciKodu")).trimmed();
    // Read untrimmed; isDigest and the digest comparison trim it when they use it.
    id.IlkSifre = doc.value(s, QStringLiteral("IlkSifre"));
    if (!id.IlkSifre.isEmpty() && !isDigest(id.IlkSifre)) {
        // An older installation keeps the word in the clear: keep its digest instead. A file
        // that cannot be written keeps working with the word.
        const QString digest = Md5Hex(id.IlkSifre);
        doc.setValue(s, QStringLiteral("IlkSifre"), digest);
        // Only a saved file switches the in-memory value to the digest. Otherwise the clear word
        // stays and is compared exactly.
        if (doc.save(path))
            id.IlkSifre = digest;
    }
    return id;
}

bool InstallationIdentity::isDigest(const QString& stored) {
    // Accepts exactly 32 hexadecimal digits of either case, after trimming.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    return hex.match(stored.trimmed()).hasMatch();
}

bool InstallationIdentity::isInitialPassword(const QString& typed) const {
    if (IlkSifre.isEmpty())
        return false;
    // Compared without regard to case, so a stored digest in upper or lower case both match.
    if (isDigest(IlkSifre))
        return Md5Hex(typed).compare(IlkSifre.trimmed(), Qt::CaseInsensitive) == 0;
    // A clear stored word must match exactly, case included.
    return typed == IlkSifre;
}

std::optional<InstallationIdentity> InstallationIdentity::loadFromProgramFolder(QString* problem) {
    return load(programFolder(), problem);
}

bool InstallationIdentity::save(const QString& dir) const {
    const QString path = settingsPath(dir);
    IniDocument doc;
    // The file must already exist and load: save never creates it and returns false instead.
    if (!doc.load(path))
        return false;
    doc.setValue(section(), QStringLiteral("GirisSekli"), QString::number(fGirisSekli));
    doc.setValue(section(), QStringLiteral("TerminalNo"), QString::number(TerminalNo));
    doc.setValue(section(), QStringLiteral("KullaniciKodu"), KullaniciKodu);
    doc.setValue(section(), QStringLiteral("IlkSifre"), IlkSifre);
    return doc.save(path);
}

QString installationProblemMessage(const QString& problem) {
    return QStringLiteral("Kurulum bilgileri okunamadı (%1). Program kapatılacak, lütfen satıcı firma ile "
                          "görüşünüz.")
        .arg(problem);
}
