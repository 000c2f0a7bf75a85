// The main window shell: first-showing order, leaving the program, shortcuts and help
// window, stopwatch, resize arrows, wheel scrolling, dimming, pages and resources.

#include "session/close_logic.h"
#include "session/data_module.h"
#include "session/first_showing.h"
#include "session/program_active.h"
#include "session/shell_session.h"
#include "shell/app_resources.h"
#include "shell/shell_windows.h"
#include "shell/shortcuts.h"
#include "shell/tfrmlistemain.h"
#include "shell/window_behaviour.h"
#include "shell/window_compositing.h"
#include "support/fake_connection.h"
#include "support/scripted_presenter.h"
#include "util/active_stopwatch.h"

#include <QAction>
#include <QBuffer>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// The closer's questions are compared against these exact strings, so any change to the wording
// the closer shows must be made here as well.
const QString kBasketQuestion =
    QStringLiteral("Sepetinizde ürün bulunmaktadır. Göndermeden çıkmak istiyormusunuz.");
const QString kExitQuestion = QStringLiteral("Programdan çıkılacak eminmisiniz?.");
// programAktifMi registers its scripted row under this text with setResult, so the query that
// ProgramAktifMi sends is expected to match it character for character.
const QString kPassiveSql = QStringLiteral(
    "SELECT PROGRAMMUSTERI_ISPASSIVE,PROGRAMPLASIYER_ISPASSIVE,PROGRAMPASSIVE_MESSAGE FROM TB_AYARLAR");

// The steps of the first showing in the order the main window runs them.
const QStringList kShowStepsInOrder = {"RefreshShellIcons",   "Login",         "PasswordChange",
                                       "LoginMessages",       "SettingsRow",   "CustomerContext",
                                       "ProgramActiveCheck",  "PreparePages",  "SearchLists",
                                       "ColumnSettings",      "OverdueChecks", "WebCache",
                                       "CustomerPermissions", "Aging",         "Watchdog",
                                       "NotificationSound",   "VersionCheck",  "OrderBalances",
                                       "StockMovementMenu",   "ModalHooks",    "Timers"};

} // namespace

// This is a Qt Test fixture. Each private slot runs as one test, and a slot ending in _data
// supplies the rows that the slot of the same name reads through QFETCH.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void firstShowingRunsEveryStepInOrder();
    void firstShowingStopsWhenSessionEnds_data();
    void firstShowingStopsWhenSessionEnds();
    void unsetStepsDoNothing();
    void createStepsRunInOrder();

    void closeQuery_data();
    void closeQuery();
    void closeWindowRefusedKeepsItOpen();
    void failedLogoutStillCloses();
    void programCloseRunsStepsInOrder();

    void programAktifMi_data();
    void programAktifMi();

    void shortcutActionsCarryTheTable();
    void helpWindowListsPerRole_data();
    void helpWindowListsPerRole();

    void stopwatchFormat_data();
    void stopwatchFormat();
    void stopwatchFollowsActivation();

    void resizePlacesArrows_data();
    void resizePlacesArrows();
    void wheelScrollsOneLine();

    void dimmingFollowsSetting_data();
    void dimmingFollowsSetting();
    void dimmingOnlyWhereTheScreenComposites_data();
    void dimmingOnlyWhereTheScreenComposites();

    void pagesAndToolbar();
    void dataLabelsShowMarkupAsText_data();
    void dataLabelsShowMarkupAsText();
    void busyWindow();
    void resources();
};

// A recorder is registered for every ShowStep from 0 up to Count, so ran lists the step names in
// the order runShow calls them. The Login step sets loggedIn, which keeps the session predicate
// true for the rest of the run.
void TestMainWindow::firstShowingRunsEveryStepInOrder() {
    FirstShowing fs;
    QStringList ran;
    bool loggedIn = false;
    for (int i = 0; i < int(ShowStep::Count); ++i) {
        const auto step = ShowStep(i);
        // step is captured by copy because the lambdas run only later, inside runShow, after the
        // loop has finished.
        fs.add(step, QStringLiteral("test"), [&, step] {
            ran << QString::fromLatin1(stepName(step));
            if (step == ShowStep::Login)
                loggedIn = true;
        });
    }
    // loggedIn is still false while step 0 runs, yet the run goes on. The predicate therefore only
    // stops the run once Login has been reached, and runShow reports true when it stays true to
    // the end.
    QVERIFY(fs.runShow([&] { return loggedIn; }));
    QCOMPARE(ran, kShowStepsInOrder);
}

// endingStep is the index of the step that drops loggedIn back to false.
void TestMainWindow::firstShowingStopsWhenSessionEnds_data() {
    QTest::addColumn<int>("endingStep");
    QTest::newRow("failed login") << int(ShowStep::Login);
    QTest::newRow("no customer chosen") << int(ShowStep::CustomerContext);
    QTest::newRow("failed update") << int(ShowStep::VersionCheck);
}

