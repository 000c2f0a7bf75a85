// KullaniciGirisTest without a window: the order of its checks, what it sends to the server,
// and what it keeps of the answer for a customer and for a representative.

#include "database/connection.h"
#include "database/sqliteconnection.h"
#include "session/login_check.h"
#include "session/login_machine.h"
#include "session/program_user.h"
#include "support/fake_connection.h"
#include "util/utilities.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Column names of the ap_LoginKontrolNew answer, in the order answer() fills the values.
const QStringList kColumns = {
    QStringLiteral("SONUC"),           QStringLiteral("BAGLANTIID"),    QStringLiteral("CARIDURUM"),
    QStringLiteral("PLSKODU"),         QStringLiteral("IS_KARGOLIMIT"), QStringLiteral("BYEDEK"),
    QStringLiteral("FYEDEK"),          QStringLiteral("SYEDEK"),        QStringLiteral("IADEYETKI"),
    QStringLiteral("NETSISADI"),       QStringLiteral("NETSISFIFRE"),   QStringLiteral("KULLANICITIPI"),
    QStringLiteral("PLSKISIT"),        QStringLiteral("ISK_ISACTIVE"),  QStringLiteral("ISKKISIT_ISACTIVE"),
    QStringLiteral("SIPARIS_MESSAGE"), QStringLiteral("POS_MESSAGE"),   QStringLiteral("ISOZELFIYAT")};

// Builds one answer row whose SONUC is `sonuc`. Other values: BAGLANTIID 4711, FYEDEK 3.25,
// KULLANICITIPI 2, and NETSISFIFRE as the Base64 of "erp-sifre". The PLSKISIT restriction is P07
// unless another is given.
ResultSet answer(int sonuc, const QString& plsKisit = QStringLiteral(" AND PLASIYER_KODU = 'P07'")) {
    return ResultSet(kColumns,
                     {{sonuc, 4711, QStringLiteral("C"), QStringLiteral("P07"), 1, 1, 3.25,
                       QStringLiteral("syedek"), QStringLiteral("E"), QStringLiteral("NETSIS9"),
                       QString::fromLatin1(QByteArray("erp-sifre").toBase64()), 2, plsKisit, 1, 0, 1, 1, 1}});
}

// Holds the user and connection id that LoginCheck writes into, and records the connection names
// opened and how often machine ids were read.
struct Harness {
    TProgramUser user;
    int baglantiId = 0;
    FakeConnection db;
    bool connectionOpens = true;
    bool hostAnswers = true;
    QStringList openedNames;
    int machineReads = 0;

    // The callbacks capture `this`, so the Harness must outlive the LoginCheck. Flags changed
    // after make(), as hostAnswers is in the first test, still take effect.
    LoginCheck make(bool vexaHost = true) {
        LoginEnvironment o;
        o.vexaHost = vexaHost;
        o.servisHostuAcik = [this] { return hostAnswers; };
        o.baglantiAc = [this](const QString& name) {
            openedNames << name;
            // A false connectionOpens makes opening throw an Open-kind DbError, the "connection
            // fails" rows' cause.
            if (!connectionOpens)
                throw DbError(QStringLiteral("[DBNETLIB][ConnectionOpen] sunucu yok"), DbError::Kind::Open);
        };
        o.baglanti = [this]() -> Connection* { return &db; };
        o.machineIdentifiers = [this] {
            ++machineReads;
            return MachineIds{QStringLiteral("HDD"), QStringLiteral("CPU"), QStringLiteral("PID"),
                              QStringLiteral("198.51.100.1"), QStringLiteral("10.1.1.1")};
        };
        o.versiyon = QStringLiteral("2.0.0.7");
        return LoginCheck(user, baglantiId, o);
    }
};

} // namespace

class TestLoginCheck : public QObject {
    Q_OBJECT

private slots:
    void codeOtherThanBoundIsRefusedBeforeConnecting();
    void clientSideCodes_data();
    void clientSideCodes();
    void sendsTheLoginCall_data();
    void sendsTheLoginCall();
    void customerFields();
    void representativeFields();
    void fieldsAreTakenWhateverTheResult();
    void eachAttemptStartsFromACleanRestrictionList();
    void machineIdentifiersNeverStopTheLogin();
    void productIdIsKeyedPerInstallation();
    void reactionTable_data();
    void reactionTable();
    void failureCauseIsKept_data();
    void failureCauseIsKept();
    void damagedDatabaseFileIsToldApart_data();
    void damagedDatabaseFileIsToldApart();
};

