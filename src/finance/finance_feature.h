#pragma once
// The account and finance subsystem in the main window's life: the finance page tabFinans and
// its toolbar button, the overdue warning (VadeKontrol), the due-today warning of cheques and
// bills and the automatic aging page at log-in and at every change of customer, the
// representative's pending delivery notes and region aging list, and the page's settings
// effects.
//
//   FinanceFeature finance(frmListeMain, dataListeModul, programObjects, &sessionFeature, askPassword);

#include "shell/feature.h"

#include <QPointer>
#include <functional>

class ProgramObjects;
class SessionFeature;
class TDataListeModul;
class TFinansSayfasi;
class TfrmListeMain;

class FinanceFeature final : public Feature {
public:
    // `askAccountPassword` shows the account-password dialog and tells whether it was passed.
    FinanceFeature(TfrmListeMain& main, TDataListeModul& data, ProgramObjects& objects,
                   SessionFeature* session, std::function<bool()> askAccountPassword);
    ~FinanceFeature() override;

    // The page, owned by the main window's work area; null once the window has freed it.
    TFinansSayfasi* financePage() const;

    // The overdue warning for the current customer (before an order is sent, too). It only
    // informs: the answer is always that the work may go on.
    bool VadeKontrol();

private:
    // With OzelYaslandirma on: the aging page, brought forward when the customer is overdue.
    void agingCheck();

    TfrmListeMain& main_;
    TDataListeModul& data_;
    ProgramObjects& objects_;
    QPointer<TFinansSayfasi> page_;
    bool loginChecked_ = false;
};