// Take the row "failed login". The Login callback sets loggedIn to true and then to false in the
// same call, so runShow stops right after Login and returns false. ran holds indices 0 and 1,
// which is size endingStep+1.
void TestMainWindow::firstShowingStopsWhenSessionEnds() {
    QFETCH(int, endingStep);
    FirstShowing fs;
    QList<int> ran;
    bool loggedIn = false;
    for (int i = 0; i < int(ShowStep::Count); ++i) {
        fs.add(ShowStep(i), QStringLiteral("test"), [&, i] {
            ran << i;
            if (i == int(ShowStep::Login))
                loggedIn = true;
            if (i == endingStep)
                loggedIn = false;
        });
    }
    QVERIFY(!fs.runShow([&] { return loggedIn; }));
    QCOMPARE(ran.last(), endingStep);
    // For "no customer chosen", CustomerContext sits at index 5, sixth in kShowStepsInOrder, so
    // exactly six callbacks ran. For "failed update", VersionCheck at index 16 gives seventeen.
    QCOMPARE(ran.size(), endingStep + 1);
}

// An empty FirstShowing runs both phases with no callbacks at all, and runShow with an always-true
// predicate still succeeds.
void TestMainWindow::unsetStepsDoNothing() {
    FirstShowing fs;
    QVERIFY(fs.runShow([] { return true; }));
    fs.runCreate();
    // A filled step among unset ones still runs exactly once.
    int calls = 0;
    fs.add(ShowStep::SettingsRow, QStringLiteral("test"), [&] { ++calls; });
    // show() reports, step by step, whether a callback was registered. Only SettingsRow was filled
    // here.
    QVERIFY(fs.show().isSet(ShowStep::SettingsRow));
    QVERIFY(!fs.show().isSet(ShowStep::Aging));
    QVERIFY(fs.runShow([] { return true; }));
    QCOMPARE(calls, 1);

    // The window's own showing: with nothing but a login wired the window stays open.
    ScriptedPresenter presenter;
    TfrmListeMain main;
    main.firstShowing().add(ShowStep::Login, QStringLiteral("test"),
                            [&main] { main.session().GirisBasarili = true; });
    // FormCreate, then show, then FormShow: creation steps first, then the first showing, as the
    // window runs them.
    main.FormCreate();
    main.show();
    main.FormShow();
    QVERIFY(main.isVisible());
    // ScriptedPresenter stands in as the message presenter while it is in scope (see the dialog
    // tests), so an empty shown() means the window raised no message while creating and showing
    // itself.
    QVERIFY(presenter.shown().isEmpty());
}

// ClearSalesContact is left to the window's built-in step. That step's effect is checked through
// lblTemsilciAdi, which is set to "eski" beforehand and must be empty after FormCreate.
void TestMainWindow::createStepsRunInOrder() {
    TfrmListeMain main;
    QStringList ran;
    for (int i = 0; i < int(CreateStep::Count); ++i) {
        if (CreateStep(i) == CreateStep::ClearSalesContact)
            continue; // the window's own step
        main.firstShowing().add(CreateStep(i), QStringLiteral("test"),
                                [&ran, i] { ran << QString::fromLatin1(stepName(CreateStep(i))); });
    }
    auto* lbl = main.findChild<QLabel*>(QStringLiteral("lblTemsilciAdi"));
    QVERIFY(lbl);
    lbl->setText(QStringLiteral("eski"));
    main.FormCreate();
    QVERIFY(lbl->text().isEmpty());
    // Only the registered steps record their names, so this list gives the run order of every
    // CreateStep other than ClearSalesContact.
    QCOMPARE(ran, QStringList({"CreateProperties", "PrepareLook", "HookErrorHandler", "CreateSessionUser",
                               "CreateRuntimeColumns"}));
}

void TestMainWindow::closeQuery_data() {
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<bool>("isSepetSorgu");
    // basket value 2 makes sepetDoluMu throw DbError instead of returning, to check how a counting
    // failure is handled.
    QTest::addColumn<int>("basket"); // 0 empty, 1 full, 2 error while counting
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<bool>("canClose");
    QTest::addColumn<bool>("loggedOut");
    QTest::addColumn<bool>("basketShown");

    // Before login, closing asks nothing and calls no ap_Logout, yet closing is still allowed.
    QTest::newRow("before login: silent")
        << false << true << 1 << QList<bool>{} << QStringList{} << true << false << false;
    // When IsSepetSorgu is false, the basket state is ignored and only the plain exit question is
    // asked, even with basket 1.
    QTest::newRow("plain yes") << true << false << 1 << QList<bool>{true} << QStringList{kExitQuestion}
                               << true << true << false;
    QTest::newRow("plain no") << true << false << 0 << QList<bool>{false} << QStringList{kExitQuestion}
                              << false << false << false;
    QTest::newRow("basket check, empty basket")
        << true << true << 0 << QList<bool>{true} << QStringList{kExitQuestion} << true << true << false;
    // A DbError while counting is treated like an empty basket: the plain exit question is asked
    // and a yes logs out.
    QTest::newRow("basket check, counting fails")
        << true << true << 2 << QList<bool>{true} << QStringList{kExitQuestion} << true << true << false;
    QTest::newRow("full basket, yes logs out directly")
        << true << true << 1 << QList<bool>{true} << QStringList{kBasketQuestion} << true << true << false;
    // A no to the full-basket question keeps the window open, skips the logout and opens the
    // basket page through showBasketPage.
    QTest::newRow("full basket, no shows basket")
        << true << true << 1 << QList<bool>{false} << QStringList{kBasketQuestion} << false << false << true;
}

