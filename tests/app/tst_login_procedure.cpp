// ap_LoginKontrolNew on the embedded server: result codes by account, terminal and password,
// the columns the client reads, and the login record that ap_Logout closes.

#include "database/sqliteconnection.h"
#include "server/demo_generator.h"
#include "support/demo_database.h"
#include "util/utilities.h"

#include <QtTest>

namespace {

// Builds the parameters that ap_LoginKontrolNew receives. The password goes over as its MD5 hex,
// ISKONTROL is always false, and the machine identifiers are fixed so that loginRecordAndLogout
// can find them again in TB_LOGIN.
Params loginParams(const QString& code, const QString& password, int terminal, bool representative) {
    return {Param(QStringLiteral("GIRISKODU"), code),
            Param(QStringLiteral("PASS"), Md5Hex(password)),
            Param(QStringLiteral("TERMINALNO"), terminal),
            Param(QStringLiteral("ISPLASIYER"), representative),
            Param(QStringLiteral("ISKONTROL"), false),
            Param(QStringLiteral("HDDID"), QStringLiteral("WD-123")),
            Param(QStringLiteral("CPUID"), QStringLiteral("0A-1B")),
            Param(QStringLiteral("PRODUCTID"), QStringLiteral("abcdef")),
            Param(QStringLiteral("WANIP"), QStringLiteral("203.0.113.7")),
            Param(QStringLiteral("LANIP"), QStringLiteral("192.168.1.20"))};
}

// The representative and support accounts come from the demo generator's own tables, so these
// values follow whatever data it generates.
const QString kCustomer = kDemoCustomerCode;
const QString kCustomerPassword = QString::fromUtf8(kvserver::kDemoCustomer.password);
const QString kRep = QString::fromUtf8(kvserver::kDemoRepresentative.code);
const QString kRepPassword = QString::fromUtf8(kvserver::kDemoRepresentative.password);

} // namespace

class TestLoginProcedure : public QObject {
    Q_OBJECT

private slots:
    // Each test function gets a new demo database, so failure counts and TB_LOGIN rows from one
    // test never reach the next.
    void init() {
        demo_ = std::make_unique<DemoDatabase>(30);
        db_ = demo_->open();
        // The demo customer's second terminal gets a known password; its third has none.
        db_->exec(QStringLiteral("UPDATE tb_carisabit SET sifre2 = :S2, sifre3 = NULL WHERE CARI_KOD = :K"),
                  {Param(QStringLiteral("S2"), Md5Hex(QStringLiteral("ikinci"))),
                   Param(QStringLiteral("K"), kCustomer)});
    }
    void cleanup() {
        // The connection is released before the database it was opened on.
        db_.reset();
        demo_.reset();
    }

