#include "orders/order_send.h"

#include "common/bit_value.h"
#include "database/connection.h"
#include "database/error_kinds.h"
#include "database/required_connection.h"
#include "database/statement_contract.h"
#include "session/program_user.h"
#include "settings/properties.h"
#include "util/messages.h"

#include <QDesktopServices>
#include <QUrlQuery>

namespace {

// The addition that ties an order line to the basket line it was made from.
constexpr const char* kSentLineAddition = "tb_siparisdetay.sepet_inckeyno";

Param text(const char* name, const QString& value) {
    return Param(QString::fromLatin1(name), value.isNull() ? QStringLiteral("") : value);
}

// The parameters the payment request and the order share, in the order both take them.
Params scopeParams(const TProgramUser& u, const BasketSendState& b) {
    return {text("CARIKOD", u.CariKodu),
            text("PLASIYERMI", u.Plasiyermi),
            text("PLASIYERKODU", u.PlasiyerKodu),
            Param(QStringLiteral("TERMINALNO"), u.TerninalNo),
            Param(QStringLiteral("TUMU"), b.scope == BasketScope::TumSepet),
            text("SIPARISNOT", b.note)};
}

QString gonderenId(const TProgramUser& u) {
    return u.isRepresentative() ? u.PlasiyerKodu : u.CariKodu;
}

// The order's branch is the first character of the place's value, its warehouse the tag.
QString branchOf(const BasketSendState& b) {
    return b.placeValue.left(1);
}

QString warehouseOf(const BasketSendState& b) {
    return b.placeValue.isEmpty() ? QString() : QString::number(b.placeTag);
}

const QString kBasketChangedMessage =
    QStringLiteral("Sepetiniz siz sipariş gönderirken değişti; sepet yenilendi. Lütfen tutarları kontrol "
                   "edip siparişi yeniden gönderiniz.");

bool isLostLink(const DbError& e) {
    return isConnectionLoss(e);
}

} // namespace

void reloadCustomerState(Connection& db, TProgramUser& user) {
    ResultSet row = db.query(contractText(QStringLiteral("customer state for sending"), db.dialect()),
                             {text("cari_kod", user.CariKodu)});
    if (row.next()) {
        user.Durumu = row.text(QStringLiteral("cari_durumu"));
        user.KargoLimitAktif = bitOn(row.value(QStringLiteral("IS_KARGOLIMIT")));
    }
    if (user.isRepresentative())
        return;
    ResultSet rights =
        db.call(QStringLiteral("ap_CariYetkiGetir"),
                {text("CARIKOD", user.CariKodu), Param(QStringLiteral("TERMINALNO"), user.TerninalNo)});
    if (rights.next())
        user.SiparisGecebilme = bitOn(rights.value(QStringLiteral("SIPARIS_GECME")));
}

OrderSender::OrderSender(OrderSendContext context) : c_(std::move(context)) {}

void OrderSender::setOverdueWarning(std::function<void()> warning) {
    overdueWarning_ = std::move(warning);
}

Connection& OrderSender::db() const {
    return requireConnection(c_.connection);
}

QString OrderSender::failureMessage(const QString& reason) {
    return QStringLiteral("Sipariş Kaydedilemedi ") + reason;
}

QUrl OrderSender::paymentAddress(const QString& sanalPosUrl, qint64 odemeNo) {
    QString base = sanalPosUrl.trimmed();
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    QUrl url(base + QStringLiteral("Home/IndexNewLite"), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("SiparisOnNo"), QString::number(odemeNo));
    url.setQuery(query);
    return url;
}

PaymentRedirect OrderSender::OdemeYonlendirmeKontrol(const QString& cariKod, bool nakliye,
                                                     double genelToplam) {
    const TProgramUser* u = c_.user ? c_.user() : nullptr;
    ResultSet rs = db().call(QStringLiteral("ap_OdemeyeYonlendir"),
                             {text("CARIKOD", cariKod), Param(QStringLiteral("TUTAR"), genelToplam),
                              Param(QStringLiteral("NAKLIYE"), nakliye),
                              Param(QStringLiteral("PLASIYERMI"), u && u->isRepresentative())});
    PaymentRedirect r;
    if (!rs.next() || rs.columnCount() < 1)
        return r;
    r.redirect = rs.rows().at(0).value(0).toInt() != 0 || rs.rows().at(0).value(0).toBool();
    r.amount = r.redirect && rs.columnCount() > 1 ? rs.rows().at(0).value(1).toDouble() : 0.0;
    return r;
}

