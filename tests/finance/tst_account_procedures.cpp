// The account procedures of the embedded server over a small demo database, called through the
// client's seam as the finance page calls them: the statement's running balance and totals,
// the monthly debt that adds up to the open balance, last year's statement, cheques and bills,
// BA/BS, the invoice header, lines and extra texts, and af_EBelge.

#include "database/sqldialect.h"
#include "database/sqliteconnection.h"
#include "finance/account_statement.h"
#include "session/program_user.h"
#include "shell/customer_panel.h"
#include "support/demo_database.h"

#include <QtTest>
#include <cmath>

namespace {

// The same day as KORVENTA_SERVER_DATE, so year and due-date checks agree with the server's clock.
const QDate kToday(2026, 6, 15);

bool near(double a, double b) {
    // A tolerance just over one cent absorbs rounding in sums of doubles.
    return std::abs(a - b) < 0.011;
}

} // namespace

class TestAccountProcedures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The embedded server's clock on the day the demo data is laid out around.
        qputenv("KORVENTA_SERVER_DATE", "2026-06-15");
        demo_ = std::make_unique<DemoDatabase>(300);
        db_ = demo_->open();
        // Customers of the demo: the demo customer and a few others of the first hundreds.
        for (const char* code : {"120.01.0001", "120.01.0002", "120.01.0007", "120.01.0019"})
            codes_ << QString::fromLatin1(code);
    }

    void statementRunsTheBalance_data() {
        QTest::addColumn<QString>("code");
        for (const QString& code : codes_)
            QTest::newRow(qPrintable(code)) << code;
    }
    void statementRunsTheBalance() {
        QFETCH(QString, code);
        // Each row's BAKIYE must equal BORC minus ALACAK accumulated from the first row, including
        // any carried-over row. Every row must fall in the current year, and only e-document rows
        // may carry a UUID.
        ResultSet rows = callStatement(*db_, code);
        QVERIFY(rows.rowCount() > 5);
        double borc = 0, alacak = 0;
        const int year = kToday.year();
        int row = 0;
        while (rows.next()) {
            borc += rows.value("BORC").toDouble();
            alacak += rows.value("ALACAK").toDouble();
            QVERIFY2(near(rows.value("BAKIYE").toDouble(), borc - alacak), qPrintable(QString::number(row)));
            QCOMPARE(movementDateTime(rows.value("TARIH")).date().year(), year);
            if (rows.text("EBELGE") == "Getir") {
                QVERIFY(!rows.text("UUID").isEmpty());
                QVERIFY(!rows.text("TIP").isEmpty());
            } else {
                QVERIFY(rows.value("UUID").isNull());
            }
            if (rows.text("KARGO") == "Getir")
                QVERIFY(isWebAddress(QUrl(rows.text("KARGOHTML"))));
            QVERIFY(QStringList({"B", "C", "D", "E", "F", "G"}).contains(rows.text("HAREKET_TURU")));
            ++row;
        }
        // The procedure's output totals must equal the sums of the rows it returned.
        QVERIFY(near(rows.output("TBORC").toDouble(), borc));
        QVERIFY(near(rows.output("TALACAK").toDouble(), alacak));
        // The carried-over row holds exactly what the years before left.
        rows.first();
        rows.next();
        // This sums everything before the first day of the current year, which is what the
        // carried-over row should hold.
        ResultSet before = db_->query(
            "SELECT COALESCE(SUM(BORC - ALACAK), 0) AS B FROM TBLCAHAR WHERE CARI_KOD = :K AND TARIH < :T",
            {Param("K", code), Param("T", QDateTime(QDate(year, 1, 1), QTime(0, 0)))});
        before.next();
        const double carried = before.value("B").toDouble();
        // A remainder under half a cent counts as nothing carried, so no DEVIR row is expected
        // then.
        if (std::abs(carried) >= 0.005) {
            QCOMPARE(rows.text("BELGE_NO"), QString("DEVIR"));
            QVERIFY(near(rows.value("BORC").toDouble() - rows.value("ALACAK").toDouble(), carried));
        } else {
            QVERIFY(rows.text("BELGE_NO") != "DEVIR");
        }
    }

    // Credits pay the oldest debts first: what is left by due month adds up to the balance, and
    // only a debtor account has any.
    void monthlyDebtAddsUpToTheBalance_data() { statementRunsTheBalance_data(); }
    void monthlyDebtAddsUpToTheBalance() {
        QFETCH(QString, code);
        // The whole balance over all years, with no date bound, is what the monthly debts must add
        // up to.
        ResultSet all = db_->query("SELECT SUM(BORC) - SUM(ALACAK) AS B FROM TBLCAHAR WHERE CARI_KOD = :K",
                                   {Param("K", code)});
        all.next();
        const double balance = all.value("B").toDouble();
        ResultSet months = db_->call("ap_GetAylikBorc", {Param("CARIKOD", code)});
        double sum = 0;
        while (months.next()) {
            QVERIFY(months.value("BORCT").toDouble() > 0);
            QVERIFY(!months.text("SURE").isEmpty());
            sum += months.value("BORCT").toDouble();
        }
        // A creditor or settled account has no monthly rows, so the sum is compared with the
        // balance floored at zero; for example, a balance of -250 expects a sum of 0.
        QVERIFY2(near(sum, std::max(balance, 0.0)), qPrintable(QString("%1 vs %2").arg(sum).arg(balance)));
    }

    void previousYearAndItsTotals() {
        TProgramUser user;
        user.CariKodu = codes_.first();
        user.Cariisim = "Demo";
        // The running balance is rebuilt from zero over the returned lines, and every line must
        // lie in the year before kToday.
        const StatementReport report = loadPreviousYear(*db_, user, "Firma");
        QVERIFY(report.lines.size() > 5);
        double borc = 0, alacak = 0;
        for (const StatementLine& l : report.lines) {
            QCOMPARE(l.tarih.date().year(), kToday.year() - 1);
            borc += l.borc;
            alacak += l.alacak;
            QVERIFY(near(l.bakiye, borc - alacak));
        }
        QVERIFY(near(report.toplamBorc, borc));
        QVERIFY(near(report.toplamAlacak, alacak));
        QCOMPARE(report.cariIsim, QString("Demo"));
        // A customer without movements has no previous year.
        user.CariKodu = "YOK.00.0000";
        // An unknown customer code gives an empty report rather than an error.
        QVERIFY(loadPreviousYear(*db_, user, "Firma").lines.isEmpty());
    }

    void printedStatementCarriesTheCard() {
        const StatementReport report = loadPrintedStatement(*db_, codes_.first(), "Tervado");
        QVERIFY(!report.lines.isEmpty());
        ResultSet card = db_->query("SELECT CARI_ISIM, IL, TEL1 FROM tb_carisabit WHERE CARI_KOD = :K",
                                    {Param("K", codes_.first())});
        card.next();
        QCOMPARE(report.cariIsim, card.text("CARI_ISIM"));
        QCOMPARE(report.cariIl, card.text("IL"));
        QCOMPARE(report.cariTel, card.text("TEL1"));
        // The last line's running balance must equal the balance the report computes for itself.
        QVERIFY(near(report.lines.last().bakiye, report.bakiye()));
        QVERIFY(loadPrintedStatement(*db_, "YOK.00.0000", "Tervado").lines.isEmpty());
    }

    // The demo customer has a cheque due today; paid documents are never pending.
    void chequesAndBills() {
        const QString warning = dueTodayCheck(*db_, codes_.first());
        // dueTodayCheck returns the warning text for a cheque, matching the demo's cheque due on
        // kToday.
        QCOMPARE(warning, dueTodayWarning("Çek"));
        ResultSet pending = db_->call("ap_CekSenet", {Param("CARIKOD", codes_.first())});
        QVERIFY(pending.rowCount() >= 1);
        const QDate today = kToday;
        // Pending documents are asserted only to be due today or later; the paid count below only
        // shows that the demo holds paid documents at all.
        while (pending.next())
            QVERIFY(movementDateTime(pending.value("VADETARIH")).date() >= today);
        ResultSet paid = db_->query("SELECT COUNT(*) AS N FROM TBLCEKSENET WHERE ODENDI = 1");
        paid.next();
        QVERIFY(paid.value("N").toInt() > 0);
    }

    void babsKeepsToItsCustomer() {
        ResultSet own = db_->call("ap_BABS", {Param("CARIKOD", codes_.first())});
        QVERIFY(own.rowCount() > 0);
        while (own.next()) {
            QCOMPARE(own.text("CARI_KODU"), codes_.first());
            // Every row returned for one customer belongs to it, is of type BA or BS, and has a
            // net total of at least 5000.
            QVERIFY(own.value("NETTOPLAM").toDouble() >= 5000);
            QVERIFY(own.text("TIP") == "BS" || own.text("TIP") == "BA");
        }
        // A null customer code returns rows for many customers, more than five distinct ones.
        ResultSet all = db_->call("ap_BABS", {Param::null("CARIKOD", ParamType::Text)});
        QSet<QString> customers;
        while (all.next())
            customers.insert(all.text("CARI_KODU"));
        QVERIFY(customers.size() > 5);
    }

    // The header query of the invoice window, its lines and extra texts agree with each other.
    void invoiceHeaderLinesAndTexts() {
        // The customer's latest invoice of type '1' is the header row; invoiceLineKeys derives the
        // GCKOD and BGTIP keys the detail procedure needs from that type.
        ResultSet inv =
            db_->query("SELECT FATIRS_NO, TARIH, FTIRSIP, SUBE_KODU, BRUTTUTAR, SAT_ISKT FROM TBLFATUIRS "
                       "WHERE CARI_KODU = :K AND FTIRSIP = '1' ORDER BY TARIH DESC LIMIT 1",
                       {Param("K", codes_.first())});
        QVERIFY(inv.next());
        const QString no = inv.text("FATIRS_NO");
        const InvoiceLineKeys keys = invoiceLineKeys(inv.text("FTIRSIP"));
        ResultSet lines =
            db_->call("ap_FaturaDetay",
                      {Param("CARIKOD", codes_.first()), Param("FTIRSIP", "1"), Param("GCKOD", keys.gcKod),
                       Param("BGTIP", keys.bgTip), Param("FATIRSNO", no), Param("SUBEKODU", 0)});
        QVERIFY(lines.rowCount() >= 2);
        double net = 0, brut = 0;
        while (lines.next()) {
            QVERIFY(!lines.text("STOK_ADI").isEmpty());
            net += lines.value("NETTUTAR").toDouble();
            brut += lines.value("BRUT_TUTAR").toDouble();
        }
        QVERIFY(near(brut, inv.value("BRUTTUTAR").toDouble()));
        // Net is compared with gross minus the header discount within 0.06, a wider margin than
        // near(), since each line's net total is summed separately.
        QVERIFY(std::abs(net - (inv.value("BRUTTUTAR").toDouble() - inv.value("SAT_ISKT").toDouble())) <
                0.06);
        // The lines of another direction are not the invoice's.
        ResultSet wrong = db_->call(
            "ap_FaturaDetay", {Param("CARIKOD", codes_.first()), Param("FTIRSIP", "1"), Param("GCKOD", "G"),
                               Param("BGTIP", "F"), Param("FATIRSNO", no), Param("SUBEKODU", 0)});
        QCOMPARE(wrong.rowCount(), 0);
        // The extra texts row is keyed by branch 0, type "1", invoice number and customer code,
        // the same keys the header query used.
        ResultSet ek =
            db_->query("SELECT  ACIK1,ACIK2,ACIK3,ACIK4  FROM TBLFATUEK WHERE SUBE_KODU=:S AND FKOD=:F "
                       "AND FATIRSNO=:N AND CKOD=:C",
                       {Param("S", 0), Param("F", "1"), Param("N", no), Param("C", codes_.first())});
        QVERIFY(ek.next());
        QVERIFY(ek.text("ACIK1").endsWith("Koli"));
        // af_EBelge counts the portal's documents of exactly that invoice.
        ResultSet e =
            db_->query("SELECT " + db_->dialect().function("af_EBelge") +
                           "(:N, :C) AS A, (SELECT COUNT(*) FROM TBLEBELGE WHERE BELGE_NO = :N) AS B",
                       {Param("N", no), Param("C", codes_.first())});
        e.next();
        QCOMPARE(e.value("A").toInt(), e.value("B").toInt());
        // An invoice number with no documents must count zero.
        ResultSet none = db_->query("SELECT af_EBelge('YOK', :C) AS A", {Param("C", codes_.first())});
        none.next();
        QCOMPARE(none.value("A").toInt(), 0);
    }

    void bankAccountsAndPoints() {
        ResultSet banks = db_->call("ap_BankaBilgileri");
        // The demo holds exactly four bank accounts, and the first one's IBAN starts with TR.
        QCOMPARE(banks.rowCount(), 4);
        banks.next();
        QVERIFY(banks.text("iban_no").startsWith("TR"));
        ResultSet points = db_->call("ap_Puan", {Param("CARIKOD", codes_.first())});
        QVERIFY(points.rowCount() > 10);
        // The start value lies after every demo date, so the first row passes. Each later row must
        // be no newer than the one before, meaning points come newest first.
        QDateTime last = QDateTime(QDate(9999, 1, 1), QTime());
        while (points.next()) {
            const QDateTime t = movementDateTime(points.value("TARIH"));
            QVERIFY(t <= last);
            last = t;
        }
    }

    // A customer's balance reads the same everywhere: the customer lookup (BAKIYE_R) and the
    // representative's customer panel (BAKIYE) show what the statement ends with, and the panel's
    // overdue part is the overdue warning's amount.
    void cardBalancesAreTheStatements() {
        const CustomerPanelQuery panel =
            customerPanelQuery(db_->dialect(), CustomerPanelFilter(), {}, QString(), 0);
        // The panel query is built with the default filter and run as the representative's panel
        // runs it; at least 30 cards are expected.
        ResultSet cards = db_->query(panel.sql, panel.params);
        QVERIFY(cards.rowCount() >= 30);
        int debtors = 0, overdue = 0;
        while (cards.next()) {
            const QString code = cards.text("CARI_KOD");
            ResultSet statement = callStatement(*db_, code);
            double last = 0;
            // The statement's final running balance is the reference that the panel, the lookup
            // view and the overdue warning are all compared with.
            while (statement.next())
                last = statement.value("BAKIYE").toDouble();
            const double card = cards.value("BAKIYE").toDouble();
            QVERIFY2(near(card, last), qPrintable(QString("%1: %2 vs %3").arg(code).arg(card).arg(last)));
            ResultSet lookup =
                db_->query("SELECT BAKIYE_R FROM VW_CARIBAKIYE WHERE cari_kod = :K", {Param("K", code)});
            QVERIFY(lookup.next());
            QVERIFY(near(lookup.value("BAKIYE_R").toDouble(), last));
            ResultSet warning =
                db_->call("ap_VadeKontrolSistemi", {Param("CARIKOD", code), Param("VADE", 0)});
            QVERIFY(warning.next());
            QVERIFY2(near(cards.value("GECIKME").toDouble(), warning.value("S1").toDouble()),
                     qPrintable(code));
            // Counting debtors and overdue cards makes sure the comparisons above were not all
            // made on zero balances.
            debtors += last > 0 ? 1 : 0;
            overdue += warning.value("S1").toDouble() > 0 ? 1 : 0;
        }
        QVERIFY(debtors > 0);
        QVERIFY(overdue > 0);
    }

    // The same seed and day give the same account movements, lines and cheques.
    void demoMovementsAreDeterministic() {
        // A second database built from the same argument must yield the same rows as the first
        // one.
        DemoDatabase again(300);
        auto other = again.open();
        for (const char* sql :
             {"SELECT CARI_KOD, TARIH, BELGE_NO, BORC, ALACAK, HAREKET_TURU, KARGO_NO FROM TBLCAHAR "
              "ORDER BY INCKEYNO",
              "SELECT FISNO, STOK_KODU, STHAR_GCMIK, STHAR_NF FROM TBLSTHAR ORDER BY INCKEYNO",
              "SELECT EVRAKNO, VADETARIH, TUTAR, ODENDI FROM TBLCEKSENET ORDER BY INCKEYNO",
              "SELECT BELGE_NO, UUID FROM TBLEBELGE ORDER BY BELGE_NO"}) {
            // Each query orders by a key, so row order is stable and the two results can be
            // compared row by row.
            const ResultSet a = db_->query(QString::fromLatin1(sql));
            const ResultSet b = other->query(QString::fromLatin1(sql));
            QVERIFY(a.rowCount() > 0);
            QCOMPARE(a.rows(), b.rows());
        }
    }

private:
    std::unique_ptr<DemoDatabase> demo_;
    std::unique_ptr<SqliteConnection> db_;
    QStringList codes_;
};

QTEST_GUILESS_MAIN(TestAccountProcedures)
#include "tst_account_procedures.moc"
