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
#include "shell/session_feature.h"
#include "shell/tfrmlistemain.h"
#include "shell/widget_targets.h"
#include "ui/kv_grid.h"
#include "ui/rehber.h"
#include "util/active_stopwatch.h"
#include "util/messages.h"

#include <QAction>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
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

// The sales-support area's page "İşlemler": the page another feature made, or a new one. The
// editors' buttons go in a row at its top.
QWidget* islemlerButonSatiri(TfrmListeMain& main) {
    QWidget* page = main.page(QStringLiteral("tabSatisDestek"));
    if (!page)
        return nullptr;
    auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("pgcSatisDestek"));
    if (!tabs) {
        tabs = new QTabWidget(page);
        tabs->setObjectName(QStringLiteral("pgcSatisDestek"));
        auto* layout = page->layout() ? page->layout() : new QVBoxLayout(page);
        layout->addWidget(tabs);
    }
    auto* islemler = tabs->findChild<QWidget*>(QStringLiteral("tabIslemler"));
    if (!islemler) {
        islemler = new QWidget(tabs);
        islemler->setObjectName(QStringLiteral("tabIslemler"));
        new QVBoxLayout(islemler);
        tabs->addTab(islemler, QStringLiteral("İşlemler"));
    }
    auto* row = new QWidget(islemler);
    row->setObjectName(QStringLiteral("pnlUrunTanimlama"));
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addStretch(1);
    auto* layout = qobject_cast<QBoxLayout*>(islemler->layout());
    if (!layout)
        layout = new QVBoxLayout(islemler);
    layout->insertWidget(0, row);
    return row;
}

QPushButton* islemButonu(QWidget* row, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, row);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(220, 36);
    auto* layout = static_cast<QBoxLayout*>(row->layout());
    layout->insertWidget(layout->count() - 1, button);
    return button;
}

// Where the basket cannot be reached (no basket feature): the equivalents window refuses.
class NoOrderLine final : public OrderLinePort {
public:
    void SiparisEkle(const QString&, const QString&) override {}
};

template <typename Fn> void showingErrors(Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        MesajGoster(QStringLiteral("Hata : ") + QString::fromUtf8(e.what()), ikonUyari);
    }
}

} // namespace

