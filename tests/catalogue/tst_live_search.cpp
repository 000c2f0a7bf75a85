// "Yazarken Ara": which texts search as they are typed; quick typing leads to one search of the
// last text; an older text's rows never show after a newer text was typed, whether its search is
// cancelled or runs to its end; Bul and the check box stop what runs; on the search page an
// as-you-type search shows Bul's rows but writes no log row and no history, and shows no message.

#include "catalogue/live_search.h"
#include "catalogue/search_criteria.h"
#include "catalogue/search_grid.h"
#include "catalogue/search_page.h"
#include "database/sqldialect.h"
#include "database/sqliteconnection.h"
#include "session/program_user.h"
#include "settings/company_profile.h"
#include "support/demo_database.h"
#include "support/fake_connection.h"
#include "support/scripted_presenter.h"
#include "ui/kv_grid.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <condition_variable>
#include <mutex>

namespace {

// A connection whose procedure calls wait until the test lets the call of a text finish, or
// until cancel() (when it heeds it) stops them. It answers one row naming the text.
class GatedConnection final : public Connection {
public:
    explicit GatedConnection(bool heedsCancel) : heedsCancel_(heedsCancel) {}

    ResultSet call(const QString& procedure, const Params& params, Timeout) override {
        std::unique_lock lock(mutex_);
        const Param* metin = params.find(QStringLiteral("METIN"));
        const QString text = metin ? metin->value.toString() : QString();
        started_ << text;
        procedures_ << procedure;
        const int cancelsBefore = cancels_;
        changed_.notify_all();
        changed_.wait(lock,
                      [&] { return released_.contains(text) || (heedsCancel_ && cancels_ > cancelsBefore); });
        if (!released_.contains(text))
            throw DbError(cancelledStatementMessage(), DbError::Kind::Cancelled);
        return ResultSet({"stok_kodu", "stok_adi"}, {{QVariant("K-" + text), QVariant(text)}});
    }
    void cancel() override {
        const std::lock_guard lock(mutex_);
        ++cancels_;
        changed_.notify_all();
    }
    void release(const QString& text) {
        const std::lock_guard lock(mutex_);
        released_ << text;
        changed_.notify_all();
    }
    QStringList started() const {
        const std::lock_guard lock(mutex_);
        return started_;
    }
    QStringList procedures() const {
        const std::lock_guard lock(mutex_);
        return procedures_;
    }
    int cancels() const {
        const std::lock_guard lock(mutex_);
        return cancels_;
    }

    ResultSet query(const QString&, const Params&, Timeout) override { return {}; }
    int exec(const QString&, const Params&, Timeout) override { return 0; }
    void beginTransaction() override {}
    void commit() override {}
    void rollback() override {}
    const SqlDialect& dialect() const override { return dialect_; }
    QString applicationName() const override { return QStringLiteral("gated"); }
    bool isOpen() const override { return true; }
    void close() override {}

private:
    const bool heedsCancel_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    QStringList started_, procedures_, released_;
    int cancels_ = 0;
    SqliteDialect dialect_;
};

// A LiveSearch over one gated connection, which the search thread opens on its first search.
struct LiveFixture {
    explicit LiveFixture(bool heedsCancel = true) {
        auto made =
            std::make_shared<std::unique_ptr<Connection>>(std::make_unique<GatedConnection>(heedsCancel));
        gated = static_cast<GatedConnection*>(made->get());
        live = std::make_unique<LiveSearch>(
            [](const QString& text) {
                return std::optional<LiveSearchQuery>(
                    LiveSearchQuery{"ap_Liste", Params{Param(QStringLiteral("METIN"), text)}});
            },
            [made]() -> LiveSearch::ConnectionOpener { return [made] { return std::move(*made); }; });
        rows = std::make_unique<QSignalSpy>(live.get(), &LiveSearch::rowsArrived);
        failures = std::make_unique<QSignalSpy>(live.get(), &LiveSearch::searchFailed);
    }
    ~LiveFixture() {
        // Whatever still waits is let go, so the search thread can end.
        for (const QString& t : gated->started())
            gated->release(t);
    }
    void type(const QStringList& texts) {
        for (const QString& t : texts)
            live->textEdited(t);
    }
    QStringList shownTexts() const {
        QStringList out;
        for (const QList<QVariant>& args : *rows)
            out << args.at(0).toString();
        return out;
    }