SendOutcome OrderSender::actHemenSiparis() {
    // A click in a basket line's "Onay" is written at once, so no selection edit is pending here.
    if (c_.reloadCustomer)
        c_.reloadCustomer();
    TProgramUser* u = c_.user ? c_.user() : nullptr;
    const TProperties* p = c_.properties ? c_.properties() : nullptr;
    if (!u || !p || !c_.basket)
        return SendOutcome::Refused;
    BasketSendState basket = c_.basket();
    // The limit, freight, empty-selection and payment checks go by the server's total of the
    // lines the order takes (the selected lines of the scope), read now: the page shows its
    // last refresh, and other users of the customer may have changed the basket since. When
    // the two differ the page is refreshed, so the user sees what is sent.
    const double total = serverTotal(basket.scope);
    if (total != basket.genelToplam && c_.refreshBasket) {
        c_.refreshBasket();
        basket = c_.basket();
    }

    if (!u->SiparisGecebilme) {
        MesajGoster(
            QStringLiteral("Terminal Yetkileri Kısıtlanmış Sipariş Gönderme Hakkınız bulunmamaktadır.."),
            ikonDikkat);
        return SendOutcome::Refused;
    }
    if (!u->isRepresentative() && p->SiparisLimitAktif && total < p->SiparisLimitTutar) {
        MesajGoster(p->SiparisLimitMesaj, ikonDikkat);
        return SendOutcome::Refused;
    }
    bool nakliye = false;
    if (u->KargoLimitAktif && total < p->KargoLimitTutar) {
        nakliye = true;
        if (!SorguOnay(p->KargoLimitMesaj))
            return SendOutcome::Refused;
    }
    if (p->IsCokluSube && !SorguOnay(QStringLiteral("Sipariş ") + basket.placeCaption +
                                     QStringLiteral(" geçilecek eminmisiniz?")))
        return SendOutcome::Refused;
    if (overdueWarning_)
        overdueWarning_();
    if (p->FaturaKilit && u->Durumu == QLatin1String("B")) {
        MesajGoster(p->FaturaMesaj, ikonDikkat);
        return SendOutcome::Refused;
    }
    if (p->TumKilit && u->Durumu == QLatin1String("C")) {
        MesajGoster(p->TumMesaj, ikonDikkat);
        return SendOutcome::Refused;
    }
    if (total == 0) {
        MesajGoster(QStringLiteral("Sipariş geçmek için en az bir tane stok işaretlemelisiniz..."),
                    ikonDikkat);
        return SendOutcome::Refused;
    }
    const PaymentRedirect pay = OdemeYonlendirmeKontrol(u->CariKodu, nakliye, total);
    if (pay.redirect)
        return requestPayment(basket, nakliye, pay.amount);
    if (!basket.open || basket.lineCount == 0)
        return SendOutcome::Refused;
    return sendOrder(basket, nakliye, total);
}

double OrderSender::serverTotal(BasketScope scope) {
    return openBasket(db(), BasketWriter::of(*c_.user()), scope).totals.GenelToplam;
}

SendOutcome OrderSender::requestPayment(const BasketSendState& basket, bool nakliye, double amount) {
    const TProgramUser& u = *c_.user();
    if (c_.showPosPage)
        c_.showPosPage();
    Params p = scopeParams(u, basket);
    p.add(text("SEVKTIPI", QString()))
        .add(text("SEVKFIRMA", QString()))
        .add(text("GONDERENID", gonderenId(u)))
        .add(Param(QStringLiteral("NAKLIYE"), nakliye ? 1.0 : 0.0))
        .add(text("SUBEKODU", branchOf(basket)))
        .add(text("DEPOKODU", warehouseOf(basket)))
        .add(Param(QStringLiteral("TUTAR"), amount))
        .add(Param::outInt(QStringLiteral("ODEMENO")));
    // Not caught here: a failed payment request goes to the general error handling.
    const ResultSet rs = db().call(QStringLiteral("ap_OdemeIstekKaydet"), p);
    const qint64 odemeNo = rs.outputs().value(QStringLiteral("ODEMENO")).toLongLong();
    if (odemeNo <= 0)
        throw DbError(QStringLiteral("Ödeme isteği kaydedildi ancak ödeme numarası dönmedi."));
    MesajGoster(QStringLiteral("Ödeme için Sanal pos'a yönlendiriliyorsunuz."), ikonOlumlu);
    const TProperties& props = *c_.properties();
    const QUrl address = paymentAddress(props.SanalPosUrl, odemeNo);
    if (!address.isValid()) {
        MesajGoster(QStringLiteral("Sanal pos adresi tanımlı değil ya da geçersiz; ödeme sayfası açılamadı."),
                    ikonDikkat);
        return SendOutcome::PaymentRequested;
    }
    // The program has no embedded payment page: the address opens in the system's browser
    // whether or not PosExternal asks for it.
    const bool opened = c_.openBrowser ? c_.openBrowser(address) : QDesktopServices::openUrl(address);
    if (!opened)
        MesajGoster(QStringLiteral("Ödeme sayfası açılamadı: ") + address.toString(), ikonDikkat);
    return SendOutcome::PaymentRequested;
}

