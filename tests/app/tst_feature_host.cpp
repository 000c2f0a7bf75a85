// The feature host of the main window: pages made on first use, area pages, one owner per
// toolbar button and per single hook, subscriber lists that refuse a second subscription, and
// the permission tables reaching a page made after the permission step.

#include "session/close_logic.h"
#include "session/first_showing.h"
#include "shell/feature_host.h"
#include "shell/tfrmlistemain.h"
#include "shell/widget_targets.h"
#include "util/subscribers.h"

#include <QAction>
#include <QLabel>
#include <QTabWidget>
#include <QtTest>
#include <stdexcept>

namespace {

// A page with a grid-like child the permission tables know by name.
QWidget* pageWithPart(QWidget* parent, int* made) {
    // Each run of the factory adds one to the caller's counter, so a test can tell how many times
    // the host built a page. The page itself gets no object name here; the host names it after its
    // registration, as the tabSepet check in pageIsMadeOnFirstUseOnly shows.
    ++*made;
    auto* page = new QWidget(parent);
    // The label's object name lblYetkiliParca is the key the permission rules in
    // permissionsReachPagesMadeBeforeAndAfter match, whatever page the label sits on.
    auto* part = new QLabel(QStringLiteral("parça"), page);
    part->setObjectName(QStringLiteral("lblYetkiliParca"));
    return page;
}

} // namespace

// Each slot builds its own TfrmListeMain and its own counters, so no slot depends on what another
// one left behind.
class FeatureHostTest : public QObject {
    Q_OBJECT

private slots:
    void pageIsMadeOnFirstUseOnly() {
        TfrmListeMain main;
        FeatureHost& host = main;
        // Registering only stores the factory: made stays 0 and pageIfMade gives null until page()
        // asks for it. After that, page() and showPage hand back the same widget, and made stays
        // at 1.
        int made = 0;
        host.registerPage(QStringLiteral("tabSepet"),
                          [&made](QWidget* parent) { return pageWithPart(parent, &made); });
        QCOMPARE(made, 0);
        QVERIFY(!host.pageIfMade(QStringLiteral("tabSepet")));
        QWidget* page = host.page(QStringLiteral("tabSepet"));
        QCOMPARE(made, 1);
        QCOMPARE(page->objectName(), QStringLiteral("tabSepet"));
        QCOMPARE(host.pageIfMade(QStringLiteral("tabSepet")), page);
        host.showPage(QStringLiteral("tabSepet"));
        QCOMPARE(host.currentPage(), page);
        QCOMPARE(host.page(QStringLiteral("tabSepet")), page);
        QCOMPARE(made, 1);
        // Showing a page also checks the toolbar button paired with it, here btnSepet for
        // tabSepet.
        QVERIFY(host.toolButton(QStringLiteral("btnSepet"))->isChecked());
    }

    // The toolbar button of a page makes the page when it is first pressed.
    void toolbarButtonMakesItsPage() {
        TfrmListeMain main;
        int made = 0;
        main.registerPage(QStringLiteral("tabFinans"),
                          [&made](QWidget* parent) { return pageWithPart(parent, &made); });
        // Triggering the button is enough to build tabFinans: made goes from 0 to 1 and the new
        // page becomes current, with no call to page().
        main.toolButton(QStringLiteral("btnFinans"))->trigger();
        QCOMPARE(made, 1);
        QCOMPARE(main.currentPage(), main.pageIfMade(QStringLiteral("tabFinans")));
    }

    // The row order gives the int codes 0 to 8 that both switches in mistakesAreRefused read. A
    // new row needs a matching case in each switch.
    void mistakesAreRefused_data() {
        QTest::addColumn<int>("mistake");
        QTest::newRow("a page registered twice") << 0;
        QTest::newRow("a page registered after it was made") << 1;
        QTest::newRow("a page that is not in the work area") << 2;
        QTest::newRow("an area's own page") << 3;
        QTest::newRow("an area page added twice") << 4;
        QTest::newRow("a toolbar button given by a second feature") << 5;
        QTest::newRow("a step subscribed twice under one name") << 6;
        QTest::newRow("a hook subscribed twice under one name") << 7;
        QTest::newRow("a single hook given by a second owner") << 8;
    }

