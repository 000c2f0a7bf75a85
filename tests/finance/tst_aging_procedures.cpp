// The aging procedures of the embedded server over a small demo database, called through the
// client's seam: the open invoices add up to the balance when the account owes, their days and
// red flags follow the due dates, the six buckets of the region list split each customer's
// open debt, the overdue check counts only what is past the given days, and the balance course
// of the statement's chart ends on today's balance.

#include "database/sqliteconnection.h"
#include "finance/aging.h"
#include "finance/balance_chart.h"
#include "settings/properties.h"
#include "support/demo_database.h"
#include "support/scripted_presenter.h"

#include <QtTest>
#include <cmath>

namespace {

const QDate kToday(2026, 6, 15);

bool near(double a, double b) {
    return std::abs(a - b) < 0.011;
}

double ledgerBalance(Connection& db, const QString& code) {
    return db
        .query(
            QStringLiteral("SELECT COALESCE(SUM(BORC - ALACAK), 0) AS B FROM TBLCAHAR WHERE CARI_KOD = :K"),
            {Param(QStringLiteral("K"), code)})
        .value(0, QStringLiteral("B"))
        .toDouble();
}

} // namespace

class TestAgingProcedures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        qputenv("KORVENTA_SERVER_DATE", "2026-06-15");
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        demo_ = std::make_unique<DemoDatabase>(300);
        db_ = demo_->open();
        for (const char* code : {"120.01.0001", "120.01.0002", "120.01.0007", "120.01.0019"})
            codes_ << QString::fromLatin1(code);
    }

    void openInvoicesMakeTheBalance_data() {
        QTest::addColumn<QString>("code");
        for (const QString& code : codes_)
            QTest::newRow(qPrintable(code)) << code;
    }
    void openInvoicesMakeTheBalance() {
        QFETCH(QString, code);
        ScriptedPresenter presenter;
        const AgingReport report = loadAgingReport(*db_, code, false, QStringLiteral("Firma"));
        const double balance = ledgerBalance(*db_, code);
        double sum = 0;
        for (const AgingLine& l : report.lines) {
            sum += l.tutar;
            QVERIFY(l.tutar > 0);
            QVERIFY(near(l.toplam, sum));
            QCOMPARE(qint64(l.gun), qint64(l.vade.date().daysTo(kToday)));
            QVERIFY(near(l.adat, l.tutar * l.gun));
        }
        QVERIFY2(near(sum, std::max(0.0, balance)), qPrintable(QString("%1 / %2").arg(sum).arg(balance)));
        if (!report.lines.isEmpty()) {
            QVERIFY(near(report.borcToplami, sum));
            QVERIFY(!report.cariIsim.isEmpty());
            QVERIFY(report.odemeTarihi.isValid());
            QVERIFY(report.cariGun >= 0);
            // A dealer's report has no condition code.
            QVERIFY(report.kosul.isEmpty());
        }
        QVERIFY(presenter.texts().isEmpty());

        // The page's rows: the same invoices, red exactly when past their due date.
        const AgingScreen screen = loadAgingScreen(*db_, code);
        QCOMPARE(screen.rows.rowCount(), int(report.lines.size()));
        for (const QVariantList& row : screen.rows.rows()) {
            const int gun = row.value(screen.rows.columnIndex("GUN")).toInt();
            QCOMPARE(agingRowIsRed(screen.rows.columns(), row), gun > 0);
        }
        if (!screen.rows.isEmpty()) {
            QCOMPARE(screen.red, agingRowIsRed(screen.rows.columns(), screen.rows.rows().first()));
            QCOMPARE(screen.header.first(), std::pair(QString("edtYCariKod"), code));
        }
    }

    // The demo customer owes and part of it is overdue: the representative's report carries the
    // condition code, the page's first (oldest) row is red and its header is complete.
    void demoCustomerIsOverdue() {
        ScriptedPresenter presenter;
        const AgingReport report = loadAgingReport(*db_, kDemoCustomerCode, true, QString());
        QVERIFY(report.lines.size() > 1);
        QVERIFY(!report.kosul.isEmpty());
        QVERIFY(report.cariGun > 0);
        const AgingScreen screen = loadAgingScreen(*db_, kDemoCustomerCode);
        QVERIFY(screen.red);
        QCOMPARE(screen.header.size(), kAgingHeaderBoxCount);
        for (const auto& [box, text] : screen.header)
            if (box != "edtYKull4S" && box != "edtYKull2S" && box != "edtYKull3S")
                QVERIFY2(!text.isEmpty(), qPrintable(box));
    }

    // Every customer of a representative, the six buckets adding up to the open debt; Null lists
    // every customer.
    void regionBuckets() {
        const ResultSet all = loadRegionAging(*db_, QString());
        const int customers = db_->query(QStringLiteral("SELECT COUNT(*) AS N FROM tb_carisabit"))
                                  .value(0, QStringLiteral("N"))
                                  .toInt();
        QCOMPARE(all.rowCount(), customers);
        const QString rep = db_->query(QStringLiteral("SELECT PLASIYER_KODU FROM tb_carisabit WHERE "
                                                      "PLASIYER_KODU IS NOT NULL ORDER BY CARI_KOD LIMIT 1"))
                                .value(0, QStringLiteral("PLASIYER_KODU"))
                                .toString();
        const ResultSet mine = loadRegionAging(*db_, rep);
        QVERIFY(mine.rowCount() > 0 && mine.rowCount() < all.rowCount());
        int withOverdue = 0;
        for (const QVariantList& row : mine.rows()) {
            QCOMPARE(row.value(mine.columnIndex("PLASIYER_KODU")).toString(), rep);
            double buckets = 0;
            for (const char* s : {"S1", "S2", "S3", "S4", "S5", "S6"})
                buckets += row.value(mine.columnIndex(QString::fromLatin1(s))).toDouble();
            const double bakiye = row.value(mine.columnIndex("BAKIYE")).toDouble();
            const QString code = row.value(mine.columnIndex("CARI_KOD")).toString();
            QVERIFY2(near(buckets, std::max(0.0, bakiye)), qPrintable(code));
            QVERIFY(near(bakiye, ledgerBalance(*db_, code)));
            if (buckets - row.value(mine.columnIndex("S1")).toDouble() > 0.005)
                ++withOverdue;
        }
        QVERIFY(withOverdue > 0);
        QCOMPARE(mine.columns().mid(10), QStringList({"S1", "S2", "S3", "S4", "S5", "S6"}));
    }

    // S1 of the overdue check: the open debt more than VADE days past due, never more than the
    // debt past due at all, and the page's red rows at VADE 0.
    void overdueCheckCountsPastTheDays() {
        const AgingScreen screen = loadAgingScreen(*db_, kDemoCustomerCode);
        double red = 0, past30 = 0;
        for (const QVariantList& row : screen.rows.rows()) {
            const double tutar = row.value(screen.rows.columnIndex("TUTAR")).toDouble();
            const int gun = row.value(screen.rows.columnIndex("GUN")).toInt();
            if (gun > 0)
                red += tutar;
            if (gun > 30)
                past30 += tutar;
        }
        auto s1 = [this](int vade) {
            return db_
                ->call(QStringLiteral("ap_VadeKontrolSistemi"),
                       {Param(QStringLiteral("CARIKOD"), QString(kDemoCustomerCode)),
                        Param(QStringLiteral("VADE"), vade)})
                .value(0, QStringLiteral("S1"))
                .toDouble();
        };
        QVERIFY(near(s1(0), red));
        QVERIFY(near(s1(30), past30));
        QVERIFY(s1(30) <= s1(0));
        QCOMPARE(s1(100000), 0.0);

        TProperties p;
        p.Vade_GecmisGun = 0;
        p.Vade_AltLimit = red;
        double amount = -1;
        QVERIFY(!VadeAsimiVar(*db_, kDemoCustomerCode, p, &amount));
        QCOMPARE(amount, -1.0);
        p.Vade_AltLimit = red - 0.01;
        QVERIFY(VadeAsimiVar(*db_, kDemoCustomerCode, p, &amount));
        QVERIFY(near(amount, red));
    }

    // Twelve month-end balances, the last of them today's balance.
    void balanceCourse() {
        const QList<MonthBalance> course = loadBalanceCourse(*db_, kDemoCustomerCode);
        QCOMPARE(course.size(), 12);
        QCOMPARE(course.last().ay, QString("2026-06"));
        QCOMPARE(course.first().ay, QString("2025-07"));
        QVERIFY(near(course.last().bakiye, ledgerBalance(*db_, kDemoCustomerCode)));
        QCOMPARE(monthCaption("2026-01"), QString("Oca 26"));
    }

private:
    std::unique_ptr<DemoDatabase> demo_;
    std::unique_ptr<SqliteConnection> db_;
    QStringList codes_;
};

QTEST_MAIN(TestAgingProcedures)
#include "tst_aging_procedures.moc"
