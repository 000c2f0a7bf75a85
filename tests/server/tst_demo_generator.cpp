// The demo data set: deterministic, complete enough to log in and search, and consistent.

#include "common/windows1254.h"
#include "server/demo_generator.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"
#include "support/server_db.h"

#include <QtTest>
#include <sqlite3.h>

using namespace kvserver;

namespace {

// A fixed date given as DemoOptions::today to every run, so no run depends on the day the suite
// happens to execute.
const QDate kToday(2024, 6, 14);

// A test database with two one-shot query helpers. Construction opens and migrates the file
// through ServerDb, and destruction releases the kept statements before closing.
struct Db : ServerDb {
    using ServerDb::ServerDb;
    // Returns the first column of the first row as an integer, or -1 when the query yields no row.
    // Counts cannot be negative, so -1 never passes for a real count.
    qint64 scalar(const QString& sql) {
        Stmt st(handle, sql);
        return st.step() ? st.integer(0) : -1;
    }
    // Binds param to :P only when it is not a null QString, so queries without a placeholder use
    // the default. When no row comes back it returns a marker, so a missing row fails a comparison
    // against an empty expected value instead of matching it.
    QString text(const QString& sql, const QString& param = QString()) {
        Stmt st(handle, sql);
        if (!param.isNull())
            st.bind(":P", param);
        return st.step() ? st.text(0) : QStringLiteral("<no row>");
    }
};

// Builds the options for a run. Only the product count and seed vary; the version string and the
// date are the same in every run.
DemoOptions options(qint64 products, quint64 seed = kDefaultDemoSeed) {
    DemoOptions o;
    o.products = products;
    o.seed = seed;
    o.version = QStringLiteral("3.1.4.15");
    o.today = kToday;
    return o;
}

} // namespace

class DemoGeneratorTest : public QObject {
    Q_OBJECT

private:
    // Every database file of the test case lives in this one temporary directory, which
    // QTemporaryDir removes when the object is destroyed.
    QTemporaryDir dir_;
    int files_ = 0;
    // Each call yields a fresh name (demo1.db, demo2.db, ...), so no two tests share a database.
    QString newPath() { return dir_.filePath(QStringLiteral("demo%1.db").arg(++files_)); }