    GatedConnection* gated = nullptr; // owned by the search thread once opened
    std::unique_ptr<LiveSearch> live;
    std::unique_ptr<QSignalSpy> rows, failures;
};

// The search page over a fake connection for Bul and a gated one for the as-you-type search.
struct PageFixture {
    PageFixture() {
        user.Aramayapsin = true;
        user.CariKodu = kDemoCustomerCode;
        user.TerninalNo = 1;
        auto made = std::make_shared<std::unique_ptr<Connection>>(std::make_unique<GatedConnection>(true));
        gated = static_cast<GatedConnection*>(made->get());
        SearchPageContext b;
        b.connection = [this] { return static_cast<Connection*>(&db); };
        b.user = [this] { return &user; };
        b.profile = [this] { return &profile; };
        b.aktifSayfaMi = [] { return true; };
        b.liveSearchConnection = [made]() -> LiveSearch::ConnectionOpener {
            return [made] { return std::move(*made); };
        };
        page = std::make_unique<TAramaSayfasi>(b);
    }
    ~PageFixture() {
        for (const QString& t : gated->started())
            gated->release(t);
    }
    QLineEdit* text() const { return page->findChild<QLineEdit*>("edtHizliArama"); }

    FakeConnection db;
    GatedConnection* gated = nullptr;
    TProgramUser user;
    CompanyProfile profile{"Tervado"};
    std::unique_ptr<TAramaSayfasi> page;
};

qint64 searchLogRows(Connection& db) {
    return db.query("SELECT COUNT(*) AS N FROM TB_ARAMA").value(0, "N").toLongLong();
}

} // namespace

class TestLiveSearch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void whichTextsSearch_data();
    void whichTextsSearch();
    void quickTypingSearchesTheLastTextOnce();
    void olderRowsNeverFollowNewer_data();
    void olderRowsNeverFollowNewer();
    void cancelAndUncheckStopWhatRuns_data();
    void cancelAndUncheckStopWhatRuns();
    void failureIsReportedWithoutMessage();
    void bulTakesOverFromTheRunningSearch();
    void pageSearchesAsTypedWithoutLogOrHistory();
};

void TestLiveSearch::whichTextsSearch_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("searches");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("one letter") << "a" << true;
    QTest::newRow("one Turkish letter") << "Ş" << true;
    QTest::newRow("two digits") << "12" << true;
    QTest::newRow("digit after a space") << " 1" << true;
    QTest::newRow("two letters and a space") << "ab " << true;
    QTest::newRow("three letters") << "rad" << true;
    QTest::newRow("spaces only") << "   " << false;
    QTest::newRow("tab and newline") << "\t\n" << false;
    QTest::newRow("one dash") << "-" << false;
    QTest::newRow("letter and dash") << "a-" << false;
    QTest::newRow("dot and digit") << ".5" << false;
    QTest::newRow("three with a dash") << "a-1" << true;
    QTest::newRow("three signs") << "%%%" << true;
    QTest::newRow("two letters in spaces") << "  ab  " << true;
    QTest::newRow("letter space letter") << "a b" << true;
}

void TestLiveSearch::whichTextsSearch() {
    QFETCH(QString, text);
    QFETCH(bool, searches);
    QCOMPARE(searchesAsTyped(text), searches);

    // The pause's end searches exactly those texts.
    LiveFixture f;
    f.live->textEdited(text);
    f.live->pauseElapsed();
    QCOMPARE(f.live->isSearching(), searches);
    if (searches) {
        QTRY_COMPARE(f.gated->started(), QStringList{text});
        f.gated->release(text);
        QTRY_COMPARE(f.rows->size(), 1);
    }
    QCOMPARE(f.gated->started().size(), searches ? 1 : 0);
}

