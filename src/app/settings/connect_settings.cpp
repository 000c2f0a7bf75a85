/*
 * Reads the [Connect] section of Ayarlar.ini and the secrets file, deciphers host and port with
 * the build secrets, and builds ODBC connection strings with braced values and driver-specific
 * encryption attributes. Only the host is cached, set by SetLocalConnection; every other value is
 * read from the ini on each call. migrateHost and registerClientAlias are creation steps that
 * write the ini and the registry. Decipher failures turn into empty values or fallbacks, not
 * exceptions.
 */
#include "settings/connect_settings.h"

#include "common/bit_value.h"
#include "util/build_secrets.h"
#include "util/ciphers.h"
#include "util/native_settings.h"
#include "util/utilities.h"

namespace {
const QString kIni = QStringLiteral("Ayarlar.ini");
const QString kConnect = QStringLiteral("Connect");

// The deployment values that the secrets file carries besides the login fields.
QString secretsValue(const char* key) {
    // The secrets file is loaded again on every call.
    IniDocument ini;
    ini.load(programIniPath(BuildSecrets::fileName()));
    return ini.value(QStringLiteral("Program"), QLatin1String(key));
}
} // namespace

ConnectSettings::ConnectSettings(const BuildSecrets& secrets) : secrets_(secrets) {}

void ConnectSettings::migrateHost() {
    const QString oldHost = secretsValue("HostEski");
    const QString newHost = secretsValue("HostYeni");
    // Both values are required. The stored, still enciphered Host is compared as text, so only an
    // exact match is replaced.
    if (oldHost.isEmpty() || newHost.isEmpty())
        return;
    if (IniOku(kIni, kConnect, QStringLiteral("Host"), QString()) == oldHost)
        IniYaz(kIni, kConnect, QStringLiteral("Host"), newHost);
}

void ConnectSettings::registerClientAlias() {
    // Lets the SQL client library reach the default server over TCP/IP on port 2500; only
    // meaningful on Windows, where the registry holds the alias. A failure is ignored.
#ifdef Q_OS_WIN
    const QString server = secretsValue("SunucuVarsayilan");
    if (server.isEmpty())
        return;
    // A server value srv gives the alias name "srv,2500" with the data "DBMSSOCN,srv,2500".
    const QString name = server + QStringLiteral(",2500");
    RegYaz(QStringLiteral("Microsoft\\MSSQLServer\\Client\\ConnectTo"), name,
           QStringLiteral("DBMSSOCN,") + name);
#endif
}

QString ConnectSettings::readDeciphered(const QString& key) const {
    const QString stored = IniOku(kIni, kConnect, key, QString());
    // An empty stored value returns empty without trying to decipher it.
    if (stored.isEmpty())
        return QString();
    try {
        return secrets_.decipherAes(stored);
    } catch (const std::exception&) {
        return QString(); // a damaged value counts as missing: the login then reports it
    }
}

void ConnectSettings::SetLocalConnection(bool local) {
    local_ = local;
    // The host is deciphered once here, and GetHostName then returns this cached value.
    host_ = readDeciphered(local_ ? QStringLiteral("Host_Local") : QStringLiteral("Host"));
}

void ConnectSettings::GetHostName(QString& host) const {
    // An empty cache, never set or deciphered as empty, is read from the ini again on every call.
    host = host_.isEmpty() ? readDeciphered(local_ ? QStringLiteral("Host_Local") : QStringLiteral("Host"))
                           : host_;
}

void ConnectSettings::GetServisHost(QString& host) const {
    // Returns the same value as GetHostName.
    GetHostName(host);
}

int ConnectSettings::GetPort() const {
    bool ok = false;
    int port = readDeciphered(QStringLiteral("Port")).toInt(&ok);
    // Only 1 to 65535 is accepted: "0", "70000" or non-numeric text moves on to the build default.
    if (ok && port > 0 && port < 65536)
        return port;
    // The build default is enciphered too; a decipher error is swallowed and falls through to
    // 1433.
    const QString fallback = secretsValue("PortVarsayilan");
    if (!fallback.isEmpty()) {
        try {
            port = secrets_.decipherAes(fallback).toInt(&ok);
            if (ok && port > 0 && port < 65536)
                return port;
        } catch (const std::exception&) {
        }
    }
    // The last fallback is SQL Server's standard port.
    return 1433;
}