void TestMainWindow::closeQuery() {
    QFETCH(bool, loggedIn);
    QFETCH(bool, isSepetSorgu);
    QFETCH(int, basket);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, questions);
    QFETCH(bool, canClose);
    QFETCH(bool, loggedOut);
    QFETCH(bool, basketShown);

    // The answers feed each SorguOnay in order. As the dialog tests show, an exhausted queue
    // answers no.
    ScriptedPresenter presenter(answers);
    FakeConnection db;
    ListeMainCloser closer;
    closer.IsSepetSorgu = isSepetSorgu;
    closer.sepetDoluMu.set("test", [basket]() -> bool {
        if (basket == 2)
            throw DbError(QStringLiteral("bağlantı yok"));
        return basket == 1;
    });
    bool shown = false;
    closer.showBasketPage = [&] { shown = true; };
    closer.connection = [&]() -> Connection* { return &db; };
    ShellSession session;
    session.GirisBasarili = loggedIn;
    // This connection id must arrive as the ID parameter of the single ap_Logout call, which is
    // checked below.
    session.fBaglantiID = 4711;

    QCOMPARE(closer.FormCloseQuery(session), canClose);
    QCOMPARE(presenter.questions(), questions);
    QCOMPARE(shown, basketShown);
    // calls returns every recorded invocation of the named procedure, so its size counts the
    // logouts.
    const auto logouts = db.calls(QStringLiteral("ap_Logout"));
    QCOMPARE(logouts.size(), loggedOut ? 1 : 0);
    if (loggedOut) {
        const Param* id = logouts.first().params.find(QStringLiteral("ID"));
        QVERIFY(id);
        QCOMPARE(id->value.toInt(), 4711);
    }
}

// The scripted answers are no, then yes. The first close is refused with no logout and no close
// steps run. The second close logs out and runs ProgramClose.
void TestMainWindow::closeWindowRefusedKeepsItOpen() {
    ScriptedPresenter presenter({false, true});
    TfrmListeMain main;
    TDataListeModul data;
    // The FakeConnection is handed to the data module as a unique_ptr. fake keeps a raw pointer to
    // it so the calls can be inspected afterwards.
    auto db = std::make_unique<FakeConnection>();
    FakeConnection* fake = db.get();
    data.setConnection(std::move(db));
    main.setDataModule(&data);
    main.session().GirisBasarili = true;
    main.session().fBaglantiID = 12;
    int closedSteps = 0;
    main.closer().closeSteps().add(CloseStep::FreeProperties, QStringLiteral("test"), [&] { ++closedSteps; });
    main.show();

    // QWidget::close returns false when the close event is ignored, so this checks that
    // FormCloseQuery vetoed the close.
    QVERIFY(!main.close());
    QVERIFY(main.isVisible());
    QCOMPARE(fake->calls(QStringLiteral("ap_Logout")).size(), 0);
    QCOMPARE(closedSteps, 0);

    QVERIFY(main.close());
    QCOMPARE(fake->calls(QStringLiteral("ap_Logout")).size(), 1);
    QCOMPARE(closedSteps, 1);
    // ProgramClose closed the company connection after the logout.
    QVERIFY(!fake->isOpen());
}

// Every database call fails with ConnectionLost. ap_Logout is still attempted once, and
// FormCloseQuery returns true, so a lost connection does not block leaving the program.
void TestMainWindow::failedLogoutStillCloses() {
    ScriptedPresenter presenter({true});
    FakeConnection db;
    db.failWith(QStringLiteral("Bağlantı koptu"), DbError::Kind::ConnectionLost);
    ListeMainCloser closer;
    closer.connection = [&]() -> Connection* { return &db; };
    ShellSession session;
    session.GirisBasarili = true;
    QVERIFY(closer.FormCloseQuery(session));
    QCOMPARE(db.calls(QStringLiteral("ap_Logout")).size(), 1);
}