void TestLiveSearch::quickTypingSearchesTheLastTextOnce() {
    LiveFixture f;
    f.type({"R", "RA", "RAD", "RADY"});
    QVERIFY(f.live->pauseTimer()->isActive());
    QCOMPARE(f.live->pauseTimer()->interval(), 150);
    QVERIFY(!f.live->isSearching()); // nothing runs while the user types
    f.live->pauseElapsed();
    QVERIFY(!f.live->pauseTimer()->isActive());
    QTRY_COMPARE(f.gated->started(), QStringList{"RADY"});
    f.gated->release("RADY");
    QTRY_COMPARE(f.rows->size(), 1);
    QCOMPARE(f.shownTexts(), QStringList{"RADY"});
    QCOMPARE(f.rows->at(0).at(1).value<ResultSet>().value(0, "stok_kodu").toString(), QString("K-RADY"));
    QVERIFY(!f.live->isSearching());
    // A second tick without typing in between searches nothing more.
    f.live->pauseElapsed();
    QCOMPARE(f.gated->started().size(), 1);
}

// Each text's search starts while the one before still runs. When the connection heeds cancel
// the older search ends early; when it does not, it runs to its end and its rows are dropped.
void TestLiveSearch::olderRowsNeverFollowNewer_data() {
    QTest::addColumn<bool>("heedsCancel");
    QTest::newRow("cancelled") << true;
    QTest::newRow("runs to its end") << false;
}

void TestLiveSearch::olderRowsNeverFollowNewer() {
    QFETCH(bool, heedsCancel);
    LiveFixture f(heedsCancel);
    const QStringList texts = {"RAD", "RADY", "RADYA", "RADYATÖR"};
    for (int i = 0; i < texts.size(); ++i) {
        f.live->textEdited(texts.at(i));
        f.live->pauseElapsed();
        // Each search starts, and the next keystroke cancels it; where cancel is not heeded the
        // first one goes on and keeps the thread busy.
        if (heedsCancel || i == 0)
            QTRY_COMPARE(f.gated->started(), texts.mid(0, i + 1));
    }
    if (heedsCancel) {
        QTRY_COMPARE(f.gated->cancels(), texts.size() - 1);
    } else {
        // The two between never start, as a newer text replaced them while the first ran.
        QCOMPARE(f.gated->started(), QStringList{"RAD"});
        f.gated->release("RAD");
        QTRY_COMPARE(f.gated->started(), (QStringList{"RAD", "RADYATÖR"}));
    }
    QCOMPARE(f.rows->size(), 0);
    f.gated->release("RADYATÖR");
    QTRY_COMPARE(f.rows->size(), 1);
    // Older results already arrived before the last one; none came after it either.
    QCoreApplication::processEvents();
    QCOMPARE(f.shownTexts(), QStringList{"RADYATÖR"});
    QCOMPARE(f.failures->size(), 0); // cancelled searches are no failures
}

void TestLiveSearch::cancelAndUncheckStopWhatRuns_data() {
    QTest::addColumn<bool>("uncheck");
    QTest::newRow("Bul") << false;
    QTest::newRow("box unchecked") << true;
}

