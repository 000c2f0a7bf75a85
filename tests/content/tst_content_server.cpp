// The content tables and procedures through the program's connection seam on a demo
// database: which banners are live (through the whole end day), the loads in pages of ten,
// the messages the server picks by the addressing rule and the display log, the ticker texts.

#include "content/content_messages.h"
#include "content/strip_loader.h"
#include "database/sqliteconnection.h"
#include "session/program_user.h"
#include "support/demo_database.h"

#include <QtTest>

namespace {

// Midnight of `days` after `today`, and `hours` on.
QDateTime at(int days, int hours = 0, const QDate& today = QDate::currentDate()) {
    // Hours are added as seconds after midnight, so at(-1, 6) is six in the morning yesterday and
    // 30 hours reach into the day after.
    return QDateTime(today.addDays(days), QTime(0, 0)).addSecs(hours * 3600);
}

void addBanner(Connection& db, const QString& konum, const QDateTime& from, const QDateTime& until,
               const QString& aramaText = QStringLiteral("BALATA")) {
    // Every banner gets ISLINK 'A' and a picture address on loopback port 1; the search text
    // defaults to BALATA.
    db.exec(QStringLiteral(
                "INSERT INTO TB_BANNER (KONUM, RESIM_ADRES, ARAMATEXT, MARKA, LINK, ISLINK, "
                "BASLAMA_ZAMANI, BITIS_ZAMANI) VALUES (:K, 'http://127.0.0.1:1/a.png', :A, '', '', 'A', "
                ":B, :E)"),
            {{QStringLiteral("K"), konum},
             {QStringLiteral("A"), aramaText},
             {QStringLiteral("B"), from},
             {QStringLiteral("E"), until}});
}

void addMessage(Connection& db, const QString& yeri, const QString& text, const QString& plasiyer = {},
                const QString& cari = {}, int terminal = 0) {
    // Each message is of type 'M' and live from yesterday's midnight to ten days on. An empty
    // representative and customer code and terminal 0 are the defaults that the addressing cases
    // compare against.
    db.exec(QStringLiteral("INSERT INTO TB_REKLAM (TIP, ACIKLAMA, YERI, PLASIYER_KODU, CARI_KOD, TERMINALNO, "
                           "BASLAMA_ZAMANI, BITIS_ZAMANI) VALUES ('M', :T, :Y, :P, :C, :N, :B, :E)"),
            {{QStringLiteral("T"), text},
             {QStringLiteral("Y"), yeri},
             {QStringLiteral("P"), plasiyer},
             {QStringLiteral("C"), cari},
             {QStringLiteral("N"), terminal},
             {QStringLiteral("B"), at(-1)},
             {QStringLiteral("E"), at(10)}});
}

int logRows(Connection& db) {
    // Counts the display log rows that logShowing writes.
    return db.query(QStringLiteral("SELECT COUNT(*) AS N FROM tb_reklamdetay"))
        .value(0, QStringLiteral("N"))
        .toInt();
}

} // namespace

class ContentServerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoDatabase> demo_;
    std::unique_ptr<SqliteConnection> db_;