// One recorder is registered for each CloseStep. The expected list fixes the teardown order:
// watchdog, presence and timers stop before the connection closes, and the layout is saved before
// properties are freed.
void TestMainWindow::programCloseRunsStepsInOrder() {
    ListeMainCloser closer;
    QStringList ran;
    for (int i = 0; i < int(CloseStep::Count); ++i)
        closer.closeSteps().add(CloseStep(i), QStringLiteral("test"),
                                [&ran, i] { ran << QString::fromLatin1(stepName(CloseStep(i))); });
    closer.ProgramClose();
    QCOMPARE(ran, QStringList({"StopWatchdog", "DisconnectPresence", "StopTimers", "CloseConnection",
                               "FreeSessionObjects", "SaveLayoutStore", "FreeProperties"}));

    // The window's own step stops every timer a feature registered.
    TfrmListeMain main;
    QTimer reklam;
    // Any interval will do. The timer only has to be active before ProgramClose so that its stop
    // can be observed.
    reklam.start(405000);
    main.registerTimer(&reklam);
    main.closer().ProgramClose();
    QVERIFY(!reklam.isActive());
}

// userType 0 is a customer, 1 a representative and 2 sales support. Only the flag that matches the
// role counts. In "customer, active", the representatives' flag is 1 and is ignored.
void TestMainWindow::programAktifMi_data() {
    QTest::addColumn<int>("userType");
    QTest::addColumn<QVariant>("customersPassive");
    QTest::addColumn<QVariant>("repsPassive");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("queried");

    QTest::newRow("customer, active") << 0 << QVariant(0) << QVariant(1) << true << true;
    QTest::newRow("customer, passive") << 0 << QVariant(1) << QVariant(0) << false << true;
    QTest::newRow("representative, active") << 1 << QVariant(1) << QVariant(0) << true << true;
    // QVariant(true) counts as passive just like 1.
    QTest::newRow("representative, passive") << 1 << QVariant(0) << QVariant(true) << false << true;
    // A null flag counts as active, so a missing setting never shuts the program.
    QTest::newRow("null flag") << 0 << QVariant() << QVariant() << true << true;
    // Sales support returns active without sending the query, which the recorded count of 0
    // checks.
    QTest::newRow("sales support never checked") << 2 << QVariant(1) << QVariant(1) << true << false;
}

void TestMainWindow::programAktifMi() {
    QFETCH(int, userType);
    QFETCH(QVariant, customersPassive);
    QFETCH(QVariant, repsPassive);
    QFETCH(bool, active);
    QFETCH(bool, queried);

    ScriptedPresenter presenter;
    FakeConnection db;
    const QString text = QStringLiteral("Program bakım nedeniyle kapalıdır.");
    db.setResult(kPassiveSql, ResultSet({"PROGRAMMUSTERI_ISPASSIVE", "PROGRAMPLASIYER_ISPASSIVE",
                                         "PROGRAMPASSIVE_MESSAGE"},
                                        {{customersPassive, repsPassive, text}}));
    int terminated = 0;
    // ProgramAktifMi calls the termination callback exactly once when the program is passive and
    // returns false. It shows the message column's text with the ikonDikkat icon.
    QCOMPARE(ProgramAktifMi(db, userType, [&] { ++terminated; }), active);
    QCOMPARE(terminated, active ? 0 : 1);
    QCOMPARE(db.recorded().size(), queried ? 1 : 0);
    if (active) {
        QVERIFY(presenter.shown().isEmpty());
    } else {
        QCOMPARE(presenter.messages(), QStringList{text});
        QCOMPARE(presenter.shown().first().icon, int(ikonDikkat));
    }
}

// Each action named in shortcutTable must exist and carry exactly that entry's key list.
void TestMainWindow::shortcutActionsCarryTheTable() {
    TfrmListeMain main;
    for (const ShortcutEntry& entry : shortcutTable()) {
        for (const QString& name : entry.actions) {
            QAction* action = main.shortcutAction(name);
            QVERIFY2(action, qPrintable(name));
            QCOMPARE(action->shortcuts(), entry.keys);
            // Grid pop-up menu actions are left to their grids, so two of them can share Ctrl+C.
            QCOMPARE(main.actions().contains(action), !entry.gridLocal);
        }
    }
    // ackCariSecim has two key sequences, listed in this order, and starts disabled.
    QCOMPARE(main.shortcutAction(QStringLiteral("ackCariSecim"))->shortcuts(),
             QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_F1), QKeySequence(Qt::CTRL | Qt::Key_1)}));
    QVERIFY(!main.shortcutAction(QStringLiteral("ackCariSecim"))->isEnabled());

    // Key preview: a shortcut typed in any control of the window reaches its action.
    QAction* sepet = main.shortcutAction(QStringLiteral("ackSepet"));
    QSignalSpy triggered(sepet, &QAction::triggered);
    // The line edit is placed on the search page. A Login step is wired so that the first showing
    // keeps the window open while the key is sent.
    auto* edit = new QLineEdit(main.page(QStringLiteral("tabArama")));
    main.firstShowing().add(ShowStep::Login, QStringLiteral("test"),
                            [&main] { main.session().GirisBasarili = true; });
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.activateWindow();
    edit->setFocus();
    // Ctrl+S typed into the focused edit must trigger ackSepet exactly once, so Ctrl+S is that
    // action's shortcut.
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(triggered.size(), 1);
}

