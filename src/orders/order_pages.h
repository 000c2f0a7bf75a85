#pragma once
// TSiparisSayfasi: the customer's order page tabSiparis ("Sipariş"): the tabs "Onaylanmamış
// Siparişler" (waiting) and "Onaylanmış Siparişler" (transferred), each a grid of orders with
// the detail level "Stok Bilgileri" (the order's lines), the filter row, and the pop-up
// "Sipariş içeriğini sepete ekle". Rows come from CustomerOrderPages.

#include "orders/order_tracking.h"

#include <QWidget>
#include <functional>

class KvDetailGrid;
class QLineEdit;
class QTabWidget;

class TSiparisSayfasi final : public QWidget {
    Q_OBJECT
public:
    explicit TSiparisSayfasi(TrackingContext context, QWidget* parent = nullptr);

    // Called after lines were added to the basket (the basket page refreshes itself).
    std::function<void()> basketChanged;

    KvDetailGrid* waitingGrid() const { return grdOnaysiz; }
    KvDetailGrid* transferredGrid() const { return grdOnayli; }
    QTabWidget* tabs() const { return pgcSiparis; }

    // The page or a tab shown: the orders of the tab read again.
    void tabSiparisShow();
    void tabOnaysizShow();
    void tabOnayliShow();
    // "Sipariş içeriğini sepete ekle" on the focused order of the grid.
    void SepeteEkleClick(KvDetailGrid* grid);

protected:
    void showEvent(QShowEvent* event) override;

private:
    KvDetailGrid* makeGrid(bool transferred, QLineEdit** filter);
    void load(KvDetailGrid* grid, const QString& onay);

    CustomerOrderPages pages_;
    QTabWidget* pgcSiparis = nullptr;
    KvDetailGrid* grdOnaysiz = nullptr;
    KvDetailGrid* grdOnayli = nullptr;
};