void TestLoginCheck::codeOtherThanBoundIsRefusedBeforeConnecting() {
    Harness h;
    h.user.KullaniciKodu = QStringLiteral("120.01.0001");
    // VexaHost is off and the host is silent, yet code 6 comes back with no connection opened and
    // no statement recorded: the code check runs first.
    LoginCheck k = h.make(false);
    h.hostAnswers = false;
    QCOMPARE(k.KullaniciGirisTest(QStringLiteral("120.01.0002"), QStringLiteral("x"), 1, false), 6);
    QVERIFY(h.openedNames.isEmpty());
    QVERIFY(h.db.recorded().isEmpty());
    // Kontrol true lets another code through to the server.
    h.db.setResult(QStringLiteral("ap_LoginKontrolNew"), answer(0));
    h.hostAnswers = true;
    QCOMPARE(k.KullaniciGirisTest(QStringLiteral("120.01.0002"), QStringLiteral("x"), 1, true), 0);
}

// Expected codes: 1 when the connection fails, and 1 when the call fails while the probed host
// answers. A failed call with a silent host gives 3, but the server answering anyway gives 0.
// VexaHost skips the probe, and no answer row gives 8.
void TestLoginCheck::clientSideCodes_data() {
    QTest::addColumn<bool>("vexaHost");
    QTest::addColumn<bool>("hostAnswers");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("callFails");
    QTest::addColumn<bool>("noRow");
    QTest::addColumn<int>("result");
    QTest::newRow("connection fails") << true << true << false << false << false << 1;
    QTest::newRow("host silent, connection fails") << false << false << false << false << false << 1;
    QTest::newRow("host silent, call fails") << false << false << true << true << false << 3;
    QTest::newRow("host answers, call fails") << false << true << true << true << false << 1;
    QTest::newRow("host silent but server answers") << false << false << true << false << false << 0;
    QTest::newRow("VexaHost on: no probe") << true << false << true << false << false << 0;
    QTest::newRow("no row") << true << true << true << false << true << 8;
}

void TestLoginCheck::clientSideCodes() {
    QFETCH(bool, vexaHost);
    QFETCH(bool, hostAnswers);
    QFETCH(bool, opens);
    QFETCH(bool, callFails);
    QFETCH(bool, noRow);
    QFETCH(int, result);
    Harness h;
    h.user.KullaniciKodu = QStringLiteral("bayi");
    h.hostAnswers = hostAnswers;
    h.connectionOpens = opens;
    // A failing call throws ConnectionLost on every statement. With noRow, no result is
    // registered, so the call returns no row.
    if (callFails)
        h.db.failWith(QStringLiteral("Bağlantı başarısız oldu"), DbError::Kind::ConnectionLost);
    else if (!noRow)
        h.db.setResult(QStringLiteral("ap_LoginKontrolNew"), answer(0));
    LoginCheck k = h.make(vexaHost);
    QCOMPARE(k.KullaniciGirisTest(QStringLiteral("bayi"), QStringLiteral("s"), 1, false), result);
}

void TestLoginCheck::sendsTheLoginCall_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("isPlasiyer");
    // Mode 1 sends ISPLASIYER false and mode 0 sends it true.
    QTest::newRow("customer installation") << 1 << false;
    QTest::newRow("representative installation") << 0 << true;
}

