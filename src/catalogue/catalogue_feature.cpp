/*
 * Wires the catalogue into the main window through FeatureHost. Pages are registered as factories,
 * so the search page, the OEM price page and the OEM web page are made only when first asked for.
 * The feature keeps QPointer references to them, and these become null once the host frees a page.
 * The constructor also connects the shortcut actions, two first-showing steps, the representative
 * area's search-log review and, when a session is given, the customer-change hooks. makeSearchPage
 * gives the page a SearchPageContext of lambdas that read data_, objects_ and host_ each time they
 * are called, then routes the page's signals to the order-line port and to modal windows. Every
 * modal window runs inside showingErrors and through runDialog.
 */
#include "catalogue/catalogue_feature.h"

#include "catalogue/equivalents.h"
#include "catalogue/equivalents_legend.h"
#include "catalogue/oem_pages.h"
#include "catalogue/order_line_port.h"
#include "catalogue/search_grid.h"
#include "catalogue/search_log_review.h"
#include "catalogue/search_page.h"
#include "catalogue/stock_information.h"
#include "catalogue/tfrmmuadilsiparis.h"
#include "catalogue/tfrmstokmuadil.h"
#include "catalogue/tfrmtamamlayici.h"
#include "database/required_connection.h"
#include "session/data_module.h"
#include "session/first_showing.h"
#include "session/permissions.h"
#include "session/program_objects.h"
#include "session/program_user.h"
#include "session/session_user.h"
#include "session/shell_session.h"
#include "settings/properties.h"
#include "shell/feature_host.h"
#include "shell/session_port.h"
#include "shell/widget_targets.h"
#include "ui/kv_grid.h"
#include "ui/rehber.h"
#include "util/active_stopwatch.h"
#include "util/error_reporting.h"
#include "util/messages.h"

#include <QAction>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Columns shown until the user's column settings are applied.
const QStringList& initialColumns() {
    // A function-local static: built on the first call and returned by reference, so every caller
    // gets the same list.
    static const QStringList fields = {
        "IMG",       "stok_kodu",  "stok_adi",   "STOKNOT",     "uretici_kodu", "Marka",
        "ACIKLAMA",  "STOKICON",   "muadil",     "tamamlayici", "KMP_ACIKLAMA", "olcu_br1",
        "br1_payda", "stok_durum", "TSTOKDURUM", "stok_bakiye", "KAMPANYA",     "LISTE_FIAT",
        "oran1",     "oran2",      "oran3",      "netmaliyet",  "KDVNETMALIYET"};
    return fields;
}

// The editors' row at the top of the sales-support page "İşlemler" (whose page the finance
// feature adds to the area); made once.
QWidget* editorsRow(FeatureHost& host) {
    // A null page means the sales-support area has no "İşlemler" page, so there is no row and the
    // caller adds no buttons.
    QWidget* islemler = host.areaPage(FeatureHost::Area::SalesSupport, QStringLiteral("tabIslemler"));
    if (!islemler)
        return nullptr;
    // Found by object name, so later calls return the existing row instead of stacking a second
    // one.
    if (auto* row = islemler->findChild<QWidget*>(QStringLiteral("pnlUrunTanimlama")))
        return row;
    auto* row = new QWidget(islemler);
    row->setObjectName(QStringLiteral("pnlUrunTanimlama"));
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch stays the row's last item, and islemButonu inserts buttons before it. For
    // example, an empty row has count 1, so the first button goes to index 0 and the second to
    // index 1, which keeps the buttons left-aligned.
    rowLayout->addStretch(1);
    auto* layout = qobject_cast<QBoxLayout*>(islemler->layout());
    if (!layout)
        layout = new QVBoxLayout(islemler);
    // Index 0 puts the row above whatever the page already holds.
    layout->insertWidget(0, row);
    return row;
}

QPushButton* islemButonu(QWidget* row, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, row);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(220, 36);
    // Relies on the row's layout being the QHBoxLayout made in editorsRow.
    auto* layout = static_cast<QBoxLayout*>(row->layout());
    layout->insertWidget(layout->count() - 1, button);
    return button;
}

// Where the basket cannot be reached (no basket feature): the equivalents window refuses.
class NoOrderLine final : public OrderLinePort {
public:
    // An empty SiparisEkle, so a line chosen in the window reaches no basket.
    void SiparisEkle(const QString&, const QString&) override {}
};

