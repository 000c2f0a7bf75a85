// The finance page's rules without a database: the balance caption, the due-today warning, the
// invoice-line keys, the cargo number, the web addresses (encoded, http and https only), the
// first line discount and the statement's pages.

#include "finance/account_statement.h"
#include "finance/statement_print.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

class TestStatementRules : public QObject {
    Q_OBJECT

private slots:
    // Debit 1500.25 against credit 500 leaves 1000.25 under Borç Bakiye. Every other row (even,
    // creditor or all zero) expects Alacak Bakiye. The creditor row expects the unsigned
    // difference, 350.5 − 100 = 250.5.
    void totalsCaption_data() {
        QTest::addColumn<double>("borc");
        QTest::addColumn<double>("alacak");
        QTest::addColumn<double>("bakiye");
        QTest::addColumn<QString>("caption");
        QTest::newRow("debtor") << 1500.25 << 500.0 << 1000.25 << "Borç Bakiye";
        QTest::newRow("even") << 750.0 << 750.0 << 0.0 << "Alacak Bakiye";
        QTest::newRow("creditor") << 100.0 << 350.5 << 250.5 << "Alacak Bakiye";
        QTest::newRow("nothing") << 0.0 << 0.0 << 0.0 << "Alacak Bakiye";
    }
    void totalsCaption() {
        QFETCH(double, borc);
        QFETCH(double, alacak);
        QFETCH(double, bakiye);
        QFETCH(QString, caption);
        const StatementTotals t = statementTotals(borc, alacak);
        QCOMPARE(t.bakiye, bakiye);
        QCOMPARE(t.caption, caption);
        // The balance must not carry a sign bit, so an even account yields 0 and not −0.
        QVERIFY(!std::signbit(t.bakiye));
    }

    // Compared character for character, including the double space and the trailing space.
    void dueTodayText() {
        QCOMPARE(
            dueTodayWarning("Çek"),
            QString("Ödemesi gelen Çek Bulunmaktadır. Senet-Çek bilgilerinize  Finans – Beklemedeki evrak "
                    "listesi bölümünden ulaşabilirsiniz "));
    }

    // Kinds 1 and 3 give gcKod C, and 2 and 4 give G. Kinds 1 and 2 give bgTip F, and 3 and 4 give
    // I. Kind 6 and an empty kind give two empty keys.
    void lineKeys_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("gc");
        QTest::addColumn<QString>("bg");
        QTest::newRow("1") << "1"
                           << "C"
                           << "F";
        QTest::newRow("2") << "2"
                           << "G"
                           << "F";
        QTest::newRow("3") << "3"
                           << "C"
                           << "I";
        QTest::newRow("4") << "4"
                           << "G"
                           << "I";
        QTest::newRow("6") << "6"
                           << ""
                           << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void lineKeys() {
        QFETCH(QString, kind);
        QFETCH(QString, gc);
        QFETCH(QString, bg);
        const InvoiceLineKeys k = invoiceLineKeys(kind);
        QCOMPARE(k.gcKod, gc);
        QCOMPARE(k.bgTip, bg);
    }

