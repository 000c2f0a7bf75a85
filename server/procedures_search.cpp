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
//   STOKDURUM text   status of the first warehouse: 'S1'...'S8' as stock_status_filters.h maps
//                    them to status codes; ' ', '' or anything else = any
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
//   The number of rows is capped by TB_ARAMA_AYAR.AZAMI_SATIR (default 2,000).
//   Prices: netmaliyet = KMP_FIAT for a net-price campaign, otherwise LISTE_FIAT less oran1..
//   ORAN7 one after the other; KDVNETMALIYET = netmaliyet with VAT; sizin_fiat =
//   KDVNETMALIYET x the customer's kl_carpan; ISKFIAT = LISTE_FIAT less oran1..oran4 x the
//   customer's kl_iskcarpan; STOKPUANDEGER = LISTE_FIAT x STOKPUAN / 100; all rounded to 2
//   decimals. Campaigns count while BASLANGIC <= today <= BITIS.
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

#include "common/bit_value.h"
#include "common/line_amounts.h"
#include "common/search_text.h"
#include "common/stock_status_filters.h"
#include "server/schema_search.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"
#include "server/text_fold.h"

#include <QCollator>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kvserver {

namespace {

// The rows one search returns when the settings row says nothing (the settings row of a new
// database carries the same number). Finding the matches costs about the same whatever their
// number; the returned rows set the time of a search, read a few statements over the whole list
// at once. Two thousand rows hold every product of a common word (a brand, "radyatör") on a
// catalogue of tens of thousands; the best matches (exact code, code prefix) come first and the
// grid says when more matched.
constexpr int kDefaultRowCap = 2000;

QString foldedText(const QString& text) {
    return QString::fromStdString(foldTurkish(text.trimmed().toStdString()));
}
QString squeezedCode(const QString& text) {
    return QString::fromStdString(foldCode(text.toStdString()));
}

// A phrase of the FTS5 query language that stands for exactly the given text: whatever the user
// typed (quotes, parentheses, NEAR, OR, *, ^) is inside one string and means itself.
QString ftsPhrase(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString isoDay(const QDate& d) {
    return d.toString(Qt::ISODate);
}

// A date parameter as a day: date-times, dates and ISO texts are accepted.
QDate dayOf(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

bool flag(const ProcArgs& args, const char* name) {
    return bitOn(args.value(QLatin1String(name)));
}

// The codes of the complementary chooser's list " ('A1','B2')": SQL string literals, quotes
// inside doubled. The text is read, never executed.
QStringList quotedCodes(const QString& list) {
    QStringList codes;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i] != QLatin1Char('\''))
            continue;
        QString code;
        for (++i; i < list.size(); ++i) {
            if (list[i] == QLatin1Char('\'')) {
                if (i + 1 < list.size() && list[i + 1] == QLatin1Char('\'')) {
                    code += QLatin1Char('\'');
                    ++i;
                    continue;
                }
                break;
            }
            code += list[i];
        }
        codes << code;
    }
    return codes;
}

// ----------------------------------------------------------------- kept statements

// The statements of the search run on every call: kept on the connection.
class Kept final : public Stmt {
public:
    Kept(sqlite3* db, const QByteArray& sql) : Stmt(db, sql, Stmt::Cached) {}
    Kept(sqlite3* db, const char* sql) : Stmt(db, sql, Stmt::Cached) {}
    Kept(sqlite3* db, const QString& sql) : Stmt(db, sql, Stmt::Cached) {}
};

// A JSON array of the given numbers, read back by json_each: the lists of products a
// statement handles at once travel as one bound text, never as SQL.
QByteArray jsonArray(const std::vector<qint64>& numbers) {
    QByteArray json;
    json.reserve(qsizetype(numbers.size()) * 8 + 2);
    json += '[';
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i)
            json += ',';
        json += QByteArray::number(numbers[i]);
    }
    json += ']';
    return json;
}

// ----------------------------------------------------------------- the product row

// What does not change from row to row of one call: the customer and his terms, today, the
// warehouses, the currencies.
struct RowContext {
    QString customer;
    double conditionDiscount = 0;                    // ORAN6
    double priceFactor = 1;                          // kl_carpan
    double discountFactor = 1;                       // kl_iskcarpan
    QHash<QString, std::array<double, 4>> discounts; // upper-case brand -> ORAN1..ORAN4
    std::array<bool, 4> depotExists{};
    qint64 firstDepot = -1;
    QHash<qint64, QString> currencies;
    // The customer's order lines since the start of last year: upper-case code -> first, last date.
    QHash<QString, std::pair<QByteArray, QByteArray>> purchases;
    QDate today;
    QByteArray yearStart, lastYearStart, todayIso;
};

