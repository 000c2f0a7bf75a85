/*
 * Builds the basket gauge. For each limit that is enabled and has a positive amount, it measures
 * what the total still lacks, rounded to cents, and joins the parts into one line. The minimum
 * part appears only while something is missing; the freight part appears whenever its limit
 * applies.
 */
#include "orders/order_gauge.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

QString money(double v) {
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(v, 'f', 2) + QStringLiteral(" TL");
}

// Never negative: a limit of 500 and a total of 420.5 give 79.5, which the Turkish locale shows as
// 79,50 TL; a total above the limit gives 0.
double missing(double limit, double total) {
    return std::max(0.0, std::round((limit - total) * 100.0) / 100.0);
}

} // namespace

OrderGauge orderGauge(double genelToplam, const OrderGaugeSettings& s) {
    OrderGauge g;
    QStringList parts;
    if (s.SiparisLimitAktif && s.SiparisLimitTutar > 0) {
        g.toMinimum = missing(s.SiparisLimitTutar, genelToplam);
        if (g.toMinimum > 0)
            parts << QStringLiteral("Minimum sipariş tutarı için ") + money(g.toMinimum) +
                         QStringLiteral(" daha");
    }
    if (s.KargoLimitAktif && s.KargoLimitTutar > 0) {
        g.toFreeFreight = missing(s.KargoLimitTutar, genelToplam);
        parts << (g.toFreeFreight > 0 ? QStringLiteral("Ücretsiz kargo için ") + money(g.toFreeFreight) +
                                            QStringLiteral(" daha")
                                      : QStringLiteral("Kargo ücretsiz"));
    }
    g.text = parts.join(QStringLiteral("  •  "));
    return g;
}
