// Order tracking and approval: the customer's own order pages, the sales-support approval list,
// the order detail window's reads and every change staff make to a waiting order.
//
// ---------------------------------------------------------------------------------------------
// Procedures (parameters by name)
//
// ap_Siparis :CARIKOD,:ONAY ('H' waiting, 'E' transferred)
//   -> siparis_no, tarih, genel_toplam, siparis_not, entegre_no, onaylayan, AKTARAN, onay_tarih,
//      siparis_yanit: the customer's orders in that state, newest first.
// ap_SiparisDetay :CARIKOD,:ONAY
//   -> the lines of those orders: siparis_no, stok_kodu, stok_adi, URETICI_KODU, miktar,
//      net_fiat, nettutar, kdvnettutar, KAYIT_ID, GONDEREN_ID.
// ap_SiparisToSepet :SIPNO,:PLASIYERMI,:PLASIYERKODU,:TERMINALNO,:KAYITID
//   Adds the order's lines to its customer's basket (a product already there adds its
//   quantity). A customer (PLASIYERMI 'H') may re-add only his own orders (KAYITID).
//
// Staff procedures: each takes :KULLANICI, the caller's user code, and refuses unless it names
// a privileged representative (tb_plasiyer.KULLANICITIPI 2).
//
// ap_BekleyenSiparis :KILIT,:KULLANICI
//   -> the orders waiting for transfer ('H') or failed in it ('X'), oldest first, in the
//      approval list's column order (KILIT_SEBEP, siparis_no, SUBEADI, tarih, SEVKTIPI,
//      SEVKFIRMA, kilitli, cari_kodu, KOSUL_KODU, KALEMADEDI, PLASIYER_KODU, muhasebe_onay,
//      cari_isim, ILCE, IL, genel_toplam, siparis_not, IS_NOT, ONAYLANMIS, YETKILI) followed by
//      KILIT_ACIKLAMA and HATAACK. KILIT 'H' leaves locked orders out. The lock password never
//      leaves the server: unlocking compares it here.
// ap_SiparisBaslik :SIPARIS_NO,:KULLANICI
//   -> the detail window's header row, with the customer's ERP debit and credit (TBORC,
//      TALACAK, from TBLCAHAR of kayit_carikodu) and the order's net and purchase totals
//      (nettoplam, alistoplam) the margin grade is made of; plus onaylanmis and kilitli.
// ap_SiparisDetayKalem :SIPARIS_NO,:KULLANICI
//   -> the order's lines for the detail window's grid, with each line's stored amounts (tutar,
//      iskonto_yapilmis_tutar = nettoplam, kdv_tutar), whose sums are the header's totals.
// ap_GetPlasiyer -> PLASIYER_KODU, PLASIYER_ACIKLAMA.
//
// Changes. Each checks the order's state and lock in the statement that makes the change, so
// of two staff members acting on one order the second finds it changed and nothing of the
// first is overwritten. A refused change raises the message the user reads.
//
// ap_SiparisKilit :SIPARIS_NO,:KILITLI (the lock state the caller saw),:SIFRE,:ACIKLAMA,
//     :KULLANICI, :SONUC (int output: 0 done, 1 wrong password)
//   KILITLI 'H' locks a free order with the password and reason; 'E' unlocks a locked order
//   when the password matches the one it was locked with (case-sensitive). The password is
//   kept as a salted hash.
// ap_SiparisIslem :SIPARIS_NO,:ISLEM,:KULLANICI
//   ISLEM 'MUHASEBE': accounting approval of a waiting, free, not yet approved order;
//   'SIL': the order is marked deleted ('S', kept with its lines); 'TEKRAR': a failed order
//   ('X') goes back to waiting ('H').
// ap_SiparisSatirSil :SIPARIS_NO,:INCKEYNO,:KULLANICI
// ap_SiparisSatirGuncelle :SIPARIS_NO,:INCKEYNO,:MIKTAR,:ISK1..:ISK6,:BRUTFIYAT (null: the
//     gross price is not changed),:ESKI_MIKTAR,:ESKI_BRUTFIYAT,:ESKI_ISK1..:ESKI_ISK6 (the line
//     as the caller saw it),:KULLANICI
//   Both recompute the order's line amounts and totals in the same transaction. A corrected
//   gross price marks the line with the change code 'TE1', the caller and the time. A new gross
//   price or new rates give the line a new net price (gross price after the rates, to the
//   kuruş); a new quantity alone keeps its net price.
// ---------------------------------------------------------------------------------------------

