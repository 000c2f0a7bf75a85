#pragma once
// The basket in the main window's life: the basket page tabSepet with its quick customer panel,
// the order-line entry SiparisEkle that every product grid reaches through OrderLinePort, the
// basket shortcut, the refresh when the page shows or the customer changes, and SepetDoluMu for
// the close.
//
//   BasketFeature basket(host, dataListeModul, programObjects, catalogue, &sessionFeature);
//   catalogue.setOrderLinePort(&basket);
//
// The page is made on first use. The basket provides the order-line port to the catalogue and
// the basket refresh to order tracking; it asks the search port and the overdue check.

#include "catalogue/order_line_port.h"
#include "orders/order_ports.h"
#include "orders/order_send.h"
#include "shell/feature.h"

#include <QPointer>
#include <functional>
#include <memory>

class OverdueCheckPort;
class SearchPort;
class SessionPort;
class QWidget;
class QDialog;
enum class OpenBasketSearch;
enum class PartListSource;
class ProgramObjects;
class TDataListeModul;
class FeatureHost;
class TfrmSiparisEkle;
class TSepetSayfasi;

class BasketFeature final : public Feature, public OrderLinePort, public BasketRefreshPort {
public:
    BasketFeature(FeatureHost& host, TDataListeModul& data, ProgramObjects& objects, SearchPort& search,
                  SessionPort* session = nullptr);
    ~BasketFeature() override;

    // SiparisEkle: the checks, then the modal order-line dialog; a database error goes to the
    // program's error handling.
    void SiparisEkle(const QString& sStokkodu, const QString& sGonderimYeri) override;
    // The equivalents window's line: inserted, or the quantity of the existing line replaced.
    bool MuadilSepeteYaz(const QString& sStokkodu, int miktar) override;

    // The page, owned by the main window's work area and made on first use; null once the
    // window has freed it.
    TSepetSayfasi* basketPage();
    // BasketRefreshPort: the page shows the basket again (when it has been made).
    void refreshBasket() override;

    // Runs the modal dialog; exec() unless a test drives the dialog itself.
    std::function<int(TfrmSiparisEkle&)> runDialog;
    // Runs the order information dialog TfrmSiparisBilgi; exec() unless a test drives it.
    std::function<int(QDialog&)> runOrderInfoDialog;

    // "Sipariş Gönder": the send of the basket's selected lines.
    OrderSender& orderSender() const;
    // VadeKontrol of the aging work, the warning the send shows before its lock checks. It only
    // informs: the send goes on after it, and without one.
    void setOverdueCheck(OverdueCheckPort* check);

    // Runs the basket's other modal windows (part lists, the product's baskets); exec() unless
    // a test drives them.
    std::function<int(QDialog&)> runModal;
    // The file of "Dosyadan Aktar"; a file dialog unless a test names one. Empty: none chosen.
    std::function<QString()> chooseFile;

    // "Listeden Ekle" / "Dosyadan Aktar" of the basket page: the part-list windows; the basket
    // is refreshed when they wrote lines.
    void listeYapistir();
    void dosyadanAktar();
    // Ctrl+B, Ctrl+M, Ctrl+N: the open-basket searches; the customer picked becomes current.
    void openBasketSearch(OpenBasketSearch search);
    // "Ürün Sepet Müşteri Listesi" of the search grid.
    void urunSepetListesi(const QString& stokKodu) override;

private:
    TSepetSayfasi* makePage(QWidget* parent);
    OrderSendContext orderSendContext();
    void runPartList(PartListSource source);

    FeatureHost& host_;
    TDataListeModul& data_;
    ProgramObjects& objects_;
    SearchPort& search_;
    SessionPort* session_ = nullptr;
    QPointer<TSepetSayfasi> page_;
    std::unique_ptr<OrderSender> sender_;
};
