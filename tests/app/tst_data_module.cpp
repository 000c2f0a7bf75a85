// The database session: connection settings of the installation, connection strings, the
// company connection with its application name, reconnection and the presence client.

#include "database/connection.h"
#include "session/data_module.h"
#include "session/presence_client.h"
#include "session/program_objects.h"
#include "settings/connect_settings.h"
#include "settings/properties.h"
#include "support/demo_database.h"
#include "support/scripted_presenter.h"
#include "util/build_secrets.h"
#include "util/connection_loss.h"
#include "util/native_settings.h"
#include "util/utilities.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Tests the session layer on a temporary program folder. init writes the demo build secrets there
// and points the program folder at it; each test then writes Ayarlar.ini keys through writeIni,
// which loads the file first so keys from earlier calls stay, before building ConnectSettings or
// TDataListeModul on top. Host and port reading, host migration, connection strings and the
// encryption setting are checked with fixed values, while companyConnection and baglantiKontrol
// open a real embedded demo installation built by Installed. isConnectionLossMessage is checked
// against message texts, and PresenceClient against a loopback QTcpServer that reads the lines the
// client sends.
void writeIni(const QString& folder, const QString& file, const QList<QPair<QString, QString>>& keys,
              const QString& section) {
    IniDocument ini;
    const QString path = folder + QLatin1Char('/') + file;
    ini.load(path);
    for (const auto& [k, v] : keys)
        ini.setValue(section, k, v);
    QVERIFY(ini.save(path));
}
// A demo installation in the program folder with the session objects built on it.
struct Installed {
    DemoDatabase demo{20};
    ProgramObjects objects;
    TDataListeModul data;
    // The demo is installed and the properties are created before the data module is given the
    // objects.
    explicit Installed(const QString& folder) {
        demo.install(folder);
        objects.createProperties();
        data.setProgramObjects(&objects);
    }
};

// Returns -1 when the query yields no row, which is distinct from a count of 0.
int connectionsNamed(Connection& db, const QString& app) {
    ResultSet rs = db.query(QStringLiteral("SELECT COUNT(*) AS N FROM TB_BAGLANTI WHERE PROGRAM_ADI = :APP"),
                            {{QStringLiteral("APP"), app}});
    return rs.next() ? rs.value(QStringLiteral("N")).toInt() : -1;
}

} // namespace

class TestDataModule : public QObject {
    Q_OBJECT

    QTemporaryDir folder;

private slots:
    // Ayarlar.ini is removed before every test so one test's keys never reach the next, and the
    // program folder is set because IniOku and the settings classes read from it.
    void init() {
        QVERIFY(folder.isValid());
        QFile::remove(folder.filePath(QStringLiteral("Ayarlar.ini")));
        QVERIFY(BuildSecrets::demo().save(folder.path()));
        setProgramFolder(folder.path());
    }
    // Points the program folder away from the temporary directory before it is deleted.
    void cleanupTestCase() { setProgramFolder(QString()); }

