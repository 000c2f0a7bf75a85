#pragma once
// TfrmSiparisEkle ("Sipariş Ekle"): the modal order-line dialog over OrderLineEntry. It shows
// the product's prices, stock states, minimum and carton, takes the quantity, the pocket
// discount or price, the special price and the note, and writes the basket row when it closes
// with OK. A typed quantity and Enter add the line.

#include <QDialog>
#include <QString>
#include <array>

class Connection;
class OrderLineEntry;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

// What the dialog shows as the search grid shows it: a price box only when its grid column is
// visible, the warehouses' captions and which of them are visible.
struct OrderLineLook {
    bool listeFiat = true, netFiat = true, kdvliNetFiyat = true;
    std::array<QString, 3> depoCaption{QStringLiteral("Merkez"), QStringLiteral("Depo 2"),
                                       QStringLiteral("Depo 3")};
    std::array<bool, 3> depoVisible{true, false, false};
    QString fabrikaCaption = QStringLiteral("Fabrika Stok");
    bool fabrikaVisible = true;
};

class TfrmSiparisEkle final : public QDialog {
    Q_OBJECT
public:
    TfrmSiparisEkle(OrderLineEntry& entry, Connection& db, const OrderLineLook& look, QWidget* parent);
    ~TfrmSiparisEkle() override;

    // Closing with OK runs the entry's checks and writes; it stays open when they fail.
    void accept() override;

signals:
    // pnlResim clicked: the picture window for the product.
    void resimGoster(const QString& stokKodu, const QString& stokAdi);

private:
    void showEntryState();
    void numCepIskExit();
    void numFiyatExit();

    OrderLineEntry& entry_;
    Connection& db_;
    QLabel* lblSepet_ = nullptr;
    QLabel* lblStokKodu_ = nullptr;
    QLineEdit* edtStokKodu_ = nullptr;
    QLineEdit* edtStokAdi_ = nullptr;
    QSpinBox* numMiktar_ = nullptr;
    QDoubleSpinBox* numCepIsk_ = nullptr;
    QDoubleSpinBox* numFiyat_ = nullptr;
    QDoubleSpinBox* numOzelFiyat_ = nullptr;
    QLineEdit* edtNot_ = nullptr;
    QPushButton* btnSepeteEkle_ = nullptr;
    QPushButton* btnIptal_ = nullptr;
};