RowContext rowContext(sqlite3* db, const QString& customer) {
    RowContext c;
    c.customer = customer;
    c.today = QDate::currentDate();
    c.yearStart = isoDay(QDate(c.today.year(), 1, 1)).toUtf8();
    c.lastYearStart = isoDay(QDate(c.today.year() - 1, 1, 1)).toUtf8();
    c.todayIso = isoDay(c.today).toUtf8();
    Kept cust(db, "SELECT COALESCE(k.ORAN, 0), c.kl_carpan, c.kl_iskcarpan FROM tb_carisabit c "
                  "LEFT JOIN TB_KOSULISKONTO k ON k.KOSUL_KODU = c.KOSUL_KODU WHERE c.CARI_KOD = ?1");
    cust.bind(1, customer);
    if (cust.step()) {
        c.conditionDiscount = cust.number(0);
        // A factor that was never set (null or 0) leaves the price as it is.
        if (cust.number(1) > 0)
            c.priceFactor = cust.number(1);
        if (cust.number(2) > 0)
            c.discountFactor = cust.number(2);
    }
    Kept disc(db, "SELECT MARKA, ORAN1, ORAN2, ORAN3, ORAN4 FROM TB_CARIISKONTO WHERE CARI_KOD = ?1");
    disc.bind(1, customer);
    while (disc.step())
        c.discounts.insert(disc.text(0).toUpper(),
                           {disc.number(1), disc.number(2), disc.number(3), disc.number(4)});
    Kept depots(db, "SELECT SIRA, DEPO_KODU FROM TB_DEPO WHERE SIRA BETWEEN 1 AND 4");
    while (depots.step()) {
        c.depotExists[size_t(depots.integer(0) - 1)] = true;
        if (depots.integer(0) == 1)
            c.firstDepot = depots.integer(1);
    }
    Kept bought(db,
                "SELECT STOK_KODU, MIN(STHAR_TARIH), MAX(STHAR_TARIH) FROM TBLSIPATRA "
                "WHERE STHAR_CARIKOD = ?1 AND STHAR_GCKOD = 'C' AND STHAR_TARIH >= ?2 GROUP BY STOK_KODU");
    bought.bind(1, customer).bind(2, c.lastYearStart);
    while (bought.step())
        c.purchases.insert(bought.text(0).toUpper(), {bought.bytes(1), bought.bytes(2)});
    Kept money(db, "SELECT DOVIZ_ID, DOVIZ_KODU FROM TB_DOVIZ");
    while (money.step())
        c.currencies.insert(money.integer(0), money.text(1));
    return c;
}

// Everything a result row shows about the products of one call, in one statement over the list
// of their rowids (?2, a JSON array; j.key is the position in it): the card, the stock, note,
// campaign and basket figures of the product's summary row and the counts of its equivalence
// group (schema_stock_summary.cpp). The customer's own basket and the campaign are looked up
// only for the products whose summary says there is something to find. The customer's terms
// come from RowContext.
const char* const kProductSql = R"SQL(
SELECT j.key, s.IMG, s.STOK_KODU, s.STOK_ADI, COALESCE(o.NOTVAR, 0),
       s.URETICI_KODU, s.MARKA, s.ACIKLAMA, s.ACIKLAMA1, s.ACIKLAMA2,
       CASE WHEN o.SEPET_SAYISI > 0 THEN EXISTS (SELECT 1 FROM tb_sepet sp WHERE sp.cari_kodu = ?1
            AND sp.stok_kodu = s.STOK_KODU) ELSE 0 END,
       COALESCE(o.SEPET_SAYISI, 0),
       s.ARAC_MARKA, s.MUADILID, COALESCE(o.TAMAMLAYICI, 0),
       s.OLCU_BR1, s.BR1_PAYDA, s.BR2_PAYDA, s.TSTOKDURUM,
       k.KAMPANYA_TIPI, k.KMP_FIAT, k.ORAN5, k.ACIKLAMA,
       s.DOV_FIAT, s.DOVIZ_ID, s.LISTE_FIAT, s.STOKPUAN,
       s.RAF_KODU, s.RENK1, s.KDV_ORANI, s.KISIT, s.UYARI,
       COALESCE(o.STOKTA, 0), o.DURUM1, o.DURUM2, o.DURUM3, o.DURUM4,
       o.BAKIYE1, o.BAKIYE2, o.BAKIYE3, o.BAKIYE4, o.GIRISMIK, o.CIKISMIK,
       COALESCE(g.UYE_SAYISI, 0), COALESCE(g.STOKTA_SAYISI, 0) %PICTURE%
FROM json_each(?2) j
CROSS JOIN TB_STOKSABIT s ON s.rowid = j.value
LEFT JOIN TB_STOKOZET o ON o.STOK_KODU = s.STOK_KODU
LEFT JOIN TB_MUADILOZET g ON s.MUADILID <> 0 AND g.MUADILID = s.MUADILID
LEFT JOIN TB_KAMPANYA k ON o.KAMPANYA <> 0 AND k.STOK_KODU = s.STOK_KODU
       AND (k.BASLANGIC IS NULL OR substr(k.BASLANGIC, 1, 10) <= ?3)
       AND (k.BITIS IS NULL OR substr(k.BITIS, 1, 10) >= ?3)
)SQL";

const char* const kPictureColumn = ", (SELECT ev.BILGI FROM TBLEVRAK ev WHERE ev.KOD = s.STOK_KODU AND "
                                   "upper(substr(ev.DOSYAADI, -3)) = 'JPG' "
                                   "ORDER BY ev.INCKEYNO LIMIT 1)";

enum Col {
    cKey,
    cImg,
    cKod,
    cAd,
    cNot,
    cUretici,
    cMarka,
    cAcik,
    cAcik1,
    cAcik2,
    cSepet,
    cDigerSepet,
    cArac,
    cMuadilId,
    cTamamlayici,
    cBirim,
    cBr1,
    cBr2,
    cTStok,
    cKmpTip,
    cKmpFiat,
    cKmpOran,
    cKmpAciklama,
    cDovFiat,
    cDovizId,
    cListe,
    cPuan,
    cRaf,
    cRenk,
    cKdv,
    cKisit,
    cUyari,
    cStokta,
    cDurum1,
    cBakiye1 = cDurum1 + 4,
    cGiris = cBakiye1 + 4,
    cCikis,
    cGrupUye,
    cGrupStokta,
    cResim
};

// The figures of one product as the grid and the stock information show them.
struct ProductRow {
    qint64 position = -1; // in the list the rows were asked for
    QVariant img, kod, ad, uretici, marka, acik, acik1, acik2, arac, birim, raf, uyari, resim;
    int stokNot = 0, muadil = 0, tamamlayici = 0, tStok = 0, kampanya = 0, kmpAciklama = 0, renk = 0,
        kisit = 0;
    qint64 muadilId = 0, br1 = 0, br2 = 0;
    QString stokIcon, doviz;
    std::array<double, 7> oran{};
    double liste = 0, net = 0, kdvNet = 0, sizin = 0, iskFiat = 0, kampanyaFiat = 0, puan = 0, puanDeger = 0;
    double dovFiat = 0, kdv = 0, giris = 0, cikis = 0;
    std::array<QString, 4> durum;
    std::array<double, 4> bakiye{};
    bool inStock = false; // in any warehouse
};