void TestMainWindow::helpWindowListsPerRole_data() {
    QTest::addColumn<bool>("plasiyer");
    QTest::addColumn<int>("width");
    // The representative window is wider (541 against 235) because it holds the extra grdPlasiyer
    // list.
    QTest::newRow("customer") << false << 235;
    QTest::newRow("representative") << true << 541;
}

void TestMainWindow::helpWindowListsPerRole() {
    QFETCH(bool, plasiyer);
    QFETCH(int, width);
    // The constructor flag decides whether the representative list is built at all.
    TfrmTusBilgi help(plasiyer);
    QCOMPARE(help.windowTitle(), QStringLiteral("Tuş Bilgisi"));
    QCOMPARE(help.width(), width);

    auto* genel = help.findChild<QTableWidget*>(QStringLiteral("grdGenel"));
    QVERIFY(genel);
    QStringList genelRows;
    // Each row is joined as "key=text" from columns 0 and 1, so the checks below are plain string
    // matches.
    for (int r = 0; r < genel->rowCount(); ++r)
        genelRows << genel->item(r, 0)->text() + QLatin1Char('=') + genel->item(r, 1)->text();
    QVERIFY(genelRows.contains(QStringLiteral("Enter=Bul")));
    QVERIFY(genelRows.contains(QStringLiteral("F3=Temizle")));
    QVERIFY(genelRows.contains(QStringLiteral("Ctrl+F=Hızlı Arama")));
    // Ctrl+X belongs only to the representative list, never to the general one.
    QVERIFY(!genelRows.contains(QStringLiteral("Ctrl+X=Müşteri Bilgileri")));

    auto* plasiyerList = help.findChild<QTableWidget*>(QStringLiteral("grdPlasiyer"));
    QCOMPARE(plasiyerList != nullptr, plasiyer);
    if (plasiyerList) {
        QStringList rows;
        for (int r = 0; r < plasiyerList->rowCount(); ++r)
            rows << plasiyerList->item(r, 0)->text() + QLatin1Char('=') + plasiyerList->item(r, 1)->text();
        QCOMPARE(rows,
                 QStringList({"Ctrl+M=Plasiyer Açık Sepet Rehberi", "Ctrl+N=Tüm Plasiyer Açık Sepet Rehberi",
                              "Ctrl+B=Müşteri Açık Sepet Rehberi",
                              "Ctrl+F1, Ctrl+1=Müşteri Değiştirme Rehberi", "Ctrl+X=Müşteri Bilgileri"}));
    }

    // The toolbar button opens the window for the role of the session.
    TfrmListeMain main;
    // The kullaniciTipi hook returns 1 for a representative and 0 otherwise. The role passed to
    // the help window comes from this hook, not from the fixture row.
    main.hooks().kullaniciTipi = [plasiyer] { return plasiyer ? 1 : 0; };
    int seenWidth = 0;
    // The zero-delay timer is posted before the modal opens, so it fires inside the dialog's own
    // event loop. It reads the width and accepts, which returns control here. If no modal opens,
    // seenWidth stays 0 and the comparison fails.
    QTimer::singleShot(0, [&] {
        if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            seenWidth = open->width();
            open->accept();
        }
    });
    main.RzToolButton1Click();
    QCOMPARE(seenWidth, width);
}

void TestMainWindow::stopwatchFormat_data() {
    // seconds is qint64 so that large totals format without overflow.
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "00:00:00";
    QTest::newRow("59 s") << qint64(59) << "00:00:59";
    QTest::newRow("1 min 1 s") << qint64(61) << "00:01:01";
    // 3661 s = 1 h + 1 min + 1 s, each field padded to two digits.
    QTest::newRow("1 h 1 min 1 s") << qint64(3661) << "01:01:01";
    // 360005 s gives 100 h, so the hour field grows beyond two digits instead of wrapping.
    QTest::newRow("past 99 h") << qint64(100 * 3600 + 5) << "100:00:05";
}

void TestMainWindow::stopwatchFormat() {
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(ActiveStopwatch::formatElapsed(seconds), text);
}