// The catalogue's windows and pages have no handling of their own for a database error: it goes
// to the program's error handling.
template <typename Fn> void showingErrors(QObject* sender, Fn&& fn) {
    reportingErrors(sender, std::forward<Fn>(fn));
}

} // namespace

CatalogueFeature::CatalogueFeature(FeatureHost& host, TDataListeModul& data, ProgramObjects& objects,
                                   SessionPort* session)
    : Feature(QStringLiteral("catalogue")), host_(host), data_(data), objects_(objects), session_(session) {
    // Shows the window modally by default; a test can replace this to drive the window without a
    // blocking exec().
    runDialog = [](QDialog& dialog) { dialog.exec(); };
    // The two lambdas are read on each use, so a later connection or customer change is seen.
    // Without a user the customer code is empty.
    StokBilgi_ = std::make_unique<TStokBilgi>(
        [&data] { return data.connection(); },
        [&objects] { return objects.hasUser() ? objects.user().CariKodu : QString(); });

    // The host calls this factory when "tabArama" is first needed; makeSearchPage stores the
    // result in arama_.
    host.registerPage(QStringLiteral("tabArama"), [this](QWidget* parent) { return makeSearchPage(parent); });
    host.registerPage(QStringLiteral("TabOemFiyatlar"), [this](QWidget* parent) {
        auto* page = new TOemFiyatlarSayfasi(parent);
        oemFiyatlar_ = page;
        return page;
    });
    host.registerPage(QStringLiteral("tabOemWeb"), [this](QWidget* parent) {
        auto* page = new TOemWebSayfasi(parent);
        oemWeb_ = page;
        return page;
    });
    host.setToolHandler(QStringLiteral("btnOemFiyatlar"), name(), [this] { btnOemFiyatlarClick(); });

    // The shortcuts of the search page make it when it does not exist yet.
    if (QAction* temizle = host.shortcutAction(QStringLiteral("actTemizle")))
        QObject::connect(temizle, &QAction::triggered, receiver(), [this] {
            if (TAramaSayfasi* arama = searchPage())
                arama->actTemizleExecute();
        });
    // Ctrl+D works on the search page; the grid's menu item follows the action's permission.
    if (QAction* muadil = host.shortcutAction(QStringLiteral("mmMuadilleriniGoster")))
        QObject::connect(muadil, &QAction::triggered, receiver(), [this] {
            // Acts only while the search page is current, and reads arama_ directly, so this
            // shortcut never makes the page.
            if (arama_ && host_.currentPage() == arama_)
                arama_->mmMuadilleriniGosterClick();
        });
    if (QAction* iskonto = host.shortcutAction(QStringLiteral("ackIskonto")))
        QObject::connect(iskonto, &QAction::triggered, receiver(), [this] {
            if (TAramaSayfasi* arama = searchPage())
                arama->toggleDiscountPanel();
        });
    if (QAction* hizli = host.shortcutAction(QStringLiteral("ackHizliArama")))
        QObject::connect(hizli, &QAction::triggered, receiver(), [this] {
            // showPage makes the page if needed, which sets arama_ before the focus is moved.
            host_.showPage(QStringLiteral("tabArama"));
            if (arama_)
                if (auto* edit = arama_->findChild<QLineEdit*>(QStringLiteral("edtHizliArama")))
                    edit->setFocus();
        });

    // The editors' buttons join the sales-support page "İşlemler".
    host.firstShowing().add(ShowStep::PreparePages, name(), [this] {
        QWidget* row = editorsRow(host_);
        // The button check keeps the editors from being added twice if this step runs again.
        if (!row || row->findChild<QPushButton*>(QStringLiteral("btnMuadilTanimlama")))
            return;
        QObject::connect(islemButonu(row, "btnMuadilTanimlama", QStringLiteral("Muadil Ürün Tanımlama")),
                         &QPushButton::clicked, row, [this] { muadilTanimlamaAc(); });
        QObject::connect(
            islemButonu(row, "btnTamamlayiciTanimlama", QStringLiteral("Tamamlayıcı Ürün Tanımlama")),
            &QPushButton::clicked, row, [this] { tamamlayiciTanimlamaAc(); });
    });

    // searchPage() makes the page here if it does not exist yet. The lists and settings are
    // applied before the initial columns. The legend follows MuadilVarYok, and is off when no
    // properties are loaded.
    host.firstShowing().add(ShowStep::SearchLists, name(), [this, &objects] {
        TAramaSayfasi* arama = searchPage();
        if (!arama)
            return;
        arama->loadSearchLists();
        arama->applySettings();
        arama->showColumns(initialColumns());
        applyEquivalentsLegend(legend_, objects.hasProperties() && objects.properties().MuadilVarYok);
    });

    // The search-log review of the representative area.
    host.addAreaPage(FeatureHost::Area::Representative, QStringLiteral("tabAramaSorgulama"),
                     QStringLiteral("Arama Sorgulama"), [this](QWidget* parent) {
                         ProgramObjects& objects = objects_;
                         // Both lambdas are read at call time. Without a user the representative
                         // code is empty.
                         sorgulama_ = new TAramaSorgulama([this] { return data_.connection(); },
                                                          [&objects] {
                                                              return objects.hasUser()
                                                                         ? objects.user().CariPlasiyerKodu
                                                                         : QString();
                                                          },
                                                          parent);
                         // The raw pointer goes to the host; the page is parented to `parent`, and
                         // sorgulama_ only observes it.
                         return sorgulama_.data();
                     });

    // Without the session feature, nothing clears or refreshes the search on a customer change.
    if (!session)
        return;
    session->user().beforeCustomerChange().add(name(), [this] {
        if (arama_)
            arama_->actTemizleExecute();
    });
    // The basket page refreshes itself when it shows; otherwise the search runs again.
    session->user().customerChanged().add(name(), [this] {
        // Does nothing when there is no search page, or when the basket page is current.
        if (!arama_ || host_.currentPage() == host_.pageIfMade(QStringLiteral("tabSepet")))
            return;
        TAramaSayfasi* arama = arama_;
        // The refresh runs through reportingErrors with the page as sender, so a failing query is
        // reported rather than thrown out of the hook.
        reportingErrors(arama, [arama] { arama->refreshSearch(); });
    });
}