SendOutcome OrderSender::sendOrder(const BasketSendState& basket, bool nakliye, double checkedTotal) {
    if (!c_.siparisBilgiSor)
        return SendOutcome::Cancelled;
    const std::optional<ShippingInfo> info = c_.siparisBilgiSor();
    if (!info)
        return SendOutcome::Cancelled;
    // The dialog may have stood open a while: the checks above hold only for the lines they
    // were made on. (A selection emptied meanwhile is left to the server, which refuses it in
    // its own words.)
    const double now = serverTotal(basket.scope);
    if (now != checkedTotal && now != 0) {
        MesajGoster(kBasketChangedMessage, ikonDikkat);
        if (c_.refreshBasket)
            c_.refreshBasket();
        return SendOutcome::Refused;
    }
    const TProgramUser& u = *c_.user();
    Params p = scopeParams(u, basket);
    p.add(text("SEVKTIPI", info->bakiyeTakibi))
        .add(text("SEVKFIRMA", info->sevkFirma))
        .add(Param(QStringLiteral("NAKLIYE"), nakliye))
        .add(text("SUBEKODU", branchOf(basket)))
        .add(text("DEPOKODU", warehouseOf(basket)))
        .add(Param::outText(QStringLiteral("MESAJ"), 100))
        .add(text("GONDERENID", gonderenId(u)));
    QString messageText;
    try {
        const ResultSet rs = db().call(QStringLiteral("ap_SiparisKaydetDepo"), p);
        messageText = rs.outputs().value(QStringLiteral("MESAJ")).toString();
    } catch (const DbError& e) {
        if (isLostLink(e))
            return afterLostLink(basket, e.message());
        // Past the wait for another sender the basket is as it was: one plain sentence.
        MesajGoster(
            failureMessage(e.kind() == DbError::Kind::Timeout
                               ? QStringLiteral("Veritabanı başka bir kullanıcının işlemini bitirmedi; "
                                                "sepetiniz değişmedi. Lütfen biraz sonra yeniden deneyiniz.")
                               : e.message()),
            ikonDikkat);
        return SendOutcome::Failed;
    }
    MesajGoster(QStringLiteral("Sipariş Başarıyla Kaydedildi .") + messageText, ikonOlumlu);
    if (c_.clearNote)
        c_.clearNote();
    if (c_.refreshBasket)
        c_.refreshBasket();
    return SendOutcome::Sent;
}

SendOutcome OrderSender::afterLostLink(const BasketSendState& sent, const QString& reason) {
    // Whether the server wrote the order before the link broke is not known here. The
    // procedure takes its lines out of the basket in the order's own transaction, so lines
    // that are gone and an order line made from them mean the order is there; lines that are
    // still in the basket mean it is not, and sending again cannot double it.
    try {
        db().reopen();
        if (c_.refreshBasket)
            c_.refreshBasket();
        const BasketSendState now = c_.basket ? c_.basket() : BasketSendState{};
        bool linesGone = !sent.selectedKeys.isEmpty();
        for (int key : sent.selectedKeys)
            if (now.selectedKeys.contains(key)) {
                linesGone = false;
                break;
            }
        if (linesGone && !db().declares(QString::fromLatin1(kSentLineAddition))) {
            // A server without the order line's basket key: the lines left the basket with the
            // order's transaction, but which order they made cannot be read back.
            MesajGoster(QStringLiteral("Bağlantı koptu; gönderilen satırlar sepetten çıkmış, siparişiniz "
                                       "kaydedilmiş olmalı. Sipariş sayfasından kontrol ediniz."),
                        ikonOlumlu);
            if (c_.clearNote)
                c_.clearNote();
            return SendOutcome::SentBeforeLinkLost;
        }
        if (linesGone) {
            ResultSet rs =
                db().query(contractText(QStringLiteral("order of a sent basket line"), db().dialect()),
                           {Param(QStringLiteral("inckeyno"), sent.selectedKeys.first())});
            if (rs.next()) {
                MesajGoster(QStringLiteral("Siparişiniz kaydedildi (Sipariş No : %1).")
                                .arg(rs.value(QStringLiteral("siparis_no")).toLongLong()),
                            ikonOlumlu);
                if (c_.clearNote)
                    c_.clearNote();
                return SendOutcome::SentBeforeLinkLost;
            }
        }
    } catch (const DbError& again) {
        MesajGoster(failureMessage(again.message()), ikonDikkat);
        return SendOutcome::Failed;
    }
    MesajGoster(failureMessage(reason), ikonDikkat);
    return SendOutcome::Failed;
}
