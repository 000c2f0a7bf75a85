// The content feature in the main window shell, without a database: the double-click rules
// of the banner and footer strips against a search page, the pictures arriving from the
// loopback server (a broken one leaves the previous picture), a strip started again while its
// load still runs (held loads finishing in the other order), the message window and the
// program's desktop alert with its fading cycle ticked by hand.

#include "catalogue/search_port.h"
#include "catalogue/stock_status.h"
#include "content/banner_strip.h"
#include "content/content_feature.h"
#include "content/tfrmbildirim.h"
#include "content/web_fetcher.h"
#include "database/connection.h"
#include "database/sqldialect.h"
#include "session/data_module.h"
#include "session/first_showing.h"
#include "session/program_objects.h"
#include "session/shell_session.h"
#include "settings/settings_reader.h"
#include "shell/tfrmlistemain.h"
#include "support/loopback_http_server.h"
#include "support/scripted_presenter.h"
#include "test_pictures.h"
#include "ui/desktop_alert.h"

#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <condition_variable>
#include <mutex>

namespace {

// The strips' loads: each opens a connection of its own, numbered in order, whose strip rows
// are one row named after the load ("load 1", "load 2", ...), held until the test lets that
// load go.
struct HeldStripLoads {
    std::mutex mutex;
    std::condition_variable changed;
    int opened = 0;
    QSet<int> released;
    QHash<int, QThread*> threads;

    std::unique_ptr<Connection> open(); // on the loader's thread
    void release(int load) {
        const std::lock_guard lock(mutex);
        released.insert(load);
        changed.notify_all();
    }
    // The thread of a load, once it has started.
    QThread* thread(int load) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return threads.contains(load); });
        return threads.value(load);
    }
    bool isReleased(int load) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return released.contains(load); });
        return true;
    }
};

class HeldStripConnection final : public Connection {
public:
    HeldStripConnection(HeldStripLoads& loads, int load) : loads_(loads), load_(load) {}

    ResultSet query(const QString&, const Params&, Timeout) override {
        return ResultSet({QStringLiteral("ADET")}, {{1}});
    }
    ResultSet call(const QString&, const Params&, Timeout) override {
        loads_.isReleased(load_);
        return ResultSet({QStringLiteral("INCKEYNO"), QStringLiteral("RESIM"), QStringLiteral("ARAMATEXT"),
                          QStringLiteral("MARKA"), QStringLiteral("LINK"), QStringLiteral("ISLINK")},
                         {{load_, QByteArray(), QStringLiteral("load %1").arg(load_), QString(), QString(),
                           QStringLiteral("A")}});
    }
    int exec(const QString&, const Params&, Timeout) override { return 0; }
    void beginTransaction() override {}
    void commit() override {}
    void rollback() override {}
    const SqlDialect& dialect() const override { return dialect_; }
    QString applicationName() const override { return QStringLiteral("banner"); }
    bool isOpen() const override { return true; }
    void close() override {}

private:
    HeldStripLoads& loads_;
    const int load_;
    SqliteDialect dialect_;
};

std::unique_ptr<Connection> HeldStripLoads::open() {
    const std::lock_guard lock(mutex);
    const int load = ++opened;
    threads.insert(load, QThread::currentThread());
    changed.notify_all();
    return std::make_unique<HeldStripConnection>(*this, load);
}

QStringList stripTexts(const BannerStrip& strip) {
    QStringList texts;
    for (const BannerRow& r : strip.rows())
        texts << r.ARAMATEXT;
    return texts;
}

// The search as the banners see it: the quick-search box and the searches asked for.
struct RecordingSearch final : SearchPort {
    std::function<void()> onSearch;
    QString box;          // the quick-search text
    QStringList searches; // "text|brand" at each search

    TStokBilgi& StokBilgi() override { std::abort(); }
    RowStyles rowStyles() const override { return {}; }
    const KvGrid* resultGrid() const override { return nullptr; }
    void showSearchFor(const QString& aramaText, const QString& marka) override {
        box = aramaText;
        searches << aramaText + QLatin1Char('|') + marka;
        if (onSearch)
            onSearch();
    }
    void clearQuickCriteria() override { box.clear(); }
};

