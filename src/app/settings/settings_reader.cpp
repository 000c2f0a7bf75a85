/*
 * Copies one row of tb_ayarlar into TProperties and fires the SettingsHooks in a fixed numbered
 * order, so the windows of later features update as the values arrive. The Row wrapper reads
 * columns by name and turns nulls into off, 0 or empty. It handles two boolean encodings: bit
 * columns through bitOn and E-text columns through isETextOn. The properties are filled step by
 * step, so when a hook runs, only the fields assigned above it hold row values. Without a row the
 * properties are left untouched, and only roleSteps and representativeContact run.
 */
#include "settings/settings_reader.h"

#include "common/bit_value.h"
#include "database/connection.h"
#include "settings/properties.h"

#include <QVariant>

// Null is checked first so it reads as off; the comparison is exact and case-sensitive with no
// trimming, so "E " is off as well.
bool isETextOn(const QVariant& value) {
    return !value.isNull() && value.toString() == QLatin1String("E");
}

namespace {

// Reads one settings row by column name. Bit columns arrive as integers (or "1"/"0",
// "true"/"false" from some drivers); null reads as off / 0 / empty.
class Row {
public:
    explicit Row(const ResultSet& rs) : rs_(rs) {}
    // Deleting the rvalue overload stops a temporary ResultSet from binding to rs_ and dangling
    // once the constructor returns.
    explicit Row(ResultSet&&) = delete; // kept by reference
    QVariant v(const char* column) const { return rs_.value(QString::fromLatin1(column)); }
    bool flag(const char* column) const { return bitOn(v(column)); }
    bool eText(const char* column) const { return isETextOn(v(column)); }
    QString text(const char* column) const { return v(column).toString(); }
    int integer(const char* column) const { return v(column).toInt(); }
    double real(const char* column) const { return v(column).toDouble(); }

private:
    const ResultSet& rs_;
};

// Calls the hook only when it tests true; otherwise the arguments are simply dropped.
template <typename F, typename... A> void call(const F& hook, A&&... args) {
    if (hook)
        hook(std::forward<A>(args)...);
}

} // namespace

