#include "catalogue/catalogue_feature.h"

#include "catalogue/order_line_port.h"
#include "catalogue/search_grid.h"
#include "catalogue/search_log_review.h"
#include "catalogue/search_page.h"
#include "catalogue/stock_information.h"
#include "session/data_module.h"
#include "session/first_showing.h"
#include "session/permissions.h"
#include "session/program_objects.h"
#include "session/program_user.h"
#include "session/session_user.h"
#include "session/shell_session.h"
#include "shell/session_feature.h"
#include "shell/tfrmlistemain.h"
#include "shell/widget_targets.h"
#include "util/active_stopwatch.h"
#include "util/messages.h"

#include <QAction>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Columns shown until the user's column settings are applied.
const QStringList& baslangicKolonlari() {
    static const QStringList fields = {
        "IMG",       "stok_kodu",  "stok_adi",   "STOKNOT",     "uretici_kodu", "Marka",
        "ACIKLAMA",  "STOKICON",   "muadil",     "tamamlayici", "KMP_ACIKLAMA", "olcu_br1",
        "br1_payda", "stok_durum", "TSTOKDURUM", "stok_bakiye", "KAMPANYA",     "LISTE_FIAT",
        "oran1",     "oran2",      "oran3",      "netmaliyet",  "KDVNETMALIYET"};
    return fields;
}

// The representative area's inner page control; made here when no page of it exists yet.
QTabWidget* pgcPlasiyer(TfrmListeMain& main) {
    QWidget* page = main.page(QStringLiteral("tabPlasiyer"));
    if (!page)
        return nullptr;
    if (auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("pgcPlasiyer")))
        return tabs;
    auto* tabs = new QTabWidget(page);
    tabs->setObjectName(QStringLiteral("pgcPlasiyer"));
    auto* layout = page->layout() ? page->layout() : new QVBoxLayout(page);
    layout->addWidget(tabs);
    return tabs;
}

} // namespace

CatalogueFeature::CatalogueFeature(TfrmListeMain& main, TDataListeModul& data, ProgramObjects& objects,
                                   SessionFeature* session)
    : Feature(QStringLiteral("catalogue")) {
    const auto connection = [&data] { return data.connection(); };
    const auto user = [&objects]() -> const TProgramUser* {
        return objects.hasUser() ? &objects.user() : nullptr;
    };

    StokBilgi_ = std::make_unique<TStokBilgi>(
        connection, [&objects] { return objects.hasUser() ? objects.user().CariKodu : QString(); });

    SearchPageContext b;
    b.connection = connection;
    b.user = user;
    b.properties = [&objects]() -> const TProperties* {
        return objects.hasProperties() ? &objects.properties() : nullptr;
    };
    b.profile = [&objects]() -> const CompanyProfile* {
        return objects.hasProperties() ? &objects.profile() : nullptr;
    };
    b.activeMinutes = [&main] { return double(main.stopwatch().activeMinutes()); };
    b.loginId = [&main] { return main.session().fBaglantiID; };
    b.baglantiKontrol = [&data] { return data.BaglantiKontrol(); };
    b.aktifSayfaMi = [&main] { return main.currentPage() == main.page(QStringLiteral("tabArama")); };
    b.showSearchPage = [&main] { main.showPage(QStringLiteral("tabArama")); };
    auto* arama = new TAramaSayfasi(std::move(b));
    arama_ = arama;
    main.setPage(QStringLiteral("tabArama"), arama);

    if (QAction* temizle = main.shortcutAction(QStringLiteral("actTemizle")))
        QObject::connect(temizle, &QAction::triggered, arama, &TAramaSayfasi::actTemizleExecute);
    if (QAction* iskonto = main.shortcutAction(QStringLiteral("ackIskonto")))
        QObject::connect(iskonto, &QAction::triggered, arama, &TAramaSayfasi::toggleDiscountPanel);
    if (QAction* hizli = main.shortcutAction(QStringLiteral("ackHizliArama")))
        QObject::connect(hizli, &QAction::triggered, arama, [&main, arama] {
            main.showPage(QStringLiteral("tabArama"));
            if (auto* edit = arama->findChild<QLineEdit*>(QStringLiteral("edtHizliArama")))
                edit->setFocus();
        });

    orderLineLink_ = QObject::connect(arama, &TAramaSayfasi::siparisEkle, arama,
                                      [this](const QString& stokKodu, const QString& gonderimYeri) {
                                          if (orderLine_)
                                              orderLine_->SiparisEkle(stokKodu, gonderimYeri);
                                      });

    main.firstShowing().add(ShowStep::SearchLists, name(), [arama] {
        arama->loadSearchLists();
        arama->applySettings();
        arama->showColumns(baslangicKolonlari());
    });

    if (QTabWidget* tabs = pgcPlasiyer(main)) {
        sorgulama_ = new TAramaSorgulama(connection, [&objects] {
            return objects.hasUser() ? objects.user().CariPlasiyerKodu : QString();
        });
        tabs->addTab(sorgulama_, QStringLiteral("Arama Sorgulama"));
    }

    if (!session)
        return;
    arama->registerColumnTargets(session->targets());
    QPointer<TAramaSayfasi> page = arama;
    session->user().beforeCustomerChange().add(name(), [page] {
        if (page)
            page->actTemizleExecute();
    });
    // The basket page refreshes itself when it shows; otherwise the search runs again.
    session->user().customerChanged().add(name(), [&main, page] {
        if (!page || main.currentPage() == main.page(QStringLiteral("tabSepet")))
            return;
        try {
            page->refreshSearch();
        } catch (const std::exception& e) {
            MesajGoster(QStringLiteral("Hata : ") + QString::fromUtf8(e.what()), ikonUyari);
        }
    });
}

CatalogueFeature::~CatalogueFeature() {
    QObject::disconnect(orderLineLink_);
}

void CatalogueFeature::setOrderLinePort(OrderLinePort* port) {
    orderLine_ = port;
}

TAramaSayfasi* CatalogueFeature::searchPage() const {
    return arama_;
}

void CatalogueFeature::applyCatalogueView() {
    if (arama_)
        arama_->applyCatalogueView();
}

void CatalogueFeature::setRowColour(int index, std::optional<QColor> colour) {
    if (!arama_ || index < 1 || index > 3)
        return;
    SearchGridLook g = arama_->resultModel()->gorunum();
    g.rows.renk[index - 1] = colour;
    arama_->resultModel()->setGorunum(g);
}