void TestLoginCheck::sendsTheLoginCall() {
    QFETCH(int, mode);
    QFETCH(bool, isPlasiyer);
    Harness h;
    h.user.KullaniciKodu = QStringLiteral("kod1");
    h.user.TerninalNo = 5;
    h.db.setResult(QStringLiteral("ap_LoginKontrolNew"), answer(0));
    LoginCheck k = h.make();
    QCOMPARE(k.KullaniciGirisTest(QStringLiteral("kod1"), QString::fromUtf8("Şifre1"), mode, false), 0);
    // The application name carries the installation's terminal, also for a representative.
    QCOMPARE(h.openedNames, QStringList{QStringLiteral("kod1.t5.v2.0.0.7")});
    const QList<RecordedStatement> calls = h.db.calls(QStringLiteral("ap_LoginKontrolNew"));
    QCOMPARE(calls.size(), 1);
    const Params& p = calls.first().params;
    const auto value = [&](const char* name) { return p.find(QString::fromLatin1(name))->value; };
    QCOMPARE(value("GIRISKODU").toString(), QStringLiteral("kod1"));
    // PASS is the MD5 hex digest of the password, in upper case.
    QCOMPARE(value("PASS").toString(), Md5Hex(QString::fromUtf8("Şifre1")));
    QCOMPARE(value("PASS").toString(), value("PASS").toString().toUpper());
    QCOMPARE(value("TERMINALNO").toInt(), 5);
    QCOMPARE(value("ISPLASIYER").toBool(), isPlasiyer);
    QCOMPARE(value("ISKONTROL").toBool(), false);
    QCOMPARE(value("HDDID").toString(), QStringLiteral("HDD"));
    QCOMPARE(value("CPUID").toString(), QStringLiteral("CPU"));
    QCOMPARE(value("PRODUCTID").toString(), QStringLiteral("PID"));
    QCOMPARE(value("WANIP").toString(), QStringLiteral("198.51.100.1"));
    QCOMPARE(value("LANIP").toString(), QStringLiteral("10.1.1.1"));
    // Exactly the ten parameters checked above are sent, no more.
    QCOMPARE(p.list().size(), 10);
}

void TestLoginCheck::customerFields() {
    Harness h;
    h.user.KullaniciKodu = QStringLiteral("120.01.0001");
    h.user.TerninalNo = 3;
    h.user.CepIsk = true;
    h.user.PlasiyerKodu = QStringLiteral("eski");
    h.db.setResult(QStringLiteral("ap_LoginKontrolNew"), answer(0));
    LoginCheck k = h.make();
    QCOMPARE(k.KullaniciGirisTest(QStringLiteral("120.01.0001"), QStringLiteral("s"), 1, false), 0);
    // For a customer, KullaniciTipi is 0 although the answer says 2. The earlier PlasiyerKodu
    // "eski" and CepIsk are cleared, and the installation's terminal 3 is kept.
    QCOMPARE(h.user.KullaniciTipi, 0);
    QCOMPARE(h.user.Durumu, QStringLiteral("C"));
    QCOMPARE(h.user.Plasiyermi, QStringLiteral("H"));
    QVERIFY(h.user.PlasiyerKodu.isEmpty());
    QVERIFY(!h.user.CepIsk);
    QCOMPARE(h.user.CariPlasiyerKodu, QStringLiteral("P07"));
    QVERIFY(h.user.KargoLimitAktif);
    QVERIFY(h.user.bYedek);
    QCOMPARE(h.user.FYedek, 3.25);
    QCOMPARE(h.user.SYedek, QStringLiteral("syedek"));
    QCOMPARE(h.user.IadeYetki, QStringLiteral("E"));
    QCOMPARE(h.user.TerninalNo, 3);
    QCOMPARE(h.baglantiId, 4711);
    // Representative-only fields stay untouched.
    QVERIFY(h.user.TicarisetUser.isEmpty());
    QVERIFY(h.user.PlasiyerCariKisit.isEmpty());
}

void TestLoginCheck::representativeFields() {
    Harness h;
    h.user.KullaniciKodu = QStringLiteral("temsilci");
    h.user.TerninalNo = 9;
    h.db.setResult(QStringLiteral("ap_LoginKontrolNew"), answer(0));
    LoginCheck k = h.make();
    QCOMPARE(k.KullaniciGirisTest(QStringLiteral("temsilci"), QStringLiteral("s"), 0, false), 0);
    QCOMPARE(h.openedNames.first(), QStringLiteral("temsilci.t9.v2.0.0.7"));
    // The connection name used terminal 9, but a representative's TerninalNo becomes 1 afterwards.
    QCOMPARE(h.user.TerninalNo, 1);
    QCOMPARE(h.user.TicarisetUser, QStringLiteral("NETSIS9"));
    // NETSISFIFRE arrives as Base64 and is kept decoded.
    QCOMPARE(h.user.TicarisetPassword, QStringLiteral("erp-sifre"));
    QCOMPARE(h.user.Plasiyermi, QStringLiteral("E"));
    QCOMPARE(h.user.PlasiyerKodu, QStringLiteral("temsilci"));
    QCOMPARE(h.user.KullaniciTipi, 2);
    QCOMPARE(h.user.PlasiyerCariKisit, QStringList{QStringLiteral(" AND PLASIYER_KODU = 'P07'")});
    QCOMPARE(h.user.CariPlasiyerKodu, QStringLiteral("P07"));
    QVERIFY(h.user.CepIsk);
    QVERIFY(!h.user.CepIskKisit);
    QVERIFY(h.user.SiparisMessage);
    QVERIFY(h.user.PosMessage);
    QVERIFY(h.user.IsOzelFiyat);
    QVERIFY(h.user.SiparisGecebilme);
    QCOMPARE(h.user.IadeYetki, QStringLiteral("E"));
    QCOMPARE(h.baglantiId, 4711);
}