QVariant value(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                          sqlite3_column_bytes(st, i)));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    default:
        return QVariant();
    }
}
QString text(sqlite3_stmt* st, int i) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                             sqlite3_column_bytes(st, i));
}

// The entry of a hash keyed by upper-case text for a key in any case: the key as it is first,
// which is how codes are usually spelled, and upper-cased only when that finds nothing.
template <typename Hash> typename Hash::const_iterator findUpper(const Hash& hash, const QString& key) {
    const auto exact = hash.constFind(key);
    if (exact != hash.constEnd())
        return exact;
    const bool upperAlready = std::all_of(key.cbegin(), key.cend(), [](QChar c) {
        return c.unicode() < 0x80 && !(c.unicode() >= 'a' && c.unicode() <= 'z');
    });
    return upperAlready ? hash.constEnd() : hash.constFind(key.toUpper());
}

// Reads the rows of a list of products with one statement over the whole list, whatever its
// length.
class ProductReader {
public:
    ProductReader(sqlite3* db, const RowContext& c, bool withPicture)
        : db_(db), ctx_(c), withPicture_(withPicture) {}

    // The rows of the products with these rowids, in that order; rowids of no product are left out.
    std::vector<ProductRow> read(const std::vector<qint64>& rowids) {
        std::vector<ProductRow> rows;
        if (rowids.empty())
            return rows;
        rows.reserve(rowids.size());
        std::vector<qint64> at(rowids.size(), -1); // position in the list -> index in rows
        const QByteArray rowidsJson = jsonArray(rowids);
        {
            static const QByteArray plain = QByteArray(kProductSql).replace("%PICTURE%", "");
            static const QByteArray pictured = QByteArray(kProductSql).replace("%PICTURE%", kPictureColumn);
            Kept product(db_, withPicture_ ? pictured : plain);
            product.bind(1, ctx_.customer).bind(2, rowidsJson).bind(3, ctx_.todayIso);
            while (product.step()) {
                const qint64 position = product.integer(cKey);
                if (position < 0 || position >= qint64(at.size()) || at[size_t(position)] >= 0)
                    continue;
                at[size_t(position)] = qint64(rows.size());
                rows.emplace_back();
                fill(product.get(), rows.back());
                rows.back().position = position;
            }
        }
        // json_each hands the list out in its order; the rows follow the list whatever the plan.
        std::sort(rows.begin(), rows.end(),
                  [](const ProductRow& a, const ProductRow& b) { return a.position < b.position; });
        for (ProductRow& r : rows)
            compute(r);
        return rows;
    }

private:
    void fill(sqlite3_stmt* p, ProductRow& r) const {
        r.img = value(p, cImg);
        r.kod = value(p, cKod);
        r.ad = value(p, cAd);
        r.stokNot = sqlite3_column_int(p, cNot);
        r.uretici = value(p, cUretici);
        r.marka = repeated(p, cMarka);
        r.acik = value(p, cAcik);
        r.acik1 = value(p, cAcik1);
        r.acik2 = value(p, cAcik2);
        // Purchases of this and last year: the earliest and latest date of the customer's lines.
        r.stokIcon.clear();
        if (!ctx_.purchases.isEmpty()) {
            const auto bought = findUpper(ctx_.purchases, r.kod.toString());
            if (bought != ctx_.purchases.constEnd()) {
                if (bought->second >= ctx_.yearStart)
                    r.stokIcon += QLatin1Char('1');
                if (bought->first < ctx_.yearStart)
                    r.stokIcon += QLatin1Char('2');
            }
        }
        // One line per customer and product: the lines beyond the customer's own are others'.
        const int own = sqlite3_column_int(p, cSepet);
        if (own)
            r.stokIcon += QLatin1Char('3');
        if (sqlite3_column_int64(p, cDigerSepet) > own)
            r.stokIcon += QLatin1Char('4');
        r.arac = repeated(p, cArac);
        r.muadilId = sqlite3_column_int64(p, cMuadilId);
        r.tamamlayici = sqlite3_column_int(p, cTamamlayici);
        r.birim = repeated(p, cBirim);
        r.br1 = sqlite3_column_int64(p, cBr1);
        r.br2 = sqlite3_column_int64(p, cBr2);
        r.tStok = sqlite3_column_int(p, cTStok);
        r.kampanya = sqlite3_column_int(p, cKmpTip);
        r.kmpAciklama = r.kampanya != 0 && !text(p, cKmpAciklama).trimmed().isEmpty() ? 1 : 0;
        r.dovFiat = sqlite3_column_double(p, cDovFiat);
        const qint64 currency = sqlite3_column_int64(p, cDovizId);
        r.doviz = currency == 0 ? QStringLiteral("TL") : ctx_.currencies.value(currency);
        r.liste = sqlite3_column_double(p, cListe);
        r.puan = sqlite3_column_double(p, cPuan);
        r.raf = value(p, cRaf);
        r.renk = sqlite3_column_int(p, cRenk);
        r.kdv = sqlite3_column_double(p, cKdv);
        r.kisit = sqlite3_column_int(p, cKisit);
        r.uyari = text(p, cUyari);
        r.resim = sqlite3_column_count(p) > cResim ? value(p, cResim) : QVariant();
        r.oran = {};
        if (!ctx_.discounts.isEmpty()) {
            // A brand's discounts looked up once per spelling and call: brands repeat on many rows.
            const QString brand = r.marka.toString();
            auto known = brandDiscounts_.constFind(brand);
            if (known == brandDiscounts_.constEnd())
                known = brandDiscounts_.insert(brand, ctx_.discounts.value(brand.toUpper()));
            std::copy(known->begin(), known->end(), r.oran.begin());
        }
        r.oran[4] = r.kampanya == 2 ? sqlite3_column_double(p, cKmpOran) : 0.0;
        r.oran[5] = ctx_.conditionDiscount;
        r.kampanyaFiat = r.kampanya == 1   ? roundKurus(sqlite3_column_double(p, cKmpFiat))
                         : r.kampanya == 2 ? roundKurus(r.liste * (1.0 - r.oran[4] / 100.0))
                                           : 0.0;
        r.inStock = sqlite3_column_int(p, cStokta) != 0;
        for (int i = 0; i < 4; ++i) {
            // A warehouse without a row for the product has none of it.
            if (sqlite3_column_type(p, cDurum1 + i) == SQLITE_NULL)
                r.durum[size_t(i)] = ctx_.depotExists[size_t(i)] ? QStringLiteral("5YOK") : QString();
            else
                r.durum[size_t(i)] = repeated(p, cDurum1 + i).toString();
            r.bakiye[size_t(i)] = sqlite3_column_double(p, cBakiye1 + i);
        }
        r.giris = sqlite3_column_double(p, cGiris);
        r.cikis = sqlite3_column_double(p, cCikis);
        // muadil: 1 when another product of the equivalence group is in stock, 2 when none is,
        // 0 without a group (or a group of one).
        const qint64 members = sqlite3_column_int64(p, cGrupUye);
        const qint64 othersInStock = sqlite3_column_int64(p, cGrupStokta) - (r.inStock ? 1 : 0);
        r.muadil = r.muadilId == 0 ? 0 : othersInStock > 0 ? 1 : members > 1 ? 2 : 0;
    }

