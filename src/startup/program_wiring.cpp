#include "startup/program_wiring.h"

#include "catalogue/catalogue_feature.h"
#include "content/content_feature.h"
#include "database/connection.h"
#include "erp/transfer_wiring.h"
#include "finance/finance_feature.h"
#include "finance/finance_page.h"
#include "login/login_feature.h"
#include "login/tfrmuserpasswordchange.h"
#include "orders/basket_feature.h"
#include "orders/basket_page.h"
#include "orders/order_tracking_feature.h"
#include "session/data_module.h"
#include "session/program_objects.h"
#include "settings/settings_panels.h"
#include "settings/settings_reader.h"
#include "shell/session_feature.h"
#include "shell/settings_feature.h"
#include "shell/tfrmlistemain.h"
#include "support/error_feature.h"
#include "ui/rehber.h"

template <typename T> T& ProgramFeatures::keep(std::unique_ptr<T> feature) {
    T& kept = *feature;
    features_.push_back(std::move(feature));
    return kept;
}

ProgramFeatures::ProgramFeatures(TfrmListeMain& main, ProgramObjects& objects, QApplication& app)
    : main_(main), objects_(objects) {
    settings_ = &keep(std::make_unique<SettingsFeature>(main, objects, app));
    errors_ = &keep(std::make_unique<ErrorFeature>(main, objects, app));
}

// Features are freed in the reverse order of their creation: a later one may use an earlier one.
ProgramFeatures::~ProgramFeatures() {
    while (!features_.empty())
        features_.pop_back();
}

void ProgramFeatures::attachDataModule(TDataListeModul& data, bool withContent) {
    TfrmListeMain& main = main_;
    main.setDataModule(&data);
    settings_->attachDataModule(data);
    errors_->attachDataModule(data);

    // The customer lookups of the session come from the user-interface layer.
    auto& session = keep(std::make_unique<SessionFeature>(
        main, data, objects_,
        [&main, &data](CustomerLookupKind kind, const QStringList& kisit, const Params& params) {
            QString code;
            if (Connection* db = data.connection())
                TRehber::RehberCreate(*db, kind == CustomerLookupKind::Cari ? rbCari : rbMusteri, code, kisit,
                                      params, &main);
            return code;
        }));
    LoginHooks loginHooks;
    loginHooks.musteriYukle = [user = &session.user()](const QString& kod) { user->MusteriYukle(kod); };
    keep(std::make_unique<LoginFeature>(main, objects_, data, loginHooks));
    auto& catalogue = keep(std::make_unique<CatalogueFeature>(main, data, objects_, &session));
    auto& basket = keep(std::make_unique<BasketFeature>(main, data, objects_, catalogue, &session));
    catalogue.setOrderLinePort(&basket);
    auto& tracking = keep(std::make_unique<OrderTrackingFeature>(main, data, objects_));
    wireOrderTransfer(tracking, data, objects_, &main); // the transfer into the ERP
    // The statement page asks a customer for the account password with the login's dialog.
    auto& finance = keep(
        std::make_unique<FinanceFeature>(main, data, objects_, &session, [&main, &data, &objects = objects_] {
            Connection* db = data.connection();
            return db && objects.hasUser() && IslemSorgu(*db, objects.user(), &main);
        }));
    // The send asks the aging work whether overdue debt stops it.
    basket.setOverdueCheck([&finance] { return finance.VadeKontrol(); });
    // The order detail window prints the customer's aging report; an order put back into the
    // basket refreshes the basket page.
    tracking.setAgingReport([&finance](const QString& cariKodu) {
        if (TFinansSayfasi* page = finance.financePage())
            page->YaslandirmaRaporu(cariKodu);
    });
    tracking.setBasketChanged([&basket] {
        if (TSepetSayfasi* page = basket.basketPage())
            page->actSepetOpen();
    });

    // Banners, footer, messages, ticker, campaign page and the desktop alert; a new order
    // waiting for approval is announced by that alert.
    if (withContent) {
        auto& content =
            keep(std::make_unique<ContentFeature>(main, data, objects_, settings_->featureHooks()));
        tracking.setDesktopAlert(
            [&content](const QString& message, int count) { content.PopupMessage(message, count); });
    }

    // Settings-row effects on the search page: the catalogue view and the row colour classes.
    SettingsHooks& hooks = settings_->featureHooks();
    hooks.catalogueView = [&catalogue] { catalogue.applyCatalogueView(); };
    hooks.gridStyleColour = [&catalogue](int index, std::optional<QColor> colour) {
        catalogue.setRowColour(index, colour);
    };
    // Settings-row effects on the basket page: the stock-covered totals and the delivery places.
    hooks.suppliableTotals = [&basket](bool visible) {
        if (TSepetSayfasi* page = basket.basketPage())
            page->setSuppliableTotalsVisible(visible);
    };
    hooks.branchList = [&basket, &data](bool multiBranch) {
        TSepetSayfasi* page = basket.basketPage();
        if (Connection* db = data.connection(); page && db)
            page->setShippingPlaces(SubeListesiDoldur(*db, multiBranch));
    };
}
