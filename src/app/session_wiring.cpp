#include "session_wiring.h"

#include "data_module.h"
#include "first_showing.h"
#include "messages.h"
#include "permissions.h"
#include "program_objects.h"
#include "program_user.h"
#include "properties.h"
#include "representative_pickers.h"
#include "shell_session.h"
#include "tfrmlistemain.h"

#include <QAction>
#include <QDate>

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

SessionWiring wireSessionUser(TfrmListeMain& main, TDataListeModul& data, ProgramObjects& objects,
                              CustomerLookup lookup) {
    SessionWiring w;
    w.targets = std::make_shared<WidgetTargets>(&main);
    w.user = std::make_shared<SessionUser>(objects.user(), objects.properties(),
                                           [&data] { return data.connection(); });
    w.user->setLookup(std::move(lookup));

    SessionHooks& h = w.user->hooks();
    h.customerName = [&main](const QString& text) { main.setCustomerName(text); };
    h.statusPanel = [&main](int panel, const QString& text) { main.setStatusPanel(panel, text); };
    h.clearSearch = [&main] {
        if (QAction* temizle = main.shortcutAction(QStringLiteral("actTemizle")))
            temizle->trigger();
    };
    h.reconnect = [&data] { return data.BaglantiKontrol(); };
    // The first showing stops and closes the window once the session is no longer logged in.
    h.endSession = [&main] { main.session().GirisBasarili = false; };

    std::shared_ptr<SessionUser> user = w.user;
    std::shared_ptr<WidgetTargets> targets = w.targets;
    main.firstShowing().set(ShowStep::CustomerContext, [&main, &objects, user, targets] {
        const bool ok = guarded([&] { user->customerContext(*targets); });
        // A representative whose customer could not be loaded has no session to work in.
        if (!ok && objects.user().isRepresentative())
            main.session().GirisBasarili = false;
    });
    main.firstShowing().set(ShowStep::PreparePages, [&main, &data, &objects, targets] {
        // The role steps belong to the end of the settings reader; nothing between it and here
        // shows the parts they govern.
        RolAdimlari(objects.user(), *targets);
        SayfalariHazirla(objects.properties(), objects.user(), *targets, QDate::currentDate());
        if (Connection* db = data.connection())
            guarded([&] { PlasiyerListesiDoldur(*db, &main); });
    });
    main.firstShowing().set(ShowStep::CustomerPermissions,
                            [user, targets] { guarded([&] { user->customerPermissions(*targets); }); });

    if (QAction* cariSecim = main.shortcutAction(QStringLiteral("ackCariSecim")))
        QObject::connect(cariSecim, &QAction::triggered, &main, [&main, user] {
            if (main.session().GirisBasarili)
                guarded([&] { user->ackCariSecimExecute(); });
        });
    return w;
}