// The shell with the content feature and the search it sends banner searches to.
struct Shell {
    QTemporaryDir cache;
    ProgramObjects objects;
    TfrmListeMain main;
    TDataListeModul data;
    SettingsHooks hooks;
    ContentFeature content{main, data, objects, hooks, cache.path()};
    RecordingSearch search;
    QList<bool> timerDuringSearch;
    QList<QUrl> opened;

    Shell() {
        search.onSearch = [this] {
            timerDuringSearch << (content.timer(ContentFeature::Strip::Left).isActive() ||
                                  content.timer(ContentFeature::Strip::Footer).isActive());
        };
        content.setSearchPort(&search);
        content.setUrlOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
};

BannerRow row(const QString& islink, const QString& text, const QString& brand, const QString& link) {
    BannerRow r;
    r.ISLINK = islink;
    r.ARAMATEXT = text;
    r.MARKA = brand;
    r.LINK = link;
    return r;
}

} // namespace

class ContentFeatureTest : public QObject {
    Q_OBJECT

private slots:
    void doubleClick_data() {
        QTest::addColumn<bool>("footer");
        QTest::addColumn<QString>("islink");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("search"); // "text|brand" searched, empty for none
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("boxAfter"); // the quick-search box afterwards (it held "ESKİ")
        const QString link = QStringLiteral("http://www.tervado.example/k");
        QTest::newRow("banner search") << false << "A"
                                       << "BALATA"
                                       << "Dorvex"
                                       << "BALATA|Dorvex" << false << "";
        QTest::newRow("footer search") << true << "A"
                                       << "BALATA"
                                       << ""
                                       << "BALATA|" << false << "";
        QTest::newRow("banner search, nothing to search") << false << "A"
                                                          << ""
                                                          << ""
                                                          << "" << false << "";
        QTest::newRow("banner web page empties the box") << false << "W"
                                                         << ""
                                                         << ""
                                                         << "" << true << "";
        QTest::newRow("footer web page leaves the box") << true << "W"
                                                        << ""
                                                        << ""
                                                        << "" << true << "ESKİ";
        QTest::newRow("footer, no action") << true << ""
                                           << "BALATA"
                                           << ""
                                           << "" << false << "ESKİ";
        QTest::newRow("banner, no action") << false << "X"
                                           << "BALATA"
                                           << ""
                                           << "" << false << "";
    }
    void doubleClick() {
        QFETCH(bool, footer);
        QFETCH(QString, islink);
        QFETCH(QString, text);
        QFETCH(QString, brand);
        QFETCH(QString, search);
        QFETCH(bool, opens);
        QFETCH(QString, boxAfter);
        Shell s;
        const auto which = footer ? ContentFeature::Strip::Footer : ContentFeature::Strip::Left;
        s.content.strip(which).finishLoad(
            {row(islink, text, brand, QStringLiteral("http://www.tervado.example/k"))});
        QTimer& timer = s.content.timer(which);
        timer.setInterval(60000);
        timer.start();
        s.search.box = QStringLiteral("ESKİ");
        if (footer)
            s.content.imgFooterDblClick();
        else
            s.content.imgLeftBannerDblClick();
        QCOMPARE(s.search.searches, search.isEmpty() ? QStringList() : QStringList{search});
        if (!search.isEmpty())
            QCOMPARE(s.timerDuringSearch, QList<bool>{false}); // the strip stands still meanwhile
        QCOMPARE(s.opened.size(), opens ? 1 : 0);
        QCOMPARE(s.search.box, boxAfter);
        QVERIFY(timer.isActive());
    }

    void doubleClickOnAPictureRunsTheRule() {
        Shell s;
        s.content.strip(ContentFeature::Strip::Right)
            .finishLoad({row(QStringLiteral("A"), QStringLiteral("FİLTRE"), QString(), QString())});
        auto* picture = s.main.findChild<QLabel*>(QStringLiteral("imgRightBanner"));
        QVERIFY(picture);
        QCOMPARE(picture->toolTip(), QStringLiteral("Detaylar için çift tıklayınız.."));
        QTest::mouseDClick(picture, Qt::LeftButton);
        QCOMPARE(s.search.searches, QStringList{QStringLiteral("FİLTRE|")});
    }