// ActivePrg sets ProgramAktif and starts the watch, and DeactivePrg clears both. tick() is called
// directly, so each call adds one second with no real waiting.
void TestMainWindow::stopwatchFollowsActivation() {
    TfrmListeMain main;
    ActiveStopwatch& watch = main.stopwatch();
    main.ActivePrg();
    QVERIFY(main.session().ProgramAktif);
    QVERIFY(watch.isRunning());
    // 61 ticks bring the watch to 00:01:01 before it is deactivated.
    for (int i = 0; i < 61; ++i)
        watch.tick();
    main.DeactivePrg();
    QVERIFY(!main.session().ProgramAktif);
    QVERIFY(!watch.isRunning());
    // Counting pauses while inactive and goes on from there.
    main.ActivePrg();
    watch.tick();
    // 61 + 1 = 62 s gives 00:01:02. activeMinutes rounds down, giving 1, and lblAktifSure shows
    // the same text.
    QCOMPARE(watch.text(), QStringLiteral("00:01:02"));
    QCOMPARE(watch.activeMinutes(), 1);
    QCOMPARE(main.findChild<QLabel*>(QStringLiteral("lblAktifSure"))->text(), QStringLiteral("00:01:02"));
}

void TestMainWindow::resizePlacesArrows_data() {
    QTest::addColumn<int>("bannerWidth");
    QTest::addColumn<int>("footerWidth");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("prior");
    QTest::addColumn<int>("footerNext");
    QTest::addColumn<int>("footerPrior");
    // Each arrow is placed from its strip's width: next at width-40, prior at width-64. For
    // example 300 gives 260 and 236, and 1000 gives 960 and 936.
    QTest::newRow("wide strips") << 300 << 1000 << 260 << 236 << 960 << 936;
    QTest::newRow("at the limits") << 250 << 900 << 210 << 186 << 860 << 836;
    // Just below the limits (banner 249, footer 899) the arrows keep their starting x of 5.
    QTest::newRow("narrow strips stay") << 249 << 899 << 5 << 5 << 5 << 5;
}

void TestMainWindow::resizePlacesArrows() {
    QFETCH(int, bannerWidth);
    QFETCH(int, footerWidth);
    QWidget banner, footer;
    // The children are declared after their parents, so they are destroyed first and leave their
    // parents before the parents are destroyed.
    QWidget next(&banner), prior(&banner), footerNext(&footer), footerPrior(&footer);
    for (QWidget* w : {&next, &prior, &footerNext, &footerPrior})
        w->move(5, 7);
    banner.resize(bannerWidth, 80);
    footer.resize(footerWidth, 60);
    // The footer arrows are passed prior before next, unlike the banner pair. Swapping them would
    // mix up the two footer positions.
    placeBannerArrows({&banner, &next, &prior, &footer, &footerPrior, &footerNext});
    QTEST(next.x(), "next");
    QTEST(prior.x(), "prior");
    QTEST(footerNext.x(), "footerNext");
    QTEST(footerPrior.x(), "footerPrior");
    // Only x is changed. y keeps its starting value of 7.
    QCOMPARE(next.y(), 7);
}

void TestMainWindow::wheelScrollsOneLine() {
    TfrmListeMain main;
    auto* grid = new QTableView(main.page(QStringLiteral("tabArama")));
    auto* model = new QStandardItemModel(200, 3, grid);
    grid->setModel(model);
    // 200 rows in a 300 px high view leave room to scroll both ways from the top.
    grid->resize(400, 300);
    main.firstShowing().add(ShowStep::Login, QStringLiteral("test"),
                            [&main] { main.session().GirisBasarili = true; });
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QScrollBar* bar = grid->verticalScrollBar();
    QCOMPARE(bar->value(), 0);

    const QPointF pos(10, 10);
    // The event carries only an angle delta (pixelDelta is empty) and is sent straight to the
    // viewport, where the wheel handling acts.
    auto wheel = [&](int delta) {
        QWheelEvent e(pos, grid->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &e);
        return e.isAccepted();
    };
    wheel(-120);
    // One notch of 120 moves exactly one row, whatever the system's lines-per-notch setting.
    QCOMPARE(bar->value(), 1);
    wheel(-120);
    wheel(-120);
    QCOMPARE(bar->value(), 3);
    wheel(120);
    QCOMPARE(bar->value(), 2);
    // Half notches of a fine wheel add up to one line.
    wheel(-60);
    // A 60 delta is half a notch. It is kept and not yet applied, and the second half completes
    // one row.
    QCOMPARE(bar->value(), 2);
    wheel(-60);
    QCOMPARE(bar->value(), 3);
}

void TestMainWindow::dimmingFollowsSetting_data() {
    QTest::addColumn<bool>("ekrarKarartma");
    QTest::addColumn<bool>("composites");
    QTest::newRow("off: never dims") << false << true;
    QTest::newRow("on: dims while modal") << true << true;
    // Without compositing the window would black the screen out instead of dimming it.
    QTest::newRow("on, no compositing: never dims") << true << false;
}

