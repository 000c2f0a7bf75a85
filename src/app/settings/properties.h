/*
 * A plain aggregate of public fields with no behaviour of its own: readers such as AyarlariOku
 * assign into it and the windows read from it. A field keeps its header initialiser until the
 * layer that owns it has run, so reading a settings-row field before the row is applied gives the
 * default, e.g. BannerHeight 110 or EuroID 1. Nothing in the class enforces that order.
 */
#pragma once
// TProperties: the program's one configuration record. Three layers fill it: the build's
// fixed identity and defaults (at creation), the local connection settings of Ayarlar.ini
// (read on demand) and the distributor's settings row tb_ayarlar (read once after login).

#include <QColor>
#include <QString>

class TProperties {
public:
    TProperties();

    // ---- build identity (the secrets come from the installation's Program settings file) ----
    QString FUserName, FPassword, FDatabase;
    QString FProgramKey;
    QString FPOSKey;
    QString FEmailPass;
    QString FCompanyWeb;
    QString FCompanyBr = QStringLiteral("Tervado");
    bool FAracMarka = false;
    bool FLocalConnection = false;

    // ---- look ----
    QString FP_Skin = QStringLiteral("Office2010Silver");
    // QColor(r, g, b) from integer components; alpha is left at the full 255.
    QColor FP_FormColor{247, 245, 241};
    QColor FP_TopBarColorStart{255, 255, 130}, FP_TopBarColorStop{255, 255, 255};
    QColor FP_NameBarColorStar{240, 243, 247}, FP_NameBarColorStop{240, 243, 247};
    QColor FP_HeaderTextColor{0, 0, 0};
    QColor FP_GridFirstColor{255, 255, 255}, FP_GridNextColor{255, 255, 130};
    QColor FP_GridCostCoulmn{255, 255, 130};
    QColor FP_GridKmpColor{198, 255, 198};
    QColor FP_GridActiveColor{32, 160, 255}, FP_GridActiveTextColor{255, 255, 255};
    QColor FP_ComponentsFocusColor{255, 255, 191};
    QColor FP_NameBarTextColor{0, 0, 0};
    QColor FP_GroupColor{159, 175, 214};
    QColor FP_TopBarButtonColorStart{255, 237, 191}, FP_TopBarButtonColorStop{255, 186, 82};
    QColor FP_FormTextColor{0, 0, 0};
    QColor FP_TopBarTextColor{0, 0, 0};

