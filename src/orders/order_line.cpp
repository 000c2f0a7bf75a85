/*
 * Holds the rules of one basket line, with no widgets. siparisEkleOnKontrol fills a TStokBilgi
 * record and decides whether the entry dialog may open. OrderLineEntry then wraps that same record
 * by reference and answers what the dialog shows and its linked price and discount. Its accept
 * checks the dialog's values, may round up to a full carton, and inserts or updates the basket
 * row. Because the record is shared, accept's switch from insert to update is seen by the caller.
 */
#include "orders/order_line.h"

#include "catalogue/stock_information.h"
#include "database/connection.h"
#include "session/program_user.h"
#include "settings/properties.h"
#include "util/messages.h"

#include <cfenv>
#include <cmath>

namespace {

QString number(double v) {
    return QString::number(v, 'g', 15);
}

} // namespace

OrderLineRights OrderLineRights::of(const TProgramUser& user, const TProperties& properties) {
    OrderLineRights r;
    r.writer = BasketWriter::of(user);
    r.CepIsk = user.CepIsk;
    r.CepIskKisit = user.CepIskKisit;
    r.IsOzelFiyat = user.IsOzelFiyat;
    r.SiparisUyarisi = properties.SiparisUyarisi;
    r.MinSiparisGelsin = properties.MinSiparisGelsin;
    r.KalemNot = properties.KalemNot;
    return r;
}

// The checks run in this order and stop at the first refusal: an empty code (with no message), an
// unknown product, the product's own warning, the pending-quantity question, then a zero list
// price.
bool siparisEkleOnKontrol(TStokBilgi& bilgi, const OrderLineRights& rights, const QString& sStokkodu,
                          const QString& sGonderimYeri) {
    const QString kod = sStokkodu.trimmed();
    if (kod.isEmpty())
        return false;
    bilgi.StokKodu = kod;
    bilgi.GonderimYeri = sGonderimYeri;
    // Without a row the record would still hold the previous product's prices.
    if (!bilgi.BilgiGetir()) {
        MesajGoster(kod + QStringLiteral(" kodlu ürün bulunamadı."), ikonDikkat);
        return false;
    }
    if (!bilgi.Uyari.trimmed().isEmpty() && !SorguOnay(bilgi.Uyari))
        return false;
    if (rights.SiparisUyarisi) {
        const double bekleyen = bilgi.SiparisKontrol(rights.writer.CariKodu);
        if (bekleyen > 0 &&
            !SorguOnay(QStringLiteral("Bu stok daha önce sipariş geçilmiş ve bakiyede ") + number(bekleyen) +
                       QStringLiteral(" adet bulunmakta. Tekrar sipariş geçmek istiyormusunuz...")))
            return false;
    }
    if (bilgi.ListeFiat == 0) {
        MesajGoster(
            QStringLiteral("Fiyatı Sıfır olan ürün sipariş geçilemez. Bilgi almak için Telefonla arayınız."),
            ikonDikkat);
        return false;
    }
    return true;
}

// Switches to round-to-nearest so that nearbyint breaks ties to even, then restores the caller's
// mode: 0.125 becomes 12.5 cents, then 12, so 0.12.
double roundHalfEven2(double value) {
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value * 100.0) / 100.0;
    std::fesetround(mode);
    return r;
}

// With a carton of 12, a quantity of 7 is proposed (7/12 ≥ 0.5, and the filled carton is 12), 5 is
// not (under half), and 24 is not (a multiple).
bool cartonProposal(double quantity, int koliAdedi) {
    if (koliAdedi < 2 || quantity == koliAdedi)
        return false;
    const auto whole = qint64(std::ceil(quantity));
    // A last carton that would pass the highest quantity a line takes is not proposed.
    return whole % koliAdedi != 0 && quantity / koliAdedi >= 0.5 &&
           std::ceil(quantity / koliAdedi) * koliAdedi <= kMaxOrderQuantity;
}

OrderLineEntry::OrderLineEntry(TStokBilgi& bilgi, OrderLineRights rights)
    : bilgi_(bilgi), rights_(std::move(rights)) {
    bilgi_.SepetKotrol();
}

bool OrderLineEntry::isNewLine() const {
    return bilgi_.Yeni;
}

QString OrderLineEntry::caption() const {
    return isNewLine() ? QStringLiteral("Sepete Ürün Ekleme") : QStringLiteral("Siparişi Güncelle");
}

QString OrderLineEntry::buttonText() const {
    return isNewLine() ? QStringLiteral("Sepete Ekle") : QStringLiteral("Sepeti Güncelle");
}

// When a pocket discount may be given, the label carries the product's discount limit, for example
// "Stok Kodu  : (15)".
QString OrderLineEntry::stokKoduLabel() const {
    if (pocketDiscountOffered())
        return QStringLiteral("Stok Kodu  : (") + QString::number(bilgi_.IskontoKisit) + QLatin1Char(')');
    return QStringLiteral("Stok Kodu  :");
}

bool OrderLineEntry::noteVisible() const {
    return rights_.writer.isRepresentative() || rights_.KalemNot;
}

bool OrderLineEntry::specialPriceVisible() const {
    return rights_.IsOzelFiyat;
}

bool OrderLineEntry::pocketDiscountOffered() const {
    return bilgi_.IskontoKisit > 0 && rights_.writer.isRepresentative() && rights_.CepIsk;
}

bool OrderLineEntry::cartonVisible() const {
    return bilgi_.KoliAdedi > 1;
}

