/*
 * Builds connection targets from the configuration and opens them through openConnection: the
 * company connection at login and the ERP connection on first use. The module also owns the
 * presence client and a one-minute watchdog timer that drives it. setProgramObjects must come
 * before any target is built; until then companyTarget and dbNetsis throw DbError. BaglantiKontrol
 * reuses the application name saved by the last successful openCompanyConnection.
 */
#include "session/data_module.h"

#include "database/connection.h"
#include "database/contract_connection.h"
#include "database/odbcconnection.h"
#include "database/sqliteconnection.h"
#include "session/presence_client.h"
#include "session/program_objects.h"
#include "settings/connect_settings.h"
#include "settings/properties.h"
#include "util/build_secrets.h"
#include "util/messages.h"

#include <QTimer>

// Every connection the program opens sends through the statement contract. Statements the
// contract does not list yet are sent as they are; procedures are always checked. The embedded
// engine's connection checks on its own (the ERP code knows it by its type); SQL Server's is
// wrapped, and reads the server's additions once.
std::unique_ptr<Connection> openConnection(const ConnectionTarget& target) {
    // Unlisted statements are sent unchecked by both kinds of connection.
    constexpr UnlistedStatements unlisted = UnlistedStatements::Send;
    if (target.embedded) {
        auto c = std::make_unique<SqliteConnection>();
        c->open(target.databaseFile, target.applicationName);
        c->keepToContract(unlisted);
        return c;
    }
    auto c = std::make_unique<OdbcConnection>();
    try {
        c->open(target.connectionString, target.applicationName);
    } catch (const DbError& e) {
        // Only an open failure on a link that must be encrypted gets the encryption message. Every
        // other error is rethrown unchanged.
        if (!target.encryptionRequired || e.kind() != DbError::Kind::Open)
            throw;
        // The server's own text follows the encryption message on a new line, and the kind becomes
        // Encryption.
        throw DbError(encryptedConnectionFailedMessage() + QLatin1Char('\n') + QString::fromUtf8(e.what()),
                      DbError::Kind::Encryption);
    }
    return std::make_unique<ContractConnection>(std::move(c), unlisted);
}

TDataListeModul::TDataListeModul(QObject* parent)
    : QObject(parent), presence_(std::make_unique<PresenceClient>()), watchdog_(std::make_unique<QTimer>()) {
    setObjectName(QStringLiteral("TDataListeModul"));
    watchdog_->setObjectName(QStringLiteral("tmrKontrol"));
    // 60000 ms, so the presence client ticks once a minute while the timer runs; the timer is not
    // started here.
    watchdog_->setInterval(60000);
    connect(watchdog_.get(), &QTimer::timeout, this, &TDataListeModul::tmrKontrolTimer);
}

TDataListeModul::~TDataListeModul() = default;

void TDataListeModul::setProgramObjects(ProgramObjects* objects) {
    objects_ = objects;
    // Without objects or properties the flag defaults to true. tmrKontrolTimer refreshes it from
    // the properties on each tick.
    presence_->vexaHost = !objects_ || !objects_->hasProperties() || objects_->properties().VexaHost;
    // Evaluated on each use, so a later settings change is seen; the host is empty while no
    // properties exist.
    presence_->serviceHost = [this] {
        QString host;
        if (objects_ && objects_->hasProperties())
            objects_->connect().GetServisHost(host);
        return host;
    };
}

void TDataListeModul::setConnection(std::unique_ptr<Connection> connection) {
    connection_ = std::move(connection);
}

void TDataListeModul::closeConnection() {
    if (connection_ && connection_->isOpen())
        connection_->close();
}

ConnectionTarget TDataListeModul::companyTarget(const QString& applicationName) const {
    if (!objects_ || !objects_->hasProperties())
        throw DbError(QStringLiteral("Bağlantı ayarları okunamadı."), DbError::Kind::Open);
    ConnectSettings& cs = objects_->connect();
    ConnectionTarget t;
    t.applicationName = applicationName;
    // The embedded engine needs only a file, so no login is deciphered.
    if (cs.engine() == DatabaseEngine::SQLite) {
        t.embedded = true;
        t.databaseFile = cs.databaseFile();
        if (t.databaseFile.isEmpty())
            throw DbError(QStringLiteral("Ayarlar.ini içinde veritabanı dosyası belirtilmemiş."),
                          DbError::Kind::Open);
        // KDatabase holds the file path for the embedded engine and the deciphered database name
        // for SQL Server.
        objects_->properties().KDatabase = t.databaseFile;
        return t;
    }
    const BuildSecrets& s = objects_->secrets();
    QString host;
    cs.GetHostName(host);
    QString user, password, database;
    // Any failure to decipher becomes a DbError of kind Open, so callers handle a single error
    // type.
    try {
        user = s.decipherDes(s.userName);
        password = s.decipherDes(s.password);
        database = s.decipherDes(s.database);
    } catch (const std::exception& e) {
        throw DbError(QStringLiteral("Bağlantı bilgileri çözülemedi: ") + QString::fromUtf8(e.what()),
                      DbError::Kind::Open);
    }
    objects_->properties().KDatabase = database;
    // Encryption is required unless the settings allow an unencrypted link. The same flag picks
    // the connection string's mode.
    t.encryptionRequired = !cs.unencryptedAllowed();
    t.connectionString = companyConnectionString(
        cs.odbcDriver(), host, cs.GetPort(), user, database, password, applicationName,
        t.encryptionRequired ? TransportEncryption::Required : TransportEncryption::Optional);
    return t;
}

