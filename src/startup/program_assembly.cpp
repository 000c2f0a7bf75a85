#include "startup/program_assembly.h"

#include "catalogue/catalogue_feature.h"
#include "content/content_feature.h"
#include "database/connection.h"
#include "erp/erp_transfer_feature.h"
#include "finance/finance_feature.h"
#include "login/login_feature.h"
#include "login/tfrmuserpasswordchange.h"
#include "orders/basket_feature.h"
#include "orders/basket_page.h"
#include "orders/order_tracking_feature.h"
#include "session/data_module.h"
#include "session/program_objects.h"
#include "settings/settings_panels.h"
#include "settings/settings_reader.h"
#include "shell/message_dialogs.h"
#include "shell/session_feature.h"
#include "shell/settings_feature.h"
#include "shell/shell_windows.h"
#include "shell/tfrmlistemain.h"
#include "support/error_feature.h"
#include "ui/rehber.h"
#include "util/messages.h"

#include <QApplication>

namespace {

// The message presenter and modal runner of one program's life, put back as they were when it
// ends.
class SeamScope {
public:
    SeamScope(MessagePresenter* presenter, ModalRunner runner) : presenter_(presenter) {
        if (presenter_)
            previousPresenter_ = setMessagePresenter(presenter_);
        if (runner) {
            previousRunner_ = setModalRunner(std::move(runner));
            runnerSet_ = true;
        }
    }
    ~SeamScope() {
        if (runnerSet_)
            setModalRunner(std::move(previousRunner_));
        if (presenter_)
            setMessagePresenter(previousPresenter_);
    }
    SeamScope(const SeamScope&) = delete;
    SeamScope& operator=(const SeamScope&) = delete;

private:
    MessagePresenter* presenter_;
    MessagePresenter* previousPresenter_ = nullptr;
    ModalRunner previousRunner_;
    bool runnerSet_ = false;
};

} // namespace

// Members in the order of their creation; they are destroyed in reverse.
struct ProgramAssembly::Private {
    SeamScope seams;
    ProgramObjects objects;
    TDataListeModul data;
    TfrmListeMain main;
    DialogPresenter dialogs{&main};
    std::unique_ptr<TfrmPreloader> preloader;
    std::unique_ptr<TfrmUser> user;
    std::unique_ptr<TFormArkaplan> background;
    std::vector<std::unique_ptr<Feature>> features;

    Private(const Options& o) : seams(o.presenter, o.modalRunner) {}

    template <typename T> T& keep(std::unique_ptr<T> feature) {
        T& kept = *feature;
        features.push_back(std::move(feature));
        return kept;
    }
};

ProgramAssembly::ProgramAssembly(QApplication& app) : ProgramAssembly(app, Options{}) {}

ProgramAssembly::ProgramAssembly(QApplication& app, Options options) : d(std::make_unique<Private>(options)) {
    TfrmListeMain& main = d->main;
    ProgramObjects& objects = d->objects;
    TDataListeModul& data = d->data;
    if (!options.presenter)
        setProgramPresenter(&d->dialogs);

    // The features of the creation; nothing here may need the database.
    auto& settings = d->keep(std::make_unique<SettingsFeature>(main, objects, app));
    auto& errors = d->keep(std::make_unique<ErrorFeature>(main, objects, app));
    main.FormCreate();

    // Everything that needs the data module and the session user, right after the creation.
    main.setDataModule(&data);
    settings.attachDataModule(data);
    errors.attachDataModule(data);
    // The customer lookups of the session come from the user-interface layer.
    auto& session = d->keep(std::make_unique<SessionFeature>(
        main, data, objects,
        [&main, &data](CustomerLookupKind kind, const QStringList& kisit, const Params& params) {
            QString code;
            if (Connection* db = data.connection())
                TRehber::RehberCreate(*db, kind == CustomerLookupKind::Cari ? rbCari : rbMusteri, code, kisit,
                                      params, &main);
            return code;
        }));
    LoginHooks loginHooks;
    loginHooks.musteriYukle = [user = &session.user()](const QString& kod) { user->MusteriYukle(kod); };
    d->keep(std::make_unique<LoginFeature>(main, objects, data, loginHooks));
    auto& catalogue = d->keep(std::make_unique<CatalogueFeature>(main, data, objects, &session));
    auto& basket = d->keep(std::make_unique<BasketFeature>(main, data, objects, catalogue, &session));
    auto& tracking = d->keep(std::make_unique<OrderTrackingFeature>(main, data, objects));
    auto& transfer = d->keep(std::make_unique<ErpTransferFeature>(main, data, objects));
    // The statement page asks a customer for the account password with the login's dialog.
    auto& finance =
        d->keep(std::make_unique<FinanceFeature>(main, data, objects, &session, [&main, &data, &objects] {
            Connection* db = data.connection();
            return db && objects.hasUser() && IslemSorgu(*db, objects.user(), &main);
        }));
    // Banners, footer, messages, ticker, campaign page and the desktop alert.
    ContentFeature* content = nullptr;
    if (options.withContent)
        content = &d->keep(std::make_unique<ContentFeature>(main, data, objects, settings.featureHooks()));

    // The ports between the features.
    catalogue.setOrderLinePort(&basket);
    if (content)
        content->setSearchPort(&catalogue);
    basket.setOverdueCheck(&finance);
    transfer.setApprovalPoll(&tracking);
    OrderTrackingFeature::Ports trackingPorts;
    trackingPorts.desktopAlert = content;
    trackingPorts.agingReport = &finance;
    trackingPorts.basket = &basket;
    trackingPorts.transfer = &transfer;
    tracking.setPorts(trackingPorts);

    // Settings-row effects on the search page: the catalogue view and the row colour classes;
    // on the basket page: the stock-covered totals and the delivery places.
    SettingsHooks& hooks = settings.featureHooks();
    hooks.catalogueView.add(catalogue.name(), [&catalogue] { catalogue.applyCatalogueView(); });
    hooks.gridStyleColour.add(catalogue.name(), [&catalogue](int index, std::optional<QColor> colour) {
        catalogue.setRowColour(index, colour);
    });
    hooks.suppliableTotals.add(basket.name(), [&basket](bool visible) {
        if (TSepetSayfasi* page = basket.basketPage())
            page->setSuppliableTotalsVisible(visible);
    });
    hooks.branchList.add(basket.name(), [&basket, &data](bool multiBranch) {
        TSepetSayfasi* page = basket.basketPage();
        if (Connection* db = data.connection(); page && db)
            page->setShippingPlaces(SubeListesiDoldur(*db, multiBranch));
    });

    d->preloader = std::make_unique<TfrmPreloader>(&main);
    d->user = std::make_unique<TfrmUser>(&main);
    d->background = std::make_unique<TFormArkaplan>(&main);
    main.setArkaplan(d->background.get());
}

ProgramAssembly::~ProgramAssembly() {
    // The settings hooks live in the settings feature, the first one made: the later features'
    // subscriptions go with them, in reverse order.
    while (!d->features.empty())
        d->features.pop_back();
    clearProgramPresenter(&d->dialogs);
}

TfrmListeMain& ProgramAssembly::main() {
    return d->main;
}

ProgramObjects& ProgramAssembly::objects() {
    return d->objects;
}

TDataListeModul& ProgramAssembly::data() {
    return d->data;
}

const std::vector<std::unique_ptr<Feature>>& ProgramAssembly::features() const {
    return d->features;
}

void ProgramAssembly::show() {
    d->main.showAfterFirstShowing();
}
