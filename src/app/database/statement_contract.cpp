/*
 * Holds the program's table of stored procedures and SQL statements, each with its parameters in
 * written order, the result columns it reads and a bit set of the callers allowed to use it.
 * Compact builder helpers parse parameter strings such as "CARIISIM:s100>" into typed, sized,
 * directed entries. statementContract builds the table once, on first use. Lookups find procedure
 * rows by name (any case, with or without "dbo."), statements by their exact text for a dialect or
 * by their label, and the program's own additions a server must provide. contractParamMismatch
 * checks a sent parameter list against one row.
 */
#include "database/statement_contract.h"

#include "database/sqldialect.h"

#include <stdexcept>

namespace {

// A parameter list written compactly: "CARIKOD:s, TBORC:f>, CARIISIM:s100>". Types: s text,
// i integer, b bit, f float, d date-time; a trailing '>' marks an output, a number a text size.
QList<ContractParam> paramList(const char* written) {
    // Parameters keep their written order, and that order matters: contractParamMismatch compares
    // the sent list position by position.
    QList<ContractParam> out;
    const QString all = QString::fromLatin1(written);
    // SkipEmptyParts makes "" an empty list, as for procedures without inputs such as ap_Marka,
    // and ignores a trailing comma.
    for (QString item : all.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        item = item.trimmed();
        ContractParam p;
        // The name is everything before the first colon, and the type text is everything after it.
        const qsizetype colon = item.indexOf(QLatin1Char(':'));
        p.name = item.left(colon);
        QString t = item.mid(colon + 1);
        // The '>' is stripped before the type is read, so "CARIISIM:s100>" leaves "s100" with an
        // output direction. Items without it keep ContractParam's default direction.
        if (t.endsWith(QLatin1Char('>'))) {
            p.direction = ParamDirection::Out;
            t.chop(1);
        }
        // Only the first letter picks the type. Any other letter throws logic_error, which
        // surfaces when the table is first built in statementContract.
        switch (t.at(0).toLatin1()) {
        case 's':
            p.type = ParamType::Text;
            break;
        case 'i':
            p.type = ParamType::Integer;
            break;
        case 'b':
            p.type = ParamType::Bit;
            break;
        case 'f':
            p.type = ParamType::Float;
            break;
        case 'd':
            p.type = ParamType::DateTime;
            break;
        default:
            throw std::logic_error("bad parameter type in the statement contract");
        }
        // The digits after the letter give the size: "s100" gives 100, and "s30" gives 30. A bare
        // letter gives an empty string, for which toInt returns 0.
        p.size = t.mid(1).toInt();
        out.append(p);
    }
    return out;
}

// This is also used for the '@'-joined extra inputs of extended rows. An empty string gives an
// empty list, meaning no columns are read by name.
QStringList columnList(const char* columns) {
    QStringList out;
    for (const QString& c : QString::fromLatin1(columns).split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << c.trimmed();
    return out;
}

// This is a plain procedure row. Its origin stays ContractEntry's default, so it counts as an
// addition only when a caller below sets one.
ContractEntry proc(const char* name, const char* params, const char* columns, unsigned callers) {
    ContractEntry e;
    e.kind = ContractEntry::Kind::Procedure;
    e.name = QString::fromLatin1(name);
    e.params = paramList(params);
    e.columns = columnList(columns);
    e.callers = callers;
    return e;
}

// A procedure of this program's own.
ContractEntry added(const char* name, const char* params, const char* columns, unsigned callers) {
    // For the program's own procedures, the addition key is just the procedure name, for example
    // "ap_MuadilYap".
    ContractEntry e = proc(name, params, columns, callers);
    e.origin = ContractOrigin::Addition;
    e.addition = e.name;
    return e;
}

// A distributor's procedure called with more inputs than the distributor's form: the extra
// inputs are sent only to a server that declares them.
ContractEntry extended(const char* name, const char* params, const char* extra, const char* columns,
                       unsigned callers) {
    // The row takes the same name as the distributor's plain row. contractProcedureRows therefore
    // returns both, the plain one first, since it is listed first.
    ContractEntry e = proc(name, params, columns, callers);
    e.origin = ContractOrigin::Addition;
    e.extraInputs = columnList(extra);
    // For example, ap_BekleyenSiparis with extra "KULLANICI" gets the key
    // "ap_BekleyenSiparis@KULLANICI". Two extras would give "name@A@B".
    e.addition = e.name + QLatin1Char('@') + e.extraInputs.join(QLatin1Char('@'));
    return e;
}

// The text is a function of the dialect so one label can yield engine-specific SQL. The row is an
// addition only when an addition key is passed, as for the last row of the table.
ContractEntry stmt(const char* name, std::function<QString(const SqlDialect&)> text, const char* params,
                   const char* columns, unsigned callers, const char* addition = nullptr) {
    ContractEntry e;
    e.kind = ContractEntry::Kind::Statement;
    e.name = QString::fromLatin1(name);
    e.text = std::move(text);
    e.params = paramList(params);
    e.columns = columnList(columns);
    e.callers = callers;
    if (addition) {
        e.origin = ContractOrigin::Addition;
        e.addition = QString::fromLatin1(addition);
    }
    return e;
}

// A statement the same on every engine.
std::function<QString(const SqlDialect&)> fixed(const char* text) {
    // The text is converted once from UTF-8 and captured by value. The returned function ignores
    // the dialect, so every engine gets identical text.
    const QString t = QString::fromUtf8(text);
    return [t](const SqlDialect&) { return t; };
}

// These are one-letter names for the caller bits, combined with | as in S | E. ALL and STAFF stand
// for the wider groups.
constexpr unsigned C = CallerCustomer, R = CallerRepresentative, S = CallerSalesSupport, L = CallerLoader,
                   E = CallerErp, ALL = kEveryUser, STAFF = kStaff;

// ap_Liste and ap_ListeNew share this list, so their inputs stay identical in name and order.
const char* const kSearchParams =
    "METIN:s, MARKA:s, CARIKOD:s, ANAGRUP:s, ALTGRUP1:s, ALTGRUP2:s, ARACMARKA:s, "
    "ARACMODEL:s, MUADIL:b, TAMAMLAYICI:b, STOKDURUM:s, KMP:b, YENI:b, "
    "ISPLASIYER:b";
// These are the first five inputs of ap_Sepet, shared by the basket total and basket delete
// procedures.
const char* const kBasketScope = "CARIKOD:s, PLASIYERMI:s, PLASIYERKODU:s, TERMINALNO:i, TUMU:b";
// ap_GetYaslandirma's inputs. ap_GetYaslandirmaRNK spells out the same nine and then adds more
// outputs.
const char* const kAgingCard = "CARIKOD:s, GECIKMEGUN:i>, ODEMEVADE:d>, CARIISIM:s100>, CARIADRES:s100>, "
                               "CARIL:s30>, CARIILCE:s30>, CARITEL:s30>, CARIKOSULKOD:s12>";

// Rows are appended in this order, and lookups scan it front to back. A procedure name may appear
// twice (plain and extended), and contractStatement returns the first statement whose text
// matches.
QList<ContractEntry> buildContract() {
    QList<ContractEntry> t;
    // --- session and log-in
    t << proc("ap_LoginKontrolNew",
              "GIRISKODU:s, PASS:s, TERMINALNO:i, ISPLASIYER:b, ISKONTROL:b, HDDID:s, CPUID:s, PRODUCTID:s, "
              "WANIP:s, LANIP:s",
              "SONUC, CARIDURUM", ALL)
      << proc("ap_Logout", "ID:i", "", ALL)
      << proc("ap_CariYetkiGetir", "CARIKOD:s, TERMINALNO:i", "SIPARIS_GECME, ARAMA_YAPSIN", ALL);
    // --- search and product information
    // DAHA_FAZLA: the embedded engine's note that it held rows back, read when it comes.
    t << proc("ap_Liste", kSearchParams, "DAHA_FAZLA", ALL)
      << proc("ap_ListeNew", kSearchParams, "STOK_IMG, DAHA_FAZLA", ALL) << proc("ap_Marka", "", "MARKA", ALL)
      << proc("ap_AracMarka", "", "", ALL) << proc("ap_AracModel", "MARKA:s", "", ALL)
      << proc("ap_AnaKategori", "", "", ALL) << proc("ap_AltKategori", "KOD:s", "", ALL)
      << proc("ap_AltKategori2", "", "", ALL)
      << proc("ap_StokDigerSepetMiktar", "STOKKODU:s, CARIKODU:s", "", ALL)
      << proc("ap_GetStokBilgi", "STOKKODU:s", "", ALL)
      << proc("ap_TedarikciStokAciklama", "STOKKODU:s, PLASIYERMI:b", "", ALL)
      << proc("ap_StokBilgiGetir", "STOK_KODU:s, CARIKOD:s",
              "LISTE_FIAT, NETMALIYET, KDVNETMALIYET, STOK_DURUM, STOK_DURUM1, STOK_DURUM2, STOK_ADI, "
              "OLCU_BR1",
              ALL)
      << proc("ap_BekleyenSiparisMiktar", "STOKKODU:s, CARIKODU:s", "", ALL)
      << proc("ap_AramaSorgulama", "PLAKODU:s, BASTARIH:d, BITTARIH:d", "", STAFF);
    // --- equivalents, complementary products, OEM numbers
    t << proc("ap_MuadilStok", "CARIKOD:s, MUADILID:i, ISPLASIYER:b", "", ALL)
      << proc("ap_HizliStok", "METIN:s, MARKA:s, MUADILID:i", "", STAFF)
      << added("ap_MuadilYap", "BAGLANTIID:i, STOKKODLARI:s", "", STAFF)
      << added("ap_MuadildenCikar", "BAGLANTIID:i, STOKKODLARI:s", "", STAFF)
      << added("ap_TamamlayiciGrupKaydet", "BAGLANTIID:i, TAMAMLAYICI_ID:i, ACIKLAMA:s", "", STAFF)
      << added("ap_TamamlayiciGrupSil", "BAGLANTIID:i, TAMAMLAYICI_ID:i", "", STAFF)
      << added("ap_TamamlayiciStokEkle", "BAGLANTIID:i, TAMAMLAYICI_ID:i, STOKKODU:s", "", STAFF)
      << added("ap_TamamlayiciStokSil", "BAGLANTIID:i, TAMAMLAYICI_ID:i, STOKKODU:s", "", STAFF)
      << proc("ap_GetStokOEM", "STOKKODU:s", "BILGI", ALL) << proc("OEMLISTE", "STOKKODU:s", "", ALL);
    // --- basket
    t << proc("ap_Sepet",
              "CARIKOD:s, PLASIYERMI:s, PLASIYERKODU:s, TERMINALNO:i, TUMU:b, BRUTTUTAR:f>, SATIRISK:f>, "
              "TOPLAMISK:f>, KDV:f>, KAYIT_ID:s",
              "", ALL)
      << proc("ap_SepetKarsilanabilirTutar", kBasketScope, "TOPLAMTUTAR, KDVTUTAR", ALL)
      << proc("ap_SepetDelete", kBasketScope, "", ALL) << proc("ap_SepetDeleteID", "KEY:i", "", ALL)
      << proc("ap_SepetCariDegisim", "EskiCariKod:s, YeniCariKod:s, PLASIYERKODU:s, TumSepet:b", "", STAFF)
      << proc("ap_StokSepetListesi", "STOKKODU:s", "", STAFF)
      << added("ap_SepetListeEsle", "KODLAR:s", "SIRA", ALL);
    // --- sending an order
    t << proc("ap_CariSepetSevkTipiGetir", "CARIKOD:s, TIP:b", "SEVK_TIPI, SEVK_ACIKLAMA, SEVK_DETAY", ALL)
      << proc("ap_OdemeyeYonlendir", "CARIKOD:s, TUTAR:f, NAKLIYE:f, PLASIYERMI:b", "", ALL)
      << proc("ap_OdemeIstekKaydet",
              "CARIKOD:s, PLASIYERMI:s, PLASIYERKODU:s, TERMINALNO:i, TUMU:b, SIPARISNOT:s, SEVKTIPI:s, "
              "SEVKFIRMA:s, GONDERENID:s, NAKLIYE:f, SUBEKODU:s, DEPOKODU:s, TUTAR:f, ODEMENO:i>",
              "", ALL)
      << proc("ap_SiparisKaydetDepo",
              "CARIKOD:s, PLASIYERMI:s, PLASIYERKODU:s, TERMINALNO:i, TUMU:b, SIPARISNOT:s, SEVKTIPI:s, "
              "SEVKFIRMA:s, NAKLIYE:f, SUBEKODU:s, DEPOKODU:s, MESAJ:s100>, GONDERENID:s",
              "", ALL);
    // --- order tracking, approval and locking
    t << proc("ap_Siparis", "CARIKOD:s, ONAY:s", "", ALL)
      << proc("ap_SiparisDetay", "CARIKOD:s, ONAY:s", "", ALL)
      << proc("ap_SiparisToSepet", "SIPNO:i, PLASIYERMI:s, PLASIYERKODU:s, TERMINALNO:i, KAYITID:s", "", ALL)
      << proc("ap_BekleyenSiparis", "KILIT:s", "siparis_no, kilitli", S)
      << extended("ap_BekleyenSiparis", "KILIT:s, KULLANICI:s", "KULLANICI", "siparis_no, kilitli", S)
      << proc("ap_SiparisDetayKalem", "SIPARIS_NO:i",
              "STOK_KODU, MIKTAR, DEPO_KODU, KDV_ORANI, brutfiyat, netfiyat", S | E)
      << extended("ap_SiparisDetayKalem", "SIPARIS_NO:i, KULLANICI:s", "KULLANICI",
                  "STOK_KODU, MIKTAR, DEPO_KODU, KDV_ORANI, brutfiyat, netfiyat", S | E)
      << proc("ap_GetPlasiyer", "", "", S)
      << added("ap_SiparisBaslik", "SIPARIS_NO:i, KULLANICI:s",
               "SUBE_KODU, TBORC, TALACAK, nettoplam, alistoplam", S)
      << added("ap_SiparisKilit", "SIPARIS_NO:i, KILITLI:s, SIFRE:s, ACIKLAMA:s, KULLANICI:s, SONUC:i>", "",
               S)
      << added("ap_SiparisIslem", "SIPARIS_NO:i, ISLEM:s, KULLANICI:s", "", S)
      << added("ap_SiparisSatirSil", "SIPARIS_NO:i, INCKEYNO:i, KULLANICI:s", "", S)
      << added("ap_SiparisSatirGuncelle",
               "SIPARIS_NO:i, INCKEYNO:i, MIKTAR:f, ESKI_MIKTAR:f, ESKI_BRUTFIYAT:f, KULLANICI:s, ISK1:f, "
               "ESKI_ISK1:f, ISK2:f, ESKI_ISK2:f, ISK3:f, ESKI_ISK3:f, ISK4:f, ESKI_ISK4:f, ISK5:f, "
               "ESKI_ISK5:f, "
               "ISK6:f, ESKI_ISK6:f, BRUTFIYAT:f",
               "", S);
    // --- account and finance
    t << proc("ap_CariHareket", "CARIKOD:s, TBORC:f>, TALACAK:f>", "", ALL)
      << proc("ap_GetAylikBorc", "CARIKOD:s", "", ALL)
      << proc("ap_CariHareketDokumu",
              "CARIKOD:s, TBORC:f>, TALACAK:f>, CARIISIM:s100>, CARIADRES:s100>, CARIL:s30>, CARIILCE:s30>, "
              "CARITEL:s30>",
              "", ALL)
      << proc("ap_OncekiSeneCariHareket", "CARIKOD:s", "", ALL)
      << proc("ap_OncekiSeneCariToplam", "CARIKOD:s", "", ALL) << proc("ap_CekSenet", "CARIKOD:s", "", ALL)
      << proc("ap_CekSenet_BuGun", "CARIKOD:s", "EVRAK_TIPI", ALL) << proc("ap_BABS", "CARIKOD:s", "", ALL)
      << proc("ap_BankaBilgileri", "", "", ALL) << proc("ap_Puan", "CARIKOD:s", "", ALL)
      << proc("ap_PlsIrsaliye", "PLASIYERKODU:s", "FATIRS_NO, CARI_KODU, TARIH, CARI_ISIM", STAFF)
      << added("ap_CariBakiyeSeyri", "CARIKOD:s", "AY, BAKIYE", ALL)
      << proc("ap_GetYaslandirma", kAgingCard, "TARIH, FISNO, ACIKLAMA, VADE, TUTAR", ALL)
      << proc("ap_GetYaslandirmaRNK",
              "CARIKOD:s, GECIKMEGUN:i>, ODEMEVADE:d>, CARIISIM:s100>, CARIADRES:s100>, CARIL:s30>, "
              "CARIILCE:s30>, CARITEL:s30>, CARIKOSULKOD:s12>, KULL2S:s50>, KULL3S:s50>, KULL4S:s50>, "
              "KULL6S:s50>, KULL8S:s50>, KULL8N:f>",
              "", ALL)
      << proc("ap_BolgeYaslandirmaListesi", "PLASIYERKODU:s", "", STAFF)
      << proc("ap_VadeKontrolSistemi", "CARIKOD:s, VADE:i", "S1", ALL)
      << proc("ap_FaturaDetay", "CARIKOD:s, FTIRSIP:s, GCKOD:s, BGTIP:s, FATIRSNO:s, SUBEKODU:i", "", ALL)
      << proc("ap_eBelgeBilgi", "BELGENO:s", "", ALL);
    // --- banners, footer, messages, ticker
    t << proc("ap_GetBannerTr", "KONUM:i, IPOS:i", "", L) << proc("ap_GetFooterTr", "IPOS:i", "", L)
      << proc("ap_GetMessage", "PLAKODU:s, CARIKOD:s, TERMINALNO:i, YERI:s", "INCKEYNO, TIP, ACIKLAMA", ALL)
      << proc("ap_GetMessage2", "PLAKODU:s, CARIKOD:s, TERMINALNO:i", "INCKEYNO, TIP, ACIKLAMA", ALL)
      << proc("ap_GetYuruyenYazi", "PLAKODU:s, CARIKOD:s", "", ALL);

    // --- statements
    t << stmt("representatives of customers",
              fixed(
                  "SELECT PLASIYER_KODU,PLASIYER_KODU AS PLS1 FROM TB_CARISABIT "
                  "WHERE COALESCE(PLASIYER_KODU,'') <> '' GROUP BY (PLASIYER_KODU) ORDER BY (PLASIYER_KODU)"),
              "", "PLASIYER_KODU, PLS1", STAFF)
      << stmt("branches", fixed("SELECT SUBE_KODU,DEPO_KODU,SUBE_ADI FROM TB_SUBELER"), "",
              "SUBE_KODU, DEPO_KODU, SUBE_ADI", ALL)
      << stmt("single branch", fixed("SELECT SUBE_KODU,DEPO_KODU,SUBE_ADI FROM TB_AYARLAR"), "",
              "SUBE_KODU, DEPO_KODU, SUBE_ADI", ALL)
      << stmt("currency rate", fixed("SELECT DOVIZ_DEGER FROM TB_DOVIZ WHERE DOVIZ_ID = :DOVIZ_ID"),
              "DOVIZ_ID:i", "DOVIZ_DEGER", ALL)
      << stmt("representative card", fixed("SELECT * FROM TB_PLSKAYIT WHERE KOD=:KOD"), "KOD:s",
              "ACIKLAMA, CEPTEL, EMAIL", ALL)
      << stmt("search log",
              fixed("INSERT INTO TB_ARAMA(KULLID,TERMINALNO,KISIT1,SONUC,AKTIFSURE,LOGINID)\n"
                    "VALUES(:KULLID,:TERMINALNO,:KISIT1,:SONUC,:AKTIFSURE,:LOGINID)"),
              "KULLID:s, TERMINALNO:i, KISIT1:s, SONUC:i, AKTIFSURE:f, LOGINID:i", "", ALL)
      << stmt("product note", fixed("select BILGI from TBLSTOKBIL WHERE STOK_KODU=:STOKKODU"), "STOKKODU:s",
              "BILGI", ALL)
      // Pending orders on the ERP's order lines: open lines of branch 0, still open in quantity
      // or amount (second-unit quantity for L_YEDEK9 = -1 lines), not marked "P". COALESCE
      // rather than ISNULL: the same text runs on both engines.
      << stmt("pending purchase lines",
              fixed("SELECT MAX(STHAR_TARIH),SUM(STHAR_GCMIK-FIRMA_DOVTUT) FROM TBLSIPATRA WHERE "
                    "(TBLSIPATRA.SUBE_KODU = 0)\n"
                    "AND (STHAR_HTUR = 'H') AND (STHAR_GCKOD='G') AND ((((STHAR_GCMIK > FIRMA_DOVTUT) OR "
                    "(STHAR_MALFISK <> FIRMA_DOVMAL))\n"
                    "AND(TBLSIPATRA.L_YEDEK9<>-1)) OR (((STHAR_GCMIK2 <> FIRMA_DOVTUT) OR (KKMALF <> "
                    "FIRMA_DOVMAL))AND(TBLSIPATRA.L_YEDEK9=-1)))\n"
                    "AND ( COALESCE(TBLSIPATRA.C_YEDEK6,  '' ) <> 'P') AND STOK_KODU=:STOKKODU\n"
                    "GROUP BY STOK_KODU"),
              "STOKKODU:s", "", ALL)
      << stmt("pending customer order lines",
              fixed("SELECT SUM(STHAR_GCMIK-FIRMA_DOVTUT) FROM TBLSIPATRA WHERE (TBLSIPATRA.SUBE_KODU = 0)\n"
                    "AND (STHAR_HTUR = 'H') AND (STHAR_GCKOD='C') AND ((((STHAR_GCMIK > FIRMA_DOVTUT) OR "
                    "(STHAR_MALFISK <> FIRMA_DOVMAL))\n"
                    "AND(TBLSIPATRA.L_YEDEK9<>-1)) OR (((STHAR_GCMIK2 <> FIRMA_DOVTUT) OR (KKMALF <> "
                    "FIRMA_DOVMAL))AND(TBLSIPATRA.L_YEDEK9=-1)))\n"
                    "AND ( COALESCE(TBLSIPATRA.C_YEDEK6,  '' ) <> 'P') AND STOK_KODU=:STOKKODU\n"
                    "GROUP BY STOK_KODU"),
              "STOKKODU:s", "", ALL)
      << stmt("basket line of a product",
              fixed("SELECT inckeyno,miktar,cep_isk,kayit_id,sp_not,OZELFIYAT from tb_sepet "
                    "where stok_kodu=:stok_kodu and cari_kodu=:cari_kodu"),
              "stok_kodu:s, cari_kodu:s", "inckeyno, miktar, cep_isk, kayit_id, sp_not, OZELFIYAT", ALL)
      << stmt("basket line insert",
              fixed(
                  "insert into tb_sepet "
                  "(cari_kodu,stok_kodu,miktar,plasiyermi,plasiyer_kodu,terminal_no,cep_isk,kayit_id,sp_not,"
                  "OZELFIYAT) values "
                  "(:cari_kodu,:stok_kodu,:miktar,:plasiyermi,:plasiyer_kodu,:terminal_no,:cep_isk,:kayit_id,"
                  ":sp_not,:OZELFIYAT)"),
              "cari_kodu:s, stok_kodu:s, miktar:f, plasiyermi:s, plasiyer_kodu:s, terminal_no:i, cep_isk:f, "
              "kayit_id:s, sp_not:s, OZELFIYAT:f",
              "", ALL)
      << stmt(
             "basket line update",
             fixed("update tb_sepet set miktar=:miktar,cep_isk=:cep_isk,plasiyermi=:plasiyermi,"
                   "plasiyer_kodu=:plasiyer_kodu,terminal_no=:terminal_no,kayit_id=:kayit_id,sp_not =:sp_not,"
                   "OZELFIYAT =:OZELFIYAT where inckeyno =:inckeyno and cari_kodu=:cari_kodu"),
             "miktar:f, plasiyermi:s, plasiyer_kodu:s, terminal_no:i, cep_isk:f, kayit_id:s, sp_not:s, "
             "OZELFIYAT:f, inckeyno:i, cari_kodu:s",
             "", ALL)
      << stmt("basket selection, whole basket",
              fixed("update tb_sepet set sp_onay=:onay where cari_kodu=:cari_kodu"), "onay:i, cari_kodu:s",
              "", ALL)
      << stmt("basket selection, user's basket",
              fixed("update tb_sepet set sp_onay=:onay where cari_kodu=:cari_kodu and plasiyermi=:plasiyermi "
                    "and "
                    "plasiyer_kodu=:plasiyer_kodu and terminal_no=:terminal_no"),
              "onay:i, cari_kodu:s, plasiyermi:s, plasiyer_kodu:s, terminal_no:i", "", ALL)
      << stmt("basket line selection",
              fixed("update tb_sepet set sp_onay=:onay where inckeyno=:inckeyno and cari_kodu=:cari_kodu"),
              "onay:i, inckeyno:i, cari_kodu:s", "", ALL)
      // The order window and the approval list on a server without the program's procedures
      // for them: the distributor's own statements.
      << stmt("order lock",
              fixed("update tb_siparis set kilitli='E',kilit_sifre=:sifre,kilit_aciklama=:aciklama,"
                    "kilit_kullanici=:kullanici where siparis_no=:siparis_no"),
              "sifre:s, aciklama:s, kullanici:s, siparis_no:i", "", S)
      << stmt("order unlock",
              fixed("update tb_siparis set kilitli='H',kilit_sifre='' where siparis_no=:siparis_no"),
              "siparis_no:i", "", S)
      << stmt("failed order back to waiting",
              fixed("UPDATE TB_SIPARIS  SET ONAYLANMIS = 'H' WHERE SIPARIS_NO=:SIPARIS_NO"), "SIPARIS_NO:i",
              "", S | E)
      << stmt(
             "accounting approval",
             fixed(
                 "update tb_siparis set muhasebe_onay='E',onaylayan=:onaylayan where siparis_no=:siparis_no"),
             "onaylayan:s, siparis_no:i", "", S)
      << stmt(
             "order deletion",
             [](const SqlDialect& d) {
                 // The deletion time is the server's current time, written inline from the dialect
                 // rather than bound: datetime('now', 'localtime') on SQLite and GETDATE() on SQL
                 // Server.
                 return QStringLiteral(
                            "update tb_siparis set onaylanmis='S',ONAYLAYAN =:ONAYLAYAN,ONAY_TARIH =%1 "
                            "where siparis_no=:siparis_no")
                     .arg(d.currentDateTime());
             },
             "ONAYLAYAN:s, siparis_no:i", "", S)
      << stmt(
             "order header",
             [](const SqlDialect& d) {
                 // The null-replacing function is chosen by engineName: exactly "SQL Server" gets
                 // ISNULL, and any other engine gets COALESCE. The result is the same for these
                 // two arguments, but the text differs, and contractStatement matches it per
                 // dialect.
                 return QStringLiteral(
                            "select CAST((CASE WHEN %1(TB_CARISABIT.KOSUL_KODU,'') = '' THEN 0 ELSE 1 END) "
                            "AS BIT) "
                            "AS "
                            "ISKOSUL,siparis_no,cari_kodu,cari_isim,tarih,plasiyermi,tb_siparis.plasiyer_"
                            "kodu,"
                            "muhasebe_onay,tb_siparis.kosul_kodu,ISNAKLIYE,tb_carisabit.plasiyer_kodu as "
                            "kart_plasiyer_kodu,siparis_not,brut_toplam,tb_siparis.iskonto,CARICARPAN,SUBE_"
                            "KODU,"
                            "DEPO_KODU,NAKLIYE_TUTAR,ADRES1,IL,ILCE,(tb_siparis.iskonto-genel_isk1t-genel_"
                            "isk2t-"
                            "genel_isk3t) as satir_isk,(brut_toplam-tb_siparis.iskonto) as "
                            "aratoplam,kdv,genel_toplam,"
                            "vade,genel_isk1t,genel_isk2t,genel_isk3t,genel_isk1o,genel_isk2o,genel_isk3o,"
                            "kayit_carikodu,SEVKTIPI,SEVKFIRMA from tb_siparis,tb_carisabit where "
                            "siparis_no=:siparis_no and tb_siparis.cari_kodu=tb_carisabit.cari_kod")
                     .arg(d.engineName() == QLatin1String("SQL Server") ? QStringLiteral("ISNULL")
                                                                        : QStringLiteral("COALESCE"));
             },
             "siparis_no:i",
             "SUBE_KODU, muhasebe_onay, kayit_carikodu, cari_kodu, genel_isk1o, genel_isk2o, genel_isk3o", S)
      << stmt(
             "customer's ERP balance",
             fixed(
                 "SELECT case when sum(borc)>0 then sum(borc) else 0 end TBORC ,case when sum(alacak)>0 then "
                 "sum(alacak) else 0 end TALACAK  from tblcahar where cari_kod=:cari_kod"),
             "cari_kod:s", "TBORC, TALACAK", S)
      << stmt("order margin totals",
              fixed("select sum(netfiyat*miktar) nettoplam,sum(alis_fiat1*miktar) as alistoplam from "
                    "tb_siparisdetay,tb_stoksabit where siparis_no=:siparis_no and "
                    "tb_siparisdetay.stok_kodu=tb_stoksabit.stok_kodu"),
              "siparis_no:i", "nettoplam, alistoplam", S)
      << stmt("order line deletion", fixed("DELETE FROM tb_siparisdetay where inckeyno=:inckeyno"),
              "inckeyno:i", "", S)
      << stmt("order line correction",
              fixed("update  tb_siparisdetay set miktar=:miktar, ISK1 =:ISK1,ISK2 =:ISK2,ISK3 =:ISK3,ISK4 "
                    "=:ISK4,"
                    "ISK5 =:ISK5,ISK6 =:ISK6 where inckeyno =:inckeyno"),
              "miktar:f, ISK1:f, ISK2:f, ISK3:f, ISK4:f, ISK5:f, ISK6:f, inckeyno:i", "", S)
      << stmt(
             "order line correction with price",
             fixed("update  tb_siparisdetay set miktar=:miktar, ISK1 =:ISK1,ISK2 =:ISK2,ISK3 =:ISK3,ISK4 "
                   "=:ISK4,"
                   "ISK5 =:ISK5,ISK6 =:ISK6,BRUTFIYAT=:BRUTFIYAT,DEGISIKLIK_KODU=:DEGISIKLIK_KODU,"
                   "DEGISTIREN_KODU=:DEGISTIREN_KODU,DEGISIM_TARIH=:DEGISIM_TARIH where inckeyno =:inckeyno"),
             "miktar:f, ISK1:f, ISK2:f, ISK3:f, ISK4:f, ISK5:f, ISK6:f, BRUTFIYAT:f, DEGISIKLIK_KODU:s, "
             "DEGISTIREN_KODU:s, DEGISIM_TARIH:d, inckeyno:i",
             "", S)
      << stmt("order totals",
              fixed("select sum(brutfiyat*miktar) as BRUTTUTAR,"
                    "sum(miktar*brutfiyat*(1-:F*(1-isk1/100.0)*(1-isk2/100.0)*(1-isk3/100.0)*(1-isk4/100.0)*"
                    "(1-isk5/100.0)*(1-isk6/100.0))) as ISKONTO,"
                    "sum(miktar*brutfiyat*:F*(1-isk1/100.0)*(1-isk2/100.0)*(1-isk3/100.0)*(1-isk4/100.0)*"
                    "(1-isk5/100.0)*(1-isk6/100.0)*kdv_orani/100.0) as KDV,"
                    "sum(miktar*brutfiyat*(1-(1-isk1/100.0)*(1-isk2/100.0)*(1-isk3/100.0)*(1-isk4/100.0)*"
                    "(1-isk5/100.0)*(1-isk6/100.0))) as SATIRISKONTO "
                    "from tb_siparisdetay WHERE cari_kodu=:cari_kodu and siparis_no=:siparis_no"),
              "F:f, cari_kodu:s, siparis_no:i", "BRUTTUTAR, ISKONTO, KDV, SATIRISKONTO", S)
      << stmt("order totals write",
              fixed("update tb_siparis set brut_toplam=:brut_toplam,kdv=:kdv,genel_toplam=:genel_toplam,"
                    "iskonto=:iskonto,genel_isk1t=:genel_isk1t,genel_isk2t=:genel_isk2t,genel_isk3t=:genel_"
                    "isk3t "
                    "where siparis_no=:siparis_no"),
              "brut_toplam:f, kdv:f, genel_toplam:f, iskonto:f, genel_isk1t:f, genel_isk2t:f, genel_isk3t:f, "
              "siparis_no:i",
              "", S)
      // The equivalents editor on a server without the program's procedures for it.
      << stmt("new equivalence number", fixed("SELECT MAX(MUADILID) + 1 FROM TB_STOKSABIT"), "", "", S)
      << stmt("join equivalence", fixed("UPDATE TB_STOKSABIT SET MUADILID=:MUID WHERE STOK_KODU =:KOD"),
              "MUID:i, KOD:s", "", S)
      << stmt("leave equivalence", fixed("UPDATE TB_STOKSABIT SET MUADILID=0 WHERE STOK_KODU =:KOD"), "KOD:s",
              "", S)
      << stmt("customer state for sending",
              fixed("select cari_durumu, IS_KARGOLIMIT from VW_CARI where cari_kod=:cari_kod"), "cari_kod:s",
              "cari_durumu, IS_KARGOLIMIT", ALL)
      << stmt("order of a sent basket line",
              fixed("select siparis_no from tb_siparisdetay where sepet_inckeyno=:inckeyno"), "inckeyno:i",
              "siparis_no", ALL, "tb_siparisdetay.sepet_inckeyno");
    // The list is returned by value. statementContract keeps it in a static, so entry addresses
    // handed out later never move.
    return t;
}

// Blanks are trimmed and one "dbo." prefix (any case) is dropped before upper-casing: "
// dbo.ap_Liste" becomes "AP_LISTE".
QString procedureKey(QString name) {
    name = name.trimmed();
    if (name.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive))
        name = name.mid(4);
    return name.toUpper();
}

} // namespace

