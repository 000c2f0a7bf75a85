/*
 * Wires the basket tab into the host shell. It registers the page factory, connects the basket
 * shortcuts, and adds the show, close-time, first-showing and customer-change hooks. makePage
 * builds the page on demand and stores it in page_, which the hooks and the order sender's context
 * read, so most of them do nothing before the page exists. Single-line adds, part lists,
 * open-basket searches and equivalent writes get a connection at call time, and most run inside
 * reportingErrors. runDialog, runModal, chooseFile and runOrderInfoDialog are members given
 * defaults that call exec or a file dialog.
 */
#include "orders/basket_feature.h"

#include "catalogue/search_port.h"
#include "catalogue/stock_information.h"
#include "catalogue/stock_status.h"
#include "database/connection.h"
#include "database/required_connection.h"
#include "orders/basket_page.h"
#include "orders/basket_rows.h"
#include "orders/open_basket_search.h"
#include "orders/order_line.h"
#include "orders/order_line_look.h"
#include "orders/order_send.h"
#include "orders/part_list_dialog.h"
#include "orders/tfrmsiparisbilgi.h"
#include "orders/tfrmsiparisekle.h"
#include "orders/tfrmurunsepetlistesi.h"
#include "session/close_logic.h"
#include "session/data_module.h"
#include "session/first_showing.h"
#include "session/program_objects.h"
#include "session/program_user.h"
#include "session/session_user.h"
#include "settings/company_profile.h"
#include "settings/properties.h"
#include "shell/customer_panel.h"
#include "shell/feature_host.h"
#include "shell/session_port.h"
#include "shell/shell_hooks.h"
#include "util/error_reporting.h"
#include "util/messages.h"

#include <QAction>
#include <QFileDialog>
#include <QWidget>

BasketFeature::BasketFeature(FeatureHost& host, TDataListeModul& data, ProgramObjects& objects,
                             SearchPort& search, SessionPort* session)
    : Feature(QStringLiteral("basket")), host_(host), data_(data), objects_(objects), search_(search),
      session_(session) {
    // Default runners: every dialog runs modally through exec.
    runDialog = [](TfrmSiparisEkle& dialog) { return dialog.exec(); };
    runModal = [](QDialog& dialog) { return dialog.exec(); };
    chooseFile = [&host] {
        return QFileDialog::getOpenFileName(
            host.hostWindow(), QStringLiteral("Sepete aktarılacak liste"), QString(),
            QStringLiteral("Listeler (*.xlsx *.csv *.txt);;Tüm dosyalar (*)"));
    };
    // Built here, before any page exists. Its context reads page_ each time it is called, so a
    // send made earlier sees the basket as not open. Building the context also sets
    // runOrderInfoDialog.
    sender_ = std::make_unique<OrderSender>(orderSendContext());
    // The host calls makePage when it needs the tab, and that call stores page_.
    host.registerPage(QStringLiteral("tabSepet"), [this](QWidget* parent) { return makePage(parent); });

    const std::pair<const char*, OpenBasketSearch> searches[] = {
        {"ackMusteriSepetSecim", OpenBasketSearch::MusteriSepet},
        {"ackSepetSecim", OpenBasketSearch::PlasiyerSepet},
        {"ackTumSepetSecim", OpenBasketSearch::TumSepet},
    };
    // The search kind is copied into each lambda, so each action opens its own search. receiver()
    // is the connection context, so the connections end when it goes.
    for (const auto& [action, search] : searches)
        if (QAction* a = host.shortcutAction(QLatin1String(action)))
            QObject::connect(a, &QAction::triggered, receiver(),
                             [this, search = search] { openBasketSearch(search); });
    if (QAction* ackSepet = host.shortcutAction(QStringLiteral("ackSepet")))
        QObject::connect(ackSepet, &QAction::triggered, receiver(),
                         [&host] { host.showPage(QStringLiteral("tabSepet")); });

    // Does nothing before the page exists. Otherwise it reopens the basket, and for
    // representatives it refills the quick customer panel, but only when that panel is visible on
    // the page.
    host.hooks().sepetShow.add(name(), [this, &objects] {
        TSepetSayfasi* p = page_;
        if (!p)
            return;
        reportingErrors(p, [&] {
            p->actSepetOpen();
            if (objects.hasUser() && objects.user().isRepresentative())
                if (TCariPaneli* panel = p->customerPanel(); panel && panel->isVisibleTo(p))
                    panel->CariPaneliDoldur();
        });
    });
    // Asked at close: a basket never opened in this run is read by the close itself.
    host.closer().sepetDoluMu.set(name(), [this] {
        // basketPage asks the host for the page, so the close can read the basket even in a run
        // where it was never shown.
        TSepetSayfasi* p = basketPage();
        return p && p->SepetDoluMu();
    });

    // The discount columns take the settings' captions with the search's lists.
    host.firstShowing().add(ShowStep::SearchLists, name(), [this, &objects] {
        // Runs at the SearchLists step of the first showing and passes the seven discount captions
        // from the settings.
        TSepetSayfasi* p = basketPage();
        if (!p || !objects.hasProperties())
            return;
        const TProperties& s = objects.properties();
        p->setDiscountCaptions(
            {s.IskKolon1, s.IskKolon2, s.IskKolon3, s.IskKolon4, s.IskKolon5, s.IskKolon6, s.IskKolon7});
    });

    // Without a session there is no customer-change hook. The open-basket searches and the panel's
    // customer choice also need the session.
    if (!session)
        return;
    // The basket page shows the new customer's lines at once.
    session->user().customerChanged().add(name(), [&host] {
        // The show hook is rerun only when the basket page has been made and is the current page;
        // otherwise the page picks up the change the next time it is shown.
        if (QWidget* page = host.pageIfMade(QStringLiteral("tabSepet")); page && host.currentPage() == page)
            host.hooks().sepetShow();
    });
}

