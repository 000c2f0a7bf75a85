#include "finance/finance_feature.h"

#include "finance/aging.h"
#include "finance/aging_page.h"
#include "finance/delivery_notes.h"
#include "finance/finance_page.h"
#include "finance/sales_support_lists.h"
#include "session/data_module.h"
#include "session/first_showing.h"
#include "session/program_objects.h"
#include "session/program_user.h"
#include "session/session_user.h"
#include "session/shell_session.h"
#include "settings/properties.h"
#include "shell/session_feature.h"
#include "shell/tfrmlistemain.h"
#include "util/messages.h"
#include "util/utilities.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A step of the program's life shows a database error instead of ending the step chain.
template <typename F> void guarded(F&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        MesajGoster(QStringLiteral("Hata : ") + QString::fromUtf8(e.what()), ikonUyari);
    }
}

// An area's inner page control (pgcPlasiyer of tabPlasiyer, pgcSatisDestek of tabSatisDestek);
// made here when no page of it exists yet.
QTabWidget* innerPages(TfrmListeMain& main, const QString& area, const QString& control) {
    QWidget* page = main.page(area);
    if (!page)
        return nullptr;
    if (auto* tabs = page->findChild<QTabWidget*>(control))
        return tabs;
    auto* tabs = new QTabWidget(page);
    tabs->setObjectName(control);
    auto* layout = page->layout() ? page->layout() : new QVBoxLayout(page);
    layout->addWidget(tabs);
    return tabs;
}

} // namespace

FinanceFeature::FinanceFeature(TfrmListeMain& main, TDataListeModul& data, ProgramObjects& objects,
                               SessionFeature* session, std::function<bool()> askAccountPassword)
    : Feature(QStringLiteral("finance")), main_(main), data_(data), objects_(objects) {
    FinancePageContext c;
    c.connection = [&data] { return data.connection(); };
    c.user = [&objects]() -> const TProgramUser* { return objects.hasUser() ? &objects.user() : nullptr; };
    c.properties = [&objects]() -> const TProperties* {
        return objects.hasProperties() ? &objects.properties() : nullptr;
    };
    c.profile = [&objects]() -> const CompanyProfile* {
        return objects.hasProperties() ? &objects.profile() : nullptr;
    };
    c.customerName = [&main] { return main.customerName(); };
    c.askAccountPassword = std::move(askAccountPassword);
    c.showSearchPage = [&main] { main.showPage(QStringLiteral("tabArama")); };
    c.addresses = FinanceAddresses::load(programFolder());
    auto* page = new TFinansSayfasi(std::move(c));
    page_ = page;
    main.setPage(QStringLiteral("tabFinans"), page);

    QPointer<TFinansSayfasi> guard = page;
    main.setToolHandler(QStringLiteral("btnFinans"), [&main, guard] {
        if (!guard)
            return;
        main.showPage(QStringLiteral("tabFinans"));
        guarded([&] { guard->openPage(); });
    });

    main.firstShowing().add(ShowStep::ColumnSettings, name(), [guard] {
        if (guard)
            guard->applySettings();
    });
    main.firstShowing().add(ShowStep::OverdueChecks, name(), [this, guard, &main] {
        loginChecked_ = true;
        if (!guard || !main.session().GirisBasarili)
            return;
        VadeKontrol();
        guarded([&] { guard->CekSenetUyari(); });
    });
    main.firstShowing().add(ShowStep::Aging, name(), [this, &main] {
        if (main.session().GirisBasarili)
            agingCheck();
    });

    // The representatives' pending delivery notes, on the representative page.
    if (QTabWidget* tabs = innerPages(main, QStringLiteral("tabPlasiyer"), QStringLiteral("pgcPlasiyer"))) {
        DeliveryNotesContext d;
        d.connection = [&data] { return data.connection(); };
        d.plasiyerKodu = [&objects] {
            return objects.hasUser() ? objects.user().CariPlasiyerKodu : QString();
        };
        d.girisBasarili = [&main] { return main.session().GirisBasarili; };
        d.openInvoice = [guard](const QString& no, const QString& kod, const QDateTime& tarih,
                                const QString& isim) {
            if (guard)
                guarded([&] { guard->openInvoice(no, kod, tarih, isim); });
        };
        tabs->addTab(new TBekleyenIrsaliyeler(std::move(d)), QStringLiteral("Bekleyen İrsaliyeler"));

        RegionAgingContext a;
        a.connection = [&data] { return data.connection(); };
        a.plasiyerKodu = [&objects] {
            return objects.hasUser() ? objects.user().CariPlasiyerKodu : QString();
        };
        a.girisBasarili = [&main] { return main.session().GirisBasarili; };
        a.cariHareketGoster = [guard](const QString& kod) {
            if (guard)
                guard->CariHareketDokumuYazdir(kod);
        };
        a.yaslandirmaGoster = [guard](const QString& kod) {
            if (guard)
                guard->YaslandirmaRaporu(kod);
        };
        tabs->addTab(new TBolgeYaslandirma(std::move(a)), QStringLiteral("Bölge Yaşlandırma Listesi"));
    }

    // The sales-support area's BA/BS of every customer and its bank accounts.
    if (QTabWidget* tabs =
            innerPages(main, QStringLiteral("tabSatisDestek"), QStringLiteral("pgcSatisDestek"))) {
        const auto connection = [&data] { return data.connection(); };
        tabs->addTab(new TBABSFull(connection), QStringLiteral("BA - BS"));
        tabs->addTab(new TIslemler(connection), QStringLiteral("İşlemler"));
    }

    if (!session)
        return;
    // The log-in's own customer is warned about in the first showing; every later change here.
    session->user().customerChanged().add(name(), [this, guard] {
        if (!guard)
            return;
        guard->CariHareketTemizle();
        if (!loginChecked_)
            return;
        VadeKontrol();
        guarded([&] { guard->CekSenetUyari(); });
        agingCheck();
    });
}

FinanceFeature::~FinanceFeature() = default;

TFinansSayfasi* FinanceFeature::financePage() const {
    return page_;
}

bool FinanceFeature::VadeKontrol() {
    if (!objects_.hasProperties() || !objects_.hasUser() || !objects_.properties().Vade_UyariSistemi)
        return true;
    Connection* db = data_.connection();
    if (!db)
        return true;
    guarded([&] { ::VadeKontrol(*db, objects_.user().CariKodu, objects_.properties()); });
    return true;
}

void FinanceFeature::agingCheck() {
    if (!page_ || !objects_.hasProperties() || !objects_.properties().OzelYaslandirma)
        return;
    bool overdue = false;
    guarded([&] { overdue = page_->openAgingWhenOverdue(); });
    if (overdue)
        main_.showPage(QStringLiteral("tabFinans"));
}
