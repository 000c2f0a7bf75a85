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
#include "shell/session_port.h"

#include <memory>

class ProgramObjects;
class TDataListeModul;
class FeatureHost;
class WidgetTargets;

class SessionFeature final : public Feature, public SessionPort {
public:
    // Needs the session user and Properties (it is created after the main window's creation).
    // The lookup opens the customer lookups (rbCari, rbMusteri) of the user-interface layer.
    SessionFeature(FeatureHost& host, TDataListeModul& data, ProgramObjects& objects, CustomerLookup lookup);
    ~SessionFeature() override;

    SessionUser& user() override { return *user_; }
    // The main window's parts by name; pages register their grid columns here.
    WidgetTargets& targets() override { return *targets_; }

private:
    std::unique_ptr<SessionUser> user_;
    std::unique_ptr<WidgetTargets> targets_;
};