CatalogueFeature::CatalogueFeature(TfrmListeMain& main, TDataListeModul& data, ProgramObjects& objects,
                                   SessionFeature* session)
    : Feature(QStringLiteral("catalogue")), main_(main), data_(data), objects_(objects) {
    runDialog = [](QDialog& dialog) { dialog.exec(); };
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
    // "Yazarken Ara" searches on a connection of its own, opened on its thread.
    b.liveSearchConnection = [&data]() -> LiveSearch::ConnectionOpener {
        if (!data.connection())
            return nullptr;
        const ConnectionTarget target = data.companyTarget(QStringLiteral("Korventa Yazarken Ara"));
        return [target] { return openConnection(target); };
    };
    auto* arama = new TAramaSayfasi(std::move(b));
    arama_ = arama;
    main.setPage(QStringLiteral("tabArama"), arama);

    if (QAction* temizle = main.shortcutAction(QStringLiteral("actTemizle")))
        QObject::connect(temizle, &QAction::triggered, arama, &TAramaSayfasi::actTemizleExecute);
    // Ctrl+D works on the search page; the grid's menu item follows the action's permission.
    if (QAction* muadil = main.shortcutAction(QStringLiteral("mmMuadilleriniGoster"))) {
        QObject::connect(muadil, &QAction::triggered, arama, [&main, arama] {
            if (main.currentPage() == arama)
                arama->mmMuadilleriniGosterClick();
        });
        if (auto* item = arama->findChild<QAction*>(QStringLiteral("mnMuadilleriniGoster")))
            QObject::connect(muadil, &QAction::changed, item, [muadil, item] {
                item->setVisible(muadil->isVisible());
                item->setEnabled(muadil->isEnabled());
            });
    }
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

    // Equivalents, complementary products and the OEM pages.
    QObject::connect(arama, &TAramaSayfasi::muadilPenceresi, arama,
                     [this](const EquivalentsWindowSetup& setup) { muadilPenceresiAc(setup); });
    QObject::connect(arama, &TAramaSayfasi::tamamlayiciGoster, arama,
                     [this](const QString& stokKodu) { tamamlayiciPenceresiAc(stokKodu); });
    if (auto* tabList = arama->findChild<QWidget*>(QStringLiteral("tabStokListesi"));
        tabList && tabList->layout()) {
        legend_ = makeEquivalentsLegend(tabList);
        tabList->layout()->addWidget(legend_);
    }
    if (auto* pgcAna = arama->findChild<QTabWidget*>(QStringLiteral("pgcAna"))) {
        auto* oem = new TOemNumaralariSayfasi(pgcAna);
        oemNumaralari_ = oem;
        pgcAna->addTab(oem, QStringLiteral("OEM Numaraları"));
        QObject::connect(pgcAna, &QTabWidget::currentChanged, oem, [this, pgcAna](int index) {
            if (pgcAna->widget(index) == oemNumaralari_)
                tabOemNumaralariShow();
        });
        QObject::connect(oem, &TOemNumaralariSayfasi::siparisEkle, oem, [this] {
            if (arama_ && orderLine_ && arama_->resultCount() > 0 && !arama_->currentStockCode().isEmpty())
                orderLine_->SiparisEkle(arama_->currentStockCode(), QStringLiteral("liste"));
        });
    }
    {
        auto* fiyatlar = new TOemFiyatlarSayfasi;
        oemFiyatlar_ = fiyatlar;
        main.setPage(QStringLiteral("TabOemFiyatlar"), fiyatlar);
        auto* web = new TOemWebSayfasi;
        oemWeb_ = web;
        main.setPage(QStringLiteral("tabOemWeb"), web);
        main.setToolHandler(QStringLiteral("btnOemFiyatlar"), [this] { btnOemFiyatlarClick(); });
    }
    // The editors' buttons join the sales-support page "İşlemler" once every feature has made
    // its pages.
    main.firstShowing().add(ShowStep::PreparePages, name(), [this, &main] {
        QWidget* row = islemlerButonSatiri(main);
        if (!row || row->findChild<QPushButton*>(QStringLiteral("btnMuadilTanimlama")))
            return;
        QObject::connect(islemButonu(row, "btnMuadilTanimlama", QStringLiteral("Muadil Ürün Tanımlama")),
                         &QPushButton::clicked, row, [this] { muadilTanimlamaAc(); });
        QObject::connect(
            islemButonu(row, "btnTamamlayiciTanimlama", QStringLiteral("Tamamlayıcı Ürün Tanımlama")),
            &QPushButton::clicked, row, [this] { tamamlayiciTanimlamaAc(); });
    });

    main.firstShowing().add(ShowStep::SearchLists, name(), [this, arama, &objects] {
        arama->loadSearchLists();
        arama->applySettings();
        arama->showColumns(baslangicKolonlari());
        applyEquivalentsLegend(legend_, objects.hasProperties() && objects.properties().MuadilVarYok);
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

void CatalogueFeature::muadilPenceresiAc(const EquivalentsWindowSetup& setup) {
    if (!objects_.hasUser())
        return;
    showingErrors([&] {
        Connection& db = requireConnection([this] { return data_.connection(); });
        NoOrderLine none;
        OrderLinePort& port = orderLine_ ? *orderLine_ : static_cast<OrderLinePort&>(none);
        const bool uyari = objects_.hasProperties() && objects_.properties().SiparisUyarisi;
        TfrmMuadilSiparis window(db, objects_.user(), port, uyari, &main_);
        static_cast<EquivalentsWindowSetup&>(window) = setup;
        // Read before the window shows, so that a failing read is reported here.
        window.FormShow();
        runDialog(window);
    });
}

void CatalogueFeature::tamamlayiciPenceresiAc(const QString& stokKodu) {
    showingErrors([&] {
        Connection& db = requireConnection([this] { return data_.connection(); });
        QPointer<TAramaSayfasi> arama = arama_;
        TfrmTamamlayiciUrun window(
            db, stokKodu,
            [arama](const QString& liste) {
                if (arama)
                    arama->tamamlayiciAra(liste);
            },
            &main_);
        runDialog(window);
    });
}

namespace {
bool salesSupport(const ProgramObjects& objects) {
    if (objects.hasUser() && objects.user().KullaniciTipi == 2)
        return true;
    MesajGoster(QStringLiteral("Bu işlem için yetkiniz yok.."), ikonDikkat);
    return false;
}
} // namespace

void CatalogueFeature::muadilTanimlamaAc() {
    if (!salesSupport(objects_))
        return;
    showingErrors([&] {
        Connection& db = requireConnection([this] { return data_.connection(); });
        TfrmStokMuadil window(db, main_.session().fBaglantiID, &main_);
        runDialog(window);
    });
}

void CatalogueFeature::tamamlayiciTanimlamaAc() {
    if (!salesSupport(objects_))
        return;
    showingErrors([&] {
        Connection& db = requireConnection([this] { return data_.connection(); });
        TfrmTamamlayici window(
            db, main_.session().fBaglantiID,
            [this, &db](int kind) {
                QString chosen;
                TRehber::RehberCreate(db, TRehberListType(kind), chosen, {}, {}, &main_);
                return chosen;
            },
            &main_);
        window.FormShow();
        runDialog(window);
    });
}

void CatalogueFeature::btnOemFiyatlarClick() {
    if (objects_.hasProperties() && objects_.properties().WebOem) {
        if (oemWeb_)
            oemWeb_->setAdres(objects_.properties().websiteadresi);
        main_.showPage(QStringLiteral("tabOemWeb"));
        return;
    }
    showingErrors([&] {
        if (oemFiyatlar_) {
            const bool rows = arama_ && arama_->resultCount() > 0;
            oemFiyatlar_->doldur(data_.connection(), rows ? arama_->currentStockCode() : QString(),
                                 rows ? arama_->currentValue(QStringLiteral("stok_adi")).toString()
                                      : QString());
        }
    });
    main_.showPage(QStringLiteral("TabOemFiyatlar"));
}

void CatalogueFeature::tabOemNumaralariShow() {
    if (!oemNumaralari_ || !arama_)
        return;
    showingErrors([&] {
        const bool rows = arama_->resultCount() > 0 && !arama_->currentStockCode().isEmpty();
        oemNumaralari_->goster(data_.connection(), rows, arama_->currentStockCode(),
                               arama_->currentValue(QStringLiteral("stok_adi")).toString());
    });
}