void TestLoginCheck::fieldsAreTakenWhateverTheResult() {
    Harness h;
    h.user.KullaniciKodu = QStringLiteral("temsilci");
    h.db.setResult(QStringLiteral("ap_LoginKontrolNew"), answer(7));
    LoginCheck k = h.make();
    // Result 7 is returned, yet PlasiyerKodu and the connection id are taken from the answer all
    // the same.
    QCOMPARE(k.KullaniciGirisTest(QStringLiteral("temsilci"), QStringLiteral("s"), 0, false), 7);
    QCOMPARE(h.user.PlasiyerKodu, QStringLiteral("temsilci"));
    QCOMPARE(h.baglantiId, 4711);
}

// A wrong password still takes the answer's fields; the attempt after it must not add the
// restriction a second time, or a second representative's restriction beside the first.
void TestLoginCheck::eachAttemptStartsFromACleanRestrictionList() {
    Harness h;
    h.user.KullaniciKodu = QStringLiteral("temsilci");
    LoginCheck k = h.make();
    const QString p07 = QStringLiteral(" AND PLASIYER_KODU = 'P07'");
    const QString p08 = QStringLiteral(" AND PLASIYER_KODU = 'P08'");

    h.db.setResult(QStringLiteral("ap_LoginKontrolNew"), answer(7, p07));
    QCOMPARE(k.KullaniciGirisTest(QStringLiteral("temsilci"), QStringLiteral("yanlis"), 0, false), 7);
    h.db.setResult(QStringLiteral("ap_LoginKontrolNew"), answer(0, p07));
    QCOMPARE(k.KullaniciGirisTest(QStringLiteral("temsilci"), QStringLiteral("dogru"), 0, false), 0);
    // After a failed and a successful attempt, both with P07, the list holds P07 once.
    QCOMPARE(h.user.PlasiyerCariKisit, QStringList{p07});

    h.db.setResult(QStringLiteral("ap_LoginKontrolNew"), answer(0, p08));
    QCOMPARE(k.KullaniciGirisTest(QStringLiteral("temsilci"), QStringLiteral("dogru"), 0, false), 0);
    // A later answer with P08 replaces P07 instead of joining it.
    QCOMPARE(h.user.PlasiyerCariKisit, QStringList{p08});
}

void TestLoginCheck::machineIdentifiersNeverStopTheLogin() {
    int publicCalls = 0;
    MachineIdReaders r;
    // The disk and product readers throw, one a std exception and one an int. Each leaves only its
    // own field empty.
    r.disk = []() -> QString { throw std::runtime_error("no rights"); };
    r.processor = [] { return QStringLiteral("0F-AB"); };
    r.product = []() -> QString { throw 1; };
    r.lan = [] { return QStringLiteral("10.0.0.9"); };
    r.publicAddress = [&](const QString& address) {
        ++publicCalls;
        return address == QLatin1String("echo.example") ? QStringLiteral("203.0.113.250 and far too long")
                                                        : QString();
    };
    const MachineIds ids = machineIdentifiers(QStringLiteral(" echo.example "), r);
    QVERIFY(ids.HDDID.isEmpty());
    QCOMPARE(ids.CPUID, QStringLiteral("0F-AB"));
    QVERIFY(ids.PRODUCTID.isEmpty());
    QCOMPARE(ids.LANIP, QStringLiteral("10.0.0.9"));
    QCOMPARE(ids.WANIP, QStringLiteral("203.0.113.250 and fa"));
    QCOMPARE(publicCalls, 1);
    // No echo address: no call at all.
    QVERIFY(machineIdentifiers(QString(), r).WANIP.isEmpty());
    QCOMPARE(publicCalls, 1);
    // What this machine offers never raises.
    const MachineIds real = machineIdentifiers(QString());
    QVERIFY(real.WANIP.isEmpty());
    // On this machine's own readers, no echo address gives an empty WANIP, and the LAN address is
    // never a 127.x loopback.
    QVERIFY(!real.LANIP.startsWith(QLatin1String("127.")));
}

