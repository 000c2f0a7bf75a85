#include "program_wiring.h"

#include "catalogue_wiring.h"
#include "connection.h"
#include "data_module.h"
#include "login_wiring.h"
#include "rehber.h"
#include "search_grid.h"
#include "search_page.h"
#include "session_user.h"
#include "session_wiring.h"
#include "settings_reader.h"
#include "settings_wiring.h"
#include "tfrmlistemain.h"

void wireFeatures(TfrmListeMain& main, ProgramObjects& objects, QApplication& app) {
    wireSettings(main, objects, app);
}

void wireDataModule(TfrmListeMain& main, TDataListeModul& data, ProgramObjects& objects) {
    main.setDataModule(&data);
    const std::shared_ptr<SettingsHooks> settingsHooks = wireSession(main, data, objects);
    const SessionWiring session = wireSessionUser(
        main, data, objects,
        [&main, &data](CustomerLookupKind kind, const QStringList& kisit, const Params& params) {
            QString code;
            if (Connection* db = data.connection())
                TRehber::RehberCreate(*db, kind == CustomerLookupKind::Cari ? rbCari : rbMusteri, code, kisit,
                                      params, &main);
            return code;
        });
    LoginHooks loginHooks;
    loginHooks.musteriYukle = [user = session.user](const QString& kod) { user->MusteriYukle(kod); };
    wireLogin(main, objects, data, loginHooks);
    wireCatalogue(main, data, objects, &session);

    // Settings-row effects on the search page: the catalogue view and the row colour classes.
    settingsHooks->catalogueView = [] {
        if (TAramaSayfasi* arama = catalogue().arama)
            arama->applyCatalogueView();
    };
    settingsHooks->gridStyleColour = [](int index, std::optional<QColor> colour) {
        TAramaSayfasi* arama = catalogue().arama;
        if (!arama || index < 1 || index > 3)
            return;
        SearchGridLook g = arama->resultModel()->gorunum();
        g.rows.renk[index - 1] = colour;
        arama->resultModel()->setGorunum(g);
    };
}
