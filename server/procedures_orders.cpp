// Sending an order: the order written from the basket, the payment-first check and request,
// and the shipping types a customer chooses from.
//
// ---------------------------------------------------------------------------------------------
// Procedures (parameters by name)
//
// ap_SiparisKaydetDepo :CARIKOD,:PLASIYERMI,:PLASIYERKODU,:TERMINALNO,:TUMU (the basket scope,
//     as ap_Sepet's), :SIPARISNOT, :SEVKTIPI ('', 'BVAR' or 'BYOK'), :SEVKFIRMA (a shipping
//     type of the list), :NAKLIYE (non-zero: freight is charged), :SUBEKODU, :DEPOKODU (the
//     delivery place: a branch and warehouse of TB_SUBELER or the settings row's one place),
//     :GONDERENID, :MESAJ (text output)
//   Writes one order of the selected lines (sp_onay = 1) of the scope, priced as the basket
//   shows them (basket_lines.h: the search's prices for the customer, the line's pocket
//   discount or special price), with the basket's totals, and takes those lines out of the
//   basket, in one transaction. Refused, with nothing written, when the customer is unknown or
//   locked by the settings' FATURA_KILIT / TUM_KILIT, the note is over 280 characters, the
//   balance follow-up or the shipping type is not one of the list, the delivery place names no
//   warehouse, no line is selected, or a selected line's product is gone.
//   Outputs: MESAJ = " Sipariş No : <n> (<k> kalem)", SIPARISNO.
//   Line rates: isk1..isk4 the brand discounts, isk5 the percentage campaign, isk6 the
//   condition discount with the pocket discount; a special price or a net-price campaign
//   leaves one rate in isk5, to two decimals, that reads the line's net price. The line's net
//   price (netfiyat) is the price; its amounts (tutar, iskonto_yapilmis_tutar, kdv_tutar) are
//   stored as the basket showed them and the header's totals are their sums. General
//   discounts are 0 on an order from the basket: its total is the basket's "Genel Toplam".
//
// ap_OdemeyeYonlendir :CARIKOD,:TUTAR,:NAKLIYE,:PLASIYERMI
//   -> YONLENDIR (1 = the customer pays by card before the order is written), TUTAR (the
//      amount to pay). Redirected: customers with ONODEME, when the settings row has the
//      virtual POS on, for a customer's own order (never a representative's) above 0.
//
// ap_OdemeIstekKaydet :CARIKOD,:PLASIYERMI,:PLASIYERKODU,:TERMINALNO,:TUMU,:SIPARISNOT,
//     :SEVKTIPI,:SEVKFIRMA,:GONDERENID,:NAKLIYE,:SUBEKODU,:DEPOKODU,:TUTAR, :ODEMENO (output)
//   Records the payment request (tb_odemeistek, waiting 'B') and returns its number in
//   ODEMENO. Refused for an unknown customer, a note over 280 characters or an amount of 0.
//
// ap_CariSepetSevkTipiGetir :CARIKOD,:TIP
//   -> SEVK_TIPI, SEVK_ACIKLAMA, SEVK_DETAY: the active shipping types in list order (the
//      first row, SIRA 0, stands for no choice); TIP = 1 (a representative) adds the types
//      kept for representatives. SEVK_DETAY: the customer's last order sent with that type
//      ("Son sipariş: dd.mm.yyyy - No n"), '' when none.
// ---------------------------------------------------------------------------------------------

#include "common/bit_value.h"
#include "server/basket_lines.h"
#include "server/schema_orders.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"

#include <sqlite3.h>