// An existing line starts from its basket quantity. A new one starts from the product minimum only
// when MinSiparisGelsin is set, and otherwise from 0.
double OrderLineEntry::initialQuantity() const {
    if (!isNewLine())
        return bilgi_.SiparisMiktar;
    return rights_.MinSiparisGelsin ? bilgi_.MinSiparis : 0;
}

double OrderLineEntry::initialPocketDiscount() const {
    return bilgi_.CepIsk;
}

double OrderLineEntry::initialPrice() const {
    return priceForDiscount(bilgi_.CepIsk);
}

QString OrderLineEntry::initialNote() const {
    return bilgi_.SatirNot;
}

double OrderLineEntry::initialSpecialPrice() const {
    return bilgi_.OzelFiyat;
}

// The two linked boxes invert each other: NetFiat 80 with a discount of 12.5 gives a price of
// 70.00, and a price of 70 gives back 12.5.
double OrderLineEntry::priceForDiscount(double discount) const {
    return roundHalfEven2((100.0 - discount) * bilgi_.NetFiat / 100.0);
}

double OrderLineEntry::discountForPrice(double price) const {
    // A zero net price would divide by zero, so any price then means no discount.
    if (bilgi_.NetFiat == 0)
        return 0;
    return roundHalfEven2(100.0 - price * 100.0 / bilgi_.NetFiat);
}

// Records where the focus goes after a failed check and shows the message if there is one. With an
// empty message, as for quantity 0, the dialog stays open silently.
OrderLineEntry::Result OrderLineEntry::stay(bool focusQuantity, const QString& message) {
    focusQuantity_ = focusQuantity;
    if (!message.isEmpty())
        MesajGoster(message, ikonDikkat);
    return Result::StayOpen;
}

OrderLineEntry::Result OrderLineEntry::accept(Connection& db, const Input& input) {
    focusQuantity_ = false;
    const int koli = bilgi_.KoliAdedi;
    // Decided from the raw quantity before the checks; the question itself is asked only after
    // every check passes.
    const bool proposeCarton = cartonProposal(input.miktar, koli);

    if (!std::isfinite(input.miktar) || input.miktar < 0 || input.miktar > kMaxOrderQuantity)
        return stay(true, QStringLiteral("Miktar 0 ile 1.000.000 arasında olmalıdır."));
    if (input.miktar == 0)
        return stay(true);
    if (input.miktar != std::floor(input.miktar))
        return stay(true, QStringLiteral("Miktar tam sayı olmalıdır."));
    // A product without a minimum is ordered by the piece.
    const auto minimum = std::max<qint64>(1, qint64(std::ceil(double(bilgi_.MinSiparis))));
    // With MinSiparis 6, a quantity of 18 is accepted and 20 is refused; a minimum of 0 becomes 1,
    // so any whole quantity passes.
    if (qint64(std::ceil(input.miktar)) % minimum != 0)
        return stay(true, QStringLiteral("Sipariş miktarı minimum adedin katları olmak zorunda"));
    if (!std::isfinite(input.cepIsk) || input.cepIsk < 0 || input.cepIsk > 100)
        return stay(false, QStringLiteral("Cep iskonto 0 ile 100 arasında olmalıdır."));
    if (rights_.CepIskKisit && input.cepIsk > bilgi_.IskontoKisit)
        return stay(false, QStringLiteral("En Fazla Yapabileceğiniz iskonto ") +
                               QString::number(bilgi_.IskontoKisit) + QStringLiteral(" dır."));
    if (!std::isfinite(input.ozelFiyat) || input.ozelFiyat < 0)
        return stay(false, QStringLiteral("Özel fiyat sıfırdan küçük olamaz."));
    if (input.spNot.size() > kMaxLineNote)
        return stay(false, QStringLiteral("Not en fazla 35 karakter olabilir."));

    BasketLineValues line;
    line.stok_kodu = bilgi_.StokKodu;
    line.miktar = input.miktar;
    line.cep_isk = input.cepIsk;
    line.sp_not = input.spNot;
    line.OZELFIYAT = input.ozelFiyat;
    // Answering yes rounds up to the full carton: 7 with a carton of 12 is written as 12.
    if (proposeCarton &&
        SorguOnay(QStringLiteral("Ürünün Kolisi ") + QString::number(koli) + QLatin1Char(' ') + bilgi_.Birim +
                  QStringLiteral(" Koliye tamamlamak istermisiniz..")))
        line.miktar = std::ceil(input.miktar / koli) * koli;

    if (isNewLine()) {
        try {
            insertBasketLine(db, rights_.writer, line);
        } catch (const DbError&) {
            // Another user of the customer may have put the product in the basket since the
            // dialog opened: the basket keeps one line per product, so that line is shown for
            // updating instead of a second one.
            const std::optional<ExistingBasketLine> other =
                findBasketLine(db, rights_.writer.CariKodu, line.stok_kodu);
            // When no line is found, the insert's error is raised again. When one is found, the
            // record becomes that line, so the next OK updates it.
            if (!other)
                throw;
            bilgi_.Yeni = false;
            bilgi_.KayitNumarasi = other->inckeyno;
            bilgi_.SiparisMiktar = other->miktar;
            return stay(true, basketLineAddedMeanwhileMessage(other->kayit_id, other->miktar));
        }
    } else if (!updateBasketLine(db, rights_.writer, bilgi_.KayitNumarasi, line)) {
        // The update answers false when the row no longer exists, and the dialog then closes with
        // no change.
        MesajGoster(basketLineGoneMessage(), ikonDikkat);
        return Result::Refused;
    }
    // Keeps the quantity actually stored, which differs from the input after a carton fill.
    written_ = line.miktar;
    return Result::Written;
}
