#pragma once
// Leaving the program: the close question, the server logout and the orderly shutdown.
// Kept apart from the window so it can be driven without a display.

#include "session/first_showing.h"
#include "util/subscribers.h"

#include <functional>

class Connection;
struct ShellSession;

// ProgramClose, in order.
enum class CloseStep {
    StopWatchdog,
    DisconnectPresence,
    StopTimers,         // tmrTakipListesi, tmrReklam, tmrReklam2, tmrSiparisOnay, tmrYuruyenYazi,
                        // tmrBannerLeft, tmrBannerRight, tmrFooter, TimerPos
    CloseConnection,    // the company connection, if open
    FreeSessionObjects, // ProgramUser and the stock-information object
    SaveLayoutStore,    // column widths and check boxes
    FreeProperties,
    Count
};

const char* stepName(CloseStep step);

class ListeMainCloser {
public:
    // Setting IsSepetSorgu: ask before leaving with a full basket.
    bool IsSepetSorgu = false;
    // Whether the basket holds lines; unset, or any error inside, counts as empty. Given by the
    // basket alone.
    SingleOwnerHook<bool()> sepetDoluMu;
    // Brings the basket page forward when the user stays to send the basket.
    std::function<void()> showBasketPage;
    // The company connection the logout goes through; nullptr when there is none.
    std::function<Connection*()> connection;

    StepHooks<CloseStep>& closeSteps() { return steps_; }

    // FormCloseQuery: true when the window may close. A confirmed close logs the session out.
    bool FormCloseQuery(const ShellSession& session);
    // Runs every shutdown step in order.
    void ProgramClose() const;

private:
    bool basketHoldsLines() const;
    void logout(const ShellSession& session) const;

    StepHooks<CloseStep> steps_;
};
