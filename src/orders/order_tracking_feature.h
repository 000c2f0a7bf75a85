#pragma once
// Order tracking in the main window's life: the customer's order page tabSiparis, the
// sales-support page "Sipariş Onay" in the sales-support area with its 60-second poll (switched
// on at the first showing for privileged representatives with the `SiparisMessage` right), the
// order detail window TFrmSiparisDetay opened from it, and the new-order sound. Both pages are
// made on first use.
//
// What other features provide comes in through ports (orders/order_ports.h), which the
// program's assembly connects: the desktop alert, the customer's aging report, the basket
// refresh and the transfer into the ERP.
//
//   OrderTrackingFeature tracking(host, dataListeModul, programObjects);
//   tracking.setPorts({.desktopAlert = &content, .agingReport = &finance, .basket = &basket});

#include "orders/order_ports.h"
#include "shell/feature.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class AlertSound;
class DesktopAlertPort;
class FeatureHost;
class ProgramObjects;
class TDataListeModul;
class TFrmSiparisDetay;
class TSiparisOnaySayfasi;
class TSiparisSayfasi;

class OrderTrackingFeature final : public Feature, public ApprovalPollPort {
public:
    OrderTrackingFeature(FeatureHost& host, TDataListeModul& data, ProgramObjects& objects);
    ~OrderTrackingFeature() override;

    // The pages, made now if they are not made yet.
    TSiparisSayfasi* ordersPage();
    TSiparisOnaySayfasi* approvalPage();
    // Makes "Sipariş Onay" the page shown (the desktop alert's click).
    void showApprovalPage();

    // What other features provide; each may be absent (its button or effect is then absent).
    struct Ports {
        DesktopAlertPort* desktopAlert = nullptr;
        AgingReportPort* agingReport = nullptr;
        BasketRefreshPort* basket = nullptr;
        OrderTransferPort* transfer = nullptr;
    };
    void setPorts(const Ports& ports);
    const Ports& ports() const { return ports_; }

    // ApprovalPollPort: the transfer pauses the poll while it runs.
    void pauseApprovalPoll() override;
    void resumeApprovalPoll() override;

    // Runs the detail window modally; exec() unless a test drives it.
    std::function<int(TFrmSiparisDetay&)> runDetail;
    void openOrder(qint64 siparisNo);

private:
    TSiparisSayfasi* makeOrdersPage(QWidget* parent);
    TSiparisOnaySayfasi* makeApprovalPage(QWidget* parent);

    FeatureHost& host_;
    TDataListeModul& data_;
    ProgramObjects& objects_;
    Ports ports_;
    QPointer<TSiparisSayfasi> orders_;
    QPointer<TSiparisOnaySayfasi> approval_;
    std::unique_ptr<AlertSound> sound_;
    bool pollWasActive_ = false;
};