void TDataListeModul::openCompanyConnection(const QString& applicationName) {
    const ConnectionTarget target = companyTarget(applicationName);
    // Warns once per module lifetime, and only for a SQL Server link that is allowed to be
    // unencrypted.
    if (!target.embedded && !target.encryptionRequired && !unencryptedWarned_) {
        // The distributor chose this for an old server; the user and the log hear it once.
        unencryptedWarned_ = true;
        qWarning("Korventa: the SQL Server connection is not encrypted (Ayarlar.ini [Connect] %s=1)",
                 qPrintable(ConnectSettings::unencryptedKey()));
        MesajGoster(unencryptedConnectionWarning(), ikonDikkat);
    }
    // If openConnection then throws, connection_ stays null and connection() returns nullptr.
    connection_.reset(); // closed first, e.g. at a second login attempt
    connection_ = openConnection(target);
    // Saved only after a successful open. BaglantiKontrol uses it to open the connection again
    // when none exists.
    applicationName_ = applicationName;
    presence_->announcement = [applicationName] { return applicationName; };
}

ConnectionTarget TDataListeModul::BannerConnection() const {
    return companyTarget(QString::fromLatin1(kBannerApplicationName));
}

Connection& TDataListeModul::dbNetsis() {
    // An open ERP connection is reused; a closed one is replaced below.
    if (erp_ && erp_->isOpen())
        return *erp_;
    if (!objects_ || !objects_->hasProperties())
        throw DbError(QStringLiteral("Bağlantı ayarları okunamadı."), DbError::Kind::Open);
    ConnectionTarget t;
    t.applicationName = QString::fromLatin1(kErpApplicationName);
    if (objects_->connect().engine() == DatabaseEngine::SQLite) {
        // The embedded database holds the ERP's company tables in the same file.
        t.embedded = true;
        t.databaseFile = objects_->connect().databaseFile();
    } else {
        const TProperties& p = objects_->properties();
        t.encryptionRequired = !objects_->connect().unencryptedAllowed();
        // The ERP link uses the host, user, company and password from the properties, not the
        // build secrets.
        t.connectionString = erpConnectionString(
            objects_->connect().odbcDriver(), p.vtHostName, p.vtUserName, p.AktarimSirketi, p.vtPassword,
            t.encryptionRequired ? TransportEncryption::Required : TransportEncryption::Optional);
    }
    erp_ = openConnection(t);
    return *erp_;
}

PresenceClient& TDataListeModul::TCPClient() const {
    return *presence_;
}
QTimer& TDataListeModul::tmrKontrol() const {
    return *watchdog_;
}

void TDataListeModul::tmrKontrolTimer() {
    // vexaHost is refreshed before each tick, so a change in the properties reaches the presence
    // client.
    if (objects_ && objects_->hasProperties())
        presence_->vexaHost = objects_->properties().VexaHost;
    presence_->tick();
}

bool TDataListeModul::BaglantiKontrol() {
    bool ok = false;
    try {
        // An existing connection is closed and reopened. With none, the last saved name opens a
        // new one. With neither, ok stays false and the session ends.
        if (connection_) {
            connection_->close();
            connection_->reopen();
            ok = connection_->isOpen();
        } else if (!applicationName_.isEmpty()) {
            openCompanyConnection(applicationName_);
            ok = true;
        }
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        MesajGoster(QStringLiteral("Ana Makina ile bağlantı koptu. Daha sonra tekrar deneyiniz"), ikonDikkat);
        if (endSession)
            endSession();
    }
    // Runs whether or not the connection came back.
    if (objects_ && objects_->hasProperties())
        presence_->vexaHost = objects_->properties().VexaHost;
    if (!presence_->isConnected())
        presence_->AppUserKontrol();
    return ok;
}
