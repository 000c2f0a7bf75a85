/*
 * Keeps named subscribers for each step and runs the main window's creation and first-showing
 * steps in enum order. StepSubscribers holds one step's hooks in subscription order and rejects a
 * repeated name, and StepHooks keeps one of them per enum value. FirstShowing runs all create
 * steps, then, in runShow, all show steps, with a login check from the Login step on.
 */
#include "session/first_showing.h"

#include <stdexcept>

void StepSubscribers::add(const QString& subscriber, Hook hook) {
    // Linear search by name. A repeated name throws before anything is appended, so the first hook
    // stays in place.
    for (const auto& [name, existing] : hooks_)
        if (name == subscriber)
            throw std::logic_error("'" + subscriber.toStdString() + "' subscribed twice to one step");
    hooks_.append({subscriber, std::move(hook)});
}

void StepSubscribers::run() const {
    // A copy: a subscriber may add another (a page created by an earlier step).
    const auto hooks = hooks_;
    for (const auto& entry : hooks)
        if (entry.second)
            entry.second();
}

QStringList StepSubscribers::subscribers() const {
    QStringList names;
    for (const auto& entry : hooks_)
        names << entry.first;
    return names;
}

const char* stepName(CreateStep step) {
    switch (step) {
    case CreateStep::ClearSalesContact:
        return "ClearSalesContact";
    case CreateStep::CreateProperties:
        return "CreateProperties";
    case CreateStep::PrepareLook:
        return "PrepareLook";
    case CreateStep::HookErrorHandler:
        return "HookErrorHandler";
    case CreateStep::CreateSessionUser:
        return "CreateSessionUser";
    case CreateStep::CreateRuntimeColumns:
        return "CreateRuntimeColumns";
    case CreateStep::Count:
        break;
    }
    // Count and values outside the enum give an empty name.
    return "";
}

const char* stepName(ShowStep step) {
    switch (step) {
    case ShowStep::RefreshShellIcons:
        return "RefreshShellIcons";
    case ShowStep::Login:
        return "Login";
    case ShowStep::PasswordChange:
        return "PasswordChange";
    case ShowStep::LoginMessages:
        return "LoginMessages";
    case ShowStep::SettingsRow:
        return "SettingsRow";
    case ShowStep::CustomerContext:
        return "CustomerContext";
    case ShowStep::ProgramActiveCheck:
        return "ProgramActiveCheck";
    case ShowStep::PreparePages:
        return "PreparePages";
    case ShowStep::SearchLists:
        return "SearchLists";
    case ShowStep::ColumnSettings:
        return "ColumnSettings";
    case ShowStep::OverdueChecks:
        return "OverdueChecks";
    case ShowStep::WebCache:
        return "WebCache";
    case ShowStep::CustomerPermissions:
        return "CustomerPermissions";
    case ShowStep::Aging:
        return "Aging";
    case ShowStep::Watchdog:
        return "Watchdog";
    case ShowStep::NotificationSound:
        return "NotificationSound";
    case ShowStep::VersionCheck:
        return "VersionCheck";
    case ShowStep::OrderBalances:
        return "OrderBalances";
    case ShowStep::StockMovementMenu:
        return "StockMovementMenu";
    case ShowStep::ModalHooks:
        return "ModalHooks";
    case ShowStep::Timers:
        return "Timers";
    case ShowStep::Count:
        break;
    }
    return "";
}

void FirstShowing::runCreate() const {
    for (std::size_t i = 0; i < StepHooks<CreateStep>::size; ++i)
        create_.run(CreateStep(i));
}

bool FirstShowing::runShow(const std::function<bool()>& loggedIn) const {
    for (std::size_t i = 0; i < StepHooks<ShowStep>::size; ++i) {
        const auto step = ShowStep(i);
        show_.run(step);
        // RefreshShellIcons runs unchecked; from Login on, the check follows each step. For
        // example, a failed login at Login returns false before PasswordChange or any later step
        // runs.
        if (step >= ShowStep::Login && !loggedIn())
            return false;
    }
    // Every step ran, and the session was still logged in after the last one.
    return true;
}
