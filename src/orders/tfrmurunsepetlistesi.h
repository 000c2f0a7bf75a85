#pragma once
// TfrmUrunSepetListesi ("Stok SepetListesi"): the customers whose baskets hold one product, for
// the focused row of the search result (ap_StokSepetListesi), read-only. "Tamam" closes.

#include <QDialog>

class Connection;
class KvGrid;

class TfrmUrunSepetListesi final : public QDialog {
    Q_OBJECT
public:
    // Lists the basket lines of the product at once. Raises DbError.
    TfrmUrunSepetListesi(Connection& db, const QString& stokKodu, QWidget* parent = nullptr);

    KvGrid* grid() const { return grid_; }

private:
    KvGrid* grid_ = nullptr;
};