TAramaSayfasi* CatalogueFeature::makeSearchPage(QWidget* parent) {
    TDataListeModul& data = data_;
    ProgramObjects& objects = objects_;
    FeatureHost& host = host_;
    // Each member is a lambda bound to data_, objects_ or host_, so the page always sees the
    // current connection, user and properties. The user, properties and profile lambdas give null
    // when none is loaded.
    SearchPageContext b;
    b.connection = [&data] { return data.connection(); };
    b.user = [&objects]() -> const TProgramUser* { return objects.hasUser() ? &objects.user() : nullptr; };
    b.properties = [&objects]() -> const TProperties* {
        return objects.hasProperties() ? &objects.properties() : nullptr;
    };
    b.profile = [&objects]() -> const CompanyProfile* {
        return objects.hasProperties() ? &objects.profile() : nullptr;
    };
    b.activeMinutes = [&host] { return double(host.stopwatch().activeMinutes()); };
    b.loginId = [&host] { return host.session().fBaglantiID; };
    b.baglantiKontrol = [&data] { return data.BaglantiKontrol(); };
    // True only while the search page is the host's current page.
    b.aktifSayfaMi = [&host] { return host.currentPage() == host.pageIfMade(QStringLiteral("tabArama")); };
    b.showSearchPage = [&host] { host.showPage(QStringLiteral("tabArama")); };
    // "Yazarken Ara" searches on a connection of its own, opened on its thread.
    b.liveSearchConnection = [&data]() -> LiveSearch::ConnectionOpener {
        // Without a main connection, live search gets a null opener.
        if (!data.connection())
            return nullptr;
        const ConnectionTarget target = data.companyTarget(QStringLiteral("Korventa Yazarken Ara"));
        // The target is captured by value, so the opener holds no reference to data and can run on
        // the live-search thread.
        return [target] { return openConnection(target); };
    };
    auto* arama = new TAramaSayfasi(std::move(b), parent);
    arama_ = arama;

    // The grid's menu item copies the shortcut's visibility and enablement, and the changed signal
    // keeps them in step. Using item as the connection context ends the link when the item is
    // destroyed.
    if (QAction* muadil = host.shortcutAction(QStringLiteral("mmMuadilleriniGoster")))
        if (auto* item = arama->findChild<QAction*>(QStringLiteral("mnMuadilleriniGoster"))) {
            item->setVisible(muadil->isVisible());
            item->setEnabled(muadil->isEnabled());
            QObject::connect(muadil, &QAction::changed, item, [muadil, item] {
                item->setVisible(muadil->isVisible());
                item->setEnabled(muadil->isEnabled());
            });
        }

    // orderLine_ is read when the signal fires, so a port set after the page exists still receives
    // requests. With no port, the request is dropped.
    QObject::connect(arama, &TAramaSayfasi::siparisEkle, arama,
                     [this](const QString& stokKodu, const QString& gonderimYeri) {
                         if (orderLine_)
                             orderLine_->SiparisEkle(stokKodu, gonderimYeri);
                     });
    QObject::connect(arama, &TAramaSayfasi::urunSepetListesi, arama, [this](const QString& stokKodu) {
        if (orderLine_)
            orderLine_->urunSepetListesi(stokKodu);
    });

    // Equivalents, complementary products and the OEM numbers.
    QObject::connect(arama, &TAramaSayfasi::muadilPenceresi, arama,
                     [this](const EquivalentsWindowSetup& setup) { muadilPenceresiAc(setup); });
    QObject::connect(arama, &TAramaSayfasi::tamamlayiciGoster, arama,
                     [this](const QString& stokKodu) { tamamlayiciPenceresiAc(stokKodu); });
    // The legend is added only when the stock-list tab exists and has a layout; otherwise legend_
    // stays null.
    if (auto* tabList = arama->findChild<QWidget*>(QStringLiteral("tabStokListesi"));
        tabList && tabList->layout()) {
        legend_ = makeEquivalentsLegend(tabList);
        tabList->layout()->addWidget(legend_);
    }
    if (auto* pgcAna = arama->findChild<QTabWidget*>(QStringLiteral("pgcAna"))) {
        auto* oem = new TOemNumaralariSayfasi(pgcAna);
        oemNumaralari_ = oem;
        pgcAna->addTab(oem, QStringLiteral("OEM Numaraları"));
        // The OEM numbers are filled each time their tab is selected, not when it is made.
        QObject::connect(pgcAna, &QTabWidget::currentChanged, oem, [this, pgcAna](int index) {
            if (pgcAna->widget(index) == oemNumaralari_)
                tabOemNumaralariShow();
        });
        QObject::connect(oem, &TOemNumaralariSayfasi::siparisEkle, oem, [this] {
            // Adds the current row to the basket with the target "liste", but only when there are
            // results and the row has a stock code.
            if (arama_ && orderLine_ && arama_->resultCount() > 0 && !arama_->currentStockCode().isEmpty())
                orderLine_->SiparisEkle(arama_->currentStockCode(), QStringLiteral("liste"));
        });
    }
    // Registers the grid's columns with the session's permission targets.
    if (session_)
        arama->registerColumnTargets(session_->targets());
    return arama;
}

