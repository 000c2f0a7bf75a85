#pragma once
// The account and finance subsystem in the main window's life: the finance page tabFinans and
// its toolbar button, the overdue warning (VadeKontrol), the due-today warning of cheques and
// bills and the automatic aging page at log-in and at every change of customer, the
// representative's pending delivery notes and region aging list, and the page's settings
// effects.
//
//   FinanceFeature finance(frmListeMain, dataListeModul, programObjects, &sessionFeature, askPassword);

#include "orders/order_ports.h"
#include "shell/feature.h"

#include <QPointer>
#include <functional>

class ProgramObjects;
class SessionPort;
class TDataListeModul;
class TFinansSayfasi;
class FeatureHost;

class FinanceFeature final : public Feature, public AgingReportPort, public OverdueCheckPort {
public:
    // `askAccountPassword` shows the account-password dialog and tells whether it was passed.
    FinanceFeature(FeatureHost& host, TDataListeModul& data, ProgramObjects& objects, SessionPort* session,
                   std::function<bool()> askAccountPassword);
    ~FinanceFeature() override;

    // The page, owned by the main window's work area and made on first use; null once the
    // window has freed it.
    TFinansSayfasi* financePage();

    // OverdueCheckPort: the overdue warning for the current customer (before an order is sent,
    // too). It only informs: the answer is always that the work may go on.
    bool VadeKontrol() override;
    // AgingReportPort: the customer's aging report.
    void YaslandirmaRaporu(const QString& cariKodu) override;

private:
    TFinansSayfasi* makePage(QWidget* parent);
    // With OzelYaslandirma on: the aging page, brought forward when the customer is overdue.
    void agingCheck();

    FeatureHost& host_;
    TDataListeModul& data_;
    ProgramObjects& objects_;
    std::function<bool()> askAccountPassword_;
    QPointer<TFinansSayfasi> page_;
    bool loginChecked_ = false;
};
