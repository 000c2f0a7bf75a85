/*
 * Makes the customer order page and the sales-support "Sipariş Onay" page on first use and wires
 * the approval page's hooks: opening an order, the desktop alert, the sound, the on-page check and
 * a reader for the poll. At the first showing it gives the approval page per-user check box
 * storage and may start its poll. Ports set before or after a page exists reach it, because the
 * hooks look up `ports_` each time they run. openOrder fills the detail window's settings from the
 * program properties and runs it modally.
 */
#include "orders/order_tracking_feature.h"

#include "orders/alert_sound.h"
#include "orders/order_approval_page.h"
#include "orders/order_pages.h"
#include "orders/tfrmsiparisdetay.h"
#include "session/data_module.h"
#include "session/first_showing.h"
#include "session/program_objects.h"
#include "session/program_user.h"
#include "session/shell_session.h"
#include "settings/company_profile.h"
#include "settings/properties.h"
#include "shell/desktop_alert_port.h"
#include "shell/feature_host.h"
#include "shell/shell_windows.h"
#include "util/messages.h"
#include "util/utilities.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

// The approval page's key in the sales-support area, shared by its registration, approvalPage and
// showApprovalPage.
const QString kApprovalPage = QStringLiteral("tabSiparisOnay");

} // namespace

OrderTrackingFeature::OrderTrackingFeature(FeatureHost& host, TDataListeModul& data, ProgramObjects& objects)
    : Feature(QStringLiteral("orderTracking")), host_(host), data_(data), objects_(objects) {
    // Default run of the detail window; tests assign another function to drive it without a modal
    // loop.
    runDetail = [](TFrmSiparisDetay& d) { return d.exec(); };
    host.registerPage(QStringLiteral("tabSiparis"),
                      [this](QWidget* parent) { return makeOrdersPage(parent); });
    host.addAreaPage(FeatureHost::Area::SalesSupport, kApprovalPage, QStringLiteral("Sipariş Onay"),
                     [this](QWidget* parent) { return makeApprovalPage(parent); });

    // The poll runs for privileged representatives with the order-message right.
    host.firstShowing().add(ShowStep::Timers, name(), [this, &objects] {
        if (!host_.session().GirisBasarili || !objects.hasUser())
            return;
        const TProgramUser& u = objects.user();
        // Any other user type gets neither the stored check boxes nor the poll.
        if (u.KullaniciTipi != 2)
            return;
        // approvalPage() makes the page here if it was not made yet, so the step needs no earlier
        // visit to the page.
        TSiparisOnaySayfasi* page = approvalPage();
        if (!page)
            return;
        // The check boxes are kept per user in the program folder's user settings file.
        const QString section = QStringLiteral("SiparisOnay_") + u.KullaniciKodu;
        page->keepChecks(
            [section](const QString& box, bool fallback) {
                // A missing entry reads as the fallback; any stored value other than "1" reads as
                // unchecked.
                return IniOku(QStringLiteral("user_settings.ini"), section, box,
                              fallback ? QStringLiteral("1") : QStringLiteral("0")) == QLatin1String("1");
            },
            [section](const QString& box, bool on) {
                IniYaz(QStringLiteral("user_settings.ini"), section, box,
                       on ? QStringLiteral("1") : QStringLiteral("0"));
            });
        if (u.SiparisMessage) {
            page->timer()->start();
            // One tick right after starting, so the list is read now rather than only after the
            // first interval.
            page->tmrSiparisTimer();
        }
    });
}

TSiparisSayfasi* OrderTrackingFeature::makeOrdersPage(QWidget* parent) {
    TDataListeModul& data = data_;
    ProgramObjects& objects = objects_;
    TrackingContext c;
    // The context holds lambdas over references, so the connection and the user are looked up at
    // each call; the user is null while none is loaded.
    c.connection = [&data] { return data.connection(); };
    c.user = [&objects]() -> const TProgramUser* { return objects.hasUser() ? &objects.user() : nullptr; };
    auto* orders = new TSiparisSayfasi(c, parent);
    orders_ = orders;
    // The port is checked when the basket changes, so a basket port given later by setPorts is
    // still used.
    orders->basketChanged = [this] {
        if (ports_.basket)
            ports_.basket->refreshBasket();
    };
    return orders;
}