    void compute(ProductRow& r) const {
        double net = r.liste;
        for (double o : r.oran)
            net *= 1.0 - o / 100.0;
        double own = r.liste;
        for (size_t i = 0; i < 4; ++i)
            own *= 1.0 - r.oran[i] / 100.0;
        // A net-price campaign is the price; no further discount applies to it.
        if (r.kampanya == 1)
            net = r.kampanyaFiat;
        r.net = roundKurus(net);
        r.kdvNet = roundKurus(r.net * (1.0 + r.kdv / 100.0));
        r.sizin = roundKurus(r.kdvNet * ctx_.priceFactor);
        r.iskFiat = roundKurus(own * ctx_.discountFactor);
        r.puanDeger = roundKurus(r.liste * r.puan / 100.0);
    }

    // The value of a text column that takes few distinct values (brands, units, stock states):
    // decoded once per call and shared by the rows, instead of once per row.
    QVariant repeated(sqlite3_stmt* p, int i) const {
        if (sqlite3_column_type(p, i) != SQLITE_TEXT)
            return value(p, i);
        const std::string_view bytes(reinterpret_cast<const char*>(sqlite3_column_text(p, i)),
                                     size_t(sqlite3_column_bytes(p, i)));
        const auto known = texts_.find(bytes);
        if (known != texts_.end())
            return known->second;
        return texts_.emplace(std::string(bytes), value(p, i)).first->second;
    }

    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view v) const { return std::hash<std::string_view>{}(v); }
    };

    sqlite3* db_;
    const RowContext& ctx_;
    bool withPicture_;
    mutable std::unordered_map<std::string, QVariant, TextHash, std::equal_to<>> texts_;
    mutable QHash<QString, std::array<double, 4>> brandDiscounts_;
};

qint64 rowidOf(sqlite3* db, const QString& code) {
    Kept st(db, "SELECT rowid FROM TB_STOKSABIT WHERE STOK_KODU = ?1");
    st.bind(1, code);
    return st.step() ? st.integer(0) : 0;
}

const QStringList& searchColumns() {
    static const QStringList columns = {
        "IMG",           "stok_kodu",   "stok_adi",       "STOKNOT",      "uretici_kodu", "Marka",
        "ACIKLAMA",      "ACIKLAMA1",   "ACIKLAMA2",      "STOKICON",     "arac_marka",   "muadil",
        "muadil_kod",    "tamamlayici", "KMP_ACIKLAMA",   "olcu_br1",     "br1_payda",    "br2_payda",
        "stok_durum",    "stok_durum1", "stok_durum2",    "stok_durum3",  "TSTOKDURUM",   "GIRISMIK",
        "CIKISMIK",      "stok_bakiye", "stok_bakiye1",   "stok_bakiye2", "stok_bakiye3", "KAMPANYA",
        "KAMPANYA_FIAT", "DOV_FIAT",    "DOVIZ_ACIKLAMA", "LISTE_FIAT",   "STOKPUAN",     "STOKPUANDEGER",
        "oran1",         "oran2",       "oran3",          "oran4",        "ORAN5",        "ORAN6",
        "ORAN7",         "netmaliyet",  "KDVNETMALIYET",  "sizin_fiat",   "ISKFIAT",      "raf_kodu",
        "RENK1",         "KDV_ORANI",   "ESLESME",        "DAHA_FAZLA",
    };
    return columns;
}

QVariantList searchRow(const ProductRow& r, int matchClass, bool more, bool withPicture) {
    QVariantList row;
    row.reserve(searchColumns().size() + 1);
    row << (r.img.toLongLong() != 0 ? QStringLiteral("1") : QStringLiteral("0")) << r.kod << r.ad << r.stokNot
        << r.uretici << r.marka << r.acik << r.acik1 << r.acik2 << r.stokIcon << r.arac << r.muadil
        << r.muadilId << r.tamamlayici << r.kmpAciklama << r.birim << r.br1 << r.br2;
    for (const QString& d : r.durum)
        row << d;
    row << r.tStok << r.giris << r.cikis;
    for (double b : r.bakiye)
        row << b;
    row << r.kampanya << r.kampanyaFiat << r.dovFiat << r.doviz << r.liste << r.puan << r.puanDeger;
    for (double o : r.oran)
        row << o;
    row << r.net << r.kdvNet << r.sizin << r.iskFiat << r.raf << r.renk << r.kdv << matchClass
        << (more ? 1 : 0);
    if (withPicture)
        row << r.resim;
    return row;
}