    void mistakesAreRefused() {
        QFETCH(int, mistake);
        TfrmListeMain main;
        FeatureHost& host = main;
        const auto factory = [](QWidget* parent) { return new QWidget(parent); };
        // The hook and the single-owner hook are local and are not tied to the host. Cases 7 and 8
        // therefore test Subscribers and SingleOwnerHook on their own.
        Subscribers<int> hook;
        SingleOwnerHook<bool()> single;
        // The first, correct half of each mistake.
        switch (mistake) {
        // Case 1 also builds tabSiparis, so its second registration comes after the page exists.
        // Cases 2 and 3 need no first half, because the single call in second() is refused by
        // itself.
        case 0:
        case 1:
            host.registerPage(QStringLiteral("tabSiparis"), factory);
            if (mistake == 1)
                host.page(QStringLiteral("tabSiparis"));
            break;
        case 4:
            host.addAreaPage(FeatureHost::Area::SalesSupport, QStringLiteral("tabDeneme"),
                             QStringLiteral("Deneme"), factory);
            break;
        case 5:
            host.setToolHandler(QStringLiteral("btnIade"), QStringLiteral("birinci"), [] {});
            // The same owner may give its button again.
            host.setToolHandler(QStringLiteral("btnIade"), QStringLiteral("birinci"), [] {});
            break;
        case 6:
            host.firstShowing().add(ShowStep::Timers, QStringLiteral("birinci"), [] {});
            break;
        case 7:
            hook.add(QStringLiteral("birinci"), [](int) {});
            break;
        case 8:
            single.set(QStringLiteral("birinci"), [] { return true; });
            // The same owner may set the hook again, and the later function, which returns false,
            // replaces the first. That false is what single() must still give after the refused
            // call by ikinci.
            single.set(QStringLiteral("birinci"), [] { return false; });
            break;
        default:
            break;
        }
        // The mistaken call is wrapped so that it runs inside QVERIFY_THROWS_EXCEPTION.
        const auto second = [&] {
            switch (mistake) {
            case 0:
            case 1:
                host.registerPage(QStringLiteral("tabSiparis"), factory);
                break;
            case 2:
                host.registerPage(QStringLiteral("tabYok"), factory);
                break;
            case 3:
                host.registerPage(QStringLiteral("tabSatisDestek"), factory);
                break;
            case 4:
                host.addAreaPage(FeatureHost::Area::SalesSupport, QStringLiteral("tabDeneme"),
                                 QStringLiteral("Deneme 2"), factory);
                break;
            case 5:
                host.setToolHandler(QStringLiteral("btnIade"), QStringLiteral("ikinci"), [] {});
                break;
            case 6:
                host.firstShowing().add(ShowStep::Timers, QStringLiteral("birinci"), [] {});
                break;
            case 7:
                hook.add(QStringLiteral("birinci"), [](int) {});
                break;
            case 8:
                single.set(QStringLiteral("ikinci"), [] { return true; });
                break;
            }
        };
        // The row passes only when second() throws std::logic_error or a type derived from it. A
        // call that returns normally fails the row.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, second());
        // The first one stays as it was.
        if (mistake == 8)
            QCOMPARE(single(), false);
    }

    void subscribersRunInOrderAndLeave() {
        Subscribers<const QString&> hook;
        QStringList calls;
        hook.add(QStringLiteral("a"), [&](const QString& v) { calls << QStringLiteral("a:") + v; });
        hook.add(QStringLiteral("b"), [&](const QString& v) { calls << QStringLiteral("b:") + v; });
        // Trace: with a and b subscribed, calling with 1 records a:1 and then b:1. After a is
        // removed, calling with 2 reaches only b and records b:2.
        hook(QStringLiteral("1"));
        hook.remove(QStringLiteral("a"));
        hook(QStringLiteral("2"));
        QCOMPARE(calls, (QStringList{"a:1", "b:1", "b:2"}));
        // A subscriber that left may come back under its name.
        hook.add(QStringLiteral("a"), [&](const QString&) { calls << QStringLiteral("a again"); });
        // A name that comes back goes to the end of the list, so the order is b, a and not the
        // original a, b.
        QCOMPARE(hook.subscribers(), (QStringList{"b", "a"}));

        SingleOwnerHook<bool()> single;
        // An empty SingleOwnerHook converts to false. A reset under a name that does not own the
        // hook leaves it set, while a reset by its owner empties it so another name may set it.
        QVERIFY(!single);
        single.set(QStringLiteral("sepet"), [] { return true; });
        single.reset(QStringLiteral("başka")); // not its owner: stays
        QVERIFY(single);
        single.reset(QStringLiteral("sepet"));
        QVERIFY(!single);
        single.set(QStringLiteral("başka"), [] { return false; });
        QCOMPARE(single(), false);
    }

