/*
 * Wires the finance feature into the shell: the finance page, the representative and sales-support
 * area pages, and the checks run at first showing and on each later customer change. Pages are
 * made on demand through factories registered with the host. makePage records the finance page in
 * page_, which financePage returns after asking the host for it. The callbacks handed to pages
 * read the session and program objects when called, not when built. loginChecked_ orders the two
 * paths: the first showing's overdue step sets it, and customer changes run their checks only
 * after that.
 */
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
#include "shell/feature_host.h"
#include "shell/session_port.h"
#include "util/error_reporting.h"
#include "util/utilities.h"

namespace {

// A step of the program's life hands a database error to the program's error handling instead
// of ending the step chain.
template <typename F> void guarded(QObject* sender, F&& work) {
    reportingErrors(sender, std::forward<F>(work));
}

} // namespace

FinanceFeature::FinanceFeature(FeatureHost& host, TDataListeModul& data, ProgramObjects& objects,
                               SessionPort* session, std::function<bool()> askAccountPassword)
    : Feature(QStringLiteral("finance")), host_(host), data_(data), objects_(objects),
      askAccountPassword_(std::move(askAccountPassword)) {
    // This factory, through makePage, is where page_ gets set.
    host.registerPage(QStringLiteral("tabFinans"), [this](QWidget* parent) { return makePage(parent); });
    host.setToolHandler(QStringLiteral("btnFinans"), name(), [this] {
        TFinansSayfasi* page = financePage();
        if (!page)
            return;
        host_.showPage(QStringLiteral("tabFinans"));
        // The page is shown before openPage runs, and a database error inside it goes to the error
        // handling.
        guarded(page, [&] { page->openPage(); });
    });

    host.firstShowing().add(ShowStep::ColumnSettings, name(), [this] {
        if (TFinansSayfasi* page = financePage())
            page->applySettings();
    });
    host.firstShowing().add(ShowStep::OverdueChecks, name(), [this] {
        // This is set before the log-in test, so even after a failed log-in, later customer
        // changes run their checks.
        loginChecked_ = true;
        if (!host_.session().GirisBasarili)
            return;
        VadeKontrol();
        if (TFinansSayfasi* page = financePage())
            guarded(page, [&] { page->CekSenetUyari(); });
    });
    host.firstShowing().add(ShowStep::Aging, name(), [this] {
        if (host_.session().GirisBasarili)
            agingCheck();
    });

    // The representatives' pending delivery notes and region aging list, on the representative
    // page.
    host.addAreaPage(FeatureHost::Area::Representative, QStringLiteral("tabBekleyenIrsaliyeler"),
                     QStringLiteral("Bekleyen İrsaliyeler"), [this, &data, &objects](QWidget* parent) {
                         DeliveryNotesContext d;
                         // These lambdas capture the data module and program objects by reference
                         // and read them on each call, so the representative code follows the
                         // current user.
                         d.connection = [&data] { return data.connection(); };
                         d.plasiyerKodu = [&objects] {
                             return objects.hasUser() ? objects.user().CariPlasiyerKodu : QString();
                         };
                         d.girisBasarili = [this] { return host_.session().GirisBasarili; };
                         d.openInvoice = [this](const QString& no, const QString& kod, const QDateTime& tarih,
                                                const QString& isim) {
                             if (TFinansSayfasi* page = financePage())
                                 guarded(page, [&] { page->openInvoice(no, kod, tarih, isim); });
                         };
                         return new TBekleyenIrsaliyeler(std::move(d), parent);
                     });
    host.addAreaPage(FeatureHost::Area::Representative, QStringLiteral("tabBolgeYaslandirma"),
                     QStringLiteral("Bölge Yaşlandırma Listesi"), [this, &data, &objects](QWidget* parent) {
                         RegionAgingContext a;
                         a.connection = [&data] { return data.connection(); };
                         a.plasiyerKodu = [&objects] {
                             return objects.hasUser() ? objects.user().CariPlasiyerKodu : QString();
                         };
                         a.girisBasarili = [this] { return host_.session().GirisBasarili; };
                         a.cariHareketGoster = [this](const QString& kod) {
                             if (TFinansSayfasi* page = financePage())
                                 page->CariHareketDokumuYazdir(kod);
                         };
                         a.yaslandirmaGoster = [this](const QString& kod) { YaslandirmaRaporu(kod); };
                         return new TBolgeYaslandirma(std::move(a), parent);
                     });

    // The sales-support area's BA/BS of every customer and its bank accounts.
    host.addAreaPage(
        FeatureHost::Area::SalesSupport, QStringLiteral("tabBABSFull"), QStringLiteral("BA - BS"),
        [&data](QWidget* parent) { return new TBABSFull([&data] { return data.connection(); }, parent); });
    host.addAreaPage(
        FeatureHost::Area::SalesSupport, QStringLiteral("tabIslemler"), QStringLiteral("İşlemler"),
        [&data](QWidget* parent) { return new TIslemler([&data] { return data.connection(); }, parent); });

    // Without a session port, no customer-change handler is added.
    if (!session)
        return;
    // The log-in's own customer is warned about in the first showing; every later change here.
    session->user().customerChanged().add(name(), [this] {
        // The finance page's movements are cleared on every change, even before the first showing
        // has run.
        if (page_)
            page_->CariHareketTemizle();
        if (!loginChecked_)
            return;
        VadeKontrol();
        if (TFinansSayfasi* page = financePage())
            guarded(page, [&] { page->CekSenetUyari(); });
        agingCheck();
    });
}

