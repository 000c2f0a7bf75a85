#pragma once
// The basket in the main window's life: the basket page tabSepet with its quick customer panel,
// the order-line entry SiparisEkle that every product grid reaches through OrderLinePort, the
// basket shortcut, the refresh when the page shows or the customer changes, and SepetDoluMu for
// the close.
//
//   BasketFeature basket(frmListeMain, dataListeModul, programObjects, catalogue, &sessionFeature);
//   catalogue.setOrderLinePort(&basket);

#include "catalogue/order_line_port.h"
#include "orders/order_send.h"
#include "shell/feature.h"

#include <QPointer>
#include <functional>
#include <memory>

class CatalogueFeature;
class QDialog;
enum class OpenBasketSearch;
enum class PartListSource;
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
    // Runs the order information dialog TfrmSiparisBilgi; exec() unless a test drives it.
    std::function<int(QDialog&)> runOrderInfoDialog;

    // "Sipariş Gönder": the send of the basket's selected lines.
    OrderSender& orderSender() const;
    // VadeKontrol of the aging work, run by the send before its lock checks; false stops the
    // send. Without one the send goes on.
    void setOverdueCheck(std::function<bool()> check);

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
    void urunSepetListesi(const QString& stokKodu);

private:
    OrderSendContext orderSendContext();
    void runPartList(PartListSource source);

    TfrmListeMain& main_;
    TDataListeModul& data_;
    ProgramObjects& objects_;
    CatalogueFeature& catalogue_;
    SessionFeature* session_ = nullptr;
    QPointer<TSepetSayfasi> page_;
    std::unique_ptr<OrderSender> sender_;
};