    void hostsAndPort_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("expected");
        QTest::newRow("enciphered port") << "2500" << 2500;
        // With no Port key the build's default of 1433 applies.
        QTest::newRow("missing port: build default") << "" << 1433;
        // 70000 is above the largest TCP port, 65535, so it falls back to the default.
        QTest::newRow("port out of range: default") << "70000" << 1433;
        QTest::newRow("not a number: default") << "abc" << 1433;
    }
    void hostsAndPort() {
        QFETCH(QString, port);
        QFETCH(int, expected);
        const BuildSecrets s = BuildSecrets::demo();
        // The values are enciphered with the same secrets that ConnectSettings deciphers them
        // with.
        QList<QPair<QString, QString>> keys = {
            {QStringLiteral("Host"), s.encipherAes(QStringLiteral("srv1"))},
            {QStringLiteral("Host_Local"), s.encipherAes(QStringLiteral("10.0.0.5"))}};
        if (!port.isEmpty())
            keys << qMakePair(QStringLiteral("Port"), s.encipherAes(port));
        writeIni(folder.path(), QStringLiteral("Ayarlar.ini"), keys, QStringLiteral("Connect"));

        ConnectSettings cs(s);
        QString host;
        // Off the local connection, GetHostName gives the Host key; on it, GetServisHost gives
        // Host_Local.
        cs.SetLocalConnection(false);
        cs.GetHostName(host);
        QCOMPARE(host, QStringLiteral("srv1"));
        cs.SetLocalConnection(true);
        cs.GetServisHost(host);
        QCOMPARE(host, QStringLiteral("10.0.0.5"));
        QCOMPARE(cs.GetPort(), expected);
        // These settings give no Driver key, yet the engine comes out as SQL Server.
        QCOMPARE(cs.engine(), DatabaseEngine::SqlServer);
    }

    // A damaged enciphered host counts as missing instead of failing the start.
    void damagedHostIsEmpty() {
        // "@@@" cannot be deciphered.
        writeIni(folder.path(), QStringLiteral("Ayarlar.ini"),
                 {{QStringLiteral("Host"), QStringLiteral("@@@")}}, QStringLiteral("Connect"));
        ScriptedPresenter presenter;
        const BuildSecrets secrets = BuildSecrets::demo();
        ConnectSettings cs(secrets);
        cs.SetLocalConnection(false);
        // Starts non-empty, so the check proves GetHostName cleared it.
        QString host = QStringLiteral("x");
        cs.GetHostName(host);
        QVERIFY(host.isEmpty());
        QVERIFY(presenter.shown().isEmpty());
    }

    void hostMigration() {
        const BuildSecrets s = BuildSecrets::demo();
        const QString oldHost = s.encipherAes(QStringLiteral("eski.sunucu"));
        const QString newHost = s.encipherAes(QStringLiteral("yeni.sunucu"));
        // The old and new host names are written into the build secrets' own file, under Program.
        writeIni(folder.path(), BuildSecrets::fileName(),
                 {{QStringLiteral("HostEski"), oldHost}, {QStringLiteral("HostYeni"), newHost}},
                 QStringLiteral("Program"));
        writeIni(folder.path(), QStringLiteral("Ayarlar.ini"), {{QStringLiteral("Host"), oldHost}},
                 QStringLiteral("Connect"));
        ConnectSettings cs(s);
        // Host held the old enciphered value, so migrateHost replaces it with the new one.
        cs.migrateHost();
        QCOMPARE(IniOku(QStringLiteral("Ayarlar.ini"), QStringLiteral("Connect"), QStringLiteral("Host")),
                 newHost);
        // Any other host is left alone.
        const QString own = s.encipherAes(QStringLiteral("kendi.sunucu"));
        writeIni(folder.path(), QStringLiteral("Ayarlar.ini"), {{QStringLiteral("Host"), own}},
                 QStringLiteral("Connect"));
        // A second run with a host that matches neither leaves it unchanged.
        cs.migrateHost();
        QCOMPARE(IniOku(QStringLiteral("Ayarlar.ini"), QStringLiteral("Connect"), QStringLiteral("Host")),
                 own);
    }

    // Values are braced so that a ';' in a password cannot add a key to the connection string;
    // the link is encrypted with a checked certificate unless the installation allows otherwise.
    void connectionStrings_data() {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("required");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("erp");
        // FreeTDS takes the port as its own PORT key and uses Encryption=require or request, while
        // the Microsoft drivers below add the port after a comma and use Encrypt=yes with
        // TrustServerCertificate=no, or Encrypt=no. The ERP string never carries a port and always
        // ends with APP=B2B.
        QTest::newRow("FreeTDS")
            << "FreeTDS"
            << "pw" << true
            << "DRIVER=FreeTDS;SERVER=h;PORT=2500;DATABASE=DB;UID=u;PWD=pw;"
               "Encryption=require;APP=120.01.t1.v1.0.0.1"
            << "DRIVER=FreeTDS;SERVER=h;DATABASE=DB;UID=u;PWD=pw;Encryption=require;APP=B2B";
        // Optional encryption still asks for TLS with FreeTDS, as request.
        QTest::newRow("FreeTDS, unencrypted allowed")
            << "FreeTDS"
            << "pw" << false
            << "DRIVER=FreeTDS;SERVER=h;PORT=2500;DATABASE=DB;UID=u;PWD=pw;Encryption=request;"
               "APP=120.01.t1.v1.0.0.1"
            << "DRIVER=FreeTDS;SERVER=h;DATABASE=DB;UID=u;PWD=pw;Encryption=request;APP=B2B";
        QTest::newRow("Microsoft driver")
            << "ODBC Driver 18 for SQL Server"
            << "pw" << true
            << "DRIVER=ODBC Driver 18 for SQL Server;SERVER=h,2500;DATABASE=DB;UID=u;"
               "PWD=pw;Encrypt=yes;TrustServerCertificate=no;APP=120.01.t1.v1.0.0.1"
            << "DRIVER=ODBC Driver 18 for SQL Server;SERVER=h;DATABASE=DB;UID=u;PWD=pw;Encrypt=yes;"
               "TrustServerCertificate=no;APP=B2B";
        // Optional encryption with a Microsoft driver gives Encrypt=no and no certificate key.
        QTest::newRow("Microsoft driver, unencrypted allowed")
            << "SQL Server"
            << "pw" << false
            << "DRIVER=SQL Server;SERVER=h,2500;DATABASE=DB;UID=u;PWD=pw;Encrypt=no;APP=120.01.t1.v1.0.0.1"
            << "DRIVER=SQL Server;SERVER=h;DATABASE=DB;UID=u;PWD=pw;Encrypt=no;APP=B2B";
        // Unbraced, "a;APP=x" would end the password and add a second APP key.
        QTest::newRow("semicolon in password")
            << "FreeTDS"
            << "a;APP=x" << true
            << "DRIVER=FreeTDS;SERVER=h;PORT=2500;DATABASE=DB;UID=u;"
               "PWD={a;APP=x};Encryption=require;APP=120.01.t1.v1.0.0.1"
            << "DRIVER=FreeTDS;SERVER=h;DATABASE=DB;UID=u;PWD={a;APP=x};Encryption=require;APP=B2B";
        // Inside braces a closing brace is doubled, so "a}b" becomes {a}}b}.
        QTest::newRow("brace in password")
            << "FreeTDS"
            << "a}b" << true
            << "DRIVER=FreeTDS;SERVER=h;PORT=2500;DATABASE=DB;UID=u;"
               "PWD={a}}b};Encryption=require;APP=120.01.t1.v1.0.0.1"
            << "DRIVER=FreeTDS;SERVER=h;DATABASE=DB;UID=u;PWD={a}}b};Encryption=require;APP=B2B";
    }
    void connectionStrings() {
        QFETCH(QString, driver);
        QFETCH(QString, password);
        QFETCH(bool, required);
        QFETCH(QString, expected);
        QFETCH(QString, erp);
        const TransportEncryption encryption =
            required ? TransportEncryption::Required : TransportEncryption::Optional;
        QCOMPARE(companyConnectionString(
                     driver, QStringLiteral("h"), 2500, QStringLiteral("u"), QStringLiteral("DB"), password,
                     userApplicationName(QStringLiteral("120.01"), 1, QStringLiteral("1.0.0.1")), encryption),
                 expected);
        QCOMPARE(erpConnectionString(driver, QStringLiteral("h"), QStringLiteral("u"), QStringLiteral("DB"),
                                     password, encryption),
                 erp);
    }

    // The installation's setting decides: without it a server that cannot do TLS is refused with
    // the reason; with it the user is told once that the link is not encrypted.
    void encryptionFollowsTheSetting_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("required");
        // With no setting, and with "0", encryption is required; only "1" allows an unencrypted
        // link.
        QTest::newRow("no setting") << QString() << true;
        QTest::newRow("0") << "0" << true;
        QTest::newRow("1") << "1" << false;
    }
    void encryptionFollowsTheSetting() {
        QFETCH(QString, setting);
        QFETCH(bool, required);
        const BuildSecrets s = BuildSecrets::demo();
        // A loopback port that nothing listens on: the driver fails at once.
        QTcpServer closed;
        // Listening on port 0 lets the system pick a free port, which is then read and released,
        // so nothing listens on it.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        QList<QPair<QString, QString>> keys = {
            {QStringLiteral("Host"), s.encipherAes(QStringLiteral("127.0.0.1"))},
            {QStringLiteral("Port"), s.encipherAes(QString::number(port))},
            {QStringLiteral("Driver"), QStringLiteral("FreeTDS")}};
        if (!setting.isEmpty())
            keys << qMakePair(QStringLiteral("SifrelemesizBaglanti"), setting);
        writeIni(folder.path(), QStringLiteral("Ayarlar.ini"), keys, QStringLiteral("Connect"));
        ProgramObjects objects;
        objects.createProperties();
        TDataListeModul data;
        data.setProgramObjects(&objects);
        // The banner target already shows what the setting decided, before any connection is
        // tried.
        const ConnectionTarget target = data.BannerConnection();
        QCOMPARE(target.encryptionRequired, required);
        QCOMPARE(target.connectionString.contains(QStringLiteral(";Encryption=require;")), required);

        ScriptedPresenter presenter;
        // Two failed attempts check that the unencrypted warning is shown once, not once per
        // attempt.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                data.openCompanyConnection(QStringLiteral("120.01.t1.v1"));
                QFAIL("nothing listens on the port");
            } catch (const DbError& e) {
                // With encryption required the failure is reported as an Encryption error carrying
                // the fixed reason text; otherwise it is some other kind.
                QCOMPARE(e.kind() == DbError::Kind::Encryption, required);
                QCOMPARE(e.message().startsWith(encryptedConnectionFailedMessage()), required);
            }
        }
        QCOMPARE(presenter.messages(),
                 required ? QStringList() : QStringList{unencryptedConnectionWarning()});
    }

    // The company connection opens on the installation's embedded file and is listed on the
    // server under its application name; the loaders and the ERP connection get theirs.
    void companyConnection() {
        Installed run(folder.path());
        TDataListeModul& data = run.data;
        const QString app = userApplicationName(QStringLiteral("120.01.0001"), 1, QStringLiteral("1.0.0.1"));
        data.openCompanyConnection(app);
        QVERIFY(data.connection() && data.connection()->isOpen());
        QCOMPARE(data.connection()->applicationName(), app);
        // The properties' KDatabase is set to the installation's embedded file.
        QCOMPARE(run.objects.properties().KDatabase, run.demo.path());
        // Exactly one connection with this application name is listed in TB_BAGLANTI.
        QCOMPARE(connectionsNamed(*data.connection(), app), 1);
        QCOMPARE(data.BannerConnection().applicationName, QStringLiteral("banner"));
        QCOMPARE(data.dbNetsis().applicationName(), QStringLiteral("B2B"));

        // A second login attempt closes the first connection before opening again.
        data.openCompanyConnection(app);
        // Still one listing, so the earlier connection was not left open.
        QCOMPARE(connectionsNamed(*data.connection(), app), 1);
    }

    // Reconnection: silent when the database is back; when it is gone, the one message and the
    // end of the session.
    void baglantiKontrol() {
        Installed run(folder.path());
        TDataListeModul& data = run.data;
        const DemoDatabase& demo = run.demo;
        int ended = 0;
        // Counts how often the data module ends the session.
        data.endSession = [&] { ++ended; };
        data.openCompanyConnection(QStringLiteral("t.t1.v1"));

        ScriptedPresenter presenter;
        // The connection is healthy: the check succeeds without a message and without ending the
        // session.
        QVERIFY(data.BaglantiKontrol());
        QVERIFY(presenter.shown().isEmpty());
        QCOMPARE(ended, 0);
        QVERIFY(data.connection()->query(QStringLiteral("SELECT 1 AS X")).next());

        // Closing the connection and moving the file away makes the reconnection fail.
        data.connection()->close();
        QVERIFY(QFile::rename(demo.path(), demo.path() + QStringLiteral(".moved")));
        // The failed check shows exactly one message and ends the session once.
        QVERIFY(!data.BaglantiKontrol());
        QCOMPARE(presenter.messages(),
                 QStringList{QStringLiteral("Ana Makina ile bağlantı koptu. Daha sonra tekrar deneyiniz")});
        QCOMPARE(ended, 1);
        // Puts the file back for the tests that follow.
        QFile::rename(demo.path() + QStringLiteral(".moved"), demo.path());
    }

    void connectionLossTexts_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("loss");
        // Network errors from the SQL Server drivers and sockets, and a closed dataset, all count
        // as a lost connection.
        QTest::newRow("sql server dbnetlib")
            << "[DBNETLIB][ConnectionWrite (send()).]General network error." << true;
        QTest::newRow("socket 10054") << "Socket Error # 10054 Connection reset by peer." << true;
        QTest::newRow("closed dataset") << "Cannot perform this operation on a closed dataset" << true;
        QTest::newRow("odbc link failure") << "[FreeTDS][SQL Server]Communication link failure" << true;
        // The embedded engine's errors are told by their codes where they arise, not by text.
        QTest::newRow("embedded cannot open") << "unable to open database file" << false;
        QTest::newRow("embedded disk I/O error") << "disk I/O error" << false;
        QTest::newRow("embedded read-only") << "attempt to write a readonly database" << false;
        // A driver that failed to load is not a lost connection.
        QTest::newRow("driver not loaded") << "Driver not loaded" << false;
        QTest::newRow("ordinary error") << "Invalid column name 'X'." << false;
        // An empty message is not a loss.
        QTest::newRow("empty") << "" << false;
    }
    void connectionLossTexts() {
        QFETCH(QString, message);
        QFETCH(bool, loss);
        QCOMPARE(isConnectionLossMessage(message), loss);
    }

    // With VexaHost on no connection is ever made; with it off the session is announced and
    // kept alive with "PNG", and a lost service is announced to again on the next tick.
    void presence() {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        PresenceClient client;
        // The client connects to the loopback server's port on 127.0.0.1.
        client.port = server.serverPort();
        client.serviceHost = [] { return QStringLiteral("127.0.0.1"); };
        client.announcement = [] {
            return presenceLine(QStringLiteral("temsilci"), 1, QStringLiteral("1.0.0.1"));
        };

        // With vexaHost set, neither AppUserKontrol nor a tick may open a connection within 200
        // ms.
        client.vexaHost = true;
        client.AppUserKontrol();
        client.tick();
        QVERIFY(!server.waitForNewConnection(200));
        QVERIFY(!client.isConnected());

        client.vexaHost = false;
        client.AppUserKontrol();
        QVERIFY(server.waitForNewConnection(2000));
        std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
        // Waits up to 2 s for each chunk of data and returns an empty line on timeout, which fails
        // the comparison.
        auto readLine = [&] {
            while (!peer->canReadLine())
                if (!peer->waitForReadyRead(2000))
                    return QByteArray();
            return peer->readLine();
        };
        QCOMPARE(readLine(), QByteArray("temsilci.t1.v1.0.0.1\r\n"));
        client.tick();
        // Each tick on a live connection sends PNG.
        QCOMPARE(readLine(), QByteArray("PNG\r\n"));

        client.disconnectFromService();
        // After the link is dropped, the next tick connects again and repeats the announcement
        // instead of sending PNG.
        client.tick();
        QVERIFY(server.waitForNewConnection(2000));
        peer.reset(server.nextPendingConnection());
        QCOMPARE(readLine(), QByteArray("temsilci.t1.v1.0.0.1\r\n"));
    }
};

QTEST_MAIN(TestDataModule)
#include "tst_data_module.moc"
