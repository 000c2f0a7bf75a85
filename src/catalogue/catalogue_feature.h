#pragma once
// The catalogue in the main window's life: the search page tabArama, its shortcuts and its
// first-showing step, the stock-information record StokBilgi and the search-log review page of
// the representative area.
//
//   CatalogueFeature catalogue(frmListeMain, dataListeModul, programObjects, &sessionFeature);

#include "shell/feature.h"

#include <QColor>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class ProgramObjects;
class SessionFeature;
class TAramaSayfasi;
class TAramaSorgulama;
class TDataListeModul;
class TfrmListeMain;
class TStokBilgi;

class OrderLinePort;
class QDialog;
class QWidget;
class TOemFiyatlarSayfasi;
class TOemNumaralariSayfasi;
class TOemWebSayfasi;
struct EquivalentsWindowSetup;

class CatalogueFeature final : public Feature {
public:
    // Needs the session user to exist (it is created after the main window's creation). With
    // the session feature, the grid columns register with the permission tables, a customer
    // change refreshes the search and the search is cleared before a change.
    CatalogueFeature(TfrmListeMain& main, TDataListeModul& data, ProgramObjects& objects,
                     SessionFeature* session = nullptr);
    ~CatalogueFeature() override;

    // The page, owned by the main window's work area; null once the window has freed it.
    TAramaSayfasi* searchPage() const;
    // The stock-information record of the run.
    TStokBilgi& StokBilgi() { return *StokBilgi_; }

    // Where the search grid's double-click and Enter send a product (not owned; null: nowhere).
    void setOrderLinePort(OrderLinePort* port);

    // Settings-row effects: KATALOG_GORUNUM and the row colour classes RENK1..RENK3 (an empty
    // colour sets the class back to its default).
    void applyCatalogueView();
    void setRowColour(int index, std::optional<QColor> colour);

    // ---- equivalents, complementary products, OEM ----
    // The equivalents order window for a group (modal); the basket line goes through the
    // order-line port.
    void muadilPenceresiAc(const EquivalentsWindowSetup& setup);
    // The complementary chooser for a product (modal).
    void tamamlayiciPenceresiAc(const QString& stokKodu);
    // The sales-support editors, from the page "İşlemler" of the sales-support area.
    void muadilTanimlamaAc();
    void tamamlayiciTanimlamaAc();
    // "Oem Fiyatlar": the OEM price site with WebOem, otherwise the OEM codes of the current
    // result row.
    void btnOemFiyatlarClick();
    // The OEM numbers tab of the result area, filled each time it is shown.
    void tabOemNumaralariShow();
    // Runs a modal window of this feature; exec() unless a test drives the window itself.
    std::function<void(QDialog&)> runDialog;

private:
    QPointer<TOemNumaralariSayfasi> oemNumaralari_;
    QPointer<TOemFiyatlarSayfasi> oemFiyatlar_;
    QPointer<TOemWebSayfasi> oemWeb_;
    QPointer<QWidget> legend_;
    TfrmListeMain& main_;
    TDataListeModul& data_;
    ProgramObjects& objects_;
    QPointer<TAramaSayfasi> arama_;
    QPointer<TAramaSorgulama> sorgulama_; // owned by the representative page
    std::unique_ptr<TStokBilgi> StokBilgi_;
    OrderLinePort* orderLine_ = nullptr;
    QMetaObject::Connection orderLineLink_;
};
