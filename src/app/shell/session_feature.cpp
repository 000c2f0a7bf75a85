#include "shell/session_feature.h"

#include "session/data_module.h"
#include "session/first_showing.h"
#include "session/permissions.h"
#include "session/program_objects.h"
#include "session/program_user.h"
#include "session/shell_session.h"
#include "settings/properties.h"
#include "shell/feature_host.h"
#include "shell/representative_pickers.h"
#include "shell/shell_hooks.h"
#include "shell/widget_targets.h"
#include "util/messages.h"

#include <QAction>
#include <QDate>
#include <QWidget>

namespace {

// A failed statement in a step or handler shows the server's message instead of ending the
// program from inside the event loop.
template <typename Fn> bool guarded(Fn&& fn) {
    try {
        fn();
        return true;
    } catch (const DbError& e) {
        MesajGoster(QStringLiteral("Hata : ") + e.message(), ikonDikkat);
        return false;
    }
}

} // namespace

SessionFeature::SessionFeature(FeatureHost& host, TDataListeModul& data, ProgramObjects& objects,
                               CustomerLookup lookup)
    : Feature(QStringLiteral("session")),
      user_(std::make_unique<SessionUser>(objects.user(), objects.properties(),
                                          [&data] { return data.connection(); })),
      targets_(std::make_unique<WidgetTargets>(host.hostWindow())) {
    user_->setLookup(std::move(lookup));

    SessionHooks& h = user_->hooks();
    h.customerName = [&host](const QString& text) { host.setCustomerName(text); };
    h.statusPanel = [&host](int panel, const QString& text) { host.setStatusPanel(panel, text); };
    h.reconnect = [&data] { return data.BaglantiKontrol(); };
    // The first showing stops and closes the window once the session is no longer logged in.
    h.endSession = [&host] { host.session().GirisBasarili = false; };

    SessionUser* user = user_.get();
    WidgetTargets* targets = targets_.get();
    FirstShowing& steps = host.firstShowing();
    steps.add(ShowStep::CustomerContext, name(), [&host, &objects, user, targets] {
        const bool ok = guarded([&] { user->customerContext(*targets); });
        // A representative whose customer could not be loaded has no session to work in.
        if (!ok && objects.user().isRepresentative())
            host.session().GirisBasarili = false;
    });
    steps.add(ShowStep::PreparePages, name(), [&host, &data, &objects, targets] {
        // The role steps belong to the end of the settings reader; nothing between it and here
        // shows the parts they govern.
        applyRoleSteps(objects.user(), *targets);
        SayfalariHazirla(objects.properties(), objects.user(), *targets, QDate::currentDate());
        if (Connection* db = data.connection())
            guarded([&] { PlasiyerListesiDoldur(*db, host.hostWindow()); });
    });
    steps.add(ShowStep::CustomerPermissions, name(),
              [user, targets] { guarded([&] { user->customerPermissions(*targets); }); });

    if (QAction* cariSecim = host.shortcutAction(QStringLiteral("ackCariSecim")))
        QObject::connect(cariSecim, &QAction::triggered, host.hostWindow(), [&host, user] {
            if (host.session().GirisBasarili)
                guarded([&] { user->ackCariSecimExecute(); });
        });
}

SessionFeature::~SessionFeature() = default;
