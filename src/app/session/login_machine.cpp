/*
 * Gathers the machine identifiers sent with a log-in. Each reader runs through safely, so a
 * throwing or unset reader gives an empty value while the others still run. The operating system's
 * product id is never sent raw: it is HMAC-SHA256-keyed with a per-installation key kept in the
 * settings file, made and saved on first use.
 */
#include "session/login_machine.h"

#include "session/login_installation.h"
#include "util/build_secrets.h"
#include "util/machine_info.h"
#include "util/native_settings.h"
#include "util/network_probes.h"
#include "util/utilities.h"

#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QNetworkInterface>
#include <QRandomGenerator>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

QString operatingSystemProductId() {
#ifdef Q_OS_WIN
    const QSettings reg(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"),
                        QSettings::NativeFormat);
    return reg.value(QStringLiteral("ProductId")).toString().trimmed();
#else
    // Paths are tried in order, and the first non-empty first line (at most 128 bytes) wins.
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile f(QString::fromLatin1(path));
        if (f.open(QIODevice::ReadOnly)) {
            const QString id = QString::fromLatin1(f.readLine(128)).trimmed();
            if (!id.isEmpty())
                return id;
        }
    }
    return {};
#endif
}

QString keyedProductId(const QString& rawId, const QByteArray& key) {
    // Either input empty gives empty, so no id is ever keyed under an empty key.
    if (rawId.isEmpty() || key.isEmpty())
        return {};
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(rawId.toUtf8(), key, QCryptographicHash::Sha256).toHex());
}

QByteArray installationMachineKey(const QString& dir) {
    const QString path = QDir(dir).filePath(BuildSecrets::fileName());
    const QString keyName = QStringLiteral("MakineAnahtari");
    IniDocument doc;
    // An unreadable file gives an empty key, and then keyedProductId sends nothing.
    if (!doc.load(path))
        return {};
    const QByteArray stored =
        QByteArray::fromHex(doc.value(InstallationIdentity::section(), keyName).toLatin1());
    // A stored value that decodes to fewer than 16 bytes, including an absent one, is replaced by
    // a fresh 32-byte key.
    if (stored.size() >= 16)
        return stored;
    QByteArray key(32, Qt::Uninitialized);
    // Filled from the operating system's random source.
    QRandomGenerator::system()->generate(key.begin(), key.end());
    doc.setValue(InstallationIdentity::section(), keyName, QString::fromLatin1(key.toHex()));
    // A key that cannot be kept would change at every start: then nothing is sent.
    return doc.save(path) ? key : QByteArray();
}

QString localIpAddress() {
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        // Interfaces that are down and loopback interfaces are skipped. The first IPv4 address in
        // enumeration order is returned.
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback())
                return ip.toString();
        }
    }
    return {};
}

MachineIdReaders MachineIdReaders::system() {
    MachineIdReaders r;
    r.disk = [] { return DiskSeriNo(); };
    r.processor = [] { return IslemciKimligi(); };
    // Computed again on each call. The first call on a machine may write the key into the program
    // folder's settings file.
    r.product = [] {
        return keyedProductId(operatingSystemProductId(), installationMachineKey(programFolder()));
    };
    r.lan = [] { return localIpAddress(); };
    r.publicAddress = [](const QString& address) { return DisIpAl(address); };
    return r;
}

namespace {

// Any exception, of any type, is turned into an empty string.
QString safely(const std::function<QString()>& read) {
    if (!read)
        return {};
    try {
        return read();
    } catch (...) {
        return {};
    }
}

} // namespace

MachineIds machineIdentifiers(const QString& echoAddress, const MachineIdReaders& readers) {
    MachineIds ids;
    ids.HDDID = safely(readers.disk);
    ids.CPUID = safely(readers.processor);
    ids.PRODUCTID = safely(readers.product);
    ids.LANIP = safely(readers.lan);
    // Asked only for a non-blank echo address, and the answer is cut to 20 characters.
    if (!echoAddress.trimmed().isEmpty() && readers.publicAddress)
        ids.WANIP = safely([&] { return readers.publicAddress(echoAddress.trimmed()); }).left(20);
    return ids;
}