// ----------------------------------------------------------------- matching

// The criteria of one search, as WHERE terms over TB_STOKSABIT s with their bound values.
struct Filters {
    QStringList terms;
    QList<std::pair<QByteArray, QVariant>> binds;
    bool impossible = false; // a criterion that no product can meet

    void add(const QString& term) { terms << term; }
    void bind(const char* name, const QVariant& v) { binds.append({QByteArray(name), v}); }
    QString sql() const { return terms.isEmpty() ? QString() : QLatin1String(" AND ") + terms.join(" AND "); }
    void apply(Kept& st) const {
        for (const auto& [name, value] : binds)
            st.bind(name.constData(), value);
    }
};

const char* const kCampaignRunning = "(k.BASLANGIC IS NULL OR substr(k.BASLANGIC, 1, 10) <= :BUGUN) "
                                     "AND (k.BITIS IS NULL OR substr(k.BITIS, 1, 10) >= :BUGUN)";

Filters filtersOf(sqlite3* db, const ProcArgs& args, const RowContext& ctx) {
    Filters f;
    const QString marka = args.text(QStringLiteral("MARKA")).trimmed();
    if (!marka.isEmpty()) {
        // The brand as the catalogue spells it, found without regard to Turkish letters;
        // the products are then found through the brand index.
        QString spelled = marka;
        const QString folded = foldedText(marka);
        Stmt brands(db, QStringLiteral("SELECT MARKA FROM TB_MARKA"));
        while (brands.step())
            if (foldedText(brands.text(0)) == folded) {
                spelled = brands.text(0);
                break;
            }
        f.add(QStringLiteral("s.MARKA = :MARKA"));
        f.bind(":MARKA", spelled);
    }
    const struct {
        const char* param;
        const char* term;
    } patterns[] = {
        {"ANAGRUP", "s.ANA_KATEGORI LIKE :ANAGRUP"},
        {"ALTGRUP1", "s.ALT_KATEGORI LIKE :ALTGRUP1"},
    };
    for (const auto& p : patterns) {
        const QString value = args.text(QLatin1String(p.param)).trimmed();
        if (value.isEmpty())
            continue;
        f.add(QLatin1String(p.term));
        f.bind((QByteArray(":") + p.param).constData(), value);
    }
    const QString alt2 = args.text(QStringLiteral("ALTGRUP2")).trimmed();
    if (alt2.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0) {
        f.add(QStringLiteral("s.FIRSAT <> 0"));
    } else if (!alt2.isEmpty()) {
        f.add(QStringLiteral("s.ALT_KATEGORI2 LIKE :ALTGRUP2"));
        f.bind(":ALTGRUP2", alt2);
    }
    const QString make = args.text(QStringLiteral("ARACMARKA")).trimmed();
    const QString model = args.text(QStringLiteral("ARACMODEL")).trimmed();
    if (!make.isEmpty() || !model.isEmpty()) {
        QString term = QStringLiteral("EXISTS (SELECT 1 FROM TB_STOKARAC a WHERE a.STOK_KODU = s.STOK_KODU");
        if (!make.isEmpty()) {
            term += QLatin1String(" AND a.ARAC_MARKA = :ARACMARKA");
            f.bind(":ARACMARKA", make);
        }
        if (!model.isEmpty()) {
            term += QLatin1String(" AND a.ARAC_MODEL = :ARACMODEL");
            f.bind(":ARACMODEL", model);
        }
        f.add(term + QLatin1Char(')'));
    }
    const QString muadil = args.text(QStringLiteral("MUADIL")).trimmed();
    if (!muadil.isEmpty()) {
        bool ok = false;
        const qint64 group = muadil.toLongLong(&ok);
        if (!ok || group == 0)
            f.impossible = true;
        f.add(QStringLiteral("s.MUADILID = :MUADIL AND s.MUADILID <> 0"));
        f.bind(":MUADIL", group);
    }
    const QString complementary = args.text(QStringLiteral("TAMAMLAYICI")).trimmed();
    if (!complementary.isEmpty()) {
        bool isGroup = false;
        const qint64 group = complementary.toLongLong(&isGroup);
        if (isGroup) {
            f.add(QStringLiteral("s.STOK_KODU IN (SELECT td.stok_kodu FROM tb_tamamlayici_urundetay td "
                                 "WHERE td.tamamlayici_id = :TAMAMLAYICI)"));
            f.bind(":TAMAMLAYICI", group);
        } else {
            QStringList codes = quotedCodes(complementary);
            if (codes.isEmpty())
                codes << complementary;
            f.add(QStringLiteral("s.STOK_KODU IN (SELECT value FROM json_each(:TAMAMLAYICI))"));
            f.bind(":TAMAMLAYICI",
                   QString::fromUtf8(
                       QJsonDocument(QJsonArray::fromStringList(codes)).toJson(QJsonDocument::Compact)));
        }
    }
    const QString status = statusCodeOfFilter(args.text(QStringLiteral("STOKDURUM")));
    if (!status.isEmpty()) {
        f.add(QStringLiteral("EXISTS (SELECT 1 FROM TB_STOKBAKIYE sb WHERE sb.STOK_KODU = s.STOK_KODU "
                             "AND sb.DEPO_KODU = :DURUMDEPO AND sb.STOK_DURUM = :STOKDURUM)"));
        f.bind(":DURUMDEPO", ctx.firstDepot);
        f.bind(":STOKDURUM", status);
    }
    if (flag(args, "KMP")) {
        f.add(QStringLiteral("s.STOK_KODU IN (SELECT k.STOK_KODU FROM TB_KAMPANYA k WHERE %1)")
                  .arg(QLatin1String(kCampaignRunning)));
        f.bind(":BUGUN", isoDay(ctx.today));
    }
    if (flag(args, "YENI"))
        f.add(QStringLiteral("s.YENI <> 0"));
    return f;
}

