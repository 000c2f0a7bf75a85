#pragma once
// Order tracking in the main window's life: the customer's order page tabSiparis, the
// sales-support page "Sipariş Onay" in the sales-support area with its 60-second poll (switched
// on at the first showing for privileged representatives with the `SiparisMessage` right), the
// order detail window TFrmSiparisDetay opened from it, and the new-order sound.
//
// Work that other features provide is plugged in through setters (the start-up wiring):
// the desktop alert, the customer's aging report, the transfer into the ERP.
//
//   OrderTrackingFeature tracking(frmListeMain, dataListeModul, programObjects);
//   tracking.setDesktopAlert([&](const QString& msg, int count) { content.PopupMessage(msg, count); });

#include "shell/feature.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class AlertSound;
class ProgramObjects;
class TDataListeModul;
class TfrmListeMain;
class TFrmSiparisDetay;
class TSiparisOnaySayfasi;
class TSiparisSayfasi;

class OrderTrackingFeature final : public Feature {
public:
    OrderTrackingFeature(TfrmListeMain& main, TDataListeModul& data, ProgramObjects& objects);
    ~OrderTrackingFeature() override;

    TSiparisSayfasi* ordersPage() const;
    TSiparisOnaySayfasi* approvalPage() const;
    // Makes "Sipariş Onay" the page shown (the desktop alert's click).
    void showApprovalPage();

    // The desktop alert of a new order: message and the list's row count.
    void setDesktopAlert(std::function<void(const QString& message, int count)> alert);
    // The customer's aging report ("Borç Yaşlandırma Listesi", and before "Muhasebe Onay" when
    // `Yaslandirma` is on); the button is absent until it is given.
    void setAgingReport(std::function<void(const QString& cariKodu)> report);
    // "Netsis'e Aktar" of the detail window; absent until given.
    void setOrderTransfer(std::function<void(TFrmSiparisDetay&)> transfer);
    // "Netsis'e Aktar ve Yazdır" of the approval list for the selected orders (absent until
    // given), and the transfer of a failed order again after "Tekrar Dene". The transfer stops
    // the poll while it runs with approvalPage()->timer().
    void setBatchTransfer(std::function<void(const QList<qint64>& siparisNos)> transfer);
    void setTransferAgain(std::function<void(qint64 siparisNo)> transfer);
    // The basket page refreshed after an order was re-added to it.
    void setBasketChanged(std::function<void()> changed);

    // Runs the detail window modally; exec() unless a test drives it.
    std::function<int(TFrmSiparisDetay&)> runDetail;
    void openOrder(qint64 siparisNo);

private:
    TfrmListeMain& main_;
    TDataListeModul& data_;
    ProgramObjects& objects_;
    QPointer<TSiparisSayfasi> orders_;
    QPointer<TSiparisOnaySayfasi> approval_;
    std::unique_ptr<AlertSound> sound_;
    std::function<void(const QString&, int)> desktopAlert_;
    std::function<void(const QString&)> agingReport_;
    std::function<void(TFrmSiparisDetay&)> transfer_;
};