void TestMainWindow::dimmingFollowsSetting() {
    QFETCH(bool, ekrarKarartma);
    QFETCH(bool, composites);
    TfrmListeMain main;
    // TFormArkaplan is the backdrop shown behind modal dialogs. install() must run after the
    // setting and the compositing check are set.
    TFormArkaplan arkaplan(&main);
    main.setArkaplan(&arkaplan);
    main.dimmer().setEkrarKarartma(ekrarKarartma);
    main.dimmer().setCompositing([composites] { return composites; });
    main.dimmer().install();
    // The backdrop is frameless with opacity 100/255, about 0.39.
    QCOMPARE(arkaplan.windowOpacity(), 100.0 / 255.0);
    QVERIFY(arkaplan.windowFlags() & Qt::FramelessWindowHint);
    main.show();

    // Dialogs that are not modal leave the screen alone.
    QDialog plain(&main);
    plain.show();
    QVERIFY(!arkaplan.isVisible());
    plain.hide();

    bool dimmedWhileOpen = false;
    QDialog modal(&main);
    // The zero-delay timer fires inside modal.exec(), samples whether the backdrop is up while the
    // modal is open, then accepts so that exec returns.
    QTimer::singleShot(0, [&] {
        dimmedWhileOpen = arkaplan.isVisible();
        modal.accept();
    });
    modal.exec();
    QCOMPARE(dimmedWhileOpen, ekrarKarartma && composites);
    // After the modal closes, the backdrop is hidden again in every row.
    QVERIFY(!arkaplan.isVisible());
}

void TestMainWindow::dimmingOnlyWhereTheScreenComposites_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("x11Compositor");
    QTest::addColumn<bool>("dims");
    QTest::newRow("Windows") << "windows" << false << true;
    QTest::newRow("macOS") << "cocoa" << false << true;
    QTest::newRow("Wayland") << "wayland" << false << true;
    QTest::newRow("Wayland, EGL") << "wayland-egl" << false << true;
    QTest::newRow("X11 with a compositing manager") << "xcb" << true << true;
    QTest::newRow("X11 without one") << "xcb" << false << false;
    QTest::newRow("offscreen") << "offscreen" << false << false;
    QTest::newRow("VNC") << "vnc" << false << false;
    QTest::newRow("frame buffer") << "linuxfb" << false << false;
    QTest::newRow("EGLFS, even told of a compositor") << "eglfs" << true << false;
}

void TestMainWindow::dimmingOnlyWhereTheScreenComposites() {
    QFETCH(QString, platform);
    QFETCH(bool, x11Compositor);
    QFETCH(bool, dims);
    // The compositor flag changes the answer only for xcb in these rows. eglfs stays false even
    // when the flag is set.
    QCOMPARE(dimmingShows(platform, x11Compositor), dims);
    // The test's own screen is an offscreen one: nothing there is dimmed.
    QVERIFY(!platformDimsWindows());
}

