#pragma once
// TDataListeModul: owner of the program's connections for the whole run — the company
// connection dbSirket, the ERP connection dbNetsis (opened on demand), the presence client
// TCPClient and the watchdog tmrKontrol.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class Connection;
class PresenceClient;
class ProgramObjects;
class QTimer;

// Where a connection goes: the embedded database file or a SQL Server over ODBC. The
// connection string carries the deciphered login and is never logged or shown.
struct ConnectionTarget {
    bool embedded = false;
    QString databaseFile;     // embedded engine
    QString connectionString; // SQL Server
    QString applicationName;
    // The SQL Server link must be encrypted: a failure to open it says so.
    bool encryptionRequired = false;
};

// Opens a connection to a target; raises DbError with the server's (or engine's) message.
std::unique_ptr<Connection> openConnection(const ConnectionTarget& target);

class TDataListeModul final : public QObject {
    Q_OBJECT
public:
    explicit TDataListeModul(QObject* parent = nullptr);
    ~TDataListeModul() override;

    // The configuration the connection targets are built from (not owned).
    void setProgramObjects(ProgramObjects* objects);

    // The company connection; nullptr until the login opened one.
    Connection* connection() const { return connection_.get(); }
    void setConnection(std::unique_ptr<Connection> connection);
    // Closes the company connection if it is open (ProgramClose).
    void closeConnection();

    // The company connection's target for a session's application name
    // (userApplicationName: code + ".t" + terminal + ".v" + version). Also sets KDatabase.
    ConnectionTarget companyTarget(const QString& applicationName) const;
    // Opens the company connection (an open one is closed first); raises DbError.
    void openCompanyConnection(const QString& applicationName);
    // The same target with the application name "banner", for the loader threads.
    ConnectionTarget BannerConnection() const;
    // The ERP connection, opened when first needed ("B2B"); raises DbError.
    Connection& dbNetsis();

    PresenceClient& TCPClient() const;
    QTimer& tmrKontrol() const;
    // The watchdog tick: "PNG" to the presence service, or announce again.
    void tmrKontrolTimer();
    // Closes and reopens the company connection. On failure shows "Ana Makina ile bağlantı
    // koptu. Daha sonra tekrar deneyiniz", runs endSession and returns false. Then announces
    // the session when the presence client is not connected.
    bool BaglantiKontrol();

    // Ends the session when the connection cannot be restored (GirisBasarili false, close).
    std::function<void()> endSession;

private:
    ProgramObjects* objects_ = nullptr;
    std::unique_ptr<Connection> connection_;
    std::unique_ptr<Connection> erp_;
    QString applicationName_;
    std::unique_ptr<PresenceClient> presence_;
    std::unique_ptr<QTimer> watchdog_;
    bool unencryptedWarned_ = false; // the user has been told once that the link is not encrypted
};
