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
#include "shell/shell_windows.h"
#include "shell/tfrmlistemain.h"
#include "util/messages.h"
#include "util/utilities.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The sales-support area's inner page control; made here when no page of it exists yet.
QTabWidget* salesSupportPages(TfrmListeMain& main) {
    QWidget* page = main.page(QStringLiteral("tabSatisDestek"));
    if (!page)
        return nullptr;
    if (auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("pgcSatisDestek")))
        return tabs;
    auto* tabs = new QTabWidget(page);
    tabs->setObjectName(QStringLiteral("pgcSatisDestek"));
    auto* layout = page->layout() ? page->layout() : new QVBoxLayout(page);
    layout->addWidget(tabs);
    return tabs;
}

} // namespace

OrderTrackingFeature::OrderTrackingFeature(TfrmListeMain& main, TDataListeModul& data,
                                           ProgramObjects& objects)
    : Feature(QStringLiteral("orderTracking")), main_(main), data_(data), objects_(objects) {
    runDetail = [](TFrmSiparisDetay& d) { return d.exec(); };
    TrackingContext c;
    c.connection = [&data] { return data.connection(); };
    c.user = [&objects]() -> const TProgramUser* { return objects.hasUser() ? &objects.user() : nullptr; };

    auto* orders = new TSiparisSayfasi(c);
    orders_ = orders;
    main.setPage(QStringLiteral("tabSiparis"), orders);

    ApprovalPageHooks h;
    h.openOrder = [this](qint64 no) { openOrder(no); };
    h.desktopAlert = [this](const QString& message, int count) {
        if (desktopAlert_)
            desktopAlert_(message, count);
    };
    h.playSound = [this] {
        if (!sound_)
            sound_ = std::make_unique<AlertSound>();
        sound_->play();
    };
    h.onPageAndActive = [this, &main] {
        TSiparisOnaySayfasi* page = approval_;
        return page && page->isVisible() &&
               main.currentPage() == main.page(QStringLiteral("tabSatisDestek")) &&
               QApplication::applicationState() == Qt::ApplicationActive;
    };
    // The poll reads on a connection of its own, off the window's thread.
    h.readerFactory = [&data]() -> ApprovalPageHooks::ReaderOpener {
        if (!data.connection())
            return nullptr;
        ConnectionTarget target = data.companyTarget(QStringLiteral("Korventa Sipariş Onay"));
        return [target] { return openConnection(target); };
    };
    auto* approval = new TSiparisOnaySayfasi(c, std::move(h));
    approval_ = approval;
    if (QTabWidget* tabs = salesSupportPages(main))
        tabs->insertTab(0, approval, QStringLiteral("Sipariş Onay"));
    main.registerTimer(approval->timer());

    // The poll runs for privileged representatives with the order-message right.
    main.firstShowing().add(ShowStep::Timers, name(), [this, &main, &objects] {
        TSiparisOnaySayfasi* page = approval_;
        if (!page || !main.session().GirisBasarili || !objects.hasUser())
            return;
        const TProgramUser& u = objects.user();
        // The check boxes are kept per user in the program folder's user settings file.
        const QString section = QStringLiteral("SiparisOnay_") + u.KullaniciKodu;
        page->keepChecks(
            [section](const QString& box, bool fallback) {
                return IniOku(QStringLiteral("user_settings.ini"), section, box,
                              fallback ? QStringLiteral("1") : QStringLiteral("0")) == QLatin1String("1");
            },
            [section](const QString& box, bool on) {
                IniYaz(QStringLiteral("user_settings.ini"), section, box,
                       on ? QStringLiteral("1") : QStringLiteral("0"));
            });
        if (u.KullaniciTipi == 2 && u.SiparisMessage) {
            page->timer()->start();
            page->tmrSiparisTimer();
        }
    });
}

OrderTrackingFeature::~OrderTrackingFeature() = default;

TSiparisSayfasi* OrderTrackingFeature::ordersPage() const {
    return orders_;
}

TSiparisOnaySayfasi* OrderTrackingFeature::approvalPage() const {
    return approval_;
}

void OrderTrackingFeature::showApprovalPage() {
    main_.showPage(QStringLiteral("tabSatisDestek"));
    if (QTabWidget* tabs = salesSupportPages(main_); tabs && approval_)
        tabs->setCurrentWidget(approval_);
}

void OrderTrackingFeature::setDesktopAlert(std::function<void(const QString&, int)> alert) {
    desktopAlert_ = std::move(alert);
}

void OrderTrackingFeature::setAgingReport(std::function<void(const QString&)> report) {
    agingReport_ = std::move(report);
}

void OrderTrackingFeature::setOrderTransfer(std::function<void(TFrmSiparisDetay&)> transfer) {
    transfer_ = std::move(transfer);
}

void OrderTrackingFeature::setBatchTransfer(std::function<void(const QList<qint64>&)> transfer) {
    if (approval_)
        approval_->setTransfer(std::move(transfer));
}

void OrderTrackingFeature::setTransferAgain(std::function<void(qint64)> transfer) {
    if (approval_)
        approval_->setTransferAgain(std::move(transfer));
}

void OrderTrackingFeature::setBasketChanged(std::function<void()> changed) {
    if (orders_)
        orders_->basketChanged = std::move(changed);
}

void OrderTrackingFeature::openOrder(qint64 siparisNo) {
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
    TFrmSiparisDetay window(std::move(c), siparisNo, s, &main_);
    if (agingReport_)
        window.setAgingReport(agingReport_);
    if (transfer_)
        window.setTransfer(transfer_);
    window.FormShow();
    // The detail window is maximised over the main window: no dimming behind it.
    ModalDimmer& dimmer = main_.dimmer();
    const bool dimming = dimmer.ekrarKarartma();
    dimmer.setEkrarKarartma(false);
    runDetail(window);
    dimmer.setEkrarKarartma(dimming);
}