// A customer or representative name from the database is shown as typed: markup in it neither
// styles the label nor reaches for resources.
void TestMainWindow::dataLabelsShowMarkupAsText_data() {
    QTest::addColumn<QString>("label");
    for (const char* name : {"pnlMusteriAdi", "pnlEuro", "pnlDolar", "lblTemsilciAdi", "lblTemsilciCep",
                             "lblTemsilciMail", "StBarMainPanel0", "StBarMainPanel1", "StBarMainPanel5"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// The label is given markup, and its size hint is compared with a plain-text label that has the
// same font and margins. With the 60px span applied, the hint would be larger, so equal hints show
// that the markup is displayed as literal text.
void TestMainWindow::dataLabelsShowMarkupAsText() {
    QFETCH(QString, label);
    TfrmListeMain main;
    auto* shown = main.findChild<QLabel*>(label);
    QVERIFY(shown);
    const QString name = QStringLiteral("<span style=\"font-size:60px\">ACME</span> <b>Oto</b>");
    shown->setText(name);
    QLabel plain;
    plain.setFont(shown->font());
    plain.setContentsMargins(shown->contentsMargins());
    plain.setTextFormat(Qt::PlainText);
    plain.setText(name);
    QCOMPARE(shown->sizeHint(), plain.sizeHint());
}

void TestMainWindow::pagesAndToolbar() {
    TfrmListeMain main;
    // There are exactly 14 page names, each found as a child widget by that name. The search page
    // is current at start.
    QCOMPARE(TfrmListeMain::pageNames().size(), 14);
    for (const QString& name : TfrmListeMain::pageNames())
        QVERIFY2(main.findChild<QWidget*>(name), qPrintable(name));
    QCOMPARE(main.currentPage()->objectName(), QStringLiteral("tabArama"));

    // A feature's page class replaces the placeholder and keeps its name.
    auto* sepetPage = new QWidget;
    // setPage gives the new widget the placeholder's object name, so lookups by name find the
    // replacement.
    main.setPage(QStringLiteral("tabSepet"), sepetPage);
    QCOMPARE(main.page(QStringLiteral("tabSepet")), sepetPage);
    QCOMPARE(sepetPage->objectName(), QStringLiteral("tabSepet"));

    // Toolbar buttons switch pages exclusively.
    main.toolButton(QStringLiteral("btnSepet"))->trigger();
    QCOMPARE(main.currentPage(), sepetPage);
    QVERIFY(main.toolButton(QStringLiteral("btnSepet"))->isChecked());
    QVERIFY(!main.toolButton(QStringLiteral("btnArama"))->isChecked());
    // btnRepxpert opens tabTeccat, so a button's name does not have to match its page's name.
    main.toolButton(QStringLiteral("btnRepxpert"))->trigger();
    QCOMPARE(main.currentPage()->objectName(), QStringLiteral("tabTeccat"));

    // Showing and hiding the basket page runs its hooks once logged in.
    int shown = 0, hidden = 0;
    main.hooks().sepetShow.add("test", [&] { ++shown; });
    main.hooks().sepetHide.add("test", [&] { ++hidden; });
    main.showPage(QStringLiteral("tabSepet"));
    QCOMPARE(shown, 0); // not logged in yet
    main.showPage(QStringLiteral("tabArama"));
    // The hide hook ran here although GirisBasarili is still false. Only the show hook is held
    // back until login.
    QCOMPARE(hidden, 1);
    main.session().GirisBasarili = true;
    main.showPage(QStringLiteral("tabSepet"));
    QCOMPARE(shown, 1);
    QVERIFY(main.toolButton(QStringLiteral("btnSepet"))->isChecked());

    // A feature can take over a button.
    int istek = 0;
    // setToolHandler replaces the click handler but leaves the button's caption as it was.
    main.setToolHandler(QStringLiteral("btnIstekSikayet"), QStringLiteral("test"), [&] { ++istek; });
    main.toolButton(QStringLiteral("btnIstekSikayet"))->trigger();
    QCOMPARE(istek, 1);
    QCOMPARE(main.toolButton(QStringLiteral("btnIstekSikayet"))->text(), QStringLiteral("İstek Öneri"));
    QCOMPARE(main.toolButton(QStringLiteral("btnKampanya"))->text(), QStringLiteral("Kampanya ve Duyurular"));
    QVERIFY(main.findChild<QAction*>(QStringLiteral("RzToolButton1")));
}

void TestMainWindow::busyWindow() {
    TfrmListeMain main;
    TfrmPreloader preloader(&main);
    // The busy window is 179×42, frameless and kept on top of the main window.
    QCOMPARE(preloader.size(), QSize(179, 42));
    QVERIFY(preloader.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(preloader.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(preloader.findChild<QLabel*>()->text() == QStringLiteral("Lütfen Bekleyin..."));
    // A scope finds the busy window of the main window its widget belongs to, from any depth.
    auto* page = new QWidget(&main);
    auto* box = new QWidget(page);
    {
        // The scope is started from a widget two levels below the main window, and it still finds
        // that window's preloader.
        BusyScope outer(box);
        QVERIFY(preloader.isVisible());
        { BusyScope inner(&main); }
        // Ending the inner scope leaves the preloader up while the outer scope is still alive, so
        // scopes nest.
        QVERIFY(preloader.isVisible());
    }
    QVERIFY(!preloader.isVisible());
    // A window outside the main window has no busy window to show.
    QWidget stranger;
    {
        // stranger has no main window above it, so the scope shows nothing.
        BusyScope none(&stranger);
        QVERIFY(!preloader.isVisible());
    }
}

void TestMainWindow::resources() {
    qint64 size = 0;
    // The resource is looked up by name and type. Its byte length is written into size through the
    // reference parameter.
    const void* data = GetResourceAsPointer(QStringLiteral("question.svg"), QStringLiteral("icons"), size);
    QVERIFY(data);
    QVERIFY(size > 100);
    QVERIFY(QByteArray(static_cast<const char*>(data), int(size)).contains("<svg"));
    // A name that does not exist throws ResourceError rather than returning null.
    QVERIFY_THROWS_EXCEPTION(ResourceError,
                             GetResourceAsPointer(QStringLiteral("ses_yok"), QStringLiteral("wave"), size));

    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QBuffer png;
    png.open(QIODevice::ReadWrite);
    picture.save(&png, "PNG");
    // After save, the buffer's position is at its end, so the loader has to seek back to the
    // start.
    QCOMPARE(PNGLoadImage(png).size(), QSize(4, 3)); // reads from the start, not from the end
    QBuffer broken;
    broken.setData("not a picture");
    broken.open(QIODevice::ReadOnly);
    // Data that is not a PNG yields a null image rather than an exception.
    QVERIFY(PNGLoadImage(broken).isNull());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
