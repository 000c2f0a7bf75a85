/*
 * Decides whether the main window may close, and shuts the program down. FormCloseQuery asks one
 * question and, on yes, logs the session out through the company connection. ProgramClose then
 * runs the subscribed close steps in enum order.
 */
#include "session/close_logic.h"

#include "database/connection.h"
#include "session/shell_session.h"
#include "util/messages.h"

#include <QDebug>

const char* stepName(CloseStep step) {
    switch (step) {
    case CloseStep::StopWatchdog:
        return "StopWatchdog";
    case CloseStep::DisconnectPresence:
        return "DisconnectPresence";
    case CloseStep::StopTimers:
        return "StopTimers";
    case CloseStep::CloseConnection:
        return "CloseConnection";
    case CloseStep::FreeSessionObjects:
        return "FreeSessionObjects";
    case CloseStep::SaveLayoutStore:
        return "SaveLayoutStore";
    case CloseStep::FreeProperties:
        return "FreeProperties";
    case CloseStep::Count:
        break;
    }
    // Count, or any value outside the enum, gives an empty name.
    return "";
}

bool ListeMainCloser::basketHoldsLines() const {
    if (!sepetDoluMu)
        return false;
    try {
        return sepetDoluMu();
    } catch (...) {
        return false;
    }
}

bool ListeMainCloser::FormCloseQuery(const ShellSession& session) {
    // With no session to end, the window closes with no question and no logout.
    if (!session.GirisBasarili)
        return true;

    // With the setting on and lines in the basket, the basket question replaces the general one.
    // Answering no keeps the window open and brings the basket page forward.
    if (IsSepetSorgu && basketHoldsLines()) {
        if (!SorguOnay(
                QStringLiteral("Sepetinizde ürün bulunmaktadır. Göndermeden çıkmak istiyormusunuz."))) {
            if (showBasketPage)
                showBasketPage();
            return false;
        }
    } else if (!SorguOnay(QStringLiteral("Programdan çıkılacak eminmisiniz?."))) {
        return false;
    }

    logout(session);
    return true;
}

void ListeMainCloser::logout(const ShellSession& session) const {
    // No connection, or a closed one, skips the logout.
    Connection* db = connection ? connection() : nullptr;
    if (!db || !db->isOpen())
        return;
    // A lost connection must not trap the user in the program: the server ends a session
    // it no longer hears from, so a failed logout is noted and the window still closes.
    try {
        db->call(QStringLiteral("ap_Logout"), {{QStringLiteral("ID"), session.fBaglantiID}});
    } catch (const std::exception& e) {
        qWarning("Logout failed: %s", e.what());
    }
}

void ListeMainCloser::ProgramClose() const {
    // Count itself is never run, and each step's subscribers run in the order they subscribed.
    for (std::size_t i = 0; i < StepHooks<CloseStep>::size; ++i)
        steps_.run(CloseStep(i));
}