    // A number longer than six characters keeps its last six, so TRV202600001234 gives 001234; six
    // characters or fewer come back unchanged.
    void cargo_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("cargo");
        QTest::newRow("long") << "TRV202600001234"
                              << "001234";
        QTest::newRow("six") << "ABC123"
                             << "ABC123";
        QTest::newRow("short") << "F12"
                               << "F12";
    }
    void cargo() {
        QFETCH(QString, document);
        QFETCH(QString, cargo);
        QCOMPARE(cargoNumber(document), cargo);
    }

    // Dates as the database hands them over: the stored forms read exactly, ISO forms too, an
    // impossible date or any other text gives an invalid time.
    void movementDates_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime noon(QDate(2026, 3, 9), QTime(12, 5, 7, 250));
        // The stored form with milliseconds and the ISO form with T must both read to the same
        // time, milliseconds included.
        QTest::newRow("stored with ms") << QVariant("2026-03-09 12:05:07.250") << noon;
        QTest::newRow("stored") << QVariant("2026-03-09 12:05:07")
                                << QDateTime(QDate(2026, 3, 9), QTime(12, 5, 7));
        QTest::newRow("date only") << QVariant("2026-03-09") << QDateTime(QDate(2026, 3, 9), QTime(0, 0));
        QTest::newRow("iso T") << QVariant("2026-03-09T12:05:07.250") << noon;
        // Surrounding spaces are tolerated around a date alone, which then reads as midnight.
        QTest::newRow("padded") << QVariant(" 2026-03-09 ") << QDateTime(QDate(2026, 3, 9), QTime(0, 0));
        QTest::newRow("date-time value") << QVariant(noon) << noon;
        // A date that does not exist gives an invalid QDateTime rather than a rolled-over day.
        QTest::newRow("30 February") << QVariant("2026-02-30 00:00:00.000") << QDateTime();
        QTest::newRow("letters") << QVariant("2026-0a-09") << QDateTime();
        // A null variant also gives an invalid time.
        QTest::newRow("empty") << QVariant() << QDateTime();
    }
    void movementDates() {
        QFETCH(QVariant, value);
        QFETCH(QDateTime, expected);
        QCOMPARE(movementDateTime(value), expected);
    }

    // The expectation scales by 100000 taken as a float and widened to double, which pins the
    // function to that factor. QCOMPARE on doubles compares fuzzily, and a zero input must give
    // zero.
    void firstLineDiscount() {
        QCOMPARE(lineDiscount1(0.0001), 0.0001 * double(100000.0f));
        QCOMPARE(lineDiscount1(0.0), 0.0);
    }

    // Values reach the address only as encoded query items; the base must be http or https.
    void eDocumentAddressIsEncoded() {
        // The uuid and type values contain &, =, a space and #, which would split or cut an
        // unencoded query. Each item must decode back to the original, and exactly three items
        // show that nothing spilled into extra ones.
        const QUrl url = eDocumentAddress("https://portal.example/", "42", "a&b=c d", "E#FATURA");
        QVERIFY(isWebAddress(url));
        QCOMPARE(url.host(), QString("portal.example"));
        QCOMPARE(url.path(), QString("/home/index"));
        const QUrlQuery q(url);
        QCOMPARE(q.queryItemValue("MusteriId", QUrl::FullyDecoded), QString("42"));
        QCOMPARE(q.queryItemValue("uuid", QUrl::FullyDecoded), QString("a&b=c d"));
        QCOMPARE(q.queryItemValue("Tip", QUrl::FullyDecoded), QString("E#FATURA"));
        QCOMPARE(q.queryItems().size(), 3);
    }

    // The installation's Program.ini gives the addresses; what is no web address, or a customer
    // number that is not all digits, keeps the default. A cargo number with reserved characters
    // still reaches the tracking page as one encoded value.
    void addressesFromTheInstallation_data() {
        // Each row writes its text as Program.ini in a fresh directory. It then expects either the
        // values it set or the defaults of a default-constructed FinanceAddresses.
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("portal");
        QTest::addColumn<QString>("kargo");
        QTest::addColumn<QString>("musteriNo");
        const FinanceAddresses d;
        QTest::newRow("no section") << "[Program]\nX=1\n"
                                    << d.eBelgePortal << d.kargoTakip << d.kargoMusteriNo;
        QTest::newRow("own values") << "[Finans]\nEBelgePortal=https://e.example/portal\n"
                                       "KargoTakip=http://kargo.example\nKargoMusteriNo=123456789\n"
                                    << "https://e.example/portal"
                                    << "http://kargo.example"
                                    << "123456789";
        // Both non-web bases and the customer number containing & are rejected, and each falls
        // back to its own default.
        QTest::newRow("not web addresses") << "[Finans]\nEBelgePortal=javascript:alert(1)\n"
                                              "KargoTakip=file:///etc/passwd\nKargoMusteriNo=12&x=1\n"
                                           << d.eBelgePortal << d.kargoTakip << d.kargoMusteriNo;
    }
    void addressesFromTheInstallation() {
        QFETCH(QString, ini);
        QFETCH(QString, portal);
        QFETCH(QString, kargo);
        QFETCH(QString, musteriNo);
        QTemporaryDir dir;
        QFile file(dir.filePath("Program.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini.toUtf8());
        file.close();
        const FinanceAddresses a = FinanceAddresses::load(dir.path());
        QCOMPARE(a.eBelgePortal, portal);
        QCOMPARE(a.kargoTakip, kargo);
        QCOMPARE(a.kargoMusteriNo, musteriNo);
        // Whichever addresses were loaded, the cargo number with &, =, a space and # must decode
        // back as one value, and the address must hold exactly two items.
        const QUrl url = cargoTrackingAddress(a.kargoTakip, "A&b=1 #2", a.kargoMusteriNo);
        const QUrlQuery q(url);
        QCOMPARE(q.queryItemValue("txtSiparisNo", QUrl::FullyDecoded), QString("A&b=1 #2"));
        QCOMPARE(q.queryItemValue("musterino", QUrl::FullyDecoded), musteriNo);
        QCOMPARE(q.queryItems().size(), 2);
    }

    // Only absolute http and https bases pass isWebAddress; file, javascript, a host without a
    // scheme and an empty base do not.
    void onlyWebAddresses_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("valid");
        QTest::newRow("https") << "https://kargo.example" << true;
        QTest::newRow("http") << "http://kargo.example/x" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("relative") << "kargo.example" << false;
        QTest::newRow("empty") << "" << false;
    }
    void onlyWebAddresses() {
        QFETCH(QString, base);
        QFETCH(bool, valid);
        const QUrl url = cargoTrackingAddress(base, "001234", "118245903");
        QCOMPARE(isWebAddress(url), valid);
        if (valid) {
            // For a valid base the tracking page path ends the address. The two values read back
            // without a decoding option because they hold no reserved characters.
            QVERIFY(url.path().endsWith("/iactive/mngkargo_gonderitakip.asp"));
            QCOMPARE(QUrlQuery(url).queryItemValue("txtSiparisNo"), QString("001234"));
            QCOMPARE(QUrlQuery(url).queryItemValue("musterino"), QString("118245903"));
        }
    }

    // Each row gives a line count and the expected number of lines on each page, in page order.
    void pages_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QList<int>>("counts");
        // 10 lines on the first page, 20 on the others, 3 rows kept for the totals.
        QTest::newRow("none") << 0 << QList<int>{0};
        // Seven lines plus the three total rows fill page one's ten exactly.
        QTest::newRow("fits with totals") << 7 << QList<int>{7};
        // Nine lines fit, but 9 + 3 exceeds 10, so the totals get a page of their own with zero
        // lines.
        QTest::newRow("totals push to a new page") << 9 << QList<int>{9, 0};
        // Twenty-five lines give ten on page one and fifteen on page two, and 15 + 3 stays within
        // twenty.
        QTest::newRow("two pages") << 25 << QList<int>{10, 15};
        QTest::newRow("three pages") << 45 << QList<int>{10, 20, 15};
    }
    void pages() {
        QFETCH(int, lines);
        QFETCH(QList<int>, counts);
        const QList<StatementPage> pages = paginateStatement(lines, 10, 20, 3);
        QList<int> got;
        int next = 0;
        // Pages must follow each other without gap or overlap, each starting where the previous
        // one ended, and together they must cover every line.
        for (const StatementPage& p : pages) {
            QCOMPARE(p.first, next);
            next += p.count;
            got << p.count;
        }
        QCOMPARE(got, counts);
        QCOMPARE(next, lines);
    }

    void money_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Rounds to two decimals with dots between thousands and a comma before the decimals, so
        // 1234567.891 gives 1.234.567,89.
        QTest::newRow("groups") << 1234567.891 << "1.234.567,89";
        QTest::newRow("negative") << -1500.5 << "-1.500,50";
        QTest::newRow("zero") << 0.0 << "0,00";
        // −0.001 rounds to zero and must print without a minus sign.
        QTest::newRow("negative zero") << -0.001 << "0,00";
    }
    void money() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(statementMoney(value), text);
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestStatementRules)
#include "tst_statement_rules.moc"