// The server gets a keyed digest of the machine id: the same at every log-in of the
// installation, another for another installation, never the id itself.
void TestLoginCheck::productIdIsKeyedPerInstallation() {
    QTemporaryDir a, b;
    const QByteArray keyA = installationMachineKey(a.path());
    // The key is 32 bytes, stays the same for one folder across reads, and differs between
    // folders.
    QCOMPARE(keyA.size(), 32);
    QCOMPARE(installationMachineKey(a.path()), keyA); // kept in the installation's Program.ini
    const QByteArray keyB = installationMachineKey(b.path());
    QVERIFY(keyB != keyA);

    const QString raw = QStringLiteral("4c4c4544004a3510804bb4c04f4e3332");
    const QString sent = keyedProductId(raw, keyA);
    // The digest is 64 characters and never contains the raw id. It is repeatable for one key,
    // differs under another key, and is empty for an empty id.
    QCOMPARE(sent.size(), 64);
    QVERIFY(!sent.contains(raw, Qt::CaseInsensitive));
    QCOMPARE(keyedProductId(raw, keyA), sent);
    QVERIFY(keyedProductId(raw, keyB) != sent);
    QVERIFY(keyedProductId(QString(), keyA).isEmpty());

    // What the log-in sends on this machine.
    setProgramFolder(a.path());
    const MachineIds ids = machineIdentifiers(QString());
    setProgramFolder(QString());
    const QString own = operatingSystemProductId();
    if (own.isEmpty())
        QVERIFY(ids.PRODUCTID.isEmpty());
    else
        QCOMPARE(ids.PRODUCTID, keyedProductId(own, keyA));
}

void TestLoginCheck::reactionTable_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("stays");
    QTest::addColumn<bool>("success");
    // Codes 1, 7 and 9 keep the login window open. Unknown codes such as 5 and -1 get no message
    // and no success.
    QTest::newRow("0") << 0 << QString() << false << true;
    QTest::newRow("1") << 1 << QStringLiteral("Veritabanına bağlanılamadı,Daha sonra tekrar deneyiniz...")
                       << true << false;
    QTest::newRow("2") << 2 << QStringLiteral("Tanımlamalarınızla ilgili bir problem var. Satıcınızı arayın")
                       << false << false;
    QTest::newRow("3")
        << 3
        << QStringLiteral("Ana makinaya ulaşılamadı... Internet bağlantınızı kontrol edin,yada Satıcı firma "
                          "ile görüşünüz..")
        << false << false;
    QTest::newRow("6") << 6 << QStringLiteral("Bu kullanıcı kodu ile giriş yapamazsınız...") << false
                       << false;
    QTest::newRow("7") << 7 << QStringLiteral("Şifreniz yanlış tekrar deneyiniz...") << true << false;
    QTest::newRow("8") << 8 << QStringLiteral("Terminal Ayarları bulunamadı...") << false << false;
    QTest::newRow("too many wrong passwords")
        << 9
        << QStringLiteral("Çok sayıda hatalı şifre denemesi yapıldı. 15 dakika sonra tekrar deneyiniz...")
        << true << false;
    QTest::newRow("database file") << 101 << QStringLiteral("Veritabanı dosyası açılamadı.") << false
                                   << false;
    QTest::newRow("other") << 5 << QString() << false << false;
    QTest::newRow("negative") << -1 << QString() << false << false;
}

void TestLoginCheck::reactionTable() {
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(bool, stays);
    QFETCH(bool, success);
    const LoginReaction t = loginReaction(code);
    QCOMPARE(t.messageText, message);
    QCOMPARE(t.keepsWindowOpen, stays);
    QCOMPARE(t.basarili, success);
}

