// The basket's procedures (ap_Sepet...): the basket view with its totals, the part of it the
// stock covers, deleting lines, moving selected lines to another customer and the customers
// whose baskets hold one product.
//
// ---------------------------------------------------------------------------------------------
// Procedures (parameters by name; result columns in order, compared without regard to case)
//
// The scope parameters of ap_Sepet, ap_SepetKarsilanabilirTutar and ap_SepetDelete:
//   CARIKOD text       the customer whose basket it is
//   PLASIYERMI text    'E' representative, 'H' customer: the caller
//   PLASIYERKODU text  the caller's representative code ('' for a customer)
//   TERMINALNO int     the caller's terminal
//   TUMU bit           1 = every line of the customer ("Tüm Sepet"); 0 = the caller's own lines,
//                      those whose plasiyermi, plasiyer_kodu and terminal_no equal the caller's
//
// ap_Sepet <scope>, :BRUTTUTAR, :SATIRISK, :TOPLAMISK, :KDV (float outputs), :KAYIT_ID
//   KAYIT_ID text      null or '' = any writer; otherwise only the lines that writer recorded
//   One row per line, oldest first: sp_onay, stok_kodu, STOK_ADI, IMG, sp_not, sepet_kayit,
//   uretici_kodu, kayit_zamani, marka, muadil, miktar, stok_durum, stok_durum1..3, TSTOKDURUM,
//   STOK_BAKIYE, STOK_BAKIYE1..3, olcu_br1, Liste_fiat, ORAN1..ORAN7, cep_isk, OZELFIYAT,
//   NETMALIYET, KDVNETMALIYET, NETTOPLAM, KDVLINETTOPLAM, raf_kodu, KAMPANYA, RENK1, INCKEYNO,
//   muadil_kod, stok_adi, KDV_ORANI.
//   Prices are the customer's as the search shows them (netmaliyet after ORAN1..ORAN7); the
//   line's pocket discount comes off that net price, and a special price (OZELFIYAT > 0)
//   replaces it. NETMALIYET and KDVNETMALIYET are unit prices, NETTOPLAM and KDVLINETTOPLAM
//   the line's amounts; all rounded to 2 decimals.
//   Outputs over the selected lines (sp_onay = 1) of the scope: BRUTTUTAR = sum of quantity x
//   list price; SATIRISK = the part of it the line rates take off; TOPLAMISK = BRUTTUTAR less
//   the net amounts (line rates, pocket discounts and special prices); KDV = the VAT on the net
//   amounts. No line selected: all four are 0.
//
// ap_SepetKarsilanabilirTutar <scope>
//   -> TOPLAMTUTAR, KDVTUTAR (one row): the net amount and its VAT of the selected lines as far
//      as the first warehouse's balance covers their quantities.
// ap_SepetDelete <scope>             deletes every line of the scope
// ap_SepetDeleteID :KEY              deletes the line with that inckeyno (none: no error)
// ap_SepetCariDegisim :EskiCariKod,:YeniCariKod,:PLASIYERKODU,:TumSepet
//   Moves the selected lines of the old customer to the new one; with TumSepet 0 only the lines
//   that PLASIYERKODU wrote (plasiyer_kodu or kayit_id, or the representative whose log-in code
//   it is). A product the new customer already
//   has in his basket is added to that line's quantity. Refused when the new customer does not
//   exist or equals the old one.
// ap_StokSepetListesi :STOKKODU
//   -> KAYIT_ZAMANI, STOK_KODU, STOK_ADI, CARI_ISIM, MIKTAR, TERMINAL_NO, KAYIT_ID, PLASIYERMI,
//      SP_NOT: every basket line of the product, newest first.
// ---------------------------------------------------------------------------------------------

#include "common/bit_value.h"
#include "server/basket_lines.h"
#include "server/schema_basket.h"
#include "server/schema_search.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"

#include <QHash>
#include <cmath>

