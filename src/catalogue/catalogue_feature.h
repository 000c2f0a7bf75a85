#pragma once
// The catalogue in the main window's life: the search page tabArama, its shortcuts and its
// first-showing step, the stock-information record StokBilgi and the search-log review page of
// the representative area.
//
//   CatalogueFeature catalogue(host, dataListeModul, programObjects, &sessionFeature);
//
// The search page is made on first use; it provides the search port the basket uses.

#include "catalogue/search_port.h"
#include "shell/feature.h"

#include <QColor>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class ProgramObjects;
class SessionPort;
class TAramaSayfasi;
class TAramaSorgulama;
class TDataListeModul;
class FeatureHost;
class TStokBilgi;

class OrderLinePort;
class QDialog;
class QWidget;
class TOemFiyatlarSayfasi;
class TOemNumaralariSayfasi;
class TOemWebSayfasi;
struct EquivalentsWindowSetup;

class CatalogueFeature final : public Feature, public SearchPort {
public:
    // Needs the session user to exist (it is created after the main window's creation). With
    // the session feature, the grid columns register with the permission tables, a customer
    // change refreshes the search and the search is cleared before a change.
    CatalogueFeature(FeatureHost& host, TDataListeModul& data, ProgramObjects& objects,
                     SessionPort* session = nullptr);
    ~CatalogueFeature() override;

    // The page, owned by the main window's work area and made on first use; null once the
    // window has freed it.
    TAramaSayfasi* searchPage();
    // SearchPort: the stock-information record of the run, the result rows' colour classes and
    // the result grid (null until the page is made).
    TStokBilgi& StokBilgi() override { return *StokBilgi_; }
    RowStyles rowStyles() const override;
    const KvGrid* resultGrid() const override;
    void showSearchFor(const QString& aramaText, const QString& marka) override;
    void clearQuickCriteria() override;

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
    TAramaSayfasi* makeSearchPage(QWidget* parent);

    QPointer<TOemNumaralariSayfasi> oemNumaralari_;
    QPointer<TOemFiyatlarSayfasi> oemFiyatlar_;
    QPointer<TOemWebSayfasi> oemWeb_;
    QPointer<QWidget> legend_;
    FeatureHost& host_;
    TDataListeModul& data_;
    ProgramObjects& objects_;
    QPointer<TAramaSayfasi> arama_;
    QPointer<TAramaSorgulama> sorgulama_; // owned by the representative page
    std::unique_ptr<TStokBilgi> StokBilgi_;
    SessionPort* session_ = nullptr;
    OrderLinePort* orderLine_ = nullptr;
};