// Every failure before the server's answer keeps its cause for the log and the user, and the
// cause never carries the password typed.
void TestLoginCheck::failureCauseIsKept_data() {
    // "open" rows throw while opening; "call" rows fail the ap_LoginKontrolNew statement. Rows
    // with DatabaseFile expect 101 and all others expect 1.
    QTest::addColumn<QString>("stage");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("result");
    QTest::newRow("server unreachable")
        << "open" << int(DbError::Kind::Open) << "[FreeTDS]Unable to connect to data source" << 1;
    QTest::newRow("damaged file") << "open" << int(DbError::Kind::DatabaseFile)
                                  << "/x/demo.db bir veritabanı dosyası değil." << 101;
    QTest::newRow("missing procedure") << "call" << int(DbError::Kind::Statement)
                                       << "Could not find stored procedure 'ap_LoginKontrolNew'." << 1;
    QTest::newRow("link lost in the call")
        << "call" << int(DbError::Kind::ConnectionLost) << "Communication link failure" << 1;
    QTest::newRow("no encrypted link")
        << "open" << int(DbError::Kind::Encryption) << "[FreeTDS]TLS handshake failed" << 1;
}

void TestLoginCheck::failureCauseIsKept() {
    QFETCH(QString, stage);
    QFETCH(int, kind);
    QFETCH(QString, cause);
    QFETCH(int, result);
    Harness h;
    h.user.KullaniciKodu = QStringLiteral("bayi");
    LoginEnvironment failing = h.make().environment();
    if (stage == QLatin1String("open"))
        failing.baglantiAc = [cause, kind](const QString&) { throw DbError(cause, DbError::Kind(kind)); };
    else
        h.db.failWith(cause, DbError::Kind(kind));
    LoginCheck k(h.user, h.baglantiId, failing);
    // The cause is escaped because it holds brackets, dots and quotes. The warning logged must
    // carry it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(cause)));
    QCOMPARE(k.KullaniciGirisTest(QStringLiteral("bayi"), QStringLiteral("gizli-sifre-42"), 1, false),
             result);
    QCOMPARE(k.lastFailureCause(), cause);
    // The password typed, "gizli-sifre-42", must not appear in the kept cause.
    QVERIFY(!k.lastFailureCause().contains(QStringLiteral("gizli-sifre-42")));
    // Only a refused encrypted link is told to the user with its cause.
    QCOMPARE(k.lastFailureWasEncryption(), kind == int(DbError::Kind::Encryption));

    // The next attempt that reaches the server starts without the old cause.
    h.db.setResult(QStringLiteral("ap_LoginKontrolNew"), answer(0));
    h.db.clearFailure();
    // The new check reuses k's environment with opening made a no-op, so only the absent old cause
    // is under test.
    LoginEnvironment o = k.environment();
    o.baglantiAc = [](const QString&) {};
    o.baglanti = [&h]() -> Connection* { return &h.db; };
    LoginCheck again(h.user, h.baglantiId, o);
    QCOMPARE(again.KullaniciGirisTest(QStringLiteral("bayi"), QStringLiteral("s"), 1, false), 0);
    QVERIFY(again.lastFailureCause().isEmpty());
}

// The embedded engine on a file that is not a usable database: the log-in says so, with the
// engine's reason, instead of "no connection".
void TestLoginCheck::damagedDatabaseFileIsToldApart_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("text file") << QByteArray("bu bir veritabani degil\n");
    // The length 16 keeps the trailing NUL of the header text, which is followed by 40 bytes of
    // 0x01.
    QTest::newRow("truncated header") << QByteArray("SQLite format 3\0", 16) + QByteArray(40, '\x01');
    QTest::newRow("empty") << QByteArray();
}

void TestLoginCheck::damagedDatabaseFileIsToldApart() {
    QFETCH(QByteArray, contents);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("korventa.db"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }
    Harness h;
    h.user.KullaniciKodu = QStringLiteral("bayi");
    std::unique_ptr<SqliteConnection> opened;
    LoginEnvironment o = h.make().environment();
    // A real SqliteConnection opens the damaged file. Its failure must map to 101, with a cause
    // naming the file's path.
    o.baglantiAc = [&](const QString& name) {
        opened = std::make_unique<SqliteConnection>();
        opened->open(path, name);
    };
    LoginCheck k(h.user, h.baglantiId, o);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("log-in failed")));
    QCOMPARE(k.KullaniciGirisTest(QStringLiteral("bayi"), QStringLiteral("s"), 1, false), 101);
    QVERIFY2(k.lastFailureCause().contains(path), qPrintable(k.lastFailureCause()));
    // The file is left as it was.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The failed open must not have rewritten or truncated the file.
    QCOMPARE(f.readAll(), contents);
}

QTEST_GUILESS_MAIN(TestLoginCheck)
#include "tst_login_check.moc"
