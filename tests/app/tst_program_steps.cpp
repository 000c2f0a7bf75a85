// The steps of the program's life that features subscribe to: every subscriber of a step runs,
// in the order of subscription; a feature that subscribes twice to one step is refused instead
// of silently replacing or doubling its first subscription.

#include "session/close_logic.h"
#include "session/first_showing.h"

#include <QtTest>
#include <stdexcept>

// QtTest runs each private slot as a test function. The steps used here come from FirstShowing,
// ListeMainCloser and StepSubscribers.
class TestProgramSteps : public QObject {
    Q_OBJECT

private slots:
    void subscribersRunInOrder();
    void secondSubscriptionUnderOneNameIsRefused_data();
    void secondSubscriptionUnderOneNameIsRefused();
    void subscriberAddedWhileRunningWaitsForTheNextRun();
    void showStopsAfterTheStepThatEndedTheSession();
};

// runShow runs the show steps in ShowStep order, not in the order they were added: login, settings
// row, customer context, then search lists. Within one step, subscribers run in the order they
// subscribed, so for SettingsRow "settings" runs before "catalogue". The check given to runShow
// reports true every time here.
void TestProgramSteps::subscribersRunInOrder() {
    QStringList ran;
    FirstShowing steps;
    steps.add(ShowStep::SettingsRow, QStringLiteral("settings"), [&] { ran << "settings row"; });
    steps.add(ShowStep::CustomerContext, QStringLiteral("session"), [&] { ran << "session context"; });
    steps.add(ShowStep::SearchLists, QStringLiteral("catalogue"), [&] { ran << "catalogue lists"; });
    steps.add(ShowStep::SettingsRow, QStringLiteral("catalogue"), [&] { ran << "catalogue row"; });
    steps.add(ShowStep::Login, QStringLiteral("login"), [&] { ran << "login"; });
    QVERIFY(steps.runShow([] { return true; }));
    QCOMPARE(ran,
             QStringList({"login", "settings row", "catalogue row", "session context", "catalogue lists"}));
    QCOMPARE(steps.show().subscribers(ShowStep::SettingsRow), QStringList({"settings", "catalogue"}));

    // A StepSubscribers list stands alone: each run calls every subscriber once more, in
    // subscription order.
    StepSubscribers customerChanged;
    ran.clear();
    customerChanged.add(QStringLiteral("shell"), [&] { ran << "basket"; });
    customerChanged.add(QStringLiteral("catalogue"), [&] { ran << "search"; });
    customerChanged.run();
    customerChanged.run();
    QCOMPARE(ran, QStringList({"basket", "search", "basket", "search"}));
}

void TestProgramSteps::secondSubscriptionUnderOneNameIsRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("show step") << "show";
    QTest::newRow("create step") << "create";
    QTest::newRow("close step") << "close";
    QTest::newRow("customer change") << "customer";
}

// For each kind, "catalogue" subscribes twice to the same step. The second subscription must throw
// std::logic_error and keep the first in place. After every step has run, only the first hook has
// run, and only once.
void TestProgramSteps::secondSubscriptionUnderOneNameIsRefused() {
    QFETCH(QString, kind);
    int first = 0, second = 0;
    FirstShowing steps;
    ListeMainCloser closer;
    StepSubscribers customer;
    auto subscribe = [&](std::function<void()> hook) {
        if (kind == "show")
            steps.add(ShowStep::SearchLists, QStringLiteral("catalogue"), std::move(hook));
        else if (kind == "create")
            steps.add(CreateStep::CreateSessionUser, QStringLiteral("catalogue"), std::move(hook));
        else if (kind == "close")
            closer.closeSteps().add(CloseStep::StopTimers, QStringLiteral("catalogue"), std::move(hook));
        else
            customer.add(QStringLiteral("catalogue"), std::move(hook));
    };
    subscribe([&] { ++first; });
    QVERIFY_THROWS_EXCEPTION(std::logic_error, subscribe([&] { ++second; }));
    steps.runCreate();
    steps.runShow([] { return true; });
    closer.ProgramClose();
    customer.run();
    QCOMPARE(first, 1);
    QCOMPARE(second, 0);
}

void TestProgramSteps::subscriberAddedWhileRunningWaitsForTheNextRun() {
    StepSubscribers step;
    QStringList ran;
    // The first subscriber adds "late" during the run. The current run ends without calling it,
    // and the next run calls both. The size check stops a second add on the second run, which
    // would throw.
    step.add(QStringLiteral("first"), [&] {
        ran << "first";
        if (step.subscribers().size() == 1)
            step.add(QStringLiteral("late"), [&] { ran << "late"; });
    });
    step.run();
    QCOMPARE(ran, QStringList({"first"}));
    step.run();
    QCOMPARE(ran, QStringList({"first", "first", "late"}));
}

// Before the login, a session the check reports as ended does not stop the show. From the login
// on, the check is made after each step. The customer-context step ends the session, yet the other
// subscriber of that same step still runs. runShow then returns false and skips SearchLists.
void TestProgramSteps::showStopsAfterTheStepThatEndedTheSession() {
    bool loggedIn = true;
    QStringList ran;
    FirstShowing steps;
    steps.add(ShowStep::RefreshShellIcons, QStringLiteral("shell"), [&] {
        ran << "icons";
        loggedIn = false; // before the login the session state is not looked at
    });
    steps.add(ShowStep::Login, QStringLiteral("login"), [&] {
        ran << "login";
        loggedIn = true;
    });
    steps.add(ShowStep::CustomerContext, QStringLiteral("session"), [&] {
        ran << "no customer chosen";
        loggedIn = false;
    });
    steps.add(ShowStep::CustomerContext, QStringLiteral("catalogue"), [&] { ran << "same step"; });
    steps.add(ShowStep::SearchLists, QStringLiteral("catalogue"), [&] { ran << "lists"; });
    QVERIFY(!steps.runShow([&] { return loggedIn; }));
    QCOMPARE(ran, QStringList({"icons", "login", "no customer chosen", "same step"}));
}

QTEST_GUILESS_MAIN(TestProgramSteps)
#include "tst_program_steps.moc"
