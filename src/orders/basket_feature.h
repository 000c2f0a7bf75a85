#pragma once
// The basket in the main window's life: the basket page tabSepet with its quick customer panel,
// the order-line entry SiparisEkle that every product grid reaches through OrderLinePort, the
// basket shortcut, the refresh when the page shows or the customer changes, and SepetDoluMu for
// the close.
//
//   BasketFeature basket(frmListeMain, dataListeModul, programObjects, catalogue, &sessionFeature);
//   catalogue.setOrderLinePort(&basket);

#include "catalogue/order_line_port.h"
#include "shell/feature.h"

#include <QPointer>
#include <functional>

class CatalogueFeature;
class ProgramObjects;
class SessionFeature;
class TDataListeModul;
class TfrmListeMain;
class TfrmSiparisEkle;
class TSepetSayfasi;

class BasketFeature final : public Feature, public OrderLinePort {
public:
    BasketFeature(TfrmListeMain& main, TDataListeModul& data, ProgramObjects& objects,
                  CatalogueFeature& catalogue, SessionFeature* session = nullptr);
    ~BasketFeature() override;

    // SiparisEkle: the checks, then the modal order-line dialog; a failing statement is shown
    // as "Hata : " and its text.
    void SiparisEkle(const QString& sStokkodu, const QString& sGonderimYeri) override;
    // The equivalents window's line: inserted, or the quantity of the existing line replaced.
    void MuadilSepeteYaz(const QString& sStokkodu, int miktar) override;

    // The page, owned by the main window's work area; null once the window has freed it.
    TSepetSayfasi* basketPage() const;

    // Runs the modal dialog; exec() unless a test drives the dialog itself.
    std::function<int(TfrmSiparisEkle&)> runDialog;

private:
    TfrmListeMain& main_;
    TDataListeModul& data_;
    ProgramObjects& objects_;
    CatalogueFeature& catalogue_;
    QPointer<TSepetSayfasi> page_;
};