TFinansSayfasi* FinanceFeature::makePage(QWidget* parent) {
    TDataListeModul& data = data_;
    ProgramObjects& objects = objects_;
    FinancePageContext c;
    c.connection = [&data] { return data.connection(); };
    // Each provider returns null while the program objects lack a user or properties, so the page
    // sees null until they exist.
    c.user = [&objects]() -> const TProgramUser* { return objects.hasUser() ? &objects.user() : nullptr; };
    c.properties = [&objects]() -> const TProperties* {
        return objects.hasProperties() ? &objects.properties() : nullptr;
    };
    c.profile = [&objects]() -> const CompanyProfile* {
        return objects.hasProperties() ? &objects.profile() : nullptr;
    };
    c.customerName = [this] { return host_.customerName(); };
    c.askAccountPassword = askAccountPassword_;
    c.showSearchPage = [this] { host_.showPage(QStringLiteral("tabArama")); };
    // The address list is loaded once, from the program folder, when the page is made.
    c.addresses = FinanceAddresses::load(programFolder());
    auto* page = new TFinansSayfasi(std::move(c), parent);
    page_ = page;
    return page;
}

FinanceFeature::~FinanceFeature() = default;

TFinansSayfasi* FinanceFeature::financePage() {
    // The host's lookup may build the page through the registered factory, which sets page_; the
    // lookup's own return value is not used.
    host_.page(QStringLiteral("tabFinans"));
    return page_;
}

void FinanceFeature::YaslandirmaRaporu(const QString& cariKodu) {
    if (TFinansSayfasi* page = financePage())
        page->YaslandirmaRaporu(cariKodu);
}

bool FinanceFeature::VadeKontrol() {
    // Every path returns true; with the warning system off, no user or properties, or no
    // connection, nothing is checked.
    if (!objects_.hasProperties() || !objects_.hasUser() || !objects_.properties().Vade_UyariSistemi)
        return true;
    Connection* db = data_.connection();
    if (!db)
        return true;
    // A database error during the check is reported against the host window.
    guarded(host_.hostWindow(), [&] { ::VadeKontrol(*db, objects_.user().CariKodu, objects_.properties()); });
    return true;
}

void FinanceFeature::agingCheck() {
    if (!objects_.hasProperties() || !objects_.properties().OzelYaslandirma)
        return;
    TFinansSayfasi* page = financePage();
    if (!page)
        return;
    bool overdue = false;
    // If openAgingWhenOverdue ends in a reported error, overdue stays false and the page is not
    // brought forward.
    guarded(page, [&] { overdue = page->openAgingWhenOverdue(); });
    if (overdue)
        host_.showPage(QStringLiteral("tabFinans"));
}
