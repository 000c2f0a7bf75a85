#pragma once
// The local connection settings of an installation: Ayarlar.ini, section [Connect], next to
// the executable.
//
//   Host, Host_Local, Port   the distributor's SQL Server, each AES-enciphered under the
//                            run-time pass phrase of the installation's secrets
//   Engine                   "SQLite" for the embedded database file, else SQL Server
//   Veritabani               the embedded database file (Engine=SQLite)
//   Driver                   the ODBC driver that reaches SQL Server (optional)
//   SifrelemesizBaglanti     1: SQL Server may be reached without TLS (an old server that cannot
//                            encrypt); the log-in then says so. Missing or 0: TLS with a checked
//                            certificate, or no connection at all.
//
// The build's enciphered defaults (replacement host, default port, default server of the
// client alias) come from the secrets file as well, never from constants in code.

#include <QString>

struct BuildSecrets;

enum class DatabaseEngine { SqlServer, SQLite };

class ConnectSettings {
public:
    // Reads nothing yet; the secrets give the pass phrase and the enciphered defaults.
    explicit ConnectSettings(const BuildSecrets& secrets);
    // The secrets are kept by reference: a temporary would be gone before they are read.
    explicit ConnectSettings(BuildSecrets&&) = delete;

    // Creation step: an Ayarlar.ini Host equal to the build's old enciphered host value is
    // replaced by the new one; then the client alias of the default server is registered.
    void migrateHost();
    void registerClientAlias();

    // The deciphered host: Host_Local when the local connection was chosen, else Host.
    // Both name the same key; the second is the presence service's host.
    void GetHostName(QString& host) const;
    void GetServisHost(QString& host) const;
    // The deciphered port (the build's enciphered default when the key is missing or bad).
    int GetPort() const;
    void SetLocalConnection(bool local);
    bool localConnection() const { return local_; }

    DatabaseEngine engine() const;
    QString databaseFile() const;
    QString odbcDriver() const;
    // Whether the distributor allowed an unencrypted link to SQL Server for this installation.
    bool unencryptedAllowed() const;
    static QString unencryptedKey() { return QStringLiteral("SifrelemesizBaglanti"); }

private:
    QString readDeciphered(const QString& key) const;
    const BuildSecrets& secrets_;
    bool local_ = false;
    QString host_;
};

// Whether the link to SQL Server must be encrypted. Required: the driver refuses a server that
// cannot do TLS or whose certificate it cannot check, so the login and the data never cross
// the network in the clear.
enum class TransportEncryption { Required, Optional };

// The driver's own attributes for the encryption: FreeTDS names it Encryption, Microsoft's
// drivers Encrypt and TrustServerCertificate.
QString encryptionAttributes(const QString& driver, TransportEncryption encryption);

// The company connection string for SQL Server over ODBC: the login fields deciphered, the
// encryption, the application name last. Values are braced so that a ';' or '}' in them cannot
// add keys.
QString companyConnectionString(const QString& driver, const QString& host, int port, const QString& user,
                                const QString& database, const QString& password,
                                const QString& applicationName, TransportEncryption encryption);
// The ERP connection (dbNetsis): no port, application name "B2B".
QString erpConnectionString(const QString& driver, const QString& host, const QString& user,
                            const QString& database, const QString& password, TransportEncryption encryption);

// What the user is told when the encrypted link cannot be made, and once at log-in when the
// installation is allowed to go without it.
QString encryptedConnectionFailedMessage();
QString unencryptedConnectionWarning();
// One ODBC attribute value, braced when it carries characters that end or open a value.
QString odbcValue(const QString& value);