void TestLiveSearch::cancelAndUncheckStopWhatRuns() {
    QFETCH(bool, uncheck);
    LiveFixture f;
    f.live->textEdited("FREN");
    f.live->pauseElapsed();
    QTRY_COMPARE(f.gated->started(), QStringList{"FREN"});
    // A pause is open for a newer text too.
    f.live->textEdited("FRENB");
    QCOMPARE(f.gated->cancels(), 1);
    if (uncheck)
        f.live->setEnabled(false);
    else
        f.live->cancel();
    QVERIFY(!f.live->pauseTimer()->isActive());
    QVERIFY(!f.live->isSearching());
    f.live->pauseElapsed();
    f.gated->release("FREN");
    f.gated->release("FRENB");
    QCoreApplication::processEvents();
    QCOMPARE(f.gated->started(), QStringList{"FREN"});
    QCOMPARE(f.rows->size(), 0);

    if (uncheck) {
        // Unchecked, typing searches nothing; checked again, it does.
        f.live->textEdited("FRENBA");
        QVERIFY(!f.live->pauseTimer()->isActive());
        f.live->pauseElapsed();
        QCOMPARE(f.gated->started().size(), 1);
        f.live->setEnabled(true);
    }
    f.live->textEdited("FRENBAL");
    f.live->pauseElapsed();
    f.gated->release("FRENBAL");
    QTRY_COMPARE(f.shownTexts(), QStringList{"FRENBAL"});
}

void TestLiveSearch::failureIsReportedWithoutMessage() {
    ScriptedPresenter presenter;
    FakeConnection* fake = nullptr;
    auto made = std::make_shared<std::unique_ptr<Connection>>(std::make_unique<FakeConnection>());
    fake = static_cast<FakeConnection*>(made->get());
    fake->failOnce("ap_Liste", "Sunucu hatası");
    LiveSearch live(
        [](const QString& text) {
            return std::optional<LiveSearchQuery>(LiveSearchQuery{"ap_Liste", Params{Param("METIN", text)}});
        },
        [made]() -> LiveSearch::ConnectionOpener { return [made] { return std::move(*made); }; });
    QSignalSpy failures(&live, &LiveSearch::searchFailed);
    QSignalSpy rows(&live, &LiveSearch::rowsArrived);
    live.textEdited("BALATA");
    live.pauseElapsed();
    QTRY_COMPARE(failures.size(), 1);
    QCOMPARE(failures.at(0).at(1).toString(), QString("Sunucu hatası"));
    QVERIFY(!live.isSearching());
    // The connection is kept: the next text searches on it.
    live.textEdited("BALATAS");
    live.pauseElapsed();
    QTRY_COMPARE(rows.size(), 1);
    QCOMPARE(presenter.shown().size(), 0);

    // Without a connection to open nothing runs and nothing is shown.
    LiveSearch none(
        [](const QString& text) {
            return std::optional<LiveSearchQuery>(LiveSearchQuery{"ap_Liste", Params{Param("METIN", text)}});
        },
        []() -> LiveSearch::ConnectionOpener { return nullptr; });
    none.textEdited("BALATA");
    none.pauseElapsed();
    QVERIFY(!none.isSearching());
}

void TestLiveSearch::bulTakesOverFromTheRunningSearch() {
    PageFixture f;
    ScriptedPresenter presenter;
    QCOMPARE(f.page->findChild<QCheckBox*>("chkYazarkenAra")->text(), QString("Yazarken Ara"));
    QVERIFY(f.page->findChild<QCheckBox*>("chkYazarkenAra")->isChecked());
    f.db.setResult("ap_Liste", ResultSet({"stok_kodu", "stok_adi"}, {{"BUL-1", "Bul"}, {"BUL-2", "Bul"}}));
    QTest::keyClicks(f.text(), "fren");
    QCOMPARE(f.text()->text(), QString("FREN"));
    QVERIFY(f.page->liveSearch()->pauseTimer()->isActive());
    f.page->liveSearch()->pauseElapsed();
    QTRY_COMPARE(f.gated->started(), QStringList{"FREN"});
    QCOMPARE(f.gated->procedures(), QStringList{"ap_Liste"});

    QTest::keyClick(f.text(), Qt::Key_Return);
    QCOMPARE(f.gated->cancels(), 1);
    QCOMPARE(f.db.calls("ap_Liste").size(), 1);
    QCOMPARE(f.page->resultCount(), 2);
    f.gated->release("FREN");
    QCoreApplication::processEvents();
    QCOMPARE(f.page->resultCount(), 2);
    QCOMPARE(f.page->resultModel()->deger(0, "stok_kodu").toString(), QString("BUL-1"));

    // Unchecking the box: typing no longer searches.
    f.page->findChild<QCheckBox*>("chkYazarkenAra")->setChecked(false);
    QTest::keyClicks(f.text(), "x");
    QVERIFY(!f.page->liveSearch()->pauseTimer()->isActive());
    f.page->liveSearch()->pauseElapsed();
    QCOMPARE(f.gated->started().size(), 1);
    QCOMPARE(presenter.shown().size(), 0);
}