struct Candidate {
    QString code;
    QString key; // the code case-folded: compared without regard to case
    qint64 rowid;
    int matchClass; // 1 exact code, 2 code prefix, 3 other match, 0 no text
};

// The products that match, best first, at most cap + 1 of them (the extra one only says that
// more matched): every statement stops there, so a text that a third of the catalogue matches
// costs no more than one that fills the cap.
std::vector<Candidate> matchingProducts(sqlite3* db, const QString& text, const Filters& f, int cap) {
    std::vector<Candidate> found;
    if (f.impossible)
        return found;
    const qsizetype wanted = qsizetype(cap) + 1;
    const QString folded = foldedText(text);
    const QString squeezed = squeezedCode(text);
    const QString filters = f.sql();

    if (folded.isEmpty()) {
        Kept st(db, QStringLiteral("SELECT s.STOK_KODU, s.rowid FROM TB_STOKSABIT s WHERE 1 = 1%1 LIMIT :N")
                        .arg(filters)
                        .toUtf8());
        f.apply(st);
        st.bind(":N", qint64(wanted));
        while (st.step()) {
            QString code = st.text(0);
            QString key = code.toCaseFolded();
            found.push_back({std::move(code), std::move(key), st.integer(1), 0});
        }
        return found;
    }

    QSet<QString> taken;
    taken.reserve(wanted);
    const auto take = [&](Kept& st, int matchClass) {
        while (qsizetype(found.size()) < wanted && st.step()) {
            QString code = st.text(0);
            QString key = code.toCaseFolded();
            if (!taken.contains(key)) {
                taken.insert(key);
                found.push_back({std::move(code), std::move(key), st.integer(1), matchClass});
            }
        }
    };
    const QString joinProduct = QStringLiteral(" JOIN TB_STOKSABIT s ON s.STOK_KODU = a.STOK_KODU ");

    if (!squeezed.isEmpty()) {
        Kept exact(db,
                   QStringLiteral("SELECT a.STOK_KODU, s.rowid FROM TB_STOKARAMA a%1WHERE a.KOD_SADE = :Q%2 "
                                  "ORDER BY a.STOK_KODU LIMIT :N")
                       .arg(joinProduct, filters)
                       .toUtf8());
        f.apply(exact);
        exact.bind(":Q", squeezed).bind(":N", qint64(wanted));
        take(exact, 1);

        // Codes that begin with the text: a range of the folded-code index. U+10FFFF sorts after
        // every character a code can continue with.
        if (qsizetype(found.size()) < wanted) {
            Kept prefix(
                db, QStringLiteral("SELECT a.STOK_KODU, s.rowid FROM TB_STOKARAMA a%1WHERE a.KOD_SADE > :Q "
                                   "AND a.KOD_SADE < :HI%2 ORDER BY a.KOD_SADE LIMIT :N")
                        .arg(joinProduct, filters)
                        .toUtf8());
            f.apply(prefix);
            prefix.bind(":Q", squeezed)
                .bind(":HI", squeezed + QString::fromUcs4(U"\U0010FFFF", 1))
                .bind(":N", qint64(wanted - qsizetype(found.size())));
            take(prefix, 2);
        }
    }

    // Anywhere in the texts: trigram phrases need three characters.
    if (folded.size() >= 3 && qsizetype(found.size()) < wanted) {
        QString match = QStringLiteral("(METIN : %1)").arg(ftsPhrase(folded));
        if (squeezed.size() >= 3)
            match += QStringLiteral(" OR (KOD : %1)").arg(ftsPhrase(squeezed));
        Kept any(db, QStringLiteral("SELECT a.STOK_KODU, s.rowid FROM TB_STOKARAMA_FTS f "
                                    "JOIN TB_STOKARAMA a ON a.ARAMA_ID = f.rowid%1"
                                    "WHERE TB_STOKARAMA_FTS MATCH :M%2 LIMIT :N")
                         .arg(joinProduct, filters)
                         .toUtf8());
        f.apply(any);
        // The products already taken match again here; the limit leaves room for them.
        any.bind(":M", match).bind(":N", qint64(wanted));
        take(any, 3);
    }
    return found;
}

int rowCap(sqlite3* db) {
    Kept st(db, "SELECT AZAMI_SATIR FROM TB_ARAMA_AYAR WHERE ID = 1");
    const qint64 cap = st.step() ? st.integer(0) : 0;
    return cap > 0 ? int(std::min<qint64>(cap, 1000000)) : kDefaultRowCap;
}

ProcResult search(sqlite3* db, const ProcArgs& args, bool withPicture) {
    const RowContext ctx = rowContext(db, args.text(QStringLiteral("CARIKOD")).trimmed());
    const Filters filters = filtersOf(db, args, ctx);
    const int cap = rowCap(db);
    // METIN is read to its declared length only, as SQL Server's parameter of the same size would.
    std::vector<Candidate> found =
        matchingProducts(db, searchTextWithinLimit(args.text(QStringLiteral("METIN"))), filters, cap);
    const bool more = qsizetype(found.size()) > cap;
    if (more)
        found.resize(size_t(cap));
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.matchClass != b.matchClass)
            return a.matchClass < b.matchClass;
        return a.key < b.key;
    });

    std::vector<qint64> rowids;
    rowids.reserve(found.size());
    for (const Candidate& c : found)
        rowids.push_back(c.rowid);
    const std::vector<ProductRow> rows = ProductReader(db, ctx, withPicture).read(rowids);

    ProcResult result;
    result.columns = searchColumns();
    if (withPicture)
        result.columns << QStringLiteral("STOK_IMG");
    result.rows.reserve(qsizetype(rows.size()));
    for (const ProductRow& row : rows)
        result.rows << searchRow(row, found[size_t(row.position)].matchClass, more, withPicture);
    result.outputs.insert(QStringLiteral("DAHA_FAZLA"), more ? 1 : 0);
    return result;
}

