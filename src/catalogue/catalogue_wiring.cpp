/*
 * Builds the catalogue immediately into the process-wide CatalogueObjects returned by catalogue().
 * It creates StokBilgi and the search page, places the page as "tabArama", connects the shortcuts
 * and sets the search-lists first-showing step. It then adds the search-log review to the
 * representative page control. With a session, it also registers the grid's column targets and
 * installs the refreshWork hook. The lambdas keep references to main, data and objects, so these
 * must outlive the page.
 */
#include "catalogue_wiring.h"

#include "active_stopwatch.h"
#include "data_module.h"
#include "first_showing.h"
#include "messages.h"
#include "permissions.h"
#include "program_objects.h"
#include "program_user.h"
#include "search_log_review.h"
#include "search_page.h"
#include "session_user.h"
#include "session_wiring.h"
#include "shell_session.h"
#include "stock_information.h"
#include "tfrmlistemain.h"

#include <QAction>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

CatalogueObjects::~CatalogueObjects() = default;

CatalogueObjects& catalogue() {
    // A function-local static: created on the first call and kept until the program exits.
    static CatalogueObjects objects;
    return objects;
}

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
    // Without a representative page there is no page control, and the search-log review is not
    // added.
    if (!page)
        return nullptr;
    if (auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("pgcPlasiyer")))
        return tabs;
    auto* tabs = new QTabWidget(page);
    tabs->setObjectName(QStringLiteral("pgcPlasiyer"));
    // Adds to the page's existing layout, or to a new vertical one when it has none.
    auto* layout = page->layout() ? page->layout() : new QVBoxLayout(page);
    layout->addWidget(tabs);
    return tabs;
}

} // namespace

void wireCatalogue(TfrmListeMain& main, TDataListeModul& data, ProgramObjects& objects,
                   const SessionWiring* session) {
    CatalogueObjects& c = catalogue();
    const auto connection = [&data] { return data.connection(); };
    const auto user = [&objects]() -> const TProgramUser* {
        return objects.hasUser() ? &objects.user() : nullptr;
    };

    c.StokBilgi = std::make_unique<TStokBilgi>(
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
    c.arama = arama;
    main.setPage(QStringLiteral("tabArama"), arama);

    // The page is the connection's receiver, so these connections end when the page is destroyed.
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

    // At the first showing, the lists are loaded, then the settings are applied, then the initial
    // columns are shown.
    main.firstShowing().set(ShowStep::SearchLists, [arama] {
        arama->loadSearchLists();
        arama->applySettings();
        arama->showColumns(baslangicKolonlari());
    });

    if (QTabWidget* tabs = pgcPlasiyer(main)) {
        c.sorgulama = new TAramaSorgulama(connection, [&objects] {
            return objects.hasUser() ? objects.user().CariPlasiyerKodu : QString();
        });
        tabs->addTab(c.sorgulama, QStringLiteral("Arama Sorgulama"));
    }

    if (!session)
        return;
    if (session->targets)
        arama->registerColumnTargets(*session->targets);
    // The hook is installed only when refreshWork is still empty, so a handler set earlier is
    // kept.
    if (session->user && !session->user->hooks().refreshWork)
        session->user->hooks().refreshWork = [&main, arama] {
            // When the basket is current, the basket is refreshed and the search does not run.
            if (main.currentPage() == main.page(QStringLiteral("tabSepet"))) {
                main.tabSepetShow();
                return;
            }
            // A failed search shows its message after "Hata : " instead of propagating from the
            // hook.
            try {
                arama->refreshSearch();
            } catch (const std::exception& e) {
                MesajGoster(QStringLiteral("Hata : ") + QString::fromUtf8(e.what()), ikonUyari);
            }
        };
}
