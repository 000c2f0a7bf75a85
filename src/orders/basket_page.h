#pragma once
// TSepetSayfasi: the basket page tabSepet of the main window. The grid grdSepetView over
// ap_Sepet with its footer, the totals "Alt Toplamlar" (and "Karşılanabilir Toplamlar" when the
// settings row asks for it), the scope rdoSepet, "Tümünü Seç", the order note, "Sevkiyat Yeri",
// "Tüm Sepeti Sil", the basket's pop-up menu and, for representatives, the quick customer panel.
// The statements are basket_rows.h's; the page only shows and asks.

#include "orders/basket_rows.h"
#include "orders/order_gauge.h"

#include <QWidget>
#include <functional>
#include <memory>

class Connection;
class KvGrid;
class QAction;
class QDialog;
class TCariPaneli;
class TProgramUser;
class TProperties;
struct RowStyles;
struct ShippingPlace;

struct BasketPageContext {
    std::function<Connection*()> connection;
    std::function<const TProgramUser*()> user;
    // SiparisEkle for a product with the calling place "sepet" (the order-line dialog).
    std::function<void(const QString& stokKodu, const QString& gonderimYeri)> siparisEkle;
    // The quick customer panel's choice (a representative picks the customer to work for).
    std::function<void(const QString& cariKodu)> customerChosen;
    // The minimum-order and free-freight limits of the settings row; none: no gauge.
    std::function<OrderGaugeSettings()> gaugeSettings;
    // Runs a modal window of the page; exec() when unset (tests drive the window instead).
    std::function<int(QDialog&)> runModal;
    // The row colour classes of the product grids (campaign, RENK1..RENK3); none: default rows.
    std::function<RowStyles()> rowStyles;
    // "Sipariş Gönder" (actHemenSiparis); unset: the button stays disabled.
    std::function<void()> sendOrder;
};

class TSepetSayfasi final : public QWidget {
    Q_OBJECT
public:
    explicit TSepetSayfasi(BasketPageContext context, QWidget* parent = nullptr);
    ~TSepetSayfasi() override;

    // actSepetOpen: the view and the totals for the current customer and scope.
    void actSepetOpen();
    // actSepetAltBosalt: the five totals to 0.
    void actSepetAltBosalt();
    // "Tümünü Seç" clicked (the box already shows its new state).
    void chkSepetOnayClick();
    // The in-grid "Onay" of a row.
    void toggleOnay(int row);
    // actSepetSil "Tüm Sepeti Sil" / "Satır Sil" of the focused row.
    void actSepetSilExecute();
    void satirSil();
    // "Miktar Değiştir" and a double click elsewhere than the marker columns.
    void miktarDegistir();
    // "Seçili Ürünleri Farklı Cariye aktar" (representatives): TfrmSepetCariDegistirme, then
    // the refresh.
    void sepetCariDegistir();
    // "Stok Kodu Kopyala": the focused cell's text to the clipboard.
    void copyStockCode();
    // SepetDoluMu: the scope set to "Tüm Sepet", refreshed; whether a line is there. Any
    // failure answers false.
    bool SepetDoluMu();

    BasketScope scope() const;
    void setScope(BasketScope scope);
    const BasketTotals& totals() const;
    int lineCount() const;
    KvGrid* grdSepetView() const;
    // The minimum-order / free-freight line under the buttons.
    QString gaugeText() const;
    // The order note (edtNot) and the chosen delivery place (rdoSevkiyatYeri) for sending.
    QString orderNote() const;
    QString sevkiyatYeri() const;
    // The chosen delivery place's caption and tag (its warehouse); the note emptied after an
    // order; the keys (INCKEYNO) of the selected lines of the view.
    QString sevkiyatYeriCaption() const;
    int sevkiyatYeriTag() const;
    void clearOrderNote();
    QList<int> selectedLineKeys() const;

    // Settings-row effects: SEPET_KARSILANABILIR and the branch list.
    void setSuppliableTotalsVisible(bool visible);
    void setShippingPlaces(const QList<ShippingPlace>& places);
    // The discount columns' captions IskKolon1..7.
    void setDiscountCaptions(const QStringList& captions);
    // The quick customer panel hosted on the page (hidden until the permissions show it).
    void hostCustomerPanel(TCariPaneli* panel);
    TCariPaneli* customerPanel() const;
    // A button beside the scope for an action another part of the basket owns (the part lists).
    void addScopeAction(QAction* action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BasketWriter writer() const;
    Connection& db() const;
    void showTotals(const BasketTotals& totals);
    int focusedRow() const;

    struct Private;
    std::unique_ptr<Private> d;
};