ProcResult apListe(sqlite3* db, const ProcArgs& args) {
    return search(db, args, false);
}
ProcResult apListeNew(sqlite3* db, const ProcArgs& args) {
    return search(db, args, true);
}

// ----------------------------------------------------------------- stock information

ProcResult apStokBilgiGetir(sqlite3* db, const ProcArgs& args) {
    const RowContext ctx = rowContext(db, args.text(QStringLiteral("CARIKOD")).trimmed());
    ProcResult result;
    result.columns =
        QStringList{"STOK_KODU",   "STOK_ADI",    "LISTE_FIAT", "NETMALIYET", "KDVNETMALIYET", "STOK_DURUM",
                    "STOK_DURUM1", "STOK_DURUM2", "TSTOKDURUM", "BR1_PAYDA",  "BR2_PAYDA",     "OLCU_BR1",
                    "KISIT",       "UYARI",       "IMG",        "ORAN1",      "ORAN2",         "ORAN3",
                    "ORAN4",       "ORAN5",       "ORAN6",      "ORAN7",      "KAMPANYA"};
    const qint64 rowid = rowidOf(db, args.text(QStringLiteral("STOK_KODU")).trimmed());
    if (!rowid)
        return result;
    const std::vector<ProductRow> rows = ProductReader(db, ctx, false).read({rowid});
    if (rows.empty())
        return result;
    const ProductRow& r = rows.front();
    QVariantList row{r.kod,   r.ad,  r.liste, r.net,   r.kdvNet, r.durum[0], r.durum[1],   r.durum[2],
                     r.tStok, r.br1, r.br2,   r.birim, r.kisit,  r.uyari,    r.img.toInt()};
    for (double o : r.oran)
        row << o;
    row << r.kampanya;
    result.rows << row;
    return result;
}

ProcResult apGetStokBilgi(sqlite3* db, const ProcArgs& args) {
    Stmt st(db, QStringLiteral(
                    "SELECT BILGI FROM TBLSTOKBIL WHERE STOK_KODU = :K AND COALESCE(BILGI, '') <> ''"));
    st.bind(":K", args.text(QStringLiteral("STOKKODU")).trimmed());
    return st.fetchAll();
}

ProcResult apTedarikciStokAciklama(sqlite3* db, const ProcArgs& args) {
    Stmt st(db, QStringLiteral("SELECT s.MARKA, m.ULKE FROM TB_STOKSABIT s "
                               "LEFT JOIN TB_MARKA m ON m.MARKA = s.MARKA "
                               "WHERE s.STOK_KODU = :K AND s.TSTOKDURUM <> 0"));
    st.bind(":K", args.text(QStringLiteral("STOKKODU")).trimmed());
    ProcResult result;
    result.columns = QStringList{QStringLiteral("ACIKLAMA")};
    if (!st.step())
        return result;
    QString text = QStringLiteral("Ürün tedarikçi stoğunda mevcuttur.");
    // Representatives also learn whom to ask.
    if (flag(args, "PLASIYERMI") && !st.text(0).isEmpty()) {
        text += QStringLiteral(" Tedarikçi: %1").arg(st.text(0));
        if (!st.text(1).isEmpty())
            text += QStringLiteral(" (%1)").arg(st.text(1));
    }
    result.rows << QVariantList{text};
    return result;
}

ProcResult apStokDigerSepetMiktar(sqlite3* db, const ProcArgs& args) {
    Stmt st(db, QStringLiteral("SELECT COALESCE(SUM(miktar), 0) AS MIKTAR FROM tb_sepet "
                               "WHERE stok_kodu = :K AND cari_kodu <> :C"));
    st.bind(":K", args.text(QStringLiteral("STOKKODU")).trimmed())
        .bind(":C", args.text(QStringLiteral("CARIKODU")).trimmed());
    return st.fetchAll();
}

// Open quantity of the customer's order lines, counted as the pending-order hint counts it.
ProcResult apBekleyenSiparisMiktar(sqlite3* db, const ProcArgs& args) {
    Stmt st(db, QStringLiteral(
                    "SELECT COALESCE(SUM(STHAR_GCMIK - FIRMA_DOVTUT), 0) AS MIKTAR FROM TBLSIPATRA "
                    "WHERE STOK_KODU = :K AND STHAR_GCKOD = 'C' AND STHAR_CARIKOD = :C AND SUBE_KODU = 0 "
                    "AND STHAR_HTUR = 'H' AND COALESCE(C_YEDEK6, '') <> 'P' "
                    "AND (((STHAR_GCMIK > FIRMA_DOVTUT) AND L_YEDEK9 <> -1) "
                    "     OR ((STHAR_GCMIK2 > FIRMA_DOVTUT) AND L_YEDEK9 = -1))"));
    st.bind(":K", args.text(QStringLiteral("STOKKODU")).trimmed())
        .bind(":C", args.text(QStringLiteral("CARIKODU")).trimmed());
    return st.fetchAll();
}

// ----------------------------------------------------------------- criteria lists and the log

// Lists people read in Turkish alphabetical order (Ç after C, Ş after S).
ProcResult sortedTurkish(ProcResult r) {
    QCollator collator{QLocale(QLocale::Turkish, QLocale::Turkey)};
    std::stable_sort(r.rows.begin(), r.rows.end(), [&](const QVariantList& a, const QVariantList& b) {
        return collator.compare(a[0].toString(), b[0].toString()) < 0;
    });
    return r;
}

ProcResult apMarka(sqlite3* db, const ProcArgs&) {
    return sortedTurkish(Stmt(db, QStringLiteral("SELECT MARKA, ACIKLAMA FROM TB_MARKA")).fetchAll());
}