    // Expected SONUC per row, read from the rows below: 0 for each accepted login, 7 for each
    // wrong password, 3 for each closed account, and 2 for an unknown code, terminals 0, 3 and 13,
    // and either role used on the wrong kind of installation.
    void resultCodes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("terminal");
        QTest::addColumn<bool>("representative");
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<int>("result");
        // An empty setUp means the test runs no extra SQL before the call.
        const QString none;
        QTest::newRow("customer") << kCustomer << kCustomerPassword << 1 << false << none << 0;
        QTest::newRow("customer, wrong password") << kCustomer << "yanlis" << 1 << false << none << 7;
        // The password "ikinci" was stored in sifre2 by init. The next row sends the first
        // terminal's password to terminal 2 and gets 7, so each terminal is checked against its
        // own password.
        QTest::newRow("customer, second terminal's own password")
            << kCustomer << "ikinci" << 2 << false << none << 0;
        QTest::newRow("customer, first terminal's password on the second")
            << kCustomer << kCustomerPassword << 2 << false << none << 7;
        // init set sifre3 to NULL, so this row expects 2, not the wrong-password 7.
        QTest::newRow("customer, terminal without password")
            << kCustomer << kCustomerPassword << 3 << false << none << 2;
        QTest::newRow("customer, terminal 13") << kCustomer << kCustomerPassword << 13 << false << none << 2;
        QTest::newRow("customer, terminal 0") << kCustomer << kCustomerPassword << 0 << false << none << 2;
        QTest::newRow("unknown customer") << "999.99.9999" << kCustomerPassword << 1 << false << none << 2;
        QTest::newRow("customer closed by the distributor")
            << kCustomer << kCustomerPassword << 1 << false
            << QStringLiteral("UPDATE tb_carisabit SET AKTIF = 'H' WHERE CARI_KOD = '%1'").arg(kCustomer)
            << 3;
        QTest::newRow("customer code on a representative installation")
            << kCustomer << kCustomerPassword << 1 << true << none << 2;
        QTest::newRow("representative") << kRep << kRepPassword << 7 << true << none << 0;
        QTest::newRow("representative, wrong password") << kRep << "plasiyer2" << 1 << true << none << 7;
        QTest::newRow("representative on a customer installation")
            << kRep << kRepPassword << 1 << false << none << 2;
        // Closing representative P01 directly in tb_plasiyer should give 3 for the kRep login.
        QTest::newRow("representative closed")
            << kRep << kRepPassword << 1 << true
            << "UPDATE tb_plasiyer SET AKTIF = 'H' WHERE PLASIYER_KODU = 'P01'" << 3;
    }
    void resultCodes() {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(int, terminal);
        QFETCH(bool, representative);
        QFETCH(QString, setUp);
        QFETCH(int, result);
        // The setup SQL has to run before the call, because it changes the account the procedure
        // reads.
        if (!setUp.isEmpty())
            db_->exec(setUp);
        ResultSet rs = db_->call(QStringLiteral("ap_LoginKontrolNew"),
                                 loginParams(code, password, terminal, representative));
        // Even a refused attempt must return exactly one row with a positive BAGLANTIID, since
        // each attempt gets a login record.
        QCOMPARE(rs.rowCount(), 1);
        QVERIFY(rs.next());
        QCOMPARE(rs.value(QStringLiteral("SONUC")).toInt(), result);
        QVERIFY(rs.value(QStringLiteral("BAGLANTIID")).toInt() > 0);
    }

    void customerColumns() {
        // The values written here are ones the demo data is not expected to hold, so reading them
        // back shows that the procedure passes these columns through from tb_carisabit.
        db_->exec(
            QStringLiteral(
                "UPDATE tb_carisabit SET CARI_DURUMU = 'B', IS_KARGOLIMIT = 1, BYEDEK = 1, FYEDEK = 2.5, "
                "SYEDEK = 'ek', IADEYETKI = 'E' WHERE CARI_KOD = :K"),
            {Param(QStringLiteral("K"), kCustomer)});
        ResultSet rs = db_->call(QStringLiteral("ap_LoginKontrolNew"),
                                 loginParams(kCustomer, kCustomerPassword, 1, false));
        QVERIFY(rs.next());
        QCOMPARE(rs.text(QStringLiteral("CARIDURUM")), QStringLiteral("B"));
        // P01 is not written by this test; it is the representative assigned to the demo customer
        // in the generated data.
        QCOMPARE(rs.text(QStringLiteral("PLSKODU")), QStringLiteral("P01"));
        QCOMPARE(rs.value(QStringLiteral("IS_KARGOLIMIT")).toInt(), 1);
        QCOMPARE(rs.value(QStringLiteral("BYEDEK")).toInt(), 1);
        QCOMPARE(rs.value(QStringLiteral("FYEDEK")).toDouble(), 2.5);
        QCOMPARE(rs.text(QStringLiteral("SYEDEK")), QStringLiteral("ek"));
        QCOMPARE(rs.text(QStringLiteral("IADEYETKI")), QStringLiteral("E"));
    }

    void representativeColumns_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("plsKodu");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<int>("messages");
        // The ordinary representative gets type 1, finds its own code in PLSKISIT and has message
        // flags 0; the sales-support account P90 gets type 2, is not restricted and has flags 1.
        QTest::newRow("representative") << kRep << kRepPassword << "P01" << 1 << true << 0;
        QTest::newRow("sales support")
            << QString::fromUtf8(kvserver::kDemoSupport.code)
            << QString::fromUtf8(kvserver::kDemoSupport.password) << "P90" << 2 << false << 1;
    }
    void representativeColumns() {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, plsKodu);
        QFETCH(int, type);
        QFETCH(bool, restricted);
        QFETCH(int, messages);
        ResultSet rs = db_->call(QStringLiteral("ap_LoginKontrolNew"), loginParams(code, password, 1, true));
        QVERIFY(rs.next());
        QCOMPARE(rs.value(QStringLiteral("SONUC")).toInt(), 0);
        QCOMPARE(rs.text(QStringLiteral("PLSKODU")), plsKodu);
        QCOMPARE(rs.value(QStringLiteral("KULLANICITIPI")).toInt(), type);
        // Restriction is judged only by whether PLSKISIT contains the user's own code, not by its
        // exact content.
        QCOMPARE(rs.text(QStringLiteral("PLSKISIT")).contains(plsKodu), restricted);
        QCOMPARE(rs.value(QStringLiteral("SIPARIS_MESSAGE")).toInt(), messages);
        QCOMPARE(rs.value(QStringLiteral("POS_MESSAGE")).toInt(), messages);
        // For these columns only their presence in the result is checked, not their values.
        for (const char* column : {"NETSISADI", "NETSISFIFRE", "ISK_ISACTIVE", "ISKKISIT_ISACTIVE",
                                   "ISOZELFIYAT", "BYEDEK", "FYEDEK", "SYEDEK", "IADEYETKI"})
            QVERIFY2(rs.columnIndex(QString::fromLatin1(column)) >= 0, column);
    }

    // A refused log-in tells nothing of the account: no ERP login, no representative code.
    void refusedAnswerHoldsOnlyTheResult_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("representative");
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<int>("result");
        const QString none;
        QTest::newRow("representative, wrong password") << kRep << "plasiyer2" << true << none << 7;
        QTest::newRow("customer, wrong password") << kCustomer << "yanlis" << false << none << 7;
        QTest::newRow("representative closed")
            << kRep << kRepPassword << true
            << "UPDATE tb_plasiyer SET AKTIF = 'H' WHERE PLASIYER_KODU = 'P01'" << 3;
    }
    void refusedAnswerHoldsOnlyTheResult() {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(bool, representative);
        QFETCH(QString, setUp);
        QFETCH(int, result);
        // The closed-account row disables P01 before the call, so the expected result is 3.
        if (!setUp.isEmpty())
            db_->exec(setUp);
        ResultSet rs =
            db_->call(QStringLiteral("ap_LoginKontrolNew"), loginParams(code, password, 1, representative));
        QVERIFY(rs.next());
        QCOMPARE(rs.value(QStringLiteral("SONUC")).toInt(), result);
        // Every account column must be null, whatever the reason for the refusal.
        for (const char* column : {"CARIDURUM", "PLSKODU", "NETSISADI", "NETSISFIFRE", "KULLANICITIPI",
                                   "PLSKISIT", "IADEYETKI", "SYEDEK"})
            QVERIFY2(rs.value(QString::fromLatin1(column)).isNull(), column);
    }

    // Five wrong passwords within the window lock the code out, even for the right password;
    // other codes go on; once the failures are older than the window the code may log in again.
    void repeatedWrongPasswordsAreThrottled() {
        // Returns -1 when no row comes back; no comparison below expects -1, so a missing row
        // fails the test.
        const auto attempt = [&](const QString& code, const QString& password, bool representative) {
            ResultSet rs = db_->call(QStringLiteral("ap_LoginKontrolNew"),
                                     loginParams(code, password, 1, representative));
            return rs.next() ? rs.value(QStringLiteral("SONUC")).toInt() : -1;
        };
        // Four failures stay under the limit. The success that follows resets the count, so the
        // next five failures are counted from zero.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(attempt(kCustomer, QStringLiteral("yanlis"), false), 7);
        QCOMPARE(attempt(kCustomer, kCustomerPassword, false), 0); // a success starts the count anew
        for (int i = 0; i < 5; ++i)
            QCOMPARE(attempt(kCustomer, QStringLiteral("yanlis"), false), 7);
        // After five failures even the right password is refused, with 9 instead of 0.
        QCOMPARE(attempt(kCustomer, kCustomerPassword, false), 9);
        // The lockout is per code, so the representative, using the same terminal number, still
        // logs in.
        QCOMPARE(attempt(kRep, kRepPassword, true), 0);

        // Taking the newest customer row shows that the refused attempt was recorded too, with
        // result 9.
        ResultSet refused = db_->query(
            QStringLiteral("SELECT SONUC FROM TB_LOGIN WHERE KULLANICI_KODU = :K ORDER BY BAGLANTIID DESC"),
            {Param(QStringLiteral("K"), kCustomer)});
        QVERIFY(refused.next());
        QCOMPARE(refused.value(QStringLiteral("SONUC")).toInt(), 9);

        // Moves every TB_LOGIN row 16 minutes into the past, using the same text format with
        // milliseconds, so all recorded failures fall outside the lockout window.
        db_->exec(QStringLiteral("UPDATE TB_LOGIN SET GIRIS_ZAMANI = strftime('%Y-%m-%d %H:%M:%f', 'now', "
                                 "'localtime', '-16 minutes')"));
        QCOMPARE(attempt(kCustomer, kCustomerPassword, false), 0);
    }

    // Every attempt is recorded with the machine; only a successful one stays open, until
    // ap_Logout closes it.
    void loginRecordAndLogout() {
        // The failed attempt is made first, so its BAGLANTIID must be the smaller of the two.
        ResultSet failed =
            db_->call(QStringLiteral("ap_LoginKontrolNew"), loginParams(kCustomer, "yanlis", 1, false));
        ResultSet ok = db_->call(QStringLiteral("ap_LoginKontrolNew"),
                                 loginParams(kCustomer, kCustomerPassword, 1, false));
        QVERIFY(failed.next() && ok.next());
        const int failedId = failed.value(QStringLiteral("BAGLANTIID")).toInt();
        const int id = ok.value(QStringLiteral("BAGLANTIID")).toInt();
        QVERIFY(id > failedId);

        const QString sql =
            QStringLiteral("SELECT KULLANICI_KODU, ISPLASIYER, TERMINALNO, HDDID, CPUID, PRODUCTID, WANIP, "
                           "LANIP, SONUC, GIRIS_ZAMANI, CIKIS_ZAMANI FROM TB_LOGIN WHERE BAGLANTIID = :ID");
        ResultSet row = db_->query(sql, {Param(QStringLiteral("ID"), id)});
        QVERIFY(row.next());
        QCOMPARE(row.text(QStringLiteral("KULLANICI_KODU")), kCustomer);
        QCOMPARE(row.value(QStringLiteral("ISPLASIYER")).toInt(), 0);
        QCOMPARE(row.value(QStringLiteral("TERMINALNO")).toInt(), 1);
        QCOMPARE(row.text(QStringLiteral("HDDID")), QStringLiteral("WD-123"));
        QCOMPARE(row.text(QStringLiteral("CPUID")), QStringLiteral("0A-1B"));
        QCOMPARE(row.text(QStringLiteral("PRODUCTID")), QStringLiteral("abcdef"));
        QCOMPARE(row.text(QStringLiteral("WANIP")), QStringLiteral("203.0.113.7"));
        QCOMPARE(row.text(QStringLiteral("LANIP")), QStringLiteral("192.168.1.20"));
        QCOMPARE(row.value(QStringLiteral("SONUC")).toInt(), 0);
        QVERIFY(!row.text(QStringLiteral("GIRIS_ZAMANI")).isEmpty());
        // A successful login stays open: CIKIS_ZAMANI is null until ap_Logout runs.
        QVERIFY(row.value(QStringLiteral("CIKIS_ZAMANI")).isNull());

        ResultSet closed = db_->query(sql, {Param(QStringLiteral("ID"), failedId)});
        QVERIFY(closed.next());
        QCOMPARE(closed.value(QStringLiteral("SONUC")).toInt(), 7);
        // A failed attempt already has CIKIS_ZAMANI set when it is recorded.
        QVERIFY(!closed.value(QStringLiteral("CIKIS_ZAMANI")).isNull());

        // ap_Logout closes the record given by the BAGLANTIID that the successful login returned.
        db_->call(QStringLiteral("ap_Logout"), {Param(QStringLiteral("ID"), id)});
        ResultSet after = db_->query(sql, {Param(QStringLiteral("ID"), id)});
        QVERIFY(after.next());
        QVERIFY(!after.value(QStringLiteral("CIKIS_ZAMANI")).isNull());
    }

private:
    std::unique_ptr<DemoDatabase> demo_;
    std::unique_ptr<SqliteConnection> db_;
};

QTEST_GUILESS_MAIN(TestLoginProcedure)
#include "tst_login_procedure.moc"