void TestLiveSearch::pageSearchesAsTypedWithoutLogOrHistory() {
    DemoDatabase demo(300);
    auto db = demo.open();
    ScriptedPresenter presenter;
    TProgramUser user;
    user.Aramayapsin = true;
    user.CariKodu = kDemoCustomerCode;
    user.TerninalNo = 1;
    CompanyProfile profile("Tervado");
    int opened = 0;
    SearchPageContext b;
    b.connection = [&db] { return static_cast<Connection*>(db.get()); };
    b.user = [&user] { return &user; };
    b.profile = [&profile] { return &profile; };
    b.aktifSayfaMi = [] { return true; };
    const QString path = demo.path();
    b.liveSearchConnection = [&opened, path]() -> LiveSearch::ConnectionOpener {
        ++opened;
        return [path]() -> std::unique_ptr<Connection> {
            auto c = std::make_unique<SqliteConnection>();
            c->open(path, "yazarken");
            return c;
        };
    };
    auto page = std::make_unique<TAramaSayfasi>(b);
    auto* edit = page->findChild<QLineEdit*>("edtHizliArama");
    QSignalSpy rows(page->liveSearch(), &LiveSearch::rowsArrived);
    const qint64 logBefore = searchLogRows(*db);

    // A product code's first characters, as a dealer starts typing one.
    const QString code = db->query("SELECT STOK_KODU FROM TB_STOKSABIT ORDER BY STOK_KODU LIMIT 1")
                             .value(0, "STOK_KODU")
                             .toString();
    const QString start = code.left(3);
    QTest::keyClicks(edit, start);
    page->liveSearch()->pauseElapsed();
    QVERIFY(rows.wait(10000));
    AramaKriterleri k = page->panelCriteria();
    const ResultSet direct =
        db->call("ap_Liste", searchParameters(k, AramaProfili::of(profile), user.CariKodu, false));
    QVERIFY(direct.rowCount() > 0);
    QCOMPARE(page->resultCount(), direct.rowCount());
    QCOMPARE(page->resultModel()->deger(0, "stok_kodu"), direct.value(0, "stok_kodu"));

    // Nothing found: an empty grid, no message.
    edit->clear();
    QTest::keyClicks(edit, "ZQXW");
    page->liveSearch()->pauseElapsed();
    QVERIFY(rows.wait(10000));
    QCOMPARE(page->resultCount(), 0);
    QCOMPARE(presenter.shown().size(), 0);
    QCOMPARE(searchLogRows(*db), logBefore);
    QCOMPARE(page->aramaGecmisi().kayit(AramaGecmisi::size - 1), SearchHistoryEntry());
    QCOMPARE(opened, 1); // one connection, kept between searches

    // Bul on the same text: the log row, the history and the message, as always.
    page->actBulExecute();
    QCOMPARE(searchLogRows(*db), logBefore + 1);
    QCOMPARE(page->aramaGecmisi().kayit(AramaGecmisi::size - 1).hizliArama, QString("ZQXW"));
    QCOMPARE(presenter.messages().size(), 1);

    // The search's connection closes with the page: the file lists only the page's own.
    const auto listed = [&db] {
        return db
            ->query("SELECT COUNT(*) AS N FROM TB_BAGLANTI WHERE PROGRAM_ADI = :AD", {{"AD", "yazarken"}})
            .value(0, "N")
            .toInt();
    };
    QCOMPARE(listed(), 1);
    page.reset();
    QCOMPARE(listed(), 0);
}

QTEST_MAIN(TestLiveSearch)
#include "tst_live_search.moc"