ProcResult apAracMarka(sqlite3* db, const ProcArgs&) {
    return sortedTurkish(Stmt(db, QStringLiteral("SELECT ARAC_MARKA FROM TB_ARACMARKA")).fetchAll());
}

ProcResult apAracModel(sqlite3* db, const ProcArgs& args) {
    Stmt st(db, QStringLiteral("SELECT ARAC_MODEL FROM TB_ARACMODEL WHERE ARAC_MARKA = :MARKA"));
    st.bind(":MARKA", args.text(QStringLiteral("MARKA")).trimmed());
    return sortedTurkish(st.fetchAll());
}

ProcResult categories(sqlite3* db, int level, const QString& pattern = QString()) {
    Stmt st(db, QStringLiteral("SELECT KATEGORI_KODU, KATEGORI_ADI FROM TB_KATEGORI WHERE SEVIYE = :SEVIYE "
                               "AND (:KOD IS NULL OR KATEGORI_KODU LIKE :KOD) ORDER BY KATEGORI_KODU"));
    st.bind(":SEVIYE", level).bind(":KOD", pattern.isNull() ? QVariant() : QVariant(pattern));
    return st.fetchAll();
}

ProcResult apAnaKategori(sqlite3* db, const ProcArgs&) {
    return categories(db, 1);
}
ProcResult apAltKategori(sqlite3* db, const ProcArgs& args) {
    return categories(db, 2, args.text(QStringLiteral("KOD")).trimmed());
}
ProcResult apAltKategori2(sqlite3* db, const ProcArgs&) {
    return categories(db, 3);
}

ProcResult apStokDurumlari(sqlite3*, const ProcArgs&) {
    ProcResult r;
    r.columns = QStringList{QStringLiteral("DEGER"), QStringLiteral("ACIKLAMA")};
    for (const StockStatusFilter& item : stockStatusFilters())
        r.rows << QVariantList{QString::fromLatin1(item.value), QString::fromUtf8(item.caption)};
    return r;
}

ProcResult apAramaSorgulama(sqlite3* db, const ProcArgs& args) {
    const QDate from = dayOf(args.value(QStringLiteral("BASTARIH")));
    const QDate to = dayOf(args.value(QStringLiteral("BITTARIH")));
    const QString rep = args.text(QStringLiteral("PLAKODU")).trimmed();
    Stmt st(db,
            QStringLiteral(
                "SELECT a.ID, a.KULLID, COALESCE(c.CARI_ISIM, p.PLASIYER_ADI, '') AS cari_isim, a.ZAMANI, "
                "a.KISIT1, a.SONUC, a.TERMINALNO, a.AKTIFSURE, a.LOGINID "
                "FROM TB_ARAMA a "
                "LEFT JOIN tb_carisabit c ON c.CARI_KOD = a.KULLID "
                "LEFT JOIN tb_plasiyer p ON p.PLASIYER_KODU = a.KULLID "
                "WHERE (:BAS IS NULL OR a.ZAMANI >= :BAS) AND (:SONRA IS NULL OR a.ZAMANI < :SONRA) "
                "AND (:PLAKODU IS NULL OR a.KULLID = :PLAKODU OR c.PLASIYER_KODU = :PLAKODU) "
                "ORDER BY a.ZAMANI DESC, a.ID DESC"));
    st.bind(":BAS", from.isValid() ? QVariant(isoDay(from)) : QVariant())
        .bind(":SONRA", to.isValid() ? QVariant(isoDay(to.addDays(1))) : QVariant())
        .bind(":PLAKODU", rep.isEmpty() ? QVariant() : QVariant(rep));
    return st.fetchAll();
}

} // namespace

ProcResult productRowsFor(sqlite3* db, const QString& customer, const QStringList& codes) {
    ProcResult result;
    result.columns = searchColumns();
    std::vector<qint64> rowids;
    rowids.reserve(size_t(codes.size()));
    for (const QString& code : codes)
        if (const qint64 rowid = rowidOf(db, code.trimmed()))
            rowids.push_back(rowid);
    if (rowids.empty())
        return result;
    const RowContext ctx = rowContext(db, customer.trimmed());
    for (const ProductRow& r : ProductReader(db, ctx, false).read(rowids))
        result.rows << searchRow(r, 0, false, false);
    return result;
}

void registerSearchProcedures() {
    // Every procedure here only reads. The search first folds the products changed since the
    // index was last brought up to date, in a short write of its own and only when there are some.
    const ProcedureUpkeep indexUpToDate{searchIndexPending, refreshSearchIndex};
    const struct {
        const char* name;
        ProcedureFn fn;
        bool searches;
    } procedures[] = {
        {"ap_Liste", apListe, true},
        {"ap_ListeNew", apListeNew, true},
        {"ap_Marka", apMarka, false},
        {"ap_AracMarka", apAracMarka, false},
        {"ap_AracModel", apAracModel, false},
        {"ap_AnaKategori", apAnaKategori, false},
        {"ap_AltKategori", apAltKategori, false},
        {"ap_AltKategori2", apAltKategori2, false},
        {"ap_StokDurumlari", apStokDurumlari, false},
        {"ap_AramaSorgulama", apAramaSorgulama, false},
        {"ap_StokBilgiGetir", apStokBilgiGetir, false},
        {"ap_GetStokBilgi", apGetStokBilgi, false},
        {"ap_TedarikciStokAciklama", apTedarikciStokAciklama, false},
        {"ap_StokDigerSepetMiktar", apStokDigerSepetMiktar, false},
        {"ap_BekleyenSiparisMiktar", apBekleyenSiparisMiktar, false},
    };
    for (const auto& p : procedures)
        registerProcedure(QString::fromLatin1(p.name), p.fn, ProcedureAccess::ReadsOnly,
                          p.searches ? indexUpToDate : ProcedureUpkeep{});
}

} // namespace kvserver
