// The picture strips without their widgets: the rotation with its end marker, the tick counter
// and repeat count that decide the reloads, the arrows, the double-click rules, the page count
// of a load, and the ticker's passes and reloads. Timers are ticked by hand.

#include "content/banner_strip.h"
#include "content/picture_requests.h"
#include "content/strip_loader.h"
#include "content/ticker_cycle.h"
#include "content/web_address.h"

#include <QtTest>

namespace {

QList<BannerRow> rowsOf(int n) {
    QList<BannerRow> rows;
    for (int i = 0; i < n; ++i) {
        BannerRow r;
        r.INCKEYNO = i + 1;
        rows << r;
    }
    return rows;
}

// One character per tick: the current row's key, "-" for no row, "L" when the tick asks for a
// load (the loader then hands `rows` over at once).
QString runTicks(BannerStrip& strip, int ticks, int rows) {
    QString trace;
    for (int i = 0; i < ticks; ++i) {
        if (strip.tick() == BannerStrip::Load) {
            strip.beginLoad();
            strip.finishLoad(rowsOf(rows));
            trace += QLatin1Char('L');
        } else {
            trace += strip.current() ? QString::number(strip.current()->INCKEYNO) : QStringLiteral("-");
        }
    }
    return trace;
}

} // namespace

class StripRulesTest : public QObject {
    Q_OBJECT

private slots:
    void rotation_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("repeat");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("trace");
        // The first tick loads; the last row stays for two ticks before the first comes back.
        QTest::newRow("three rows") << 3 << 100 << 8 << "L2331233";
        QTest::newRow("one row") << 1 << 100 << 4 << "L111";
        QTest::newRow("no rows: blank, still ticking") << 0 << 100 << 4 << "L---";
        // Up to 4 rows the first load sets the repeat count to 1000: no reload within 10 ticks.
        QTest::newRow("four rows, small repeat count") << 4 << 3 << 10 << "L234412344";
    }
    void rotation() {
        QFETCH(int, rows);
        QFETCH(int, repeat);
        QFETCH(int, ticks);
        QFETCH(QString, trace);
        BannerStrip strip(repeat);
        QCOMPARE(runTicks(strip, ticks, rows), trace);
    }

    void reloadAfterRepeatCountTicks() {
        // A strip that held more than 4 rows keeps its repeat count: the counter starts at 1
        // after each load, so the repeat-count-th tick reloads.
        BannerStrip strip(4);
        strip.beginLoad();
        strip.finishLoad(rowsOf(6)); // as if already loaded once with six rows
        QCOMPARE(strip.repeatCount(), 1000);
        BannerStrip busy(4);
        busy.finishLoad(rowsOf(6));
        QCOMPARE(runTicks(busy, 8, 6), QStringLiteral("23L23L23"));
        QCOMPARE(busy.repeatCount(), 4);
        QCOMPARE(busy.counter(), 3);
    }

    // A load that fails (no server) is tried again after 1, 2, 4 ... ticks, not after the
    // repeat count; once one succeeds the strip rotates and waits its repeat count again.
    // "F" a failed load, "L" one that brought the rows.
    void failedLoadsAreTriedAgain_data() {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("trace");
        QTest::newRow("no failure") << 0 << 6 << "L23312";
        QTest::newRow("one") << 1 << 6 << "FL2331";
        QTest::newRow("three: after 1, 2, then 4 ticks") << 3 << 12 << "FF-F---L2331";
    }
    void failedLoadsAreTriedAgain() {
        QFETCH(int, failures);
        QFETCH(int, ticks);
        QFETCH(QString, trace);
        BannerStrip strip(100);
        QString got;
        int left = failures;
        for (int i = 0; i < ticks; ++i) {
            if (strip.tick() == BannerStrip::Load) {
                strip.beginLoad();
                if (left-- > 0) {
                    strip.loadFailed();
                    got += QLatin1Char('F');
                } else {
                    strip.finishLoad(rowsOf(3));
                    got += QLatin1Char('L');
                }
            } else {
                got += strip.current() ? QString::number(strip.current()->INCKEYNO) : QStringLiteral("-");
            }
        }
        QCOMPARE(got, trace);
        QCOMPARE(strip.retryAfter(), 0);
    }

    void retryWaitsAreBounded() {
        BannerStrip strip(1000);
        QList<int> waits;
        for (int i = 0; i < 9; ++i) {
            strip.beginLoad();
            strip.loadFailed();
            waits << strip.retryAfter();
        }
        QCOMPARE(waits, (QList<int>{1, 2, 4, 8, 16, 32, 64, 64, 64}));
        // A failed load that brought some rows shows them meanwhile.
        strip.beginLoad();
        strip.loadFailed(rowsOf(2));
        QCOMPARE(strip.current()->INCKEYNO, 1);
    }

    // A strip picture is asked for once while it is awaited; one that could not be had is
    // asked again after 1, 2, 4 ... up to 64 ticks; one that arrives is done with.
    void pictureRequestsBackOff() {
        PictureRequests r;
        const QString a = QStringLiteral("http://127.0.0.1:1/a.png");
        QVERIFY(r.shouldFetch(a, 0));
        QVERIFY(!r.shouldFetch(a, 5)); // awaited
        r.failed(a, 5);
        QVERIFY(!r.shouldFetch(a, 5));
        QVERIFY(r.shouldFetch(a, 6));
        r.failed(a, 6);
        QVERIFY(!r.shouldFetch(a, 7));
        QVERIFY(r.shouldFetch(a, 8));
        for (int i = 0; i < 10; ++i)
            r.failed(a, 100);
        QCOMPARE(r.waitOf(a), PictureRequests::maxWaitTicks);
        QVERIFY(!r.shouldFetch(a, 163));
        QVERIFY(r.shouldFetch(a, 164));
        r.arrived(a);
        QCOMPARE(r.waitOf(a), 0);
        QVERIFY(r.shouldFetch(a, 164));
        // A new load of the strip asks for every picture at once.
        r.failed(a, 200);
        r.forgetFailures();
        QVERIFY(r.shouldFetch(a, 200));
        QVERIFY(!r.shouldFetch(QString(), 0));
    }

    void arrows() {
        BannerStrip strip;
        strip.finishLoad(rowsOf(3));
        strip.prior(); // stays at the first
        QCOMPARE(strip.currentIndex(), 0);
        strip.next();
        strip.next();
        strip.next(); // end marker on the last row
        QCOMPARE(strip.currentIndex(), 2);
        QVERIFY(strip.atEnd());
        strip.next(); // then the first again
        QCOMPARE(strip.currentIndex(), 0);
        strip.next();
        strip.prior();
        QCOMPARE(strip.currentIndex(), 0);
        QCOMPARE(strip.counter(), 1); // arrows never touch the counter
    }

    void click_data() {
        QTest::addColumn<QString>("islink");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("kind");
        QTest::newRow("search by text") << "A"
                                        << "BALATA"
                                        << ""
                                        << "" << int(BannerClick::Search);
        QTest::newRow("search by brand") << "A"
                                         << ""
                                         << "Dorvex"
                                         << "" << int(BannerClick::Search);
        QTest::newRow("search with nothing to search") << "A"
                                                       << ""
                                                       << ""
                                                       << "http://x.example" << int(BannerClick::Nothing);
        QTest::newRow("web page") << "W"
                                  << "BALATA"
                                  << ""
                                  << "http://x.example/k" << int(BannerClick::OpenPage);
        QTest::newRow("web page without address") << "W"
                                                  << "BALATA"
                                                  << ""
                                                  << "" << int(BannerClick::Nothing);
        QTest::newRow("other kind") << "X"
                                    << "BALATA"
                                    << "Dorvex"
                                    << "http://x.example" << int(BannerClick::Nothing);
        QTest::newRow("empty kind") << ""
                                    << "BALATA"
                                    << ""
                                    << "" << int(BannerClick::Nothing);
    }
    void click() {
        QFETCH(QString, islink);
        QFETCH(QString, text);
        QFETCH(QString, brand);
        QFETCH(QString, link);
        QFETCH(int, kind);
        BannerRow row;
        row.ISLINK = islink;
        row.ARAMATEXT = text;
        row.MARKA = brand;
        row.LINK = link;
        const BannerClick c = bannerClick(&row);
        QCOMPARE(int(c.kind), kind);
        if (c.kind == BannerClick::Search) {
            QCOMPARE(c.aramaText, text);
            QCOMPARE(c.marka, brand);
        }
        QCOMPARE(int(bannerClick(nullptr).kind), int(BannerClick::Nothing));
    }

    void linkIsCutAt300() {
        BannerRow row;
        row.ISLINK = QStringLiteral("W");
        row.LINK = QStringLiteral("http://x.example/") + QString(400, QLatin1Char('a'));
        QCOMPARE(bannerClick(&row).link.size(), 300);
    }

    void pages_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pages");
        QTest::newRow("none") << 0 << 1;
        QTest::newRow("ten") << 10 << 1;
        QTest::newRow("eleven") << 11 << 2;
        QTest::newRow("twenty: the last page empty") << 20 << 3;
    }
    void pages() {
        QFETCH(int, count);
        QFETCH(int, pages);
        QCOMPARE(stripPages(count), pages);
    }

    void ticker_data() {
        QTest::addColumn<int>("repeat");
        QTest::addColumn<int>("texts");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<QString>("trace"); // shown text index per tick, "." nothing; "*" marks a reload
        QTest::newRow("reload after every pass") << 1 << 2 << 6 << "*0 1 *0 1 *0 1 ";
        QTest::newRow("reload after two passes") << 2 << 2 << 7 << "*0 1 1 0 1 *0 1 ";
        QTest::newRow("empty result: retried every YYaziTekrar ticks") << 3 << 0 << 7 << "*. . . *. . . *. ";
    }
    void ticker() {
        QFETCH(int, repeat);
        QFETCH(int, texts);
        QFETCH(int, ticks);
        QFETCH(QString, trace);
        int loads = 0;
        TickerCycle cycle(repeat, [&] {
            ++loads;
            QList<TickerText> list;
            for (int i = 0; i < texts; ++i)
                list << TickerText{QString::number(i), 5};
            return list;
        });
        QString got;
        for (int i = 0; i < ticks; ++i) {
            const int before = loads;
            const auto shown = cycle.tick();
            got += (loads != before ? QStringLiteral("*") : QString()) +
                   (shown ? shown->yazi : QStringLiteral(".")) + QLatin1Char(' ');
        }
        QCOMPARE(got, trace);
    }

    void tickerSurvivesAFailedLoad() {
        bool fail = true;
        TickerCycle cycle(1, [&]() -> QList<TickerText> {
            if (fail)
                throw std::runtime_error("no server");
            return {TickerText{QStringLiteral("yazı"), 7}};
        });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ticker texts: no server")));
        QVERIFY(!cycle.tick());
        fail = false;
        const auto shown = cycle.tick();
        QVERIFY(shown);
        QCOMPARE(shown->sure, 7);
    }

    void webAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("http") << "http://www.tervado.example/kampanya" << true;
        QTest::newRow("https with blanks") << "  https://www.tervado.example/a?b=c  " << true;
        QTest::newRow("upper-case scheme") << "HTTPS://www.tervado.example" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("file without slashes") << "file:C:/Windows/system32/calc.exe" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("ftp") << "ftp://files.tervado.example/a" << false;
        QTest::newRow("no scheme") << "www.tervado.example" << false;
        QTest::newRow("http without host") << "http:///etc/passwd" << false;
        QTest::newRow("empty") << "" << false;
    }
    void webAddresses() {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        QList<QUrl> handed;
        if (!opened)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("web address refused")));
        QCOMPARE(openWebPage(address,
                             [&](const QUrl& u) {
                                 handed << u;
                                 return true;
                             }),
                 opened);
        QCOMPARE(handed.size(), opened ? 1 : 0);
        if (opened)
            QVERIFY(handed[0].scheme().startsWith(QLatin1String("http")));
    }
};

QTEST_GUILESS_MAIN(StripRulesTest)
#include "tst_strip_rules.moc"