    // Area pages share the area's one page control, in the order they were added, and each is
    // made when its tab is first shown or asked for.
    void areaPagesAreMadeWhenShown() {
        TfrmListeMain main;
        FeatureHost& host = main;
        int first = 0, second = 0;
        host.addAreaPage(FeatureHost::Area::Representative, QStringLiteral("tabBir"), QStringLiteral("Bir"),
                         [&first](QWidget* parent) { return pageWithPart(parent, &first); });
        host.addAreaPage(FeatureHost::Area::Representative, QStringLiteral("tabIki"), QStringLiteral("İki"),
                         [&second](QWidget* parent) { return pageWithPart(parent, &second); });
        // Both pages went into the same QTabWidget, pgcPlasiyer, in the order they were added, so
        // tab 1 is İki. Neither factory has run yet.
        QTabWidget* tabs = host.areaTabs(FeatureHost::Area::Representative);
        QCOMPARE(tabs->objectName(), QStringLiteral("pgcPlasiyer"));
        QCOMPARE(main.findChildren<QTabWidget*>(QStringLiteral("pgcPlasiyer")).size(), 1);
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(1), QStringLiteral("İki"));
        QCOMPARE(first + second, 0);

        // The window is shown so that the area's current tab really becomes visible. The QTRY
        // macros wait for that to happen through the event loop.
        main.show();
        host.showPage(QStringLiteral("tabPlasiyer"));
        QTRY_COMPARE(first, 1); // the current tab shows
        QCOMPARE(second, 0);
        tabs->setCurrentIndex(1);
        QTRY_COMPARE(second, 1);
        // Asking for a page that is already built returns it without running its factory again, so
        // second stays at 1.
        QWidget* page = host.areaPage(FeatureHost::Area::Representative, QStringLiteral("tabIki"));
        QCOMPARE(page->objectName(), QStringLiteral("tabIki"));
        QVERIFY(page->findChild<QLabel*>(QStringLiteral("lblYetkiliParca")));
        QCOMPARE(second, 1);

        // Asked for by a step before anyone looked at it.
        int third = 0;
        host.addAreaPage(FeatureHost::Area::SalesSupport, QStringLiteral("tabUc"), QStringLiteral("Üç"),
                         [&third](QWidget* parent) { return pageWithPart(parent, &third); });
        // Asking for a tab nobody has shown builds it at once. Showing it afterwards switches to
        // the area's own page, tabSatisDestek, and does not build it a second time.
        QVERIFY(host.areaPage(FeatureHost::Area::SalesSupport, QStringLiteral("tabUc")));
        QCOMPARE(third, 1);
        host.showAreaPage(FeatureHost::Area::SalesSupport, QStringLiteral("tabUc"));
        QCOMPARE(main.currentPage(), main.page(QStringLiteral("tabSatisDestek")));
        QCOMPARE(third, 1);
    }

    // What the permission step decided reaches a page whether it was made before the step or
    // long after it (the user opens it for the first time).
    void permissionsReachPagesMadeBeforeAndAfter() {
        TfrmListeMain main;
        FeatureHost& host = main;
        // The targets keep visibility settings by object name, and applyStored puts them on the
        // widgets under main.
        WidgetTargets targets(&main);
        int made = 0;
        host.registerPage(QStringLiteral("tabSiparis"),
                          [&made](QWidget* parent) { return pageWithPart(parent, &made); });
        host.registerPage(QStringLiteral("tabFinans"), [&made](QWidget* parent) {
            QWidget* page = pageWithPart(parent, &made);
            // The label on the finance page is renamed so that only the second rule,
            // lblFinansParca, can hide it.
            page->findChild<QLabel*>()->setObjectName(QStringLiteral("lblFinansParca"));
            return page;
        });
        // The order page is built now, before the rules exist, which brings made to 1.
        QWidget* before = host.page(QStringLiteral("tabSiparis")); // made before the log-in
        main.show();

        // The permission step.
        targets.setVisible(QStringLiteral("lblYetkiliParca"), false);
        targets.setVisible(QStringLiteral("lblFinansParca"), false);
        targets.applyStored();
        // isVisibleTo(before) measures the label against its own page, so the check holds whether
        // the page is on screen or not.
        QVERIFY(!before->findChild<QLabel*>(QStringLiteral("lblYetkiliParca"))->isVisibleTo(before));

        // The finance page is built only now, long after applyStored, which brings made to 2.
        // QTRY_VERIFY gives the stored rule time to reach it through pending events.
        host.showPage(QStringLiteral("tabFinans")); // first opened after the log-in
        QWidget* after = host.pageIfMade(QStringLiteral("tabFinans"));
        QVERIFY(after);
        auto* part = after->findChild<QLabel*>(QStringLiteral("lblFinansParca"));
        QTRY_VERIFY(!part->isVisibleTo(after));
        QCOMPARE(made, 2);
    }
};

// QTEST_MAIN creates the application object that the widgets in these slots need, then runs every
// private slot in turn.
QTEST_MAIN(FeatureHostTest)
#include "tst_feature_host.moc"