DatabaseEngine ConnectSettings::engine() const {
    // The match is case-insensitive; a missing value or any other value means SQL Server.
    return IniOku(kIni, kConnect, QStringLiteral("Engine"), QString())
                       .compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0
               ? DatabaseEngine::SQLite
               : DatabaseEngine::SqlServer;
}

QString ConnectSettings::databaseFile() const {
    return IniOku(kIni, kConnect, QStringLiteral("Veritabani"), QString());
}

QString ConnectSettings::odbcDriver() const {
#ifdef Q_OS_WIN
    const QString fallback = QStringLiteral("SQL Server");
#else
    const QString fallback = QStringLiteral("FreeTDS");
#endif
    // A Driver key in the ini overrides the platform default.
    return IniOku(kIni, kConnect, QStringLiteral("Driver"), fallback);
}

bool ConnectSettings::unencryptedAllowed() const {
    return bitOn(IniOku(kIni, kConnect, unencryptedKey(), QString()));
}

QString odbcValue(const QString& value) {
    // Returned unchanged unless it holds ';', '{', '}' or leading or trailing whitespace. For
    // example "a;b}" becomes "{a;b}}}": each '}' is doubled, then the whole value is braced.
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{')) &&
        !value.contains(QLatin1Char('}')) && value.trimmed() == value)
        return value;
    QString v = value;
    v.replace(QLatin1String("}"), QLatin1String("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

namespace {
bool isFreeTds(const QString& driver) {
    // A case-insensitive substring match, so any driver name or path containing FreeTDS counts.
    return driver.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive);
}
} // namespace

QString encryptionAttributes(const QString& driver, TransportEncryption encryption) {
    const bool required = encryption == TransportEncryption::Required;
    // Optional differs by driver: FreeTDS still requests encryption, while other drivers get
    // Encrypt=no.
    if (isFreeTds(driver))
        return required ? QStringLiteral("Encryption=require") : QStringLiteral("Encryption=request");
    return required ? QStringLiteral("Encrypt=yes;TrustServerCertificate=no") : QStringLiteral("Encrypt=no");
}

QString encryptedConnectionFailedMessage() {
    return QStringLiteral("Veritabanı sunucusuyla şifreli (TLS) bağlantı kurulamadı; şifresiz bağlantı "
                          "yapılmaz. Sunucu şifrelemeyi desteklemiyor, sertifikası doğrulanamıyor ya da "
                          "sunucuya ulaşılamıyor olabilir.");
}

QString unencryptedConnectionWarning() {
    return QStringLiteral("Dikkat: Veritabanı bağlantısı şifresiz yapılıyor (Ayarlar.ini [Connect] %1). "
                          "Kullanıcı şifreleri ve veriler ağda açık gider.")
        .arg(ConnectSettings::unencryptedKey());
}

QString companyConnectionString(const QString& driver, const QString& host, int port, const QString& user,
                                const QString& database, const QString& password,
                                const QString& applicationName, TransportEncryption encryption) {
    // FreeTDS takes the port as a key of its own; Microsoft's drivers take "host,port".
    const QString server = isFreeTds(driver)
                               ? odbcValue(host) + QStringLiteral(";PORT=") + QString::number(port)
                               : odbcValue(host + QLatin1Char(',') + QString::number(port));
    // Keys go in the order DRIVER, SERVER, DATABASE, UID, PWD, the encryption attributes, then APP
    // last.
    return QStringLiteral("DRIVER=") + odbcValue(driver) + QStringLiteral(";SERVER=") + server +
           QStringLiteral(";DATABASE=") + odbcValue(database) + QStringLiteral(";UID=") + odbcValue(user) +
           QStringLiteral(";PWD=") + odbcValue(password) + QLatin1Char(';') +
           encryptionAttributes(driver, encryption) + QStringLiteral(";APP=") + odbcValue(applicationName);
}

QString erpConnectionString(const QString& driver, const QString& host, const QString& user,
                            const QString& database, const QString& password,
                            TransportEncryption encryption) {
    // The host is passed as given, so any port has to be part of the host text itself.
    return QStringLiteral("DRIVER=") + odbcValue(driver) + QStringLiteral(";SERVER=") + odbcValue(host) +
           QStringLiteral(";DATABASE=") + odbcValue(database) + QStringLiteral(";UID=") + odbcValue(user) +
           QStringLiteral(";PWD=") + odbcValue(password) + QLatin1Char(';') +
           encryptionAttributes(driver, encryption) + QStringLiteral(";APP=B2B");
}