CatalogueFeature::~CatalogueFeature() = default;

void CatalogueFeature::setOrderLinePort(OrderLinePort* port) {
    orderLine_ = port;
}

TAramaSayfasi* CatalogueFeature::searchPage() {
    // Called for its side effect of making the page; arama_ is returned and may still be null.
    host_.page(QStringLiteral("tabArama"));
    return arama_;
}

RowStyles CatalogueFeature::rowStyles() const {
    // With no page, an empty RowStyles is returned, and the page is not made.
    return arama_ ? arama_->resultModel()->gorunum().rows : RowStyles{};
}

const KvGrid* CatalogueFeature::resultGrid() const {
    return arama_ ? arama_->grdArama() : nullptr;
}

void CatalogueFeature::showSearchFor(const QString& aramaText, const QString& marka) {
    // The page is shown first, which makes it, and then the search runs.
    host_.showPage(QStringLiteral("tabArama"));
    if (TAramaSayfasi* arama = searchPage())
        arama->searchForText(aramaText, marka);
}

void CatalogueFeature::clearQuickCriteria() {
    if (arama_)
        arama_->clearQuickCriteria();
}

void CatalogueFeature::applyCatalogueView() {
    if (TAramaSayfasi* arama = searchPage())
        arama->applyCatalogueView();
}

void CatalogueFeature::setRowColour(int index, std::optional<QColor> colour) {
    TAramaSayfasi* arama = searchPage();
    // Only indices 1 to 3 are accepted, mapping to renk[0..2]; for example, index 2 sets renk[1].
    // The look is copied, changed and set back so the model receives the new look through
    // setGorunum.
    if (!arama || index < 1 || index > 3)
        return;
    SearchGridLook g = arama->resultModel()->gorunum();
    g.rows.renk[index - 1] = colour;
    arama->resultModel()->setGorunum(g);
}