namespace kvserver {

namespace {

constexpr int kNoteLimit = 280;
constexpr int kFreeShippingTextLimit = 50;

QString trimmedText(const ProcArgs& args, const char* name) {
    const QVariant v = args.value(QLatin1String(name));
    return v.isNull() ? QString() : v.toString().trimmed();
}

[[noreturn]] void refuse(const QString& message) {
    throw ServerError(message.toStdString());
}

void checkNote(const QString& note) {
    if (note.size() > kNoteLimit)
        refuse(QStringLiteral("Sipariş notu en fazla %1 karakter olabilir (%2 karakter yazıldı).")
                   .arg(kNoteLimit)
                   .arg(note.size()));
}

struct Customer {
    QString kosulKodu;
};

// The customer, refused when unknown or locked by the settings row's lock switches.
Customer orderingCustomer(sqlite3* db, const QString& code) {
    Stmt st(db,
            "SELECT c.CARI_DURUMU, c.KOSUL_KODU, COALESCE(a.FATURA_KILIT, 0), COALESCE(a.FATURA_MESAJ, ''), "
            "COALESCE(a.TUM_KILIT, 0), COALESCE(a.TUM_MESAJ, '') FROM tb_carisabit c "
            "LEFT JOIN (SELECT * FROM tb_ayarlar ORDER BY ID LIMIT 1) a ON 1 = 1 WHERE c.CARI_KOD = :K",
            Stmt::Cached);
    st.bind(":K", code);
    if (!st.step())
        refuse(QStringLiteral("%1 kodlu cari bulunamadı.").arg(code));
    const QString durum = st.text(0).trimmed();
    if (durum == QLatin1String("C") && st.integer(4) != 0)
        refuse(st.text(5).isEmpty() ? QStringLiteral("Müşteri Tüm işlemlere Kilitli") : st.text(5));
    if (durum == QLatin1String("B") && st.integer(2) != 0)
        refuse(st.text(3).isEmpty() ? QStringLiteral("Müşteri Fatura işlemlerine kilitli") : st.text(3));
    return Customer{st.text(1)};
}

struct Place {
    qint64 sube = 0, depo = 0;
};

// The delivery place: a branch and one of its warehouses, as the basket page offers them.
Place deliveryPlace(sqlite3* db, const QString& subeText, const QString& depoText) {
    bool subeOk = false, depoOk = false;
    Place p;
    p.sube = subeText.toLongLong(&subeOk);
    p.depo = depoText.toLongLong(&depoOk);
    if (!depoOk || p.depo <= 0)
        refuse(
            QStringLiteral("Sevkiyat yerinin deposu belli değil; sevkiyat yerini seçip yeniden deneyiniz."));
    if (!subeOk)
        refuse(
            QStringLiteral("Sevkiyat yerinin şubesi belli değil; sevkiyat yerini seçip yeniden deneyiniz."));
    Stmt st(db,
            "SELECT 1 FROM TB_DEPO d WHERE d.DEPO_KODU = :D AND (EXISTS (SELECT 1 FROM TB_SUBELER s "
            "WHERE s.SUBE_KODU = :S AND s.DEPO_KODU = :D) OR EXISTS (SELECT 1 FROM tb_ayarlar a "
            "WHERE a.SUBE_KODU = :S AND a.DEPO_KODU = :D))",
            Stmt::Cached);
    st.bind(":S", p.sube).bind(":D", p.depo);
    if (!st.step())
        refuse(QStringLiteral("Şube %1, depo %2 tanımlı bir sevkiyat yeri değil.").arg(p.sube).arg(p.depo));
    return p;
}

// The shipping type must be one of the list the dialog offered (not its "no choice" row);
// with no list at all it is free text.
void checkShippingType(sqlite3* db, const QString& type, bool representative) {
    Stmt list(db,
              "SELECT COUNT(*), SUM(CASE WHEN SEVK_TIPI = :T AND SIRA > 0 THEN 1 ELSE 0 END), "
              "SUM(CASE WHEN SEVK_TIPI = :T AND SIRA = 0 THEN 1 ELSE 0 END) FROM TB_SEVKTIPI WHERE AKTIF = 1 "
              "AND (PLASIYER_OZEL = 0 OR :TIP = 1)",
              Stmt::Cached);
    list.bind(":T", type).bind(":TIP", representative ? 1 : 0);
    list.step();
    if (list.integer(0) == 0) {
        if (type.size() > kFreeShippingTextLimit)
            refuse(QStringLiteral("Sevk şekli en fazla %1 karakter olabilir.").arg(kFreeShippingTextLimit));
        return;
    }
    if (list.integer(1) == 0)
        refuse(type.isEmpty() || list.integer(2) != 0
                   ? QStringLiteral("Lüften Sevk Şeklini seçiniz...")
                   : QStringLiteral("\"%1\" sevk şekilleri arasında yok; sevk şeklini listeden seçiniz.")
                         .arg(type));
}

ProcResult apSiparisKaydetDepo(sqlite3* db, const ProcArgs& args) {
    OrderRequest r;
    r.cariKod = trimmedText(args, "CARIKOD");
    r.plasiyermi = trimmedText(args, "PLASIYERMI");
    r.plasiyerKodu = trimmedText(args, "PLASIYERKODU");
    r.terminalNo = args.integer(QStringLiteral("TERMINALNO"));
    r.tumu = bitOn(args.value(QStringLiteral("TUMU")));
    r.siparisNot = args.text(QStringLiteral("SIPARISNOT"));
    r.sevkTipi = trimmedText(args, "SEVKTIPI");
    r.sevkFirma = trimmedText(args, "SEVKFIRMA");
    r.nakliye = args.number(QStringLiteral("NAKLIYE")) != 0 || bitOn(args.value(QStringLiteral("NAKLIYE")));
    r.subeKodu = trimmedText(args, "SUBEKODU");
    r.depoKodu = trimmedText(args, "DEPOKODU");
    r.gonderenId = trimmedText(args, "GONDERENID");
    const WrittenOrder w = writeOrderFromBasket(db, r);
    ProcResult result;
    result.outputs.insert(QStringLiteral("MESAJ"),
                          QStringLiteral(" Sipariş No : %1 (%2 kalem)").arg(w.siparisNo).arg(w.lines));
    result.outputs.insert(QStringLiteral("SIPARISNO"), w.siparisNo);
    return result;
}

ProcResult apOdemeyeYonlendir(sqlite3* db, const ProcArgs& args) {
    const double tutar = args.number(QStringLiteral("TUTAR"));
    const bool representative = bitOn(args.value(QStringLiteral("PLASIYERMI")));
    Stmt st(db, "SELECT c.ONODEME, COALESCE((SELECT a.SANALPOS_ISACTIVE FROM tb_ayarlar a ORDER BY a.ID "
                "LIMIT 1), 0) FROM tb_carisabit c WHERE c.CARI_KOD = :K");
    st.bind(":K", trimmedText(args, "CARIKOD"));
    const bool redirect =
        st.step() && st.integer(0) != 0 && st.integer(1) != 0 && !representative && tutar > 0;
    ProcResult result;
    result.columns = QStringList{QStringLiteral("YONLENDIR"), QStringLiteral("TUTAR")};
    result.rows << QVariantList{redirect ? 1 : 0, redirect ? roundKurus(tutar) : 0.0};
    return result;
}

ProcResult apOdemeIstekKaydet(sqlite3* db, const ProcArgs& args) {
    const QString customer = trimmedText(args, "CARIKOD");
    const QString note = args.text(QStringLiteral("SIPARISNOT"));
    checkNote(note);
    const double tutar = args.number(QStringLiteral("TUTAR"));
    if (!(tutar > 0))
        refuse(QStringLiteral("Ödenecek tutar sıfır; ödeme isteği kaydedilmedi."));
    {
        Stmt known(db, "SELECT 1 FROM tb_carisabit WHERE CARI_KOD = :K");
        known.bind(":K", customer);
        if (!known.step())
            refuse(QStringLiteral("%1 kodlu cari bulunamadı.").arg(customer));
    }
    Stmt ins(db,
             "INSERT INTO tb_odemeistek (CARI_KOD, PLASIYERMI, PLASIYER_KODU, TERMINAL_NO, TUMU, "
             "SIPARIS_NOT, SEVKTIPI, SEVKFIRMA, GONDEREN_ID, NAKLIYE, SUBE_KODU, DEPO_KODU, TUTAR) VALUES "
             "(:K, :PM, :PK, :T, :TUMU, :NOT, :ST, :SF, :G, :N, :S, :D, :TUTAR)");
    ins.bind(":K", customer)
        .bind(":PM", trimmedText(args, "PLASIYERMI"))
        .bind(":PK", trimmedText(args, "PLASIYERKODU"))
        .bind(":T", args.integer(QStringLiteral("TERMINALNO")))
        .bind(":TUMU", bitOn(args.value(QStringLiteral("TUMU"))) ? 1 : 0)
        .bind(":NOT", note)
        .bind(":ST", trimmedText(args, "SEVKTIPI"))
        .bind(":SF", trimmedText(args, "SEVKFIRMA"))
        .bind(":G", trimmedText(args, "GONDERENID"))
        .bind(":N", args.number(QStringLiteral("NAKLIYE")) != 0 ? 1 : 0)
        .bind(":S", trimmedText(args, "SUBEKODU").toLongLong())
        .bind(":D", trimmedText(args, "DEPOKODU").toLongLong())
        .bind(":TUTAR", roundKurus(tutar));
    ins.run();
    ProcResult result;
    result.outputs.insert(QStringLiteral("ODEMENO"), qint64(sqlite3_last_insert_rowid(db)));
    return result;
}

ProcResult apCariSepetSevkTipiGetir(sqlite3* db, const ProcArgs& args) {
    Stmt st(db,
            "SELECT t.SEVK_TIPI AS SEVK_TIPI, t.SEVK_ACIKLAMA AS SEVK_ACIKLAMA, "
            "COALESCE((SELECT 'Son sipariş: ' || strftime('%d.%m.%Y', s.tarih) || ' - No ' || s.siparis_no "
            "FROM tb_siparis s WHERE s.cari_kodu = :K AND s.SEVKFIRMA = t.SEVK_TIPI AND s.onaylanmis <> 'S' "
            "ORDER BY s.tarih DESC, s.siparis_no DESC LIMIT 1), '') AS SEVK_DETAY "
            "FROM TB_SEVKTIPI t WHERE t.AKTIF = 1 AND (t.PLASIYER_OZEL = 0 OR :TIP = 1) ORDER BY t.SIRA");
    st.bind(":K", trimmedText(args, "CARIKOD"))
        .bind(":TIP", bitOn(args.value(QStringLiteral("TIP"))) ? 1 : 0);
    return st.fetchAll();
}

} // namespace

WrittenOrder writeOrderFromBasket(sqlite3* db, const OrderRequest& r) {
    checkNote(r.siparisNot);
    if (!r.sevkTipi.isEmpty() && r.sevkTipi != QLatin1String("BVAR") && r.sevkTipi != QLatin1String("BYOK"))
        refuse(QStringLiteral("Bakiye takibi \"%1\" olamaz; BVAR ya da BYOK olmalı.").arg(r.sevkTipi));
    const Customer customer = orderingCustomer(db, r.cariKod);
    const bool representative = r.plasiyermi == QLatin1String("E");
    checkShippingType(db, r.sevkFirma, representative);
    const Place place = deliveryPlace(db, r.subeKodu, r.depoKodu);

    BasketLineScope scope;
    scope.customer = r.cariKod;
    scope.plasiyermi = r.plasiyermi;
    scope.plasiyerKodu = r.plasiyerKodu;
    scope.terminal = r.terminalNo;
    scope.all = r.tumu;
    std::vector<PricedBasketLine> lines = pricedBasketLines(db, scope, QString(), nullptr);
    std::erase_if(lines, [](const PricedBasketLine& l) { return l.spOnay != 1; });
    if (lines.empty())
        refuse(QStringLiteral("Sepette siparişe gönderilecek seçili ürün yok; sepet başka bir kullanıcı "
                              "tarafından gönderilmiş ya da boşaltılmış olabilir."));
    // The order's totals are the sums of its lines' amounts, as the basket showed them.
    OrderTotals totals;
    for (const PricedBasketLine& l : lines) {
        if (l.product.isEmpty())
            refuse(QStringLiteral("%1 kodlu ürün artık satışta değil; sepetten çıkarıp yeniden deneyiniz.")
                       .arg(l.stokKodu));
        if (!(l.miktar > 0))
            refuse(QStringLiteral("%1 kodlu ürünün miktarı sıfır; miktarı düzeltip yeniden deneyiniz.")
                       .arg(l.stokKodu));
        totals.add(l.amounts);
    }

    Stmt header(
        db,
        "INSERT INTO tb_siparis (cari_kodu, kayit_carikodu, tarih, plasiyermi, plasiyer_kodu, kosul_kodu, "
        "siparis_not, SEVKTIPI, SEVKFIRMA, ISNAKLIYE, NAKLIYE_TUTAR, SUBE_KODU, DEPO_KODU, brut_toplam, "
        "iskonto, kdv, genel_toplam, gonderen_id, terminal_no) VALUES (:K, :K, COALESCE(:TARIH, "
        "strftime('%Y-%m-%d %H:%M:%f','now','localtime')), :PM, :PK, :KOSUL, :NOT, :ST, :SF, :N, 0, "
        ":S, :D, :BRUT, :ISK, :KDV, :GENEL, :G, :T)",
        Stmt::Cached);
    header.bind(":K", r.cariKod)
        .bind(":TARIH", r.tarih.isEmpty() ? QVariant() : QVariant(r.tarih))
        .bind(":PM", representative ? QStringLiteral("E") : QStringLiteral("H"))
        .bind(":PK", r.plasiyerKodu)
        .bind(":KOSUL", customer.kosulKodu)
        .bind(":NOT", r.siparisNot)
        .bind(":ST", r.sevkTipi)
        .bind(":SF", r.sevkFirma)
        .bind(":N", r.nakliye ? 1 : 0)
        .bind(":S", place.sube)
        .bind(":D", place.depo)
        .bind(":BRUT", totals.gross)
        .bind(":ISK", totals.discount)
        .bind(":KDV", totals.vat)
        .bind(":GENEL", totals.grandTotal())
        .bind(":G", r.gonderenId)
        .bind(":T", r.terminalNo);
    header.run();
    const qint64 siparisNo = sqlite3_last_insert_rowid(db);

    Stmt line(
        db,
        "INSERT INTO tb_siparisdetay (siparis_no, cari_kodu, stok_kodu, miktar, brutfiyat, netfiyat, "
        "liste_fiat, kdv_orani, isk1, isk2, isk3, isk4, isk5, isk6, doviz_tipi, kosul_kodu, kayit_id, "
        "gonderen_id, terminal_no, sp_not, sepet_inckeyno, tutar, iskonto_yapilmis_tutar, kdv_tutar) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?5, ?7, ?8, ?9, ?10, ?11, ?12, ?13, 0, ?14, ?15, ?16, ?17, ?18, "
        "?19, ?20, ?21, ?22)",
        Stmt::Cached);
    Stmt take(db, "DELETE FROM tb_sepet WHERE inckeyno = ?1 AND sp_onay = 1", Stmt::Cached);
    const QByteArray customerUtf8 = r.cariKod.toUtf8(), kosulUtf8 = customer.kosulKodu.toUtf8(),
                     senderUtf8 = r.gonderenId.toUtf8();
    for (const PricedBasketLine& l : lines) {
        line.bindInteger(1, siparisNo)
            .bindText(2, customerUtf8.toStdString())
            .bindText(3, l.stokKodu.toUtf8().toStdString())
            .bindReal(4, l.miktar)
            .bindReal(5, l.liste)
            .bindReal(6, l.net)
            .bindReal(7, l.kdvOrani);
        for (int i = 0; i < 6; ++i)
            line.bindReal(8 + i, l.rates[size_t(i)]);
        line.bindText(14, kosulUtf8.toStdString())
            .bindText(15, l.kayitId.toUtf8().toStdString())
            .bindText(16, senderUtf8.toStdString())
            .bindInteger(17, r.terminalNo)
            .bindText(18, l.spNot.toUtf8().toStdString())
            .bindInteger(19, l.key)
            .bindReal(20, l.amounts.gross)
            .bindReal(21, l.amounts.net)
            .bindReal(22, l.amounts.vat);
        line.run();
        take.bindInteger(1, l.key);
        take.run();
        // Under the write lock nobody else can take the line; a line that is not there to take
        // would be ordered twice, so the whole order goes back.
        if (sqlite3_changes(db) != 1)
            refuse(QStringLiteral("%1 kodlu ürünün sepet satırı gönderim sırasında değişti; sipariş "
                                  "kaydedilmedi, yeniden deneyiniz.")
                       .arg(l.stokKodu));
    }
    return WrittenOrder{siparisNo, int(lines.size())};
}

void registerOrderProcedures() {
    registerProcedure(QStringLiteral("ap_SiparisKaydetDepo"), apSiparisKaydetDepo);
    registerProcedure(QStringLiteral("ap_OdemeIstekKaydet"), apOdemeIstekKaydet);
    registerProcedure(QStringLiteral("ap_OdemeyeYonlendir"), apOdemeyeYonlendir, ProcedureAccess::ReadsOnly);
    registerProcedure(QStringLiteral("ap_CariSepetSevkTipiGetir"), apCariSepetSevkTipiGetir,
                      ProcedureAccess::ReadsOnly);
}

} // namespace kvserver