    void picturesArriveAndABrokenOneLeavesThePrevious() {
        Shell s;
        LoopbackHttpServer http;
        http.set(QStringLiteral("/good.png"),
                 LoopbackHttpServer::answer([&](LoopbackHttpServer::Response& r) {
                     r.body = pngOf(Qt::red);
                     r.etag = "\"g\"";
                 }));
        http.set(
            QStringLiteral("/broken.png"),
            LoopbackHttpServer::answer([&](LoopbackHttpServer::Response& r) { r.body = "not a picture"; }));
        BannerRow good, broken;
        good.RESIM_ADRES = http.url(QStringLiteral("/good.png"));
        broken.RESIM_ADRES = http.url(QStringLiteral("/broken.png"));
        BannerStrip& strip = s.content.strip(ContentFeature::Strip::Left);
        strip.finishLoad({good, broken});
        auto* picture = s.main.findChild<QLabel*>(QStringLiteral("imgLeftBanner"));
        QVERIFY(picture);
        s.content.btnNextClick(); // both strips must be open for the arrows
        QCOMPARE(strip.currentIndex(), 0);
        s.content.strip(ContentFeature::Strip::Right).finishLoad({});
        s.content.btnPriorClick(); // shows the current row: the good picture is asked for
        QTRY_VERIFY(!picture->pixmap().isNull());
        QCOMPARE(picture->pixmap().toImage().pixelColor(0, 0), QColor(Qt::red));
        QSignalSpy failed(&s.content.fetcher(), &WebFetcher::pictureFailed);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not a readable picture")));
        s.content.tmrBannerLeftTimer(); // on to the broken one
        QCOMPARE(strip.currentIndex(), 1);
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(picture->pixmap().toImage().pixelColor(0, 0), QColor(Qt::red));
    }

    // The footer strip is started again (the settings row changed) while its first load still
    // runs: the second load's rows show, and the first load's, arriving after them, are
    // dropped instead of replacing them.
    void restartedStripKeepsTheNewerLoad() {
        Shell s;
        HeldStripLoads loads;
        s.content.setStripConnection([&loads] { return loads.open(); });
        BannerStrip& strip = s.content.strip(ContentFeature::Strip::Footer);
        s.content.startFooter(true, 18000);
        QThread* first = loads.thread(1);
        s.content.startFooter(true, 18000);
        loads.thread(2);
        loads.release(2);
        s.content.waitForLoaders();
        QVERIFY(strip.isOpen());
        QCOMPARE(stripTexts(strip), QStringList{QStringLiteral("load 2")});

        loads.release(1);
        first->wait();
        QCoreApplication::sendPostedEvents(&s.content); // the first load's rows are handed over
        QCOMPARE(stripTexts(strip), QStringList{QStringLiteral("load 2")});
        QVERIFY(!strip.isLoading());
        QVERIFY(s.content.timer(ContentFeature::Strip::Footer).isActive());
    }

