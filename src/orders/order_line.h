#pragma once
// The order-line rules: SiparisEkle's checks before its dialog and everything the dialog
// TfrmSiparisEkle decides (what it shows, the linked pocket discount and price, the checks when
// it closes with OK, the carton question and the basket row it writes). No widgets: the dialog
// shows this state and hands its boxes' values back; messages and questions go through the
// message seam.

#include "orders/basket_rows.h"

#include <QString>

class Connection;
class TProgramUser;
class TProperties;
class TStokBilgi;

// The user's rights and the settings an order line reads.
struct OrderLineRights {
    BasketWriter writer;
    bool CepIsk = false;      // the user may give pocket discounts
    bool CepIskKisit = false; // the pocket discount is limited by the product's IskontoKisit
    bool IsOzelFiyat = false; // the user may enter a special price
    bool SiparisUyarisi = false;
    bool MinSiparisGelsin = false;
    bool KalemNot = false;

    static OrderLineRights of(const TProgramUser& user, const TProperties& properties);
};

// The highest quantity a line takes.
inline constexpr double kMaxOrderQuantity = 1000000;
// The longest line note.
inline constexpr int kMaxLineNote = 35;

// SiparisEkle before its dialog: fills the record for the product and the origin ("liste" or
// "sepet"), asks the product's warning and, when SiparisUyarisi is set, about the quantity
// still pending on earlier orders, and refuses an unknown product and a zero list price.
// Answers whether the dialog may open. Raises DbError.
bool siparisEkleOnKontrol(TStokBilgi& bilgi, const OrderLineRights& rights, const QString& sStokkodu,
                          const QString& sGonderimYeri);

// Rounds to 2 decimals, halves to the even neighbour.
double roundHalfEven2(double value);
// Whether closing proposes to fill the last carton: a carton of 2 or more, a quantity that is
// neither the carton nor a multiple of it, at least half a carton, and the filled carton no
// more than kMaxOrderQuantity.
bool cartonProposal(double quantity, int koliAdedi);

class OrderLineEntry {
public:
    // Runs SepetKotrol on the record (which announces an existing line to the product lists).
    // Raises DbError.
    OrderLineEntry(TStokBilgi& bilgi, OrderLineRights rights);

    const TStokBilgi& bilgi() const { return bilgi_; }
    bool isNewLine() const;
    QString caption() const;    // lblSepet
    QString buttonText() const; // btnSepeteEkle
    QString stokKoduLabel() const;
    bool noteVisible() const;
    bool specialPriceVisible() const;
    bool pocketDiscountOffered() const;
    bool cartonVisible() const;
    // The boxes' first values.
    double initialQuantity() const;
    double initialPocketDiscount() const;
    double initialPrice() const;
    QString initialNote() const;
    double initialSpecialPrice() const;

    // The linked boxes: the price after a pocket discount, and the discount a price means.
    double priceForDiscount(double discount) const;
    double discountForPrice(double price) const;

    struct Input {
        double miktar = 0;
        double cepIsk = 0;
        double ozelFiyat = 0;
        QString spNot;
    };
    enum class Result {
        Written,  // the row is written; the dialog closes with OK
        StayOpen, // a check failed; the dialog stays open (focus the quantity when asked)
        Refused,  // the line can no longer be written; the dialog closes without a change
    };
    // Closing with OK. Raises DbError for a failing statement (the basket stays as it was).
    Result accept(Connection& db, const Input& input);
    // After StayOpen: whether the quantity box takes the focus.
    bool focusQuantity() const { return focusQuantity_; }
    // The quantity the last accept wrote.
    double writtenQuantity() const { return written_; }

private:
    Result stay(bool focusQuantity, const QString& message = QString());

    TStokBilgi& bilgi_;
    OrderLineRights rights_;
    bool focusQuantity_ = false;
    double written_ = 0;
};