    // Generates into a fresh file and returns its checksum. The Db is closed when the function
    // returns.
    QString checksumOf(const DemoOptions& o) {
        Db db(newPath());
        generateDemo(db.handle, o);
        return demoChecksum(db.handle);
    }

private slots:
    // Passwords are stored as the client sends them: MD5 of the Windows-1254 bytes, so a
    // password with Turkish letters logs in on the demo data as on the distributor's.
    void passwordDigestIsTheClients() {
        // Digests are compared as uppercase hexadecimal text, including the one for a null QString
        // input.
        QCOMPARE(Md5Hex(QString()), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
        QCOMPARE(Md5Hex(QStringLiteral("abc")), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
        QCOMPARE(Md5Hex(QString::fromUtf8("Şifre1ğ")), QStringLiteral("9051067AB0584D35E04A7C1B66130D68"));
    }

    void sameSeedSameData_differentSeedDifferentData() {
        // Three 400-product runs. Two with the default seed must give equal checksums, and one
        // with the next seed must differ, which shows that the seed alone changes the data.
        const QString a = checksumOf(options(400));
        QCOMPARE(checksumOf(options(400)), a);
        QVERIFY(checksumOf(options(400, kDefaultDemoSeed + 1)) != a);
    }

    void smallerRunIsPrefixOfLarger() {
        // Product i does not depend on the run's size, so a small test database shows the
        // same products as the demo installation.
        Db small(newPath()), large(newPath());
        // Each of the 150 products in the smaller run must appear in the larger run under the same
        // code, with the same name and list price. Matching by code makes row order irrelevant.
        generateDemo(small.handle, options(150));
        generateDemo(large.handle, options(300));
        Stmt st(small.handle,
                QStringLiteral("SELECT STOK_KODU, STOK_ADI, LISTE_FIAT, MUADILID FROM TB_STOKSABIT"));
        int compared = 0;
        while (st.step()) {
            // The lookup is prepared anew for each outer row. When a code is missing, the failure
            // message is that code.
            Stmt other(large.handle, QStringLiteral("SELECT STOK_ADI, LISTE_FIAT, MUADILID FROM TB_STOKSABIT "
                                                    "WHERE STOK_KODU = :K"));
            other.bind(":K", st.text(0));
            QVERIFY2(other.step(), qPrintable(st.text(0)));
            QCOMPARE(other.text(0), st.text(1));
            QCOMPARE(other.number(1), st.number(2));
            ++compared;
        }
        // Stops an empty small run from passing the loop without comparing anything.
        QCOMPARE(compared, 150);
    }

    void demoLoginsAreInTheData() {
        Db db(newPath());
        generateDemo(db.handle, options(200));
        const QString cust = QString::fromUtf8(kDemoCustomer.code);
        // The customer's password column name is sifre followed by its terminal number, so the
        // column read depends on kDemoCustomer.terminal. It must hold Md5Hex of the plain
        // password.
        QCOMPARE(db.text(QStringLiteral("SELECT sifre%1 FROM tb_carisabit WHERE CARI_KOD = :P")
                             .arg(kDemoCustomer.terminal),
                         cust),
                 Md5Hex(QString::fromUtf8(kDemoCustomer.password)));
        // The demo customer must have an empty status. Because of the "<no row>" fallback, a
        // missing customer cannot pass as empty.
        QCOMPARE(db.text(QStringLiteral("SELECT CARI_DURUMU FROM tb_carisabit WHERE CARI_KOD = :P"), cust),
                 QString());
        // The demo customer has a linked account, so switching between linked accounts can be tried.
        QCOMPARE(db.text(QStringLiteral("SELECT COUNT(*) FROM VW_CARI WHERE AYNICARI <> '' AND AYNICARI = "
                                        "(SELECT AYNICARI FROM tb_carisabit WHERE CARI_KOD = :P)"),
                         cust),
                 QStringLiteral("2"));
        // The representative and support logins must both exist, each with the digest of its
        // password and its declared user type.
        for (const DemoLogin& l : {kDemoRepresentative, kDemoSupport}) {
            Stmt st(db.handle,
                    QStringLiteral(
                        "SELECT sifre, KULLANICITIPI FROM tb_plasiyer WHERE plasiyer_giris_kodu = :P"));
            st.bind(":P", QString::fromUtf8(l.code));
            QVERIFY2(st.step(), l.code);
            QCOMPARE(st.text(0), Md5Hex(QString::fromUtf8(l.password)));
            QCOMPARE(st.integer(1), qint64(l.userType));
        }
        // A representative types his representative code: the code his customers, baskets,
        // orders and messages carry is the one the program keeps from the login.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tb_plasiyer WHERE plasiyer_giris_kodu <> "
                                          "PLASIYER_KODU")),
                 0);
        const QString rep = QString::fromUtf8(kDemoRepresentative.code);
        QCOMPARE(
            db.text(QStringLiteral("SELECT PLASIYER_KODU FROM tb_plasiyer WHERE plasiyer_giris_kodu = :P"),
                    rep),
            rep);
        QVERIFY(db.text(QStringLiteral("SELECT COUNT(*) FROM tb_carisabit WHERE PLASIYER_KODU = :P"), rep)
                    .toInt() > 0);
        QCOMPARE(db.text(QStringLiteral("SELECT PLASIYER_KODU FROM tb_carisabit WHERE CARI_KOD = :P"), cust),
                 rep);
        // The restriction text must contain the representative's own code in single quotes.
        QVERIFY(db.text(QStringLiteral("SELECT PLSKISIT FROM tb_plasiyer WHERE PLASIYER_KODU = :P"), rep)
                    .contains(QLatin1Char('\'') + rep + QLatin1Char('\'')));
        // Exactly two users have type 2, and some customers carry status B or C, so each of these
        // cases is present in the data.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tb_plasiyer WHERE KULLANICITIPI = 2")), 2);
        QVERIFY(db.scalar(
                    QStringLiteral("SELECT COUNT(*) FROM tb_carisabit WHERE CARI_DURUMU IN ('B','C')")) > 0);
    }

    void settingsRowCarriesTheVersion() {
        Db db(newPath());
        generateDemo(db.handle, options(50));
        // The settings table must hold exactly one row, and that row carries the version passed in
        // DemoOptions.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tb_ayarlar")), 1);
        QCOMPARE(db.text(QStringLiteral("SELECT VERSIYON FROM tb_ayarlar")), QStringLiteral("3.1.4.15"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT STOKBAKIYECOLON FROM tb_ayarlar")), 3);
        // Currency rows 1 and 2 must both exist with a positive value.
        QCOMPARE(db.scalar(QStringLiteral(
                     "SELECT COUNT(*) FROM TB_DOVIZ WHERE DOVIZ_ID IN (1, 2) AND DOVIZ_DEGER > 0")),
                 2);
    }

    void catalogueIsConsistent() {
        Db db(newPath());
        generateDemo(db.handle, options(1500));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TB_STOKSABIT")), 1500);
        // Codes look like 6178-4B40-40B2.
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM TB_STOKSABIT WHERE STOK_KODU NOT GLOB "
                                     "'[0-9A-F][0-9A-F][0-9A-F][0-9A-F]-[0-9A-F][0-9A-F][0-9A-F][0-9A-F]-"
                                     "[0-9A-F][0-9A-F][0-9A-F][0-9A-F]'")),
            0);
        // Every product needs a positive list price, a non-empty name and a brand listed in
        // TB_MARKA.
        QCOMPARE(db.scalar(QStringLiteral(
                     "SELECT COUNT(*) FROM TB_STOKSABIT WHERE LISTE_FIAT <= 0 OR STOK_ADI = '' "
                     "OR MARKA NOT IN (SELECT MARKA FROM TB_MARKA)")),
                 0);
        // Every product in every warehouse, with a status code the grids know, matching the balance.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TB_STOKBAKIYE")), 4500);
        // With 1500 products, the 4500 balance rows are three per product. Each of them must use
        // one of the eight listed status codes.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TB_STOKBAKIYE WHERE STOK_DURUM NOT IN "
                                          "('1VAR','2KRT','3YOL','3ARA','3MAL','3TOP','4SU','5YOK')")),
                 0);
        // In SQLite a comparison yields 0 or 1, so this counts rows where "balance above zero" and
        // "status is 1VAR or 2KRT" disagree. Zero means the two always agree.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TB_STOKBAKIYE WHERE (BAKIYE > 0) <> "
                                          "(STOK_DURUM IN ('1VAR','2KRT'))")),
                 0);
        // Status 3TOP may appear only in warehouse 1.
        QCOMPARE(db.scalar(QStringLiteral(
                     "SELECT COUNT(*) FROM TB_STOKBAKIYE WHERE STOK_DURUM = '3TOP' AND DEPO_KODU <> 1")),
                 0);
        // All eight codes must occur at least once in the 1500-product run.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT STOK_DURUM) FROM TB_STOKBAKIYE")), 8);
        // Equivalence groups have at least two members.
        QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TB_STOKSABIT WHERE MUADILID <> 0")) > 100);
        // Counts equivalence groups with a single member. Together with the previous check, which
        // requires more than 100 grouped products, this upholds the comment above.
        QCOMPARE(db.scalar(QStringLiteral(
                     "SELECT COUNT(*) FROM (SELECT MUADILID FROM TB_STOKSABIT WHERE MUADILID <> 0 "
                     "GROUP BY MUADILID HAVING COUNT(*) < 2)")),
                 0);
        // Products point at categories and vehicles that exist.
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM TB_STOKSABIT s WHERE NOT EXISTS (SELECT 1 FROM "
                                     "TB_KATEGORI k WHERE k.KATEGORI_KODU = s.ALT_KATEGORI AND k.UST_KODU = "
                                     "s.ANA_KATEGORI)")),
            0);
        // Every vehicle link must name a make and model pair that exists in TB_ARACMODEL.
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM TB_STOKARAC a WHERE NOT EXISTS (SELECT 1 FROM "
                                     "TB_ARACMODEL m WHERE m.ARAC_MARKA = a.ARAC_MARKA AND m.ARAC_MODEL = "
                                     "a.ARAC_MODEL)")),
            0);
        // TB_KAMPANYA and TB_CARIISKONTO must each hold at least one row.
        QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TB_KAMPANYA")) > 0);
        QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TB_CARIISKONTO")) > 0);
        // Purchase orders are open for the products on their way.
        QVERIFY(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TBLSIPATRA WHERE STHAR_GCKOD = 'G'")) > 0);
        // Every line in TBLSIPATRA must have a header in TBLSIPAMAS whose FATIRS_NO equals its
        // FISNO.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TBLSIPATRA t WHERE NOT EXISTS (SELECT 1 FROM "
                                          "TBLSIPAMAS m WHERE m.FATIRS_NO = t.FISNO)")),
                 0);
    }

    // The first Db closes at the end of the inner block before the file is reopened. So the
    // journal mode read back is the one stored in the file, not a setting of a still-open
    // connection.
    void fileIsLeftInWalMode() {
        const QString path = newPath();
        {
            Db db(path);
            generateDemo(db.handle, options(20));
        }
        Db again(path);
        QCOMPARE(again.text(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
        QCOMPARE(again.text(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }

    // Generating a second time into a populated file must throw ServerError and leave the contents
    // unchanged. The equal checksums before and after show this.
    void refusesADatabaseWithData() {
        Db db(newPath());
        generateDemo(db.handle, options(20));
        const QString before = demoChecksum(db.handle);
        QVERIFY_THROWS_EXCEPTION(ServerError, generateDemo(db.handle, options(20)));
        QCOMPARE(demoChecksum(db.handle), before);
    }
};

// Provides a main that runs the test object without a GUI application. The .moc include supplies
// the Q_OBJECT code for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(DemoGeneratorTest)
#include "tst_demo_generator.moc"