#include "server/procedures_tracking.h"

#include "common/line_amounts.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"

#include <QCryptographicHash>
#include <sqlite3.h>

namespace kvserver {

namespace {

[[noreturn]] void refuse(const QString& message) {
    throw ServerError(message.toStdString());
}

QString argText(const ProcArgs& args, const char* name) {
    const QVariant v = args.value(QLatin1String(name));
    return v.isNull() ? QString() : v.toString().trimmed();
}

void requireSupport(sqlite3* db, const ProcArgs& args) {
    const QString user = argText(args, "KULLANICI");
    Stmt st(db,
            "SELECT 1 FROM tb_plasiyer WHERE KULLANICITIPI = 2 AND (plasiyer_giris_kodu = :U OR "
            "PLASIYER_KODU = :U)",
            Stmt::Cached);
    st.bind(":U", user);
    if (user.isEmpty() || !st.step())
        refuse(QStringLiteral("Bu işlem yalnızca satış destek kullanıcılarına açıktır."));
}

QString lockHash(qint64 siparisNo, const QString& password) {
    const QByteArray salted = QByteArray::number(siparisNo) + ':' + password.toUtf8();
    return QStringLiteral("sha256:") +
           QString::fromLatin1(QCryptographicHash::hash(salted, QCryptographicHash::Sha256).toHex());
}

struct OrderState {
    bool found = false;
    QString onaylanmis, kilitli, muhasebe;
};

OrderState orderState(sqlite3* db, qint64 no) {
    Stmt st(db, "SELECT onaylanmis, kilitli, muhasebe_onay FROM tb_siparis WHERE siparis_no = :N",
            Stmt::Cached);
    st.bind(":N", no);
    OrderState s;
    if (st.step()) {
        s.found = true;
        s.onaylanmis = st.text(0);
        s.kilitli = st.text(1);
        s.muhasebe = st.text(2);
    }
    return s;
}

// Why a change that found no row to change was refused, from the order as it is now.
[[noreturn]] void refuseChanged(sqlite3* db, qint64 no) {
    const OrderState s = orderState(db, no);
    if (!s.found)
        refuse(QStringLiteral("%1 numaralı sipariş bulunamadı.").arg(no));
    if (s.onaylanmis == QLatin1String("E"))
        refuse(QStringLiteral("%1 numaralı sipariş bu arada Netsis'e aktarılmış; değiştirilemez.").arg(no));
    if (s.onaylanmis == QLatin1String("S"))
        refuse(QStringLiteral("%1 numaralı sipariş bu arada silinmiş; değiştirilemez.").arg(no));
    if (s.kilitli != QLatin1String("H"))
        refuse(QStringLiteral("%1 numaralı sipariş bu arada kilitlenmiş; işlem yapılamaz.").arg(no));
    refuse(QStringLiteral("%1 numaralı sipariş bu arada başka bir kullanıcı tarafından değiştirilmiş; "
                          "siparişi yeniden açınız.")
               .arg(no));
}

// An order staff may change: waiting or failed, and not locked.
const char* const kEditable = "onaylanmis IN ('H', 'X') AND kilitli = 'H'";

// The amounts of every line of an order and the header's totals as their sums, after a line
// was corrected or deleted: each line's gross and net from its quantity and its gross and net
// prices, the general discounts on each line's net, VAT on what is left (common/line_amounts.h).
void recalculateTotals(sqlite3* db, qint64 no) {
    Stmt h(db, "SELECT genel_isk1o, genel_isk2o, genel_isk3o FROM tb_siparis WHERE siparis_no = :N",
           Stmt::Cached);
    h.bind(":N", no);
    if (!h.step())
        return;
    const std::array<double, 3> general = {h.number(0), h.number(1), h.number(2)};
    h.reset();
    Stmt l(db,
           "SELECT inckeyno, miktar, brutfiyat, netfiyat, kdv_orani FROM tb_siparisdetay "
           "WHERE siparis_no = :N",
           Stmt::Cached);
    l.bind(":N", no);
    Stmt store(db,
               "UPDATE tb_siparisdetay SET tutar = :T, iskonto_yapilmis_tutar = :NET, kdv_tutar = :KDV "
               "WHERE inckeyno = :K",
               Stmt::Cached);
    OrderTotals totals;
    while (l.step()) {
        const LineAmounts a = lineAmounts(l.number(1), l.number(2), l.number(3), l.number(4), general);
        totals.add(a);
        store.bind(":T", a.gross).bind(":NET", a.net).bind(":KDV", a.vat).bind(":K", l.integer(0));
        store.run();
    }
    Stmt u(db,
           "UPDATE tb_siparis SET brut_toplam = :B, kdv = :KDV, genel_toplam = :G, iskonto = :I, "
           "genel_isk1t = :T1, genel_isk2t = :T2, genel_isk3t = :T3 WHERE siparis_no = :N",
           Stmt::Cached);
    u.bind(":B", totals.gross)
        .bind(":KDV", totals.vat)
        .bind(":G", totals.grandTotal())
        .bind(":I", totals.discount)
        .bind(":T1", totals.generalDiscount[0])
        .bind(":T2", totals.generalDiscount[1])
        .bind(":T3", totals.generalDiscount[2])
        .bind(":N", no);
    u.run();
}

ProcResult apSiparis(sqlite3* db, const ProcArgs& args) {
    Stmt st(db,
            "SELECT siparis_no, tarih, genel_toplam, siparis_not, entegre_no, onaylayan, aktaran AS AKTARAN, "
            "onay_tarih, siparis_yanit FROM tb_siparis WHERE cari_kodu = :K AND onaylanmis = :O "
            "ORDER BY siparis_no DESC");
    st.bind(":K", argText(args, "CARIKOD")).bind(":O", argText(args, "ONAY"));
    return st.fetchAll();
}

ProcResult apSiparisDetay(sqlite3* db, const ProcArgs& args) {
    Stmt st(db,
            "SELECT d.siparis_no, d.stok_kodu, COALESCE(s.STOK_ADI, '') AS stok_adi, s.URETICI_KODU AS "
            "URETICI_KODU, d.miktar, d.netfiyat AS net_fiat, d.iskonto_yapilmis_tutar AS nettutar, "
            "d.iskonto_yapilmis_tutar + d.kdv_tutar AS kdvnettutar, d.kayit_id AS KAYIT_ID, "
            "d.gonderen_id AS GONDEREN_ID FROM tb_siparis h JOIN tb_siparisdetay d ON d.siparis_no = "
            "h.siparis_no LEFT JOIN TB_STOKSABIT s ON s.STOK_KODU = d.stok_kodu WHERE h.cari_kodu = :K AND "
            "h.onaylanmis = :O ORDER BY d.siparis_no DESC, stok_adi");
    st.bind(":K", argText(args, "CARIKOD")).bind(":O", argText(args, "ONAY"));
    return st.fetchAll();
}

ProcResult apSiparisToSepet(sqlite3* db, const ProcArgs& args) {
    const qint64 no = args.integer(QStringLiteral("SIPNO"));
    const bool representative = argText(args, "PLASIYERMI") == QLatin1String("E");
    const QString kayitId = argText(args, "KAYITID");
    QString cari;
    {
        Stmt h(db, "SELECT cari_kodu FROM tb_siparis WHERE siparis_no = :N");
        h.bind(":N", no);
        if (!h.step())
            refuse(QStringLiteral("%1 numaralı sipariş bulunamadı.").arg(no));
        cari = h.text(0);
    }
    if (!representative && cari.compare(kayitId, Qt::CaseInsensitive) != 0)
        refuse(QStringLiteral("%1 numaralı sipariş sizin siparişiniz değil.").arg(no));
    Stmt st(db,
            "INSERT INTO tb_sepet (cari_kodu, stok_kodu, miktar, plasiyermi, plasiyer_kodu, terminal_no, "
            "kayit_id, sp_not, sp_onay) SELECT d.cari_kodu, d.stok_kodu, SUM(d.miktar), :PM, :PK, :T, :KID, "
            "MAX(d.sp_not), 1 FROM tb_siparisdetay d JOIN TB_STOKSABIT s ON s.STOK_KODU = d.stok_kodu "
            "WHERE d.siparis_no = :N GROUP BY d.cari_kodu, d.stok_kodu "
            "ON CONFLICT (cari_kodu, stok_kodu) DO UPDATE SET miktar = miktar + excluded.miktar");
    st.bind(":PM", representative ? QStringLiteral("E") : QStringLiteral("H"))
        .bind(":PK", argText(args, "PLASIYERKODU"))
        .bind(":T", args.integer(QStringLiteral("TERMINALNO")))
        .bind(":KID", kayitId)
        .bind(":N", no);
    st.run();
    return {};
}

ProcResult apBekleyenSiparis(sqlite3* db, const ProcArgs& args) {
    requireSupport(db, args);
    Stmt st(
        db,
        "SELECT CASE WHEN h.kilitli = 'H' THEN '' ELSE COALESCE(h.kilit_aciklama, '') || "
        "CASE WHEN COALESCE(h.kilit_kullanici, '') = '' THEN '' ELSE ' (' || h.kilit_kullanici || ')' END "
        "END AS KILIT_SEBEP, h.siparis_no, COALESCE(sb.SUBE_ADI, a.SUBE_ADI, '') AS SUBEADI, h.tarih, "
        "h.SEVKTIPI, h.SEVKFIRMA, h.kilitli, h.cari_kodu, h.kosul_kodu AS KOSUL_KODU, "
        "(SELECT COUNT(*) FROM tb_siparisdetay d WHERE d.siparis_no = h.siparis_no) AS KALEMADEDI, "
        "COALESCE(NULLIF(h.plasiyer_kodu, ''), c.PLASIYER_KODU, '') AS PLASIYER_KODU, h.muhasebe_onay, "
        "c.CARI_ISIM AS cari_isim, c.ILCE, c.IL, h.genel_toplam, h.siparis_not, "
        "CASE WHEN COALESCE(h.siparis_not, '') = '' THEN 'H' ELSE 'E' END AS IS_NOT, "
        "h.onaylanmis AS ONAYLANMIS, COALESCE(p.PLASIYER_ADI, '') AS YETKILI, "
        "COALESCE(h.kilit_aciklama, '') AS KILIT_ACIKLAMA, COALESCE(h.HATAACK, '') AS HATAACK "
        "FROM tb_siparis h LEFT JOIN tb_carisabit c ON c.CARI_KOD = h.cari_kodu "
        "LEFT JOIN TB_SUBELER sb ON sb.SUBE_KODU = h.SUBE_KODU AND sb.DEPO_KODU = h.DEPO_KODU "
        "LEFT JOIN (SELECT SUBE_ADI FROM tb_ayarlar ORDER BY ID LIMIT 1) a ON 1 = 1 "
        "LEFT JOIN tb_plasiyer p ON p.PLASIYER_KODU = c.PLASIYER_KODU "
        "WHERE h.onaylanmis IN ('H', 'X') AND (:KILIT <> 'H' OR h.kilitli = 'H') ORDER BY h.siparis_no");
    st.bind(":KILIT", argText(args, "KILIT"));
    return st.fetchAll();
}

ProcResult apSiparisBaslik(sqlite3* db, const ProcArgs& args) {
    requireSupport(db, args);
    Stmt st(
        db,
        "SELECT CASE WHEN COALESCE(c.KOSUL_KODU, '') = '' THEN 0 ELSE 1 END AS ISKOSUL, h.siparis_no, "
        "h.cari_kodu, c.CARI_ISIM AS cari_isim, h.tarih, h.plasiyermi, h.plasiyer_kodu, h.muhasebe_onay, "
        "h.kosul_kodu, h.ISNAKLIYE, c.PLASIYER_KODU AS kart_plasiyer_kodu, h.siparis_not, h.brut_toplam, "
        "h.iskonto, h.SUBE_KODU, h.DEPO_KODU, h.NAKLIYE_TUTAR, c.ADRES1, c.IL, c.ILCE, "
        "(h.iskonto - h.genel_isk1t - h.genel_isk2t - h.genel_isk3t) AS satir_isk, "
        "(h.brut_toplam - h.iskonto) AS aratoplam, h.kdv, h.genel_toplam, h.vade, h.genel_isk1t, "
        "h.genel_isk2t, h.genel_isk3t, h.genel_isk1o, h.genel_isk2o, h.genel_isk3o, h.kayit_carikodu, "
        "h.SEVKTIPI, h.SEVKFIRMA, h.onaylanmis, h.kilitli, "
        "(SELECT CASE WHEN SUM(BORC) > 0 THEN SUM(BORC) ELSE 0 END FROM TBLCAHAR WHERE CARI_KOD = "
        "h.kayit_carikodu) AS TBORC, "
        "(SELECT CASE WHEN SUM(ALACAK) > 0 THEN SUM(ALACAK) ELSE 0 END FROM TBLCAHAR WHERE CARI_KOD = "
        "h.kayit_carikodu) AS TALACAK, "
        "(SELECT COALESCE(SUM(d.iskonto_yapilmis_tutar), 0) FROM tb_siparisdetay d JOIN TB_STOKSABIT s ON "
        "s.STOK_KODU = d.stok_kodu WHERE d.siparis_no = h.siparis_no) AS nettoplam, "
        "(SELECT COALESCE(SUM(s.ALIS_FIAT1 * d.miktar), 0) FROM tb_siparisdetay d JOIN TB_STOKSABIT s ON "
        "s.STOK_KODU = d.stok_kodu WHERE d.siparis_no = h.siparis_no) AS alistoplam "
        "FROM tb_siparis h JOIN tb_carisabit c ON c.CARI_KOD = h.cari_kodu WHERE h.siparis_no = :N");
    st.bind(":N", args.integer(QStringLiteral("SIPARIS_NO")));
    return st.fetchAll();
}

ProcResult apSiparisDetayKalem(sqlite3* db, const ProcArgs& args) {
    requireSupport(db, args);
    Stmt st(
        db,
        "SELECT ROW_NUMBER() OVER (ORDER BY d.inckeyno) AS SIRA, d.stok_kodu, COALESCE(s.STOK_ADI, '') AS "
        "stok_adi, d.sp_not, s.MARKA AS marka, s.URETICI_KODU, s.RAF_KODU, d.brutfiyat, d.miktar, "
        "d.genel_isk1, d.genel_isk2, d.genel_isk3, d.isk1, d.isk2, d.isk3, d.isk4, d.isk5, d.isk6, "
        "d.netfiyat, d.iskonto_yapilmis_tutar AS nettoplam, COALESCE((SELECT b.BAKIYE FROM TB_STOKBAKIYE b "
        "WHERE b.STOK_KODU = d.stok_kodu AND b.DEPO_KODU = h.DEPO_KODU), 0) AS stok_bakiye, d.inckeyno, "
        "COALESCE(s.BR1_PAYDA, 1) AS br1_payda, h.DEPO_KODU, d.kdv_orani AS KDV_ORANI, d.DEGISIKLIK_KODU, "
        "d.tutar, d.iskonto_yapilmis_tutar, d.kdv_tutar "
        "FROM tb_siparisdetay d JOIN tb_siparis h ON h.siparis_no = d.siparis_no LEFT JOIN TB_STOKSABIT s "
        "ON s.STOK_KODU = d.stok_kodu WHERE d.siparis_no = :N ORDER BY d.inckeyno");
    st.bind(":N", args.integer(QStringLiteral("SIPARIS_NO")));
    return st.fetchAll();
}

ProcResult apGetPlasiyer(sqlite3* db, const ProcArgs&) {
    Stmt st(
        db,
        "SELECT PLASIYER_KODU, PLASIYER_ADI AS PLASIYER_ACIKLAMA FROM tb_plasiyer ORDER BY PLASIYER_KODU");
    return st.fetchAll();
}

ProcResult apSiparisKilit(sqlite3* db, const ProcArgs& args) {
    requireSupport(db, args);
    const qint64 no = args.integer(QStringLiteral("SIPARIS_NO"));
    const QString password = args.text(QStringLiteral("SIFRE"));
    if (password.isEmpty())
        refuse(QStringLiteral("Şifre girmelisiniz."));
    const QString reason = args.text(QStringLiteral("ACIKLAMA"));
    if (reason.size() > 150)
        refuse(QStringLiteral("Kilit sebebi en fazla 150 karakter olabilir."));
    const bool unlock = argText(args, "KILITLI") == QLatin1String("E");
    ProcResult result;
    int outcome = 0;
    if (!unlock) {
        Stmt st(db,
                QStringLiteral("UPDATE tb_siparis SET kilitli = 'E', kilit_sifre = :S, kilit_aciklama = :A, "
                               "kilit_kullanici = :U WHERE siparis_no = :N AND ") +
                    QLatin1String(kEditable));
        st.bind(":S", lockHash(no, password))
            .bind(":A", reason)
            .bind(":U", argText(args, "KULLANICI"))
            .bind(":N", no);
        st.run();
        if (sqlite3_changes(db) != 1)
            refuseChanged(db, no);
    } else {
        Stmt st(
            db,
            "UPDATE tb_siparis SET kilitli = 'H', kilit_sifre = '' WHERE siparis_no = :N AND kilitli = 'E' "
            "AND kilit_sifre <> '' AND (kilit_sifre = :H OR kilit_sifre = :P)");
        st.bind(":N", no).bind(":H", lockHash(no, password)).bind(":P", password);
        st.run();
        if (sqlite3_changes(db) != 1) {
            const OrderState s = orderState(db, no);
            if (!s.found)
                refuse(QStringLiteral("%1 numaralı sipariş bulunamadı.").arg(no));
            if (s.kilitli != QLatin1String("E"))
                refuse(QStringLiteral("%1 numaralı siparişin kilidi bu arada açılmış.").arg(no));
            outcome = 1;
        }
    }
    result.outputs.insert(QStringLiteral("SONUC"), outcome);
    return result;
}

ProcResult apSiparisIslem(sqlite3* db, const ProcArgs& args) {
    requireSupport(db, args);
    const qint64 no = args.integer(QStringLiteral("SIPARIS_NO"));
    const QString islem = argText(args, "ISLEM").toUpper();
    QString sql;
    if (islem == QLatin1String("MUHASEBE"))
        sql =
            QStringLiteral("UPDATE tb_siparis SET muhasebe_onay = 'E', onaylayan = :U WHERE siparis_no = :N "
                           "AND muhasebe_onay = 'H' AND ") +
            QLatin1String(kEditable);
    else if (islem == QLatin1String("SIL"))
        sql = QStringLiteral("UPDATE tb_siparis SET onaylanmis = 'S', onaylayan = :U, onay_tarih = "
                             "strftime('%Y-%m-%d %H:%M:%f','now','localtime') WHERE siparis_no = :N AND ") +
              QLatin1String(kEditable);
    else if (islem == QLatin1String("TEKRAR"))
        sql = QStringLiteral(
            "UPDATE tb_siparis SET onaylanmis = 'H' WHERE siparis_no = :N AND onaylanmis = 'X'");
    else
        refuse(QStringLiteral("Bilinmeyen sipariş işlemi: %1").arg(islem));
    Stmt st(db, sql);
    if (st.parameterIndex(":U"))
        st.bind(":U", argText(args, "KULLANICI"));
    st.bind(":N", no);
    st.run();
    if (sqlite3_changes(db) != 1) {
        const OrderState s = orderState(db, no);
        if (islem == QLatin1String("MUHASEBE") && s.muhasebe == QLatin1String("E") &&
            (s.onaylanmis == QLatin1String("H") || s.onaylanmis == QLatin1String("X")))
            refuse(QStringLiteral("%1 numaralı sipariş bu arada muhasebe onayı almış.").arg(no));
        if (islem == QLatin1String("TEKRAR") && s.found && s.onaylanmis != QLatin1String("X"))
            refuse(QStringLiteral("%1 numaralı sipariş artık aktarım hatasında değil.").arg(no));
        refuseChanged(db, no);
    }
    return {};
}

// The line of an editable order; refused with the order's reason when the order cannot change.
void requireEditableLine(sqlite3* db, qint64 no, qint64 key) {
    Stmt st(db,
            QStringLiteral("SELECT 1 FROM tb_siparisdetay d JOIN tb_siparis h ON h.siparis_no = d.siparis_no "
                           "WHERE d.inckeyno = :K AND d.siparis_no = :N AND ") +
                QLatin1String(kEditable));
    st.bind(":K", key).bind(":N", no);
    if (st.step())
        return;
    st.reset();
    const OrderState s = orderState(db, no);
    if (s.found && (s.onaylanmis == QLatin1String("H") || s.onaylanmis == QLatin1String("X")) &&
        s.kilitli == QLatin1String("H"))
        refuse(QStringLiteral("Satır bu arada siparişten silinmiş."));
    refuseChanged(db, no);
}

ProcResult apSiparisSatirSil(sqlite3* db, const ProcArgs& args) {
    requireSupport(db, args);
    const qint64 no = args.integer(QStringLiteral("SIPARIS_NO"));
    const qint64 key = args.integer(QStringLiteral("INCKEYNO"));
    // Checked and deleted under the write lock the procedure runs in: nobody changes the order
    // between the two.
    requireEditableLine(db, no, key);
    Stmt del(db, "DELETE FROM tb_siparisdetay WHERE inckeyno = :K AND siparis_no = :N");
    del.bind(":K", key).bind(":N", no);
    del.run();
    recalculateTotals(db, no);
    return {};
}

ProcResult apSiparisSatirGuncelle(sqlite3* db, const ProcArgs& args) {
    requireSupport(db, args);
    const qint64 no = args.integer(QStringLiteral("SIPARIS_NO"));
    const qint64 key = args.integer(QStringLiteral("INCKEYNO"));
    const double miktar = args.number(QStringLiteral("MIKTAR"));
    if (!(miktar > 0))
        refuse(QStringLiteral("Miktar sıfırdan büyük olmalı."));
    requireEditableLine(db, no, key);
    const QVariant brut = args.value(QStringLiteral("BRUTFIYAT"));
    const bool priceChanged = !brut.isNull();
    if (priceChanged && brut.toDouble() < 0)
        refuse(QStringLiteral("Brüt fiyat eksi olamaz."));
    double isk[6];
    for (int i = 0; i < 6; ++i) {
        isk[i] = args.number(QStringLiteral("ISK%1").arg(i + 1));
        if (isk[i] < 0 || isk[i] > 100)
            refuse(QStringLiteral("İskonto oranı 0 ile 100 arasında olmalı."));
    }
    QString sql = QStringLiteral("UPDATE tb_siparisdetay SET miktar = :MIKTAR, isk1 = :ISK1, isk2 = :ISK2, "
                                 "isk3 = :ISK3, isk4 = :ISK4, isk5 = :ISK5, isk6 = :ISK6");
    if (priceChanged)
        sql += QStringLiteral(", brutfiyat = :BRUTFIYAT, DEGISIKLIK_KODU = 'TE1', DEGISTIREN_KODU = :U, "
                              "DEGISIM_TARIH = strftime('%Y-%m-%d %H:%M:%f','now','localtime')");
    // A new gross price or new rates make a new net price; a quantity alone keeps the line's
    // price (a special price or a campaign price is not worked out again from its rate).
    bool ratesChanged = false;
    for (int i = 0; i < 6; ++i)
        ratesChanged = ratesChanged || isk[i] != args.number(QStringLiteral("ESKI_ISK%1").arg(i + 1));
    const bool newNet = priceChanged || ratesChanged;
    if (newNet)
        sql += QStringLiteral(", netfiyat = :NETFIYAT");
    // The line must still be as the caller saw it.
    sql += QStringLiteral(
        " WHERE inckeyno = :K AND siparis_no = :N AND miktar = :E_MIKTAR AND brutfiyat = "
        ":E_BRUT AND isk1 = :E1 AND isk2 = :E2 AND isk3 = :E3 AND isk4 = :E4 AND isk5 = :E5 AND "
        "isk6 = :E6");
    Stmt st(db, sql);
    st.bind(":MIKTAR", miktar);
    for (int i = 0; i < 6; ++i) {
        st.bind(QStringLiteral(":ISK%1").arg(i + 1).toLatin1().constData(), isk[i]);
        st.bind(QStringLiteral(":E%1").arg(i + 1).toLatin1().constData(),
                args.number(QStringLiteral("ESKI_ISK%1").arg(i + 1)));
    }
    if (priceChanged)
        st.bind(":BRUTFIYAT", brut.toDouble()).bind(":U", argText(args, "KULLANICI"));
    if (newNet) {
        const double gross = priceChanged ? brut.toDouble() : args.number(QStringLiteral("ESKI_BRUTFIYAT"));
        st.bind(":NETFIYAT", netUnitPrice(gross, {isk[0], isk[1], isk[2], isk[3], isk[4], isk[5]}));
    }
    st.bind(":K", key)
        .bind(":N", no)
        .bind(":E_MIKTAR", args.number(QStringLiteral("ESKI_MIKTAR")))
        .bind(":E_BRUT", args.number(QStringLiteral("ESKI_BRUTFIYAT")));
    st.run();
    if (sqlite3_changes(db) != 1)
        refuse(QStringLiteral("Satır bu arada başka bir kullanıcı tarafından değiştirilmiş; siparişi yeniden "
                              "açıp tekrar deneyiniz."));
    recalculateTotals(db, no);
    return {};
}

} // namespace

void recalculateOrderTotals(sqlite3* db, qint64 siparisNo) {
    recalculateTotals(db, siparisNo);
}

QString orderLockHash(qint64 siparisNo, const QString& password) {
    return lockHash(siparisNo, password);
}

void registerTrackingProcedures() {
    registerProcedure(QStringLiteral("ap_Siparis"), apSiparis, ProcedureAccess::ReadsOnly);
    registerProcedure(QStringLiteral("ap_SiparisDetay"), apSiparisDetay, ProcedureAccess::ReadsOnly);
    registerProcedure(QStringLiteral("ap_SiparisToSepet"), apSiparisToSepet);
    registerProcedure(QStringLiteral("ap_BekleyenSiparis"), apBekleyenSiparis, ProcedureAccess::ReadsOnly);
    registerProcedure(QStringLiteral("ap_SiparisBaslik"), apSiparisBaslik, ProcedureAccess::ReadsOnly);
    registerProcedure(QStringLiteral("ap_SiparisDetayKalem"), apSiparisDetayKalem,
                      ProcedureAccess::ReadsOnly);
    registerProcedure(QStringLiteral("ap_GetPlasiyer"), apGetPlasiyer, ProcedureAccess::ReadsOnly);
    registerProcedure(QStringLiteral("ap_SiparisKilit"), apSiparisKilit);
    registerProcedure(QStringLiteral("ap_SiparisIslem"), apSiparisIslem);
    registerProcedure(QStringLiteral("ap_SiparisSatirSil"), apSiparisSatirSil);
    registerProcedure(QStringLiteral("ap_SiparisSatirGuncelle"), apSiparisSatirGuncelle);
}

} // namespace kvserver
