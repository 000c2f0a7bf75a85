#pragma once
// Plugs the session's customer into the main window: the customer context of the first
// showing, the page preparation by role and settings, the customer's permissions, and the
// customer change on ackCariSecim (Ctrl+F1, Ctrl+1).
//
//   auto session = wireSessionUser(frmListeMain, dataListeModul, programObjects, lookup);
//   session.user->hooks().refreshWork = ...;      // the search / basket pages
//   session.targets->registerTarget("grdAramaViewResim", {...}); // a grid column

#include "session_user.h"

#include <memory>

class ProgramObjects;
class TDataListeModul;
class TfrmListeMain;
class WidgetTargets;

struct SessionWiring {
    std::shared_ptr<SessionUser> user;
    // The main window's parts by name; pages register their grid columns here.
    std::shared_ptr<WidgetTargets> targets;
};

// Needs the session user and Properties (it runs after the main window's creation). The
// lookup opens the customer lookups (rbCari, rbMusteri) of the user-interface layer.
SessionWiring wireSessionUser(TfrmListeMain& main, TDataListeModul& data, ProgramObjects& objects,
                              CustomerLookup lookup);