    // A picture far larger than the footer: put into the label no larger than the label, and
    // the window keeps its width.
    void hugePictureFitsItsPlace() {
        Shell s;
        LoopbackHttpServer http;
        const QByteArray huge = pngOf(Qt::green, QSize(4096, 4096));
        http.set(QStringLiteral("/huge.png"),
                 LoopbackHttpServer::answer([&](LoopbackHttpServer::Response& r) { r.body = huge; }));
        auto* footer = s.main.findChild<QLabel*>(QStringLiteral("imgFooter"));
        QVERIFY(footer);
        footer->parentWidget()->show();
        s.main.firstShowing().add(ShowStep::Login, QStringLiteral("test"),
                                  [&s] { s.main.session().GirisBasarili = true; });
        s.main.resize(900, 700);
        s.main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.main));
        const int width = s.main.width();
        BannerRow row;
        row.RESIM_ADRES = http.url(QStringLiteral("/huge.png"));
        s.content.strip(ContentFeature::Strip::Footer).finishLoad({row});
        s.content.btnFooterPriorClick();
        QTRY_VERIFY(!footer->pixmap().isNull());
        const QSize place = (QSizeF(footer->size()) * footer->devicePixelRatioF()).toSize();
        QVERIFY2(footer->pixmap().width() <= place.width() && footer->pixmap().height() <= place.height(),
                 qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                .arg(footer->pixmap().width())
                                .arg(footer->pixmap().height())
                                .arg(place.width())
                                .arg(place.height())));
        QCOMPARE(footer->pixmap().toImage().pixelColor(0, 0), QColor(Qt::green));
        QVERIFY(s.main.minimumSizeHint().width() < 4096);
        QCoreApplication::processEvents();
        QCOMPARE(s.main.width(), width);
    }

    // The picture server down at first: the strip asks again after its back-off and shows the
    // picture once the server answers, instead of keeping the gap until its next load.
    void pictureComesBackAfterTheServerFailed() {
        Shell s;
        LoopbackHttpServer http;
        http.set(QStringLiteral("/b.png"), LoopbackHttpServer::answer([](LoopbackHttpServer::Response& r) {
                     r.status = 503;
                     r.body = "Service Unavailable";
                     r.contentType = "text/plain";
                 }));
        BannerRow row;
        row.RESIM_ADRES = http.url(QStringLiteral("/b.png"));
        s.content.strip(ContentFeature::Strip::Left).finishLoad({row});
        s.content.strip(ContentFeature::Strip::Right).finishLoad({});
        auto* picture = s.main.findChild<QLabel*>(QStringLiteral("imgLeftBanner"));
        QVERIFY(picture);
        QSignalSpy failed(&s.content.fetcher(), &WebFetcher::pictureFailed);
        s.content.btnPriorClick(); // shows the current row: its picture is asked for
        QTRY_COMPARE(failed.size(), 1);
        QVERIFY(picture->pixmap().isNull());
        http.set(QStringLiteral("/b.png"), LoopbackHttpServer::answer([](LoopbackHttpServer::Response& r) {
                     r.body = pngOf(Qt::blue);
                 }));
        s.content.tmrBannerLeftTimer(); // a tick later the picture is asked for again
        QTRY_VERIFY(!picture->pixmap().isNull());
        QCOMPARE(picture->pixmap().toImage().pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(http.hits(QStringLiteral("/b.png")), 2);
    }

    // A strip whose connection cannot even be made (no connection settings) keeps ticking and
    // tries again after its back-off; nothing is left half-loaded with its timer stopped.
    void stripTicksOnWithoutAConnection() {
        Shell s;
        ScriptedPresenter presenter;
        BannerStrip& strip = s.content.strip(ContentFeature::Strip::Left);
        QTimer& timer = s.content.timer(ContentFeature::Strip::Left);
        timer.setInterval(60000);
        timer.start();
        s.content.tmrBannerLeftTimer(); // the first tick loads
        QVERIFY(!strip.isLoading());
        QVERIFY(timer.isActive());
        QCOMPARE(strip.retryAfter(), 1);
        s.content.tmrBannerLeftTimer(); // tried again at once, and failed again
        QVERIFY(!strip.isLoading());
        QCOMPARE(strip.retryAfter(), 2);
        QVERIFY(timer.isActive());
        QCOMPARE(presenter.messages(), QStringList()); // a strip's failure is never the user's
    }

    void alertCycle() {
        Shell s;
        DesktopAlert& alert = s.content.alert();
        alert.setTimerRunning(false);
        s.content.PopupMessage(QStringLiteral("Onay bekleyen 3 sipariş var"), 3);
        QCOMPARE(alert.header(), QStringLiteral("Uyari (3)"));
        QCOMPARE(alert.message(), QStringLiteral("Onay bekleyen 3 sipariş var"));
        QCOMPARE(alert.phase(), DesktopAlert::Phase::FadingIn);
        QVERIFY(alert.isVisible());
        for (int i = 0; i < DesktopAlert::fadeSteps; ++i)
            alert.step();
        QCOMPARE(alert.phase(), DesktopAlert::Phase::Showing);
        QCOMPARE(alert.windowOpacity(), 1.0);
        alert.step();
        QCOMPARE(alert.phase(), DesktopAlert::Phase::FadingOut);
        // A new alert while one fades out replaces it and starts again: one alert on screen.
        s.content.PopupMessage(QStringLiteral("Yeni ödeme bildirimi"), 1);
        QCOMPARE(alert.phase(), DesktopAlert::Phase::FadingIn);
        QCOMPARE(alert.header(), QStringLiteral("Uyari (1)"));
        QCOMPARE(s.main.findChildren<DesktopAlert*>().size(), 1);
        for (int i = 0; i < 2 * DesktopAlert::fadeSteps + 1; ++i)
            alert.step();
        QCOMPARE(alert.phase(), DesktopAlert::Phase::Hidden);
        QVERIFY(!alert.isVisible());
    }

    // The alert's click runs what the announcing feature gave with the message (order tracking
    // brings its approval page forward), once, and hides the alert.
    void clickingTheAlertRunsItsAction() {
        Shell s;
        DesktopAlert& alert = s.content.alert();
        alert.setTimerRunning(false);
        int runs = 0;
        s.content.PopupMessage(QStringLiteral("Onay bekleyen sipariş var"), 2, [&runs] { ++runs; });
        QTest::mouseClick(&alert, Qt::LeftButton);
        QCOMPARE(runs, 1);
        QCOMPARE(alert.phase(), DesktopAlert::Phase::Hidden);
        // A later alert without an action clicks into nothing.
        s.content.PopupMessage(QStringLiteral("Yeni ödeme bildirimi"), 1);
        QTest::mouseClick(&alert, Qt::LeftButton);
        QCOMPARE(runs, 1);
    }

    void messageWindow_data() {
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("yeri");
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("logged");
        QTest::newRow("text at log-in: not logged") << "M"
                                                    << "A" << QByteArray() << QSize(400, 250) << false;
        QTest::newRow("periodic text: logged") << "M"
                                               << "P" << QByteArray() << QSize(400, 250) << true;
        QTest::newRow("picture at its size")
            << "R"
            << "P" << pngOf(Qt::blue, QSize(320, 180)) << QSize(320, 180) << true;
        QTest::newRow("unreadable picture") << "R"
                                            << "A" << QByteArray("nope") << QSize(408, 371) << false;
    }
    void messageWindow() {
        QFETCH(QString, tip);
        QFETCH(QString, yeri);
        QFETCH(QByteArray, picture);
        QFETCH(QSize, size);
        QFETCH(bool, logged);
        QPointer<TfrmBildirim> w =
            new TfrmBildirim(QStringLiteral("Tervado"), QStringLiteral("Tervado Otomotiv"));
        w->fTip = tip;
        w->fYeri = yeri;
        w->fIslem = QStringLiteral("INSERT");
        w->fMesaj = QStringLiteral("Hoş geldiniz");
        w->finckeyno = 42;
        w->setPicture(picture);
        int logs = 0;
        w->onLog = [&](const TfrmBildirim& f) {
            ++logs;
            QCOMPARE(f.finckeyno, qint64(42));
        };
        w->present();
        QCOMPARE(w->size(), size);
        QCOMPARE(w->windowTitle(), QStringLiteral("Tervado"));
        if (tip == QLatin1String("M")) {
            QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lblCompany"))->text(),
                     QStringLiteral("Tervado Otomotiv"));
            QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lblMesaj"))->text(),
                     QStringLiteral("Hoş geldiniz"));
            QTest::mouseClick(w->findChild<QLabel*>(QStringLiteral("lblMesaj")), Qt::LeftButton);
        } else {
            QTest::mouseClick(w->findChild<QLabel*>(QStringLiteral("imgResim")), Qt::LeftButton);
        }
        QTRY_VERIFY(!w); // closed by the click and freed
        QCOMPARE(logs, logged ? 1 : 0);
    }

    // The keyboard closes the message as a click does, and a periodic showing is logged once.
    void messageWindowKeys_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void messageWindowKeys() {
        QFETCH(int, key);
        QPointer<TfrmBildirim> w =
            new TfrmBildirim(QStringLiteral("Tervado"), QStringLiteral("Tervado Otomotiv"));
        w->fTip = QStringLiteral("M");
        w->fYeri = QStringLiteral("P");
        w->fIslem = QStringLiteral("INSERT");
        w->fMesaj = QStringLiteral("Hoş geldiniz");
        int logs = 0;
        w->onLog = [&](const TfrmBildirim&) { ++logs; };
        w->present();
        QTest::keyClick(w.data(), Qt::Key(key));
        QTRY_VERIFY(!w);
        QCOMPARE(logs, 1);
    }
};

QTEST_MAIN(ContentFeatureTest)
#include "tst_content_feature.moc"