    // ---- settings row ----
    QString IskKolon1, IskKolon2, IskKolon3, IskKolon4, IskKolon5, IskKolon6, IskKolon7;
    // Filled from KMPISKONTOSU, next to the seven ISKnNAME captions.
    QString KmpIskontosu;
    int SubeKodu = 0, DepoKodu = 0;
    // SanalPos comes from SANALPOS_ISACTIVE and SanalPosUrl from SANALPOS_WEB_ADRESYENI, both read
    // late in AyarlariOku.
    bool SanalPos = false;
    QString SanalPosUrl;
    bool DovizVisible = false;
    bool MuadilGelsin = false;
    bool MinSiparisGelsin = false;
    bool IsPlasiyerChange = false;
    bool SiparisLimitAktif = false;
    // A null SIPARIS_LIMITTUTAR reads as 0.
    double SiparisLimitTutar = 0;
    QString SiparisLimitMesaj;
    bool KargoLimitAktif = false;
    double KargoLimitTutar = 0;
    QString KargoLimitMesaj;
    QString MesajBaslik = QStringLiteral("Tervado Otomotiv");
    bool bWebMenu = false;
    QString FirmaUnvan = QStringLiteral("Tervado Otomotiv SAN. VE TİC. LTD. ŞTİ");
    QString CepIsk;
    // AyarlariOku never assigns these, so they stay at 1 and 2 unless another layer sets them.
    int EuroID = 1, DolarID = 2;
    QString YonetimReg = QStringLiteral("\\Vexa\\Tervado_YonetimModulu");
    QString YonetimKey = QStringLiteral("TERVADO");
    QString EkBilgi;
    // AyarlariOku does not assign the banner and footer sizes; they keep these defaults.
    int BannerHeight = 110, BannerWidth = 345;
    int FooterHeight = 60, FooterWidth = 1280;
    // From STOKBAKIYECOLON; the four captions are shifted by one: StokDurumCaption takes
    // STOKBAKIYECAPTION1, StokDurumCaption1 takes STOKBAKIYECAPTION2, and so on up to
    // StokDurumCaption3 from STOKBAKIYECAPTION4.
    int StokDurum = 0;
    QString StokDurumCaption, StokDurumCaption1, StokDurumCaption2, StokDurumCaption3;
    bool FaturaKilit = false;
    QString FaturaMesaj;
    bool TumKilit = false;
    QString TumMesaj;
    bool Vade_UyariSistemi = false;
    // Vade_GecmisGun is bound as :VADE in every customer-panel query.
    double Vade_AltLimit = 0;
    int Vade_GecmisGun = 0;
    QString Vade_Mesaj;
    bool IsHesapPassword = false;
    bool VexaHost = true;
    bool IsIrsaliye = false;
    bool IsSepetSorgu = false;
    bool IsPrintCheck = false;
    // Filled from PRG_BASLIK.
    QString Company;
    bool GirisResmi = false;
    bool BakiyeTakibi = false;
    bool KalemNot = false;
    QString ProjeKodu;
    bool ProjeAktif = false;
    bool CokluCari = false;
    // Filled from the vtsunucu_dbase column.
    QString AktarimSirketi;
    QString AktarimTipi, DekSeriNo;
    bool AktarimAktif = false;
    bool MuadilVarYok = false;
    bool EkrarKarartma = false;
    bool MuadilUygulama = false;
    // vtPassword is stored in the row as Base64 text and decoded on read.
    QString vtHostName, vtUserName, vtPassword;
    bool IrsaliyeOzelBasim = false;
    // Assigned twice by AyarlariOku: first from the bit column YASLANDIRMA, then overwritten by
    // the E-text column YASLANDIRMACIKSIN.
    bool Yaslandirma = false;
    bool IsCokluSube = false;
    QString BankaMiCariMi;
    QString MusteriID = QStringLiteral("42");
    // PuanDeger is a flag read from PUAN_URUN.
    bool PuanUygulamasi = false, PuanDeger = false;
    bool SanalPosYeni = false;
    QString SanalPosUrl2;
    bool MuadilCokluEkleme = false;
    bool SiparisDegisim = false, SiparisIskontoDegistiremesin = false;
    bool PosExternal = false;
    bool OzelYaslandirma = false;
    bool IadeAktif = false;
    QString IadeUrl;
    int WebBannerHeight = 300, WebBannerWidth = 1200;
    bool KdvDahil = false;
    bool CekSenetBugunUyari = false;
    // From WEBADRESI; katalogAdresi below comes from teccat_adres.
    QString websiteadresi;
    QString katalogAdresi;
    QString SeriNo;
    QString Versiyon;
    bool SeriOtomatik = false;
    bool MuhasebeOnay = false;
    bool SiparisUyarisi = false;
    int YaziHizi = 0;
    bool WebOem = false;
    bool WebB2B = false;
    // The reader passes BannerSure * 1000 to the footer and banner hooks, e.g. 5 becomes 5000.
    int BannerSure = 0;
    // All three counters get the same value, BANNER_TEKRAR raised to at least 100.
    int BannerLeftTekrar = 0, BannerRightTekrar = 0, FootherTekrar = 0;
    // Set from the E-text column ALTBANNER, so only an exact "E" turns it on.
    bool FooterIsActive = false;
    int YYaziTekrar = 0;
    bool SiparisBakiyeGorunsun = false;
    // Bound as DBFILTER when the customer panel's Online filter is active.
    QString KDatabase;
    // When off, TCariPaneli::CariPaneliDoldur returns at once and the customer panel never
    // queries.
    bool SepetRehber_HizliCari = false;
    bool AylikBorcGoster = false;
    bool EskiIconlar = false;
    // Read from ISKAMPANYA and then handed to the campaignButton hook.
    bool KampanyaSekmesi = false;
    QString KampanyaWeAdres, DuyuruWebAdres;
    bool YoldaSiparisMiktari = false;
    bool YoksaMuadilGoster = false;
    bool NetsisAktarim_Yazdirma = false, NetsisAktarim_HataGec = false;
};
