#pragma once
// The catalogue in the main window's life: the search page tabArama, its shortcuts and its
// first-showing step, the stock-information record StokBilgi and the search-log review page of
// the representative area.
//
//   CatalogueFeature catalogue(frmListeMain, dataListeModul, programObjects, &sessionFeature);

#include "shell/feature.h"

#include <QColor>
#include <QPointer>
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

private:
    QPointer<TAramaSayfasi> arama_;
    QPointer<TAramaSorgulama> sorgulama_; // owned by the representative page
    std::unique_ptr<TStokBilgi> StokBilgi_;
    OrderLinePort* orderLine_ = nullptr;
    QMetaObject::Connection orderLineLink_;
};
