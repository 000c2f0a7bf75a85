#pragma once
// The hooks of the main window that features fill.

#include "util/subscribers.h"

#include <functional>

// What the shell asks of features that are not part of it.
struct ShellHooks {
    // KullaniciTipi of ProgramUser: 0 customer, 1 representative, 2 sales support.
    // Unset while nobody is logged in: the passive-program check is skipped then.
    std::function<int()> kullaniciTipi;
    // Ends the application (passive program, failed update). Defaults to leaving the event loop.
    std::function<void()> terminate;
    // Extra work of the basket page when it is shown / hidden.
    Subscribers<> sepetShow;
    Subscribers<> sepetHide;
};
