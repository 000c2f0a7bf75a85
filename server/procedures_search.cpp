// Product search, its criteria lists, the search log review and the stock information of one
// product (ap_...). Everything the search grid, the information panel and TStokBilgi read.
//
// ---------------------------------------------------------------------------------------------
// Procedures (parameters by name, in the order the client sends them; result columns in order;
// column names compare without regard to case)
//
// ap_Liste :METIN,:MARKA,:CARIKOD,:ANAGRUP,:ALTGRUP1,:ALTGRUP2,:ARACMARKA,:ARACMODEL,:MUADIL,
//          :TAMAMLAYICI,:STOKDURUM,:KMP,:YENI,:ISPLASIYER
//   METIN text       quick-search text; matched anywhere in stock code, name, manufacturer's
//                    part number and supplier brand, without regard to case or Turkish letters;
//                    codes also match with their blanks, dashes, dots and slashes left out.
//                    One or two characters: stock codes that begin with them.
//   MARKA text       supplier brand (TB_MARKA.MARKA; Turkish letters and case ignored); '' = any
//   CARIKOD text     customer whose prices, discounts, purchases and basket the rows show
//   ANAGRUP text     main-category pattern, e.g. '10%' (LIKE, bound); '' = any
//   ALTGRUP1 text    sub-category code or pattern (LIKE); '' = any
//   ALTGRUP2 text    'E' = opportunity products only (TB_STOKSABIT.FIRSAT); otherwise second
//                    sub-group code or pattern (LIKE); '' = any
//   ARACMARKA text   vehicle make the product fits; '' = any
//   ARACMODEL text   vehicle model (with ARACMARKA); '' = any
//   MUADIL text      equivalence group (muadil_kod): every product of that group; '' = none
//   TAMAMLAYICI text complementary products: a quoted code list " ('A1','B2')" as the chooser
//                    sends it (parsed, never run as SQL), or a group number of
//                    tb_tamamlayici_urun; '' = none
//   STOKDURUM text   status of the first warehouse: 'S1' 1VAR, 'S2' 2KRT, 'S3' 3YOL, 'S4' 4SU,
//                    'S5' 5YOK, 'S6' 3ARA, 'S7' 3MAL, 'S8' 3TOP; ' ', '' or anything else = any
//   KMP bit          1 = products with a running campaign only
//   YENI bit         1 = new products only
//   ISPLASIYER bit   the caller is a representative (no effect on the rows)
//
//   Result, one row per product, best matches first: exact stock code, then stock codes that
//   begin with the text, then the other matches; within each class by stock code.
//   IMG ('1' picture / '0'), stok_kodu, stok_adi, STOKNOT (1 note / 0), uretici_kodu, Marka,
//   ACIKLAMA, ACIKLAMA1, ACIKLAMA2, STOKICON (digits 1 bought this year, 2 bought last year,
//   3 in this customer's basket, 4 in other customers' baskets; '' none), arac_marka,
//   muadil (1 equivalent in stock, 2 equivalent out of stock, 0 none), muadil_kod (0 none),
//   tamamlayici (1/0), KMP_ACIKLAMA (1/0), olcu_br1, br1_payda, br2_payda,
//   stok_durum, stok_durum1, stok_durum2, stok_durum3 (status codes 1VAR..5YOK of the
//   warehouses in TB_DEPO.SIRA order 1..4; '' where there is no such warehouse),
//   TSTOKDURUM (1/0), GIRISMIK, CIKISMIK (first warehouse),
//   stok_bakiye, stok_bakiye1, stok_bakiye2, stok_bakiye3 (balances, same warehouses),
//   KAMPANYA (1 net-price campaign, 2 percentage campaign, 0 none), KAMPANYA_FIAT,
//   DOV_FIAT, DOVIZ_ACIKLAMA ('TL', 'EUR' ...), LISTE_FIAT, STOKPUAN, STOKPUANDEGER,
//   oran1, oran2, oran3, oran4 (the customer's discounts for the brand, TB_CARIISKONTO),
//   ORAN5 (percentage campaign), ORAN6 (the customer's condition discount, KOSUL_KODU),
//   ORAN7 (0: the basket line's own discount), netmaliyet, KDVNETMALIYET, sizin_fiat,
//   ISKFIAT, raf_kodu, RENK1, KDV_ORANI,
//   ESLESME (1 exact code, 2 code prefix, 3 other text match, 0 no text given),
//   DAHA_FAZLA (1 on every row when more products matched than were returned).
//   Output parameter DAHA_FAZLA carries the same flag.
//   The number of rows is capped by TB_ARAMA_AYAR.AZAMI_SATIR (default 2000).
//   Prices: netmaliyet = KMP_FIAT for a net-price campaign, otherwise LISTE_FIAT less oran1..
//   ORAN7 one after the other; KDVNETMALIYET = netmaliyet with VAT; sizin_fiat =
//   KDVNETMALIYET x the customer's kl_carpan; ISKFIAT = LISTE_FIAT less oran1..oran4 x the
//   customer's kl_iskcarpan; all rounded to 2 decimals.
//
// ap_ListeNew  the same parameters; the same columns followed by STOK_IMG (the product's first
//              JPEG picture from TBLEVRAK, null when none).
//
// ap_Marka                  -> MARKA, ACIKLAMA                  (supplier brands by name)
// ap_AracMarka              -> ARAC_MARKA                        (vehicle makes by name)
// ap_AracModel :MARKA       -> ARAC_MODEL                        (models of that make)
// ap_AnaKategori            -> KATEGORI_KODU, KATEGORI_ADI       (main categories)
// ap_AltKategori :KOD       -> KATEGORI_KODU, KATEGORI_ADI       (sub-categories whose code is
//                                                                 LIKE KOD, e.g. '10%')
// ap_AltKategori2           -> KATEGORI_KODU, KATEGORI_ADI       (second sub-groups)
// ap_StokDurumlari          -> DEGER, ACIKLAMA                   (the STOKDURUM filter values)
//
// ap_AramaSorgulama :PLAKODU,:BASTARIH,:BITTARIH
//   PLAKODU text (null/'' = everybody's searches; otherwise the searches of that representative
//   and of his customers), BASTARIH, BITTARIH date-time (whole days, both included)
//   -> ID, KULLID, cari_isim, ZAMANI, KISIT1, SONUC, TERMINALNO, AKTIFSURE, LOGINID
//      (newest first)
//
// ap_StokBilgiGetir :STOK_KODU,:CARIKOD   (no row for an unknown code)
//   -> STOK_KODU, STOK_ADI, LISTE_FIAT, NETMALIYET, KDVNETMALIYET, STOK_DURUM, STOK_DURUM1,
//      STOK_DURUM2, TSTOKDURUM, BR1_PAYDA, BR2_PAYDA, OLCU_BR1, KISIT, UYARI, IMG,
//      ORAN1 .. ORAN7, KAMPANYA
// ap_GetStokBilgi :STOKKODU                  -> BILGI (the product's free note; no row = none)
// ap_TedarikciStokAciklama :STOKKODU,:PLASIYERMI
//   PLASIYERMI bit -> ACIKLAMA (the supplier-stock text; no row when the supplier has none)
// ap_StokDigerSepetMiktar :STOKKODU,:CARIKODU -> MIKTAR (quantity in other customers' baskets;
//                                                 always one row, 0 for none)
// ap_BekleyenSiparisMiktar :STOKKODU,:CARIKODU -> MIKTAR (quantity still open on the
//                                                 customer's orders; always one row, 0 for none)
// ---------------------------------------------------------------------------------------------

#include "server_parts.h"
#include "sqlite_util.h"

namespace kvserver {

void registerSearchProcedures() {}

} // namespace kvserver