// Names come in written order with their case as written. contractParamMismatch joins them for its
// message.
QStringList ContractEntry::paramNames() const {
    QStringList out;
    for (const ContractParam& p : params)
        out << p.name;
    return out;
}

const QList<ContractEntry>& statementContract() {
    // The function-local static is built once on first call; C++ makes that initialisation safe
    // across threads. A bad type letter in any row throws here, and every later call will try the
    // build again.
    static const QList<ContractEntry> table = buildContract();
    return table;
}

// The key and the upper-cased entry names make the match case-blind. Statement rows are skipped
// even if a label happened to equal the name.
QList<const ContractEntry*> contractProcedureRows(const QString& procedure) {
    const QString key = procedureKey(procedure);
    QList<const ContractEntry*> out;
    // For ap_SiparisDetayKalem this yields two rows, plain then extended. An unknown procedure
    // yields an empty list.
    for (const ContractEntry& e : statementContract())
        if (e.isProcedure() && e.name.toUpper() == key)
            out << &e;
    return out;
}

// Each statement's text is regenerated for the given dialect on every lookup and compared exactly.
// A single extra blank means no match and nullptr.
const ContractEntry* contractStatement(const QString& sql, const SqlDialect& dialect) {
    for (const ContractEntry& e : statementContract())
        if (!e.isProcedure() && e.text(dialect) == sql)
            return &e;
    return nullptr;
}