TSiparisOnaySayfasi* OrderTrackingFeature::makeApprovalPage(QWidget* parent) {
    TDataListeModul& data = data_;
    ProgramObjects& objects = objects_;
    TrackingContext c;
    c.connection = [&data] { return data.connection(); };
    c.user = [&objects]() -> const TProgramUser* { return objects.hasUser() ? &objects.user() : nullptr; };

    ApprovalPageHooks h;
    h.openOrder = [this](qint64 no) { openOrder(no); };
    h.desktopAlert = [this](const QString& message, int count) {
        if (ports_.desktopAlert)
            ports_.desktopAlert->PopupMessage(message, count, [this] { showApprovalPage(); });
    };
    h.playSound = [this] {
        // The sound is made on its first play and kept for later alerts.
        if (!sound_)
            sound_ = std::make_unique<AlertSound>();
        sound_->play();
    };
    // True only when the page exists, is visible, the host shows the sales-support page and the
    // application is active.
    h.onPageAndActive = [this] {
        TSiparisOnaySayfasi* page = approval_;
        return page && page->isVisible() &&
               host_.currentPage() == host_.pageIfMade(QStringLiteral("tabSatisDestek")) &&
               QApplication::applicationState() == Qt::ApplicationActive;
    };
    // The poll reads on a connection of its own, off the window's thread.
    h.readerFactory = [&data]() -> ApprovalPageHooks::ReaderOpener {
        // Without a main connection the poll gets no opener.
        if (!data.connection())
            return nullptr;
        ConnectionTarget target = data.companyTarget(QStringLiteral("Korventa Sipariş Onay"));
        // The target is captured by value, so each call of the opener, on whatever thread, opens a
        // fresh connection of its own.
        return [target] { return openConnection(target); };
    };
    auto* approval = new TSiparisOnaySayfasi(c, std::move(h), parent);
    approval_ = approval;
    host_.registerTimer(approval->timer());
    // The transfer button is wired only when a transfer port exists now; setPorts wires it for a
    // page made earlier.
    if (ports_.transfer)
        approval->setTransfer([this](const QList<qint64>& siparisNos) {
            if (ports_.transfer)
                ports_.transfer->transferOrders(siparisNos);
        });
    return approval;
}

// Defined here, where AlertSound is a complete type, as the unique_ptr's deletion requires.
OrderTrackingFeature::~OrderTrackingFeature() = default;

TSiparisSayfasi* OrderTrackingFeature::ordersPage() {
    // The host call makes the page if needed, which sets `orders_` through makeOrdersPage; its
    // return value is not used.
    host_.page(QStringLiteral("tabSiparis"));
    return orders_;
}

TSiparisOnaySayfasi* OrderTrackingFeature::approvalPage() {
    host_.areaPage(FeatureHost::Area::SalesSupport, kApprovalPage);
    return approval_;
}

void OrderTrackingFeature::showApprovalPage() {
    host_.showAreaPage(FeatureHost::Area::SalesSupport, kApprovalPage);
}

void OrderTrackingFeature::setPorts(const Ports& ports) {
    ports_ = ports;
    // The approval list's transfer button exists only with a transfer.
    if (approval_ && ports_.transfer)
        approval_->setTransfer([this](const QList<qint64>& siparisNos) {
            if (ports_.transfer)
                ports_.transfer->transferOrders(siparisNos);
        });
}

void OrderTrackingFeature::pauseApprovalPoll() {
    TSiparisOnaySayfasi* page = approval_;
    if (!page || !page->timer())
        return;
    // Remembered so that resume restarts only a poll that was running.
    pollWasActive_ = page->timer()->isActive();
    page->timer()->stop();
}

void OrderTrackingFeature::resumeApprovalPoll() {
    TSiparisOnaySayfasi* page = approval_;
    if (page && page->timer() && pollWasActive_)
        page->timer()->start();
    // Cleared so that a resume without a pause leaves the timer alone.
    pollWasActive_ = false;
}

void OrderTrackingFeature::openOrder(qint64 siparisNo) {
    // Without properties the settings keep their defaults.
    OrderDetailSettings s;
    if (objects_.hasProperties()) {
        const TProperties& p = objects_.properties();
        s.SiparisDegisim = p.SiparisDegisim;
        s.SiparisIskontoDegistiremesin = p.SiparisIskontoDegistiremesin;
        s.MuhasebeOnay = p.MuhasebeOnay;
        s.IsPlasiyerChange = p.IsPlasiyerChange;
        s.IsPrintCheck = p.IsPrintCheck;
        s.Yaslandirma = p.Yaslandirma;
        s.SeriNo = p.SeriNo;
        s.SiparisSilGizli = objects_.profile().on(ProfileSwitch::SiparisSilGizli);
    }
    TrackingContext c;
    TDataListeModul& data = data_;
    ProgramObjects& objects = objects_;
    c.connection = [&data] { return data.connection(); };
    c.user = [&objects]() -> const TProgramUser* { return objects.hasUser() ? &objects.user() : nullptr; };
    // The window lives on the stack for the length of this modal run.
    TFrmSiparisDetay window(std::move(c), siparisNo, s, host_.hostWindow());
    if (ports_.agingReport)
        window.setAgingReport([this](const QString& cariKodu) {
            if (ports_.agingReport)
                ports_.agingReport->YaslandirmaRaporu(cariKodu);
        });
    if (ports_.transfer)
        window.setTransfer([this](TFrmSiparisDetay& detail) {
            if (ports_.transfer)
                ports_.transfer->transferOrder(detail);
        });
    window.FormShow();
    // The detail window is maximised over the main window: no dimming behind it.
    ModalDimmer& dimmer = host_.dimmer();
    // The dimming setting is saved and put back after the window closes.
    const bool dimming = dimmer.ekrarKarartma();
    dimmer.setEkrarKarartma(false);
    runDetail(window);
    dimmer.setEkrarKarartma(dimming);
}
