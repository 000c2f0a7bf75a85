/*
 * Reads a customer's basket rows, narrowed by a scope taken from the procedure's arguments, and
 * prices each row against the product rows fetched for that customer in a single call. The scope's
 * WHERE text and its bindings are built under the same condition, so the two must change together.
 * Each line gets its net and VAT-inclusive unit price, its amounts, and six discount rates: either
 * the product's own rates, or a single rate that reproduces a special or campaign price.
 */
#include "server/basket_lines.h"

#include "common/bit_value.h"
#include "server/schema_search.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"

#include <QHash>
#include <cmath>

namespace kvserver {

namespace {

// A null argument gives an empty string; anything else is converted to text and trimmed.
QString trimmedText(const ProcArgs& args, const char* name) {
    const QVariant v = args.value(QLatin1String(name));
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

BasketLineScope BasketLineScope::of(const ProcArgs& args) {
    BasketLineScope s;
    s.customer = trimmedText(args, "CARIKOD");
    s.plasiyermi = trimmedText(args, "PLASIYERMI");
    s.plasiyerKodu = trimmedText(args, "PLASIYERKODU");
    s.terminal = args.integer(QStringLiteral("TERMINALNO"));
    s.all = bitOn(args.value(QStringLiteral("TUMU")));
    return s;
}

// COALESCE lets a null salesman code match '' and a null terminal match 0. With all set, every row
// of the customer's basket is taken.
QString BasketLineScope::where() const {
    QString sql = QStringLiteral(" WHERE s.cari_kodu = :CARI");
    if (!all)
        sql += QStringLiteral(" AND s.plasiyermi = :PLSMI AND COALESCE(s.plasiyer_kodu, '') = :PLSKOD"
                              " AND COALESCE(s.terminal_no, 0) = :TERM");
    return sql;
}

// Must bind exactly the placeholders where() wrote. Binding the salesman and terminal placeholders
// when all is set would name parameters absent from the SQL.
void BasketLineScope::bind(Stmt& st) const {
    st.bind(":CARI", customer);
    if (!all)
        st.bind(":PLSMI", plasiyermi).bind(":PLSKOD", plasiyerKodu).bind(":TERM", terminal);
}

// A writer narrows the rows to one kayit_id. When columns is given, it receives the product
// columns.
std::vector<PricedBasketLine> pricedBasketLines(sqlite3* db, const BasketLineScope& scope,
                                                const QString& writer, QStringList* columns) {
    QString sql =
        QStringLiteral("SELECT s.inckeyno, s.stok_kodu, s.miktar, s.cep_isk, s.OZELFIYAT, s.sp_onay, "
                       "s.kayit_id, s.sp_not, s.kayit_zamani FROM tb_sepet s") +
        scope.where();
    if (!writer.isEmpty())
        sql += QStringLiteral(" AND s.kayit_id = :WRITER");
    sql += QStringLiteral(" ORDER BY s.inckeyno");
    Stmt st(db, sql);
    scope.bind(st);
    if (!writer.isEmpty())
        st.bind(":WRITER", writer);
    std::vector<PricedBasketLine> lines;
    QStringList codes;
    while (st.step()) {
        PricedBasketLine l;
        l.key = st.integer(0);
        l.stokKodu = st.text(1);
        l.miktar = st.number(2);
        l.cepIsk = st.number(3);
        l.ozelFiyat = st.number(4);
        l.spOnay = st.integer(5);
        l.kayitId = st.text(6);
        l.spNot = st.text(7);
        l.kayitZamani = st.text(8);
        codes << l.stokKodu;
        lines.push_back(std::move(l));
    }
    // Every code is priced in one call rather than once per line.
    const ProcResult products = productRowsFor(db, scope.customer, codes);
    if (columns)
        *columns = products.columns;
    // A column missing from the product rows gives index -1.
    const auto col = [&products](const char* name) {
        return int(products.columns.indexOf(QLatin1String(name), 0));
    };
    const int cKod = col("stok_kodu"), cListe = col("LISTE_FIAT"), cNet = col("netmaliyet"),
              cKdv = col("KDV_ORANI"), cBakiye = col("stok_bakiye"), cKampanya = col("KAMPANYA");
    const std::array<int, 6> cOran = {col("oran1"), col("oran2"), col("oran3"),
                                      col("oran4"), col("ORAN5"), col("ORAN6")};
    // Codes are keyed in upper case, so the basket's code matches whatever its case. When a code
    // appears twice among the product rows, the later row wins.
    QHash<QString, qsizetype> byCode;
    for (qsizetype i = 0; i < products.rows.size(); ++i)
        byCode.insert(products.rows[i][cKod].toString().toUpper(), i);
    for (PricedBasketLine& l : lines) {
        const qsizetype at = byCode.value(l.stokKodu.toUpper(), -1);
        if (at >= 0) {
            l.product = products.rows[at];
            l.liste = l.product[cListe].toDouble();
            l.afterRates = l.product[cNet].toDouble();
            l.kdvOrani = l.product[cKdv].toDouble();
            l.firstBalance = l.product[cBakiye].toDouble();
        }
        // A positive special price, rounded to kuruş, overrides the product's price after rates
        // and the pocket discount.
        l.net = l.ozelFiyat > 0 ? roundKurus(l.ozelFiyat) : netUnitPrice(l.afterRates, {l.cepIsk});
        // For example, a net of 100.00 at 20% VAT gives 120.00.
        l.kdvNet = roundKurus(l.net * (1.0 + l.kdvOrani / 100.0));
        l.amounts = lineAmounts(l.miktar, l.liste, l.net, l.kdvOrani);
        // A line with no product row keeps its prices but gets no rates.
        if (l.product.isEmpty())
            continue;
        // isk1..isk4 the brand discounts, isk5 the percentage campaign, isk6 the condition
        // discount with the pocket discount. A special price or a net-price campaign is a price,
        // not a rate: the line keeps the price and one rate in isk5 that reads it.
        const auto rate = [&l](int c) { return l.product.value(c).toDouble(); };
        if (l.ozelFiyat > 0 || rate(cKampanya) == 1) {
            l.rates[4] = equivalentRate(l.liste, l.net);
        } else {
            for (int i = 0; i < 5; ++i)
                l.rates[size_t(i)] = rate(cOran[size_t(i)]);
            // Two rates of two decimals make one of at most four: kept exactly, not rounded.
            l.rates[5] =
                std::round((1.0 - (1.0 - rate(cOran[5]) / 100.0) * (1.0 - l.cepIsk / 100.0)) * 1e6) / 1e4;
        }
    }
    return lines;
}

} // namespace kvserver