TSepetSayfasi* BasketFeature::makePage(QWidget* parent) {
    // The lambdas capture these references directly, so they reach the same objects the feature
    // holds.
    TDataListeModul& data = data_;
    ProgramObjects& objects = objects_;
    BasketPageContext b;
    b.connection = [&data] { return data.connection(); };
    b.user = [&objects]() -> const TProgramUser* { return objects.hasUser() ? &objects.user() : nullptr; };
    b.siparisEkle = [this](const QString& kod, const QString& yer) { SiparisEkle(kod, yer); };
    b.gaugeSettings = [&objects] {
        OrderGaugeSettings g;
        if (!objects.hasProperties())
            return g;
        const TProperties& p = objects.properties();
        // customer means a logged-in user who is not a representative. For a representative,
        // SiparisLimitAktif stays false even when the settings turn it on.
        const bool customer = objects.hasUser() && !objects.user().isRepresentative();
        // The minimum order binds customers; free freight the customers the server marks for it.
        g.SiparisLimitAktif = customer && p.SiparisLimitAktif;
        g.SiparisLimitTutar = p.SiparisLimitTutar;
        // The free-freight flag comes from the user, and the amount from the settings.
        g.KargoLimitAktif = objects.hasUser() && objects.user().KargoLimitAktif;
        g.KargoLimitTutar = p.KargoLimitTutar;
        return g;
    };
    // The basket's rows take the colour classes the settings gave the search grid.
    b.rowStyles = [this] { return search_.rowStyles(); };
    b.sendOrder = [this] { sender_->actHemenSiparis(); };
    auto* page = new TSepetSayfasi(std::move(b), parent);
    // Stored before the panel and actions are added, because hooks that fire later read page_.
    page_ = page;

    // The quick customer panel of representatives lives on the basket page; the permission
    // step shows it when the settings offer it.
    if (objects.hasUser() && objects.hasProperties()) {
        auto* panel =
            new TCariPaneli(objects.user(), objects.properties(), [&data] { return data.connection(); });
        page->hostCustomerPanel(panel);
        if (session_)
            panel->onCustomerChosen = [user = &session_->user(), panel](const QString& code) {
                reportingErrors(panel, [&] { user->cariPaneliSecimi(code); });
            };
    }

    // Many parts at once: a pasted list or a file.
    auto* liste = new QAction(QStringLiteral("Listeden Ekle"), page);
    liste->setObjectName(QStringLiteral("actListeYapistir"));
    liste->setToolTip(QStringLiteral("Kod ve miktar listesini yapıştırıp sepete ekler"));
    // Both actions lead to runPartList and differ only in the source they pass.
    QObject::connect(liste, &QAction::triggered, page, [this] { listeYapistir(); });
    page->addScopeAction(liste);
    auto* dosya = new QAction(QStringLiteral("Dosyadan Aktar"), page);
    dosya->setObjectName(QStringLiteral("actDosyadanAktar"));
    dosya->setToolTip(QStringLiteral("XLSX, CSV veya TXT dosyasındaki ürünleri sepete ekler"));
    QObject::connect(dosya, &QAction::triggered, page, [this] { dosyadanAktar(); });
    page->addScopeAction(dosya);
    return page;
}