// The label is matched exactly, case included. An unknown label throws out_of_range naming it,
// rather than returning null.
const ContractEntry& contractStatementNamed(const QString& name) {
    for (const ContractEntry& e : statementContract())
        if (!e.isProcedure() && e.name == name)
            return e;
    throw std::out_of_range("no statement named '" + name.toStdString() + "' in the contract");
}

// This carries the same out_of_range for an unknown label. Callers take the statement text from
// here instead of writing it themselves.
QString contractText(const QString& name, const SqlDialect& dialect) {
    return contractStatementNamed(name).text(dialect);
}

// Keys are deduplicated in first-seen order. Plain distributor rows are skipped, so
// ap_BekleyenSiparis contributes only "ap_BekleyenSiparis@KULLANICI".
QStringList contractAdditionNames() {
    QStringList out;
    for (const ContractEntry& e : statementContract())
        if (e.isAddition() && !out.contains(e.addition))
            out << e.addition;
    return out;
}

// Returns an empty string when the sent list fits the row; otherwise a message for the user. Only
// count, names and in/out direction are checked, never types or sizes.
QString contractParamMismatch(const ContractEntry& row, const Params& sent) {
    const QList<Param>& list = sent.list();
    QStringList got;
    for (const Param& p : list)
        got << p.name;
    const QString expected = row.paramNames().join(QStringLiteral(", "));
    const QString differs =
        QStringLiteral("parametreler (%1) beklenen (%2)").arg(got.join(QStringLiteral(", ")), expected);
    // A count difference gives the message listing sent and expected names. For example, sending
    // CARIKOD and TBORC to ap_CariHareket (three parameters) fails here.
    if (list.size() != row.params.size())
        return differs;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const ContractParam& want = row.params.at(i);
        // Names are compared by position without regard to case, so "carikod" in first place
        // satisfies CARIKOD.
        if (list.at(i).name.compare(want.name, Qt::CaseInsensitive) != 0)
            return differs;
        // InOut and Out both count as outputs on either side. With three names right but TBORC
        // sent as an input, the message says @TBORC must be an output.
        const bool wantOut = want.direction != ParamDirection::In;
        const bool isOut = list.at(i).direction != ParamDirection::In;
        if (wantOut != isOut)
            return QStringLiteral("@%1 %2 olmalı")
                .arg(want.name, wantOut ? QStringLiteral("çıktı") : QStringLiteral("girdi"));
    }
    // No difference was found.
    return {};
}