private slots:
    // The demo database is built once for the whole case; each test opens its own connection to it
    // in init.
    void initTestCase() { demo_ = std::make_unique<DemoDatabase>(100); }

    void init() {
        db_ = demo_->open();
        // The content tables are emptied before each test so only the rows a test adds are seen;
        // the demo's own rows are checked on a separate fresh database.
        for (const char* table : {"TB_BANNER", "TB_FOOTER", "TB_REKLAM", "tb_reklamdetay", "TB_YURUYENYAZI"})
            db_->exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    }

    void demoRowsExist() {
        // A separate database is needed because init has already deleted the shared one's content
        // rows.
        auto fresh = DemoDatabase(100).open();
        QVERIFY(!loadStripRows(*fresh, QStringLiteral("L")).isEmpty());
        QVERIFY(!loadStripRows(*fresh, QStringLiteral("R")).isEmpty());
        // An empty position asks for the footer strip, as the failing load below shows by its
        // warning.
        QVERIFY(!loadStripRows(*fresh, QString()).isEmpty());
        QVERIFY(fetchMessage(*fresh, {QString(), kDemoCustomerCode, 1}, false, QStringLiteral("A")));
        QVERIFY(!fetchTickerTexts(*fresh, {QString(), kDemoCustomerCode, 1}).isEmpty());
    }

    void liveBanners() {
        // Which day is today is the server's clock's: should midnight pass while the banners
        // are laid out and read, they are laid out again for the new day.
        QList<BannerRow> rows;
        for (;;) {
            const QDate today = QDate::currentDate();
            db_->exec(QStringLiteral("DELETE FROM TB_BANNER"));
            // Ending at today's midnight still counts as live because the whole end day is
            // included. The row that ended yesterday, the one that starts tomorrow and the one at
            // position R must all be left out.
            addBanner(*db_, QStringLiteral("L"), at(-3, 0, today), at(0, 0, today),
                      QStringLiteral("ends today"));
            addBanner(*db_, QStringLiteral("L"), at(-3, 0, today), at(-1, 0, today),
                      QStringLiteral("ended yesterday"));
            addBanner(*db_, QStringLiteral("L"), at(1, 0, today), at(5, 0, today),
                      QStringLiteral("starts tomorrow"));
            addBanner(*db_, QStringLiteral("R"), at(-3, 0, today), at(5, 0, today),
                      QStringLiteral("other position"));
            rows = loadStripRows(*db_, QStringLiteral("L"));
            // Leaves the loop only if the date did not change between laying out and reading the
            // rows.
            if (QDate::currentDate() == today)
                break;
        }
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].ARAMATEXT, QStringLiteral("ends today"));
        QCOMPARE(rows[0].ISLINK, QStringLiteral("A"));
        QCOMPARE(rows[0].RESIM_ADRES, QStringLiteral("http://127.0.0.1:1/a.png"));
    }

    void pagesOfTen_data() {
        QTest::addColumn<int>("live");
        QTest::newRow("ten: one page") << 10;
        QTest::newRow("eleven: two pages") << 11;
        // Twenty rows fill two pages exactly, so a third read comes back empty and ends the load.
        QTest::newRow("twenty: three pages, the last empty") << 20;
    }
    void pagesOfTen() {
        QFETCH(int, live);
        for (int i = 0; i < live; ++i)
            addBanner(*db_, QStringLiteral("R"), at(-1), at(1), QString::number(i));
        const QList<BannerRow> rows = loadStripRows(*db_, QStringLiteral("R"));
        QCOMPARE(rows.size(), live);
        QCOMPARE(rows.last().ARAMATEXT, QString::number(live - 1));
    }

    void failedLoadEndsQuietly() {
        addBanner(*db_, QStringLiteral("L"), at(-1), at(1));
        // DROP TABLE runs inside the transaction, so the rollback brings TB_FOOTER back for the
        // rest of the test.
        db_->beginTransaction(); // the table comes back with the rollback
        db_->exec(QStringLiteral("DROP TABLE TB_FOOTER"));
        // The warning is expected here; QtTest reports the test as failed if it is never emitted.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("loading the footer strip")));
        bool failed = false;
        // The failure flag comes back through the pointer while the returned list is empty.
        QVERIFY(loadStripRows(*db_, QString(), &failed).isEmpty());
        QVERIFY(failed); // the strip tries again soon instead of waiting out its repeat count
        db_->rollback();
        // No live footer picture is no failure: the strip is blank until its next load.
        QVERIFY(loadStripRows(*db_, QString(), &failed).isEmpty());
        QVERIFY(!failed);
    }

    // A loader that gets no connection hands over no rows and says it failed.
    void loaderWithoutAConnectionReportsTheFailure() {
        QObject context;
        bool done = false, failed = false;
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("the banner connection: no server")));
        // The factory throws instead of returning a connection. The callback sets failed only when
        // the flag is set and no rows came with it, and QTRY_VERIFY runs the event loop until the
        // callback arrives.
        StripLoader::start(
            []() -> std::unique_ptr<Connection> { throw DbError(QStringLiteral("no server")); },
            QStringLiteral("L"), &context,
            [&](QList<BannerRow> rows, bool f) {
                done = true;
                failed = f && rows.isEmpty();
            });
        QTRY_VERIFY(done);
        QVERIFY(failed);
    }

    void addressing_data() {
        QTest::addColumn<QString>("plakodu");
        QTest::addColumn<QString>("carikod");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dealer") << ""
                                << "120.01.0001"
                                << "for the dealer";
        QTest::newRow("representative") << "P01"
                                        << ""
                                        << "for the representative";
        QTest::newRow("somebody else") << ""
                                       << "120.01.0099"
                                       << "for everybody";
    }
    void addressing() {
        QFETCH(QString, plakodu);
        QFETCH(QString, carikod);
        QFETCH(QString, expected);
        addMessage(*db_, QStringLiteral("A"), QStringLiteral("for everybody"));
        addMessage(*db_, QStringLiteral("A"), QStringLiteral("for the dealer"), {},
                   QStringLiteral("120.01.0001"));
        addMessage(*db_, QStringLiteral("A"), QStringLiteral("for the representative"),
                   QStringLiteral("P01"));
        // This message is for terminal 7 and is never chosen, since every address here is terminal
        // 1.
        addMessage(*db_, QStringLiteral("A"), QStringLiteral("another terminal"), {}, {}, 7);
        // With false and type "A", only messages of that type that are not yet logged for this
        // address are looked for.
        const auto m = fetchMessage(*db_, {plakodu, carikod, 1}, false, QStringLiteral("A"));
        QVERIFY(m);
        QCOMPARE(m->ACIKLAMA, expected);
        QCOMPARE(m->TIP, QStringLiteral("M"));
    }

    void addressOfAUser() {
        TProgramUser dealer;
        dealer.Plasiyermi = QStringLiteral("H");
        dealer.CariKodu = QStringLiteral("120.01.0001");
        dealer.PlasiyerKodu = QStringLiteral("P01");
        dealer.TerninalNo = 3;
        // Plasiyermi "H" makes an address by customer code: the representative code is left empty
        // although it is set.
        ContentAddress a = contentAddress(dealer);
        QCOMPARE(a.PLAKODU, QString());
        QCOMPARE(a.CARIKOD, QStringLiteral("120.01.0001"));
        QCOMPARE(a.musteriId(), QStringLiteral("120.01.0001"));
        QCOMPARE(a.TERMINALNO, 3);
        TProgramUser rep = dealer;
        // With "E" the address switches to the representative code, the customer code is dropped
        // and musteriId follows whichever code is set.
        rep.Plasiyermi = QStringLiteral("E");
        a = contentAddress(rep);
        QCOMPARE(a.PLAKODU, QStringLiteral("P01"));
        QCOMPARE(a.CARIKOD, QString());
        QCOMPARE(a.musteriId(), QStringLiteral("P01"));
    }

    void noMessageNoRow() {
        // Empty tables give no message to either query form.
        QVERIFY(!fetchMessage(*db_, {QString(), kDemoCustomerCode, 1}, false, QStringLiteral("A")));
        QVERIFY(!fetchMessage(*db_, {QString(), kDemoCustomerCode, 1}, true, QString()));
    }

    // The first timer offers a periodic message the terminal has not logged; its close inserts
    // the log row; then the second timer offers it again and its close moves the time on.
    void periodicMessagesAndTheDisplayLog() {
        addMessage(*db_, QStringLiteral("P"), QStringLiteral("periodic"));
        addMessage(*db_, QStringLiteral("A"), QStringLiteral("log-in only"));
        const ContentAddress dealer{QString(), kDemoCustomerCode, 1};
        // The repeat query offers only messages already logged for this address, and nothing is
        // logged yet.
        QVERIFY(!fetchMessage(*db_, dealer, true, QString())); // nothing shown before
        const auto first = fetchMessage(*db_, dealer, false, QStringLiteral("P"));
        QVERIFY(first);
        QCOMPARE(first->ACIKLAMA, QStringLiteral("periodic"));
        // The INSERT mode adds one log row for this message, customer and terminal.
        logShowing(*db_, dealer, first->INCKEYNO, QStringLiteral("INSERT"));
        QCOMPARE(logRows(*db_), 1);
        QVERIFY(!fetchMessage(*db_, dealer, false, QStringLiteral("P"))); // logged: not new any more
        // Another terminal of the same customer has not seen it.
        QVERIFY(fetchMessage(*db_, {QString(), kDemoCustomerCode, 2}, false, QStringLiteral("P")));

        // Moving the display time back makes the logged message due again for the repeat query.
        db_->exec(QStringLiteral("UPDATE tb_reklamdetay SET GOSTERIM_ZAMANI = '2020-01-01 00:00:00.000'"));
        const auto again = fetchMessage(*db_, dealer, true, QString());
        QVERIFY(again);
        QCOMPARE(again->INCKEYNO, first->INCKEYNO);
        // The UPDATE mode rewrites the existing row, so the count stays one and the display time
        // moves past the back-dated value.
        logShowing(*db_, dealer, again->INCKEYNO, QStringLiteral("UPDATE"));
        QCOMPARE(logRows(*db_), 1);
        const ResultSet log =
            db_->query(QStringLiteral("SELECT reklam_id, terminal_no, musteri_id, GOSTERIM_ZAMANI "
                                      "FROM tb_reklamdetay"));
        QCOMPARE(log.value(0, QStringLiteral("musteri_id")).toString(), kDemoCustomerCode);
        QCOMPARE(log.value(0, QStringLiteral("terminal_no")).toInt(), 1);
        // The times are compared as text, which orders correctly for this fixed-width timestamp
        // format.
        QVERIFY(log.value(0, QStringLiteral("GOSTERIM_ZAMANI")).toString() > QStringLiteral("2021"));
    }

    void tickerTexts() {
        // Every ticker text is live from yesterday's midnight to tomorrow's; an empty
        // representative and customer code mean it is for everybody.
        const auto add = [&](const char* text, int sure, const QString& plasiyer, const QString& cari) {
            db_->exec(QStringLiteral("INSERT INTO TB_YURUYENYAZI (yazi, sure, PLASIYER_KODU, CARI_KOD, "
                                     "BASLAMA_ZAMANI, BITIS_ZAMANI) VALUES (:Y, :S, :P, :C, :B, :E)"),
                      {{QStringLiteral("Y"), QString::fromUtf8(text)},
                       {QStringLiteral("S"), sure},
                       {QStringLiteral("P"), plasiyer},
                       {QStringLiteral("C"), cari},
                       {QStringLiteral("B"), at(-1)},
                       {QStringLiteral("E"), at(1)}});
        };
        add("herkese", 10, {}, {});
        add("bayiye", 20, {}, kDemoCustomerCode);
        add("temsilciye", 30, QStringLiteral("P01"), {});
        const QList<TickerText> dealer = fetchTickerTexts(*db_, {QString(), kDemoCustomerCode, 1});
        // The dealer gets the text for everybody and its own, but not the representative's. Its
        // own text is at index 1, in the order the rows were inserted.
        QCOMPARE(dealer.size(), 2);
        QCOMPARE(dealer[1].yazi, QStringLiteral("bayiye"));
        QCOMPARE(dealer[1].sure, 20);
        // The representative address matches by code P01 and so gets the text for everybody plus
        // its own.
        const QList<TickerText> rep = fetchTickerTexts(*db_, {QStringLiteral("P01"), QString(), 1});
        QCOMPARE(rep.size(), 2);
        QCOMPARE(rep[1].yazi, QStringLiteral("temsilciye"));
    }
};

QTEST_GUILESS_MAIN(ContentServerTest)
#include "tst_content_server.moc"