OrderSendContext BasketFeature::orderSendContext() {
    // Set once here, while the constructor builds the sender, so a runner assigned after
    // construction stays in place.
    runOrderInfoDialog = [](QDialog& dialog) { return dialog.exec(); };
    OrderSendContext c;
    ProgramObjects& objects = objects_;
    TDataListeModul& data = data_;
    c.connection = [&data] { return data.connection(); };
    c.user = [&objects]() -> TProgramUser* { return objects.hasUser() ? &objects.user() : nullptr; };
    c.properties = [&objects]() -> const TProperties* {
        return objects.hasProperties() ? &objects.properties() : nullptr;
    };
    // A snapshot of the basket for sending. Without a page it stays at its defaults, with open
    // false.
    c.basket = [this] {
        BasketSendState s;
        TSepetSayfasi* p = page_;
        if (!p)
            return s;
        s.open = true;
        s.lineCount = p->lineCount();
        s.genelToplam = p->totals().GenelToplam;
        s.scope = p->scope();
        s.note = p->orderNote();
        s.placeCaption = p->sevkiyatYeriCaption();
        s.placeValue = p->sevkiyatYeri();
        s.placeTag = p->sevkiyatYeriTag();
        s.selectedKeys = p->selectedLineKeys();
        return s;
    };
    c.refreshBasket = [this] {
        if (page_)
            page_->actSepetOpen();
    };
    c.clearNote = [this] {
        if (page_)
            page_->clearOrderNote();
    };
    // Reloads the customer's state over a connection required at call time, and only when a user
    // is logged in.
    c.reloadCustomer = [&objects, &data] {
        if (objects.hasUser())
            reloadCustomerState(requireConnection([&data] { return data.connection(); }), objects.user());
    };
    // Returns nothing when there is no user or settings, or when the dialog is not accepted. The
    // shipping types are loaded again for every dialog.
    c.siparisBilgiSor = [this, &objects, &data]() -> std::optional<ShippingInfo> {
        if (!objects.hasUser() || !objects.hasProperties())
            return std::nullopt;
        const TProgramUser& u = objects.user();
        const TProperties& props = objects.properties();
        TfrmSiparisBilgi dialog(loadShippingTypes(requireConnection([&data] { return data.connection(); }),
                                                  u.CariKodu, u.isRepresentative()),
                                props.BakiyeTakibi,
                                CompanyProfile(props.FCompanyBr).on(ProfileSwitch::SevkTipiIkinciSecili),
                                host_.hostWindow());
        if (runOrderInfoDialog(dialog) != QDialog::Accepted)
            return std::nullopt;
        return dialog.shippingInfo();
    };
    return c;
}

OrderSender& BasketFeature::orderSender() const {
    // sender_ is set in the constructor and never reset, so the reference holds for the feature's
    // whole life.
    return *sender_;
}

void BasketFeature::setOverdueCheck(OverdueCheckPort* check) {
    // A null check clears the sender's overdue warning.
    if (check)
        sender_->setOverdueWarning([check] { check->VadeKontrol(); });
    else
        sender_->setOverdueWarning({});
}

BasketFeature::~BasketFeature() {
    // Removes the close-time question and the show hook registered under this feature's name.
    host_.closer().sepetDoluMu.reset(name());
    host_.hooks().sepetShow.remove(name());
}

TSepetSayfasi* BasketFeature::basketPage() {
    // The host's answer is not used: the page comes back through page_, which makePage sets, and
    // it stays null if no page was made.
    host_.page(QStringLiteral("tabSepet"));
    return page_;
}