void CatalogueFeature::muadilPenceresiAc(const EquivalentsWindowSetup& setup) {
    // Without a user, the request is ignored without any message.
    if (!objects_.hasUser())
        return;
    showingErrors(host_.hostWindow(), [&] {
        Connection& db = requireConnection([this] { return data_.connection(); });
        NoOrderLine none;
        OrderLinePort& port = orderLine_ ? *orderLine_ : static_cast<OrderLinePort&>(none);
        const bool uyari = objects_.hasProperties() && objects_.properties().SiparisUyarisi;
        TfrmMuadilSiparis window(db, objects_.user(), port, uyari, host_.hostWindow());
        // Copies the setup into the window's EquivalentsWindowSetup base.
        static_cast<EquivalentsWindowSetup&>(window) = setup;
        // Read before the window shows, so that a failing read is reported here.
        window.FormShow();
        runDialog(window);
    });
}

void CatalogueFeature::tamamlayiciPenceresiAc(const QString& stokKodu) {
    showingErrors(host_.hostWindow(), [&] {
        Connection& db = requireConnection([this] { return data_.connection(); });
        // The callback checks this QPointer, so a search page freed while the chooser is open is
        // skipped.
        QPointer<TAramaSayfasi> arama = arama_;
        TfrmTamamlayiciUrun window(
            db, stokKodu,
            [arama](const QString& liste) {
                if (arama)
                    arama->tamamlayiciAra(liste);
            },
            host_.hostWindow());
        runDialog(window);
    });
}

namespace {
bool salesSupport(const ProgramObjects& objects) {
    // Only KullaniciTipi 2 may open the editors; anyone else gets the no-permission message.
    if (objects.hasUser() && objects.user().KullaniciTipi == 2)
        return true;
    MesajGoster(QStringLiteral("Bu işlem için yetkiniz yok.."), ikonDikkat);
    return false;
}
} // namespace

void CatalogueFeature::muadilTanimlamaAc() {
    if (!salesSupport(objects_))
        return;
    showingErrors(host_.hostWindow(), [&] {
        Connection& db = requireConnection([this] { return data_.connection(); });
        TfrmStokMuadil window(db, host_.session().fBaglantiID, host_.hostWindow());
        runDialog(window);
    });
}

void CatalogueFeature::tamamlayiciTanimlamaAc() {
    if (!salesSupport(objects_))
        return;
    showingErrors(host_.hostWindow(), [&] {
        Connection& db = requireConnection([this] { return data_.connection(); });
        TfrmTamamlayici window(
            db, host_.session().fBaglantiID,
            [this, &db](int kind) {
                QString chosen;
                TRehber::RehberCreate(db, TRehberListType(kind), chosen, {}, {}, host_.hostWindow());
                return chosen;
            },
            host_.hostWindow());
        // FormShow runs before the dialog, inside showingErrors, so a failing load is reported and
        // the window is not run.
        window.FormShow();
        runDialog(window);
    });
}

void CatalogueFeature::btnOemFiyatlarClick() {
    // With WebOem, only the web page's address is set and the page is shown; no database read
    // takes place.
    if (objects_.hasProperties() && objects_.properties().WebOem) {
        if (auto* web = qobject_cast<TOemWebSayfasi*>(host_.page(QStringLiteral("tabOemWeb"))))
            web->setAdres(objects_.properties().websiteadresi);
        host_.showPage(QStringLiteral("tabOemWeb"));
        return;
    }
    showingErrors(host_.hostWindow(), [&] {
        if (auto* fiyatlar =
                qobject_cast<TOemFiyatlarSayfasi*>(host_.page(QStringLiteral("TabOemFiyatlar")))) {
            // Without a search page or results, the page is filled with an empty stock code and
            // name.
            const bool rows = arama_ && arama_->resultCount() > 0;
            fiyatlar->doldur(data_.connection(), rows ? arama_->currentStockCode() : QString(),
                             rows ? arama_->currentValue(QStringLiteral("stok_adi")).toString() : QString());
        }
    });
    // Shown even when the fill failed and was reported.
    host_.showPage(QStringLiteral("TabOemFiyatlar"));
}

void CatalogueFeature::tabOemNumaralariShow() {
    if (!oemNumaralari_ || !arama_)
        return;
    showingErrors(host_.hostWindow(), [&] {
        // rows tells the page whether there is a usable current product; the code and name are
        // passed either way.
        const bool rows = arama_->resultCount() > 0 && !arama_->currentStockCode().isEmpty();
        oemNumaralari_->goster(data_.connection(), rows, arama_->currentStockCode(),
                               arama_->currentValue(QStringLiteral("stok_adi")).toString());
    });
}
