#pragma once
// The session's customer in the main window's life: the customer context of the first
// showing, the page preparation by role and settings, the customer's permissions, and the
// customer change on ackCariSecim (Ctrl+F1, Ctrl+1).
//
//   SessionFeature session(frmListeMain, dataListeModul, programObjects, lookup);
//   session.user().customerChanged().add("catalogue", ...);  // refresh a page
//   session.targets().registerTarget("grdAramaViewResim", {...}); // a grid column

#include "session/session_user.h"
#include "shell/feature.h"

#include <memory>

class ProgramObjects;
class TDataListeModul;
class TfrmListeMain;
class WidgetTargets;

class SessionFeature final : public Feature {
public:
    // Needs the session user and Properties (it is created after the main window's creation).
    // The lookup opens the customer lookups (rbCari, rbMusteri) of the user-interface layer.
    SessionFeature(TfrmListeMain& main, TDataListeModul& data, ProgramObjects& objects,
                   CustomerLookup lookup);
    ~SessionFeature() override;

    SessionUser& user() { return *user_; }
    // The main window's parts by name; pages register their grid columns here.
    WidgetTargets& targets() { return *targets_; }

private:
    std::unique_ptr<SessionUser> user_;
    std::unique_ptr<WidgetTargets> targets_;
};