void BasketFeature::refreshBasket() {
    // Does nothing before the page exists.
    if (TSepetSayfasi* page = page_)
        reportingErrors(page, [&] { page->actSepetOpen(); });
}

void BasketFeature::SiparisEkle(const QString& sStokkodu, const QString& sGonderimYeri) {
    // Returns quietly when there is no user or settings.
    if (!objects_.hasUser() || !objects_.hasProperties())
        return;
    reportingErrors(host_.hostWindow(), [&] {
        Connection& db = requireConnection([this] { return data_.connection(); });
        TStokBilgi& bilgi = search_.StokBilgi();
        const OrderLineRights rights = OrderLineRights::of(objects_.user(), objects_.properties());
        // The pre-check may refuse the part, and then no dialog opens.
        if (!siparisEkleOnKontrol(bilgi, rights, sStokkodu, sGonderimYeri))
            return;
        OrderLineEntry entry(bilgi, rights);
        const KvGrid* grid = search_.resultGrid();
        // The dialog takes the look of the search grid when there is one, and the default look
        // otherwise.
        TfrmSiparisEkle dialog(entry, db, grid ? orderLineLookOf(*grid) : OrderLineLook{},
                               host_.hostWindow());
        runDialog(dialog);
    });
}

void BasketFeature::listeYapistir() {
    runPartList(PartListSource::Paste);
}

void BasketFeature::dosyadanAktar() {
    runPartList(PartListSource::File);
}

void BasketFeature::runPartList(PartListSource source) {
    // Needs a logged-in user, but not the settings.
    if (!objects_.hasUser())
        return;
    reportingErrors(host_.hostWindow(), [&] {
        Connection& db = requireConnection([this] { return data_.connection(); });
        PartListDialog dialog(db, BasketWriter::of(objects_.user()), source, host_.hostWindow());
        if (source == PartListSource::File) {
            // An empty chooseFile, a cancelled choice, or a file that fails to load ends the run
            // before the dialog is shown.
            const QString path = chooseFile ? chooseFile() : QString();
            if (path.isEmpty() || !dialog.loadFile(path))
                return;
        }
        runModal(dialog);
        // The basket is reloaded only when the dialog wrote lines and the page exists.
        if (dialog.writtenLines() > 0 && page_)
            page_->actSepetOpen();
    });
}

void BasketFeature::openBasketSearch(OpenBasketSearch search) {
    // Needs both a user and a session, since the chosen basket's customer is loaded into the
    // session.
    if (!objects_.hasUser() || !session_)
        return;
    reportingErrors(host_.hostWindow(), [&] {
        Connection& db = requireConnection([this] { return data_.connection(); });
        const QString code = pickOpenBasket(db, search, objects_.user(), host_.hostWindow());
        // An empty code means nothing was picked.
        if (!code.isEmpty())
            session_->user().MusteriYukle(code);
    });
}

void BasketFeature::urunSepetListesi(const QString& stokKodu) {
    // A code that is only whitespace is ignored, and the dialog gets the trimmed code.
    if (stokKodu.trimmed().isEmpty())
        return;
    reportingErrors(host_.hostWindow(), [&] {
        Connection& db = requireConnection([this] { return data_.connection(); });
        TfrmUrunSepetListesi dialog(db, stokKodu.trimmed(), host_.hostWindow());
        runModal(dialog);
    });
}

bool BasketFeature::MuadilSepeteYaz(const QString& sStokkodu, int miktar) {
    // Unlike the other actions, this one is not wrapped in reportingErrors: the missing-user error
    // and any database error reach the caller.
    if (!objects_.hasUser())
        throw DbError(QStringLiteral("Oturum açılmadan sepete yazılamaz."));
    Connection& db = requireConnection([this] { return data_.connection(); });
    const QString refused = writeEquivalentLine(db, BasketWriter::of(objects_.user()), sStokkodu, miktar);
    // An empty refusal means the line was written. Otherwise the refusal is shown as a warning and
    // false is returned.
    if (refused.isEmpty())
        return true;
    MesajGoster(refused, ikonDikkat);
    return false;
}
