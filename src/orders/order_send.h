#pragma once
// The send of the basket's selected lines as one order: "Sipariş Gönder" (actHemenSiparis) with
// its checks in order (right to order, order limit, freight limit, delivery place, overdue
// check, lock states, an empty selection), the payment-first path (ap_OdemeyeYonlendir,
// ap_OdemeIstekKaydet, the payment page in the system's browser) and the order itself
// (SiparisBilgiSor, ap_SiparisKaydetDepo). No widgets: the basket page, the order information
// dialog, the customer reload and the browser come in as functions.
//
// The server builds the order from the selected lines of the scope and takes them out of the
// basket in the same transaction; the client deletes no line itself. The checks that go by the
// grand total read it from the server at the send (not from the page's last refresh), and again
// after the order information dialog: a basket changed meanwhile is refreshed, not sent. A send whose link
// broke before the answer came cannot know whether the order was written: it reconnects, refreshes the basket
// and looks whether its lines went into an order.
//
//   OrderSender send(context);
//   send.setOverdueWarning([&] { vade.VadeKontrol(); });
//   send.actHemenSiparis();

#include "orders/basket_rows.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class Connection;
class TProgramUser;
class TProperties;

// What SiparisBilgiSor hands back: the shipping type (SEVK_TIPI of the chosen row, or the typed
// text when there is no list) and the balance follow-up value ("BVAR", "BYOK" or empty).
struct ShippingInfo {
    QString sevkFirma;
    QString bakiyeTakibi;
};

// The basket page as the send reads it at the moment of sending.
struct BasketSendState {
    bool open = false;      // the basket view was opened (a refresh ran)
    int lineCount = 0;      // rows in the view
    double genelToplam = 0; // numGenelToplam: the selected lines with VAT at the last refresh
    BasketScope scope = BasketScope::TumSepet;
    QString note;         // edtNot
    QString placeCaption; // the chosen "Sevkiyat Yeri": caption, value (branch code followed
    QString placeValue;   // directly by the warehouse code) and tag (the warehouse)
    int placeTag = 0;
    QList<int> selectedKeys; // INCKEYNO of the selected lines
};

struct OrderSendContext {
    std::function<Connection*()> connection;
    std::function<TProgramUser*()> user;
    std::function<const TProperties*()> properties;
    std::function<BasketSendState()> basket;
    std::function<void()> refreshBasket; // actSepetOpen
    std::function<void()> clearNote;     // edtNot emptied after an order
    // Reloads the current customer, so that rights and lock state are fresh (reloadCustomerState);
    // unset: the user record is taken as it is.
    std::function<void()> reloadCustomer;
    // SiparisBilgiSor: the order information dialog; empty unless closed with "Tamam".
    std::function<std::optional<ShippingInfo>()> siparisBilgiSor;
    // The virtual POS page on its payment tab; unset: the program has no such page.
    std::function<void()> showPosPage;
    // Opens an address in the system's browser (QDesktopServices when unset).
    std::function<bool(const QUrl&)> openBrowser;
};

// How a send ended.
enum class SendOutcome {
    Refused,            // a check stopped it (its message was shown, if it has one)
    Cancelled,          // the order information dialog was closed without "Tamam"
    PaymentRequested,   // the payment request was recorded and the payment page opened
    Sent,               // the order was written
    SentBeforeLinkLost, // the link broke, and after reconnecting the order was found written
    Failed,             // "Sipariş Kaydedilemedi " and the reason; the basket stays
};

// The current customer's lock state and freight-limit flag as VW_CARI has them now and, for a
// customer, the right to order of the terminal's permission row (ap_CariYetkiGetir): what the
// send reads of the user record. Quieter than a full customer load, which repeats the log-in
// warnings to every feature. Raises DbError.
void reloadCustomerState(Connection& db, TProgramUser& user);

struct PaymentRedirect {
    bool redirect = false;
    double amount = 0;
};

class OrderSender {
public:
    explicit OrderSender(OrderSendContext context);

    // VadeKontrol of the aging work: the overdue warning, run before the lock checks. It only
    // informs; the send goes on after it whatever it showed.
    void setOverdueWarning(std::function<void()> warning);

    // actHemenSiparis: the whole send. Errors of the payment request propagate (the general
    // error handling shows them); every other failure ends in one message.
    SendOutcome actHemenSiparis();

    // OdemeYonlendirmeKontrol: ap_OdemeyeYonlendir for the customer, the grand total, the
    // freight flag and whether a representative sends. Raises DbError.
    PaymentRedirect OdemeYonlendirmeKontrol(const QString& cariKod, bool nakliye, double genelToplam);

    // The payment page of a payment request: SanalPosUrl + "Home/IndexNewLite?SiparisOnNo=" +
    // the number, the number carried as a query value. Invalid unless an http(s) address.
    static QUrl paymentAddress(const QString& sanalPosUrl, qint64 odemeNo);

    // The one message shown when the order could not be written.
    static QString failureMessage(const QString& reason);

private:
    Connection& db() const;
    // GenelToplam of the selected lines of the scope as the server has them now (ap_Sepet).
    // Raises DbError.
    double serverTotal(BasketScope scope);
    SendOutcome sendOrder(const BasketSendState& basket, bool nakliye, double checkedTotal);
    SendOutcome requestPayment(const BasketSendState& basket, bool nakliye, double amount);
    SendOutcome afterLostLink(const BasketSendState& sent, const QString& reason);

    OrderSendContext c_;
    std::function<void()> overdueWarning_;
};