void AyarlariOku(TProperties& p, Connection& db, const SettingsHooks& hooks) {
    // "select *" makes every column available by name, so the order of columns in the table does
    // not matter.
    ResultSet rs = db.query(QStringLiteral("select * from tb_ayarlar"));
    // Only the first row is applied; any further rows are ignored.
    if (rs.next()) {
        const Row r(rs);
        // 1. catalogue
        p.katalogAdresi = r.text("teccat_adres");
        call(hooks.catalogueButton, r.flag("ISKATALOG"), r.text("KATALOG_NAME"));
        // 2. ERP login, addresses, version, discount captions
        p.vtHostName = r.text("VTSUNUCU_ADRES");
        p.vtUserName = r.text("VTSUNUCU_USER");
        // The column holds Base64 text; the decoded bytes become characters one-to-one as Latin-1.
        p.vtPassword = QString::fromLatin1(QByteArray::fromBase64(r.text("VTSUNUCU_PASSWORD").toLatin1()));
        p.AktarimSirketi = r.text("vtsunucu_dbase");
        p.websiteadresi = r.text("WEBADRESI");
        p.SeriNo = r.text("SERINO");
        p.Versiyon = r.text("VERSIYON");
        p.YaziHizi = r.integer("YAZIHIZI");
        p.IskKolon1 = r.text("ISK1NAME");
        p.IskKolon2 = r.text("ISK2NAME");
        p.IskKolon3 = r.text("ISK3NAME");
        p.IskKolon4 = r.text("ISK4NAME");
        p.IskKolon5 = r.text("ISK5NAME");
        p.IskKolon6 = r.text("ISK6NAME");
        p.IskKolon7 = r.text("ISK7NAME");
        p.KmpIskontosu = r.text("KMPISKONTOSU");
        p.CepIsk = r.text("CEPISKNAME");
        // 3. flags and texts in table order
        p.DovizVisible = r.flag("DOVIZ_ISVISIBLE");
        p.FaturaKilit = r.flag("FATURA_KILIT");
        p.FaturaMesaj = r.text("FATURA_MESAJ");
        p.TumKilit = r.flag("TUM_KILIT");
        p.TumMesaj = r.text("TUM_MESAJ");
        p.IsHesapPassword = r.flag("HDOKUM_ISPASSWORD");
        p.IsIrsaliye = r.flag("ISIRSALIYE");
        p.IsSepetSorgu = r.flag("ISSEPETSORGU");
        p.IsPrintCheck = r.flag("ISPRINTCHECK");
        p.Company = r.text("PRG_BASLIK");
        p.MinSiparisGelsin = r.flag("ISMINSIPARIS");
        p.IsPlasiyerChange = r.flag("ISPLSCHANGE");
        p.SiparisLimitAktif = r.flag("IS_SIPARISLIMIT");
        p.SiparisLimitTutar = r.real("SIPARIS_LIMITTUTAR");
        p.SiparisLimitMesaj = r.text("SIPARIS_LIMITMESAJ");
        p.KargoLimitAktif = r.flag("IS_KARGOLIMIT");
        p.KargoLimitMesaj = r.text("KARGO_LIMITMESAJ");
        p.KargoLimitTutar = r.real("KARGO_LIMITTUTAR");
        p.Yaslandirma = r.flag("YASLANDIRMA");
        p.IrsaliyeOzelBasim = r.flag("IRSALIYE_OZELDIZAYN");
        p.KdvDahil = r.flag("KDVDAHIL");
        p.SiparisBakiyeGorunsun = r.flag("ISSIPARISBAKIYE");
        p.WebOem = r.flag("WEBOEM");
        p.BannerSure = r.integer("BANNER_SURE");
        // Repetition below 100 (null reads as 0) is raised to 100 for all three counters.
        const int tekrar = std::max(100, r.integer("BANNER_TEKRAR"));
        // e.g. BANNER_TEKRAR 250 sets left, right and footer to 250, and 40 sets all three to 100.
        p.BannerLeftTekrar = p.BannerRightTekrar = p.FootherTekrar = tekrar;
        p.YYaziTekrar = r.integer("YAZI_TEKRAR");
        p.Vade_UyariSistemi = r.flag("VADE_UYARI");
        p.Vade_AltLimit = r.real("VADE_ALTLIMIT");
        p.Vade_GecmisGun = r.integer("VADE_GECMISGUN");
        p.Vade_Mesaj = r.text("VADE_MESAJ");
        p.BakiyeTakibi = r.flag("ISBAKIYETAKIBI");
        p.KalemNot = r.flag("ISKALEMNOT");
        p.CokluCari = r.flag("COKLUCARI");
        p.ProjeKodu = r.text("PROJE_KODU");
        p.ProjeAktif = r.flag("IS_PROJE");
        p.AktarimTipi = r.text("AKTARIM_TIPI");
        p.DekSeriNo = r.text("DEK_SERINO");
        p.AktarimAktif = r.flag("IS_AKTARIM");
        p.MuadilVarYok = r.flag("MUADILVARYOK");
        p.EkrarKarartma = r.flag("EKRAN_KARARTMA");
        p.MuadilUygulama = r.flag("MUADIL_AYRIEKRAN");
        p.YoksaMuadilGoster = r.flag("YOKSA_MUADILGOSTER");
        // 4. status bar information panel
        call(hooks.statusInfoPanel, r.text("PRG_BILGI"));
        // 5.
        p.IsCokluSube = r.flag("IS_COKLUSUBE");
        p.PuanUygulamasi = r.flag("PUAN_AKTIF");
        p.PuanDeger = r.flag("PUAN_URUN");
        p.MuadilCokluEkleme = r.flag("MUADILCOKLUEKLEME");
        p.SiparisDegisim = r.flag("SIPARIS_DEGISIM");
        p.SiparisIskontoDegistiremesin = r.flag("SIPARIS_ISKONTODEGISTIREMESIN");
        p.PosExternal = r.flag("SANALPOS_EXTERNAL");
        p.IadeAktif = r.flag("IADE_AKTIF");
        p.CekSenetBugunUyari = r.flag("CEKSENET_BUGUN_UYARI");
        p.IadeUrl = r.text("IADEURL");
        p.SepetRehber_HizliCari = r.flag("SEPET_HIZLICARI");
        p.AylikBorcGoster = r.flag("AYLIKBORC_GOSTER");
        p.StokDurum = r.integer("STOKBAKIYECOLON");
        p.StokDurumCaption = r.text("STOKBAKIYECAPTION1");
        p.StokDurumCaption1 = r.text("STOKBAKIYECAPTION2");
        p.StokDurumCaption2 = r.text("STOKBAKIYECAPTION3");
        p.StokDurumCaption3 = r.text("STOKBAKIYECAPTION4");
        p.KampanyaSekmesi = r.flag("ISKAMPANYA");
        p.KampanyaWeAdres = r.text("KAMPANYA_ADRES");
        p.DuyuruWebAdres = r.text("DUYURU_ADRES");
        // 6.
        call(hooks.suppliableTotals, r.flag("SEPET_KARSILANABILIR"));
        p.YoldaSiparisMiktari = r.flag("IS_YOLDASIPMIKTARI");
        p.NetsisAktarim_Yazdirma = r.flag("NETSISAKTARIM_YAZDIRMA");
        p.NetsisAktarim_HataGec = r.flag("NETSISAKTARIM_HATAGEC");
        // 7.
        call(hooks.campaignButton, p.KampanyaSekmesi);
        call(hooks.monthlyDebtPanel, p.AylikBorcGoster);
        // 8.
        if (r.flag("KATALOG_GORUNUM"))
            call(hooks.catalogueView);
        // 9. grid colour styles; a null column means the default colour, 0 is black
        const char* renk[] = {"RENK1", "RENK2", "RENK3"};
        for (int i = 0; i < 3; ++i) {
            const QVariant c = r.v(renk[i]);
            std::optional<QColor> colour;
            if (!c.isNull()) {
                // Windows colour values are 0x00BBGGRR.
                const qint64 bgr = c.toLongLong();
                colour = QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
            }
            // Style numbers run from 1 to 3, and each style is reported even when its column is
            // null, with an empty optional.
            call(hooks.gridStyleColour, i + 1, colour);
        }
        // 10.
        call(hooks.returnsButton, p.IadeAktif);
        if (p.PosExternal)
            call(hooks.externalPayment);
        // 11.
        p.SanalPos = r.flag("SANALPOS_ISACTIVE");
        p.SanalPosUrl = r.text("SANALPOS_WEB_ADRESYENI");
        call(hooks.branchList, p.IsCokluSube);
        // 12. E-text columns
        p.SeriOtomatik = r.eText("SERIOTOGELSIN");
        p.MuhasebeOnay = r.eText("MUHASEBEONAY");
        p.Yaslandirma = r.eText("YASLANDIRMACIKSIN"); // the later column wins
        call(hooks.customerNameBar, r.eText("MUSTERIISIM"));
        call(hooks.ticker, r.eText("YURUYENYAZI"));
        // 13.
        const QVariant pos = r.v("POS_IMAGE");
        // A null picture skips the hook, but an empty non-null value still reaches it.
        if (!pos.isNull())
            call(hooks.posImage, pos.toByteArray());
        // 14.
        p.FooterIsActive = r.eText("ALTBANNER");
        // The hook gets the flag even when it is off, so a footer can hide itself; the duration is
        // BannerSure * 1000, e.g. 5 becomes 5000.
        call(hooks.footer, p.FooterIsActive, p.BannerSure * 1000);
        // 15.
        call(hooks.pricePanel, r.eText("FIYATSEKMESI"));
        p.MuadilGelsin = r.eText("MUADILGELSIN");
        p.SiparisUyarisi = r.eText("SIPARIS_UYARISI");
        // 16.
        if (r.eText("USTBANNER"))
            call(hooks.banners, p.BannerSure * 1000);
    }
    // 17. also without a row
    call(hooks.roleSteps);
    call(hooks.representativeContact);
}