namespace kvserver {

namespace {

QString trimmedText(const ProcArgs& args, const char* name) {
    const QVariant v = args.value(QLatin1String(name));
    return v.isNull() ? QString() : v.toString().trimmed();
}

// The pricing of a line is shared with the order written from the basket (basket_lines.h).
using Scope = BasketLineScope;
using Line = PricedBasketLine;

std::vector<Line> basketLines(sqlite3* db, const Scope& scope, const QString& writer, QStringList* columns) {
    return pricedBasketLines(db, scope, writer, columns);
}

const QStringList& basketColumns() {
    static const QStringList columns = {
        "sp_onay",      "stok_kodu",    "STOK_ADI",      "IMG",        "sp_not",         "sepet_kayit",
        "uretici_kodu", "kayit_zamani", "marka",         "muadil",     "miktar",         "stok_durum",
        "stok_durum1",  "stok_durum2",  "stok_durum3",   "TSTOKDURUM", "STOK_BAKIYE",    "STOK_BAKIYE1",
        "STOK_BAKIYE2", "STOK_BAKIYE3", "olcu_br1",      "Liste_fiat", "ORAN1",          "ORAN2",
        "ORAN3",        "ORAN4",        "ORAN5",         "ORAN6",      "ORAN7",          "cep_isk",
        "OZELFIYAT",    "NETMALIYET",   "KDVNETMALIYET", "NETTOPLAM",  "KDVLINETTOPLAM", "raf_kodu",
        "KAMPANYA",     "RENK1",        "INCKEYNO",      "muadil_kod", "stok_adi",       "KDV_ORANI"};
    return columns;
}

ProcResult apSepet(sqlite3* db, const ProcArgs& args) {
    const Scope scope = Scope::of(args);
    QStringList productColumns;
    const std::vector<Line> lines = basketLines(db, scope, trimmedText(args, "KAYIT_ID"), &productColumns);
    const auto pick = [&productColumns](const Line& l, const char* name) -> QVariant {
        if (l.product.isEmpty())
            return QVariant();
        return l.product.value(productColumns.indexOf(QLatin1String(name)));
    };
    ProcResult result;
    result.columns = basketColumns();
    // The totals are the sums of the lines' amounts, as the order written from them stores them.
    OrderTotals totals;
    double rates = 0;
    for (const Line& l : lines) {
        const QVariant ad = pick(l, "stok_adi");
        QVariantList row{l.spOnay,
                         l.stokKodu,
                         ad,
                         l.product.isEmpty() ? QVariant(QStringLiteral("0")) : pick(l, "IMG"),
                         l.spNot,
                         l.kayitId,
                         pick(l, "uretici_kodu"),
                         l.kayitZamani,
                         pick(l, "Marka"),
                         l.product.isEmpty() ? QVariant(0) : pick(l, "muadil"),
                         l.miktar,
                         pick(l, "stok_durum"),
                         pick(l, "stok_durum1"),
                         pick(l, "stok_durum2"),
                         pick(l, "stok_durum3"),
                         pick(l, "TSTOKDURUM"),
                         pick(l, "stok_bakiye"),
                         pick(l, "stok_bakiye1"),
                         pick(l, "stok_bakiye2"),
                         pick(l, "stok_bakiye3"),
                         pick(l, "olcu_br1"),
                         l.liste};
        for (const char* oran : {"oran1", "oran2", "oran3", "oran4", "ORAN5", "ORAN6", "ORAN7"})
            row << (l.product.isEmpty() ? QVariant(0.0) : pick(l, oran));
        row << l.cepIsk << l.ozelFiyat << l.net << l.kdvNet << l.amounts.net << l.amounts.total()
            << pick(l, "raf_kodu") << (l.product.isEmpty() ? QVariant(0) : pick(l, "KAMPANYA"))
            << (l.product.isEmpty() ? QVariant(0) : pick(l, "RENK1")) << l.key
            << (l.product.isEmpty() ? QVariant(0) : pick(l, "muadil_kod")) << ad << l.kdvOrani;
        result.rows << row;
        if (l.spOnay != 1)
            continue;
        totals.add(l.amounts);
        rates = roundKurus(rates + l.amounts.gross - roundKurus(l.miktar * l.afterRates));
    }
    result.outputs.insert(QStringLiteral("BRUTTUTAR"), totals.gross);
    result.outputs.insert(QStringLiteral("SATIRISK"), rates);
    result.outputs.insert(QStringLiteral("TOPLAMISK"), totals.discount);
    result.outputs.insert(QStringLiteral("KDV"), totals.vat);
    return result;
}

ProcResult apSepetKarsilanabilirTutar(sqlite3* db, const ProcArgs& args) {
    OrderTotals covered;
    for (const Line& l : basketLines(db, Scope::of(args), QString(), nullptr)) {
        if (l.spOnay != 1)
            continue;
        const double quantity = std::max(0.0, std::min(l.miktar, std::floor(l.firstBalance)));
        covered.add(lineAmounts(quantity, l.liste, l.net, l.kdvOrani));
    }
    ProcResult result;
    result.columns = QStringList{QStringLiteral("TOPLAMTUTAR"), QStringLiteral("KDVTUTAR")};
    result.rows << QVariantList{covered.subtotal(), covered.vat};
    return result;
}

ProcResult apSepetDelete(sqlite3* db, const ProcArgs& args) {
    const Scope scope = Scope::of(args);
    Stmt st(db, QStringLiteral("DELETE FROM tb_sepet AS s") + scope.where());
    scope.bind(st);
    st.run();
    return {};
}

ProcResult apSepetDeleteID(sqlite3* db, const ProcArgs& args) {
    Stmt st(db, "DELETE FROM tb_sepet WHERE inckeyno = :KEY");
    st.bind(":KEY", args.integer(QStringLiteral("KEY")));
    st.run();
    return {};
}

ProcResult apSepetCariDegisim(sqlite3* db, const ProcArgs& args) {
    const QString from = trimmedText(args, "EskiCariKod");
    const QString to = trimmedText(args, "YeniCariKod");
    const QString writer = trimmedText(args, "PLASIYERKODU");
    const bool all = bitOn(args.value(QStringLiteral("TumSepet")));
    if (to.isEmpty() || to.compare(from, Qt::CaseInsensitive) == 0)
        throw ServerError("Yeni cari Kod girmelisiniz.");
    {
        Stmt known(db, "SELECT 1 FROM tb_carisabit WHERE CARI_KOD = :K");
        known.bind(":K", to);
        if (!known.step())
            throw ServerError(QStringLiteral("%1 kodlu cari bulunamadı.").arg(to).toStdString());
    }
    const QString moving =
        QStringLiteral("cari_kodu = :FROM AND sp_onay = 1") +
        (all ? QString()
             : QStringLiteral(" AND (plasiyer_kodu = :W OR kayit_id = :W OR plasiyer_kodu IN "
                              "(SELECT PLASIYER_KODU FROM tb_plasiyer WHERE "
                              "plasiyer_giris_kodu = :W))"));
    const auto bindMoving = [&](Stmt& st) {
        st.bind(":FROM", from);
        if (!all)
            st.bind(":W", writer);
    };
    // Products the new customer already has: their quantity joins his line.
    Stmt merge(db, QStringLiteral("UPDATE tb_sepet AS t SET miktar = t.miktar + m.miktar FROM "
                                  "(SELECT stok_kodu, miktar FROM tb_sepet WHERE ") +
                       moving +
                       QStringLiteral(") AS m WHERE t.cari_kodu = :TO AND t.stok_kodu = m.stok_kodu"));
    bindMoving(merge);
    merge.bind(":TO", to);
    merge.run();
    Stmt drop(db,
              QStringLiteral("DELETE FROM tb_sepet WHERE ") + moving +
                  QStringLiteral(" AND stok_kodu IN (SELECT stok_kodu FROM tb_sepet WHERE cari_kodu = :TO)"));
    bindMoving(drop);
    drop.bind(":TO", to);
    drop.run();
    Stmt move(db, QStringLiteral("UPDATE tb_sepet SET cari_kodu = :TO WHERE ") + moving);
    bindMoving(move);
    move.bind(":TO", to);
    move.run();
    return {};
}

ProcResult apStokSepetListesi(sqlite3* db, const ProcArgs& args) {
    Stmt st(db, "SELECT s.kayit_zamani AS KAYIT_ZAMANI, s.stok_kodu AS STOK_KODU, st.STOK_ADI AS STOK_ADI, "
                "c.CARI_ISIM AS CARI_ISIM, s.miktar AS MIKTAR, s.terminal_no AS TERMINAL_NO, "
                "s.kayit_id AS KAYIT_ID, s.plasiyermi AS PLASIYERMI, s.sp_not AS SP_NOT "
                "FROM tb_sepet s LEFT JOIN TB_STOKSABIT st ON st.STOK_KODU = s.stok_kodu "
                "LEFT JOIN tb_carisabit c ON c.CARI_KOD = s.cari_kodu "
                "WHERE s.stok_kodu = :K ORDER BY s.kayit_zamani DESC, s.inckeyno DESC");
    st.bind(":K", trimmedText(args, "STOKKODU"));
    return st.fetchAll();
}

} // namespace

void registerBasketProcedures() {
    registerProcedure(QStringLiteral("ap_Sepet"), apSepet, ProcedureAccess::ReadsOnly);
    registerProcedure(QStringLiteral("ap_SepetKarsilanabilirTutar"), apSepetKarsilanabilirTutar,
                      ProcedureAccess::ReadsOnly);
    registerProcedure(QStringLiteral("ap_StokSepetListesi"), apStokSepetListesi, ProcedureAccess::ReadsOnly);
    registerProcedure(QStringLiteral("ap_SepetDelete"), apSepetDelete);
    registerProcedure(QStringLiteral("ap_SepetDeleteID"), apSepetDeleteID);
    registerProcedure(QStringLiteral("ap_SepetCariDegisim"), apSepetCariDegisim);
}

} // namespace kvserver
