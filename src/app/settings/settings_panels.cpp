/*
 * Runs the statements named by contractText for the connection's dialect and turns their rows into
 * plain values for the main window: a currency rate, the shipping-place list and the
 * representative's contact. Each function issues one query and keeps no state between calls.
 */
#include "settings/settings_panels.h"

#include "database/connection.h"
#include "database/statement_contract.h"

#include <QLocale>

double DovizKuru(Connection& db, int dovizId) {
    ResultSet rs = db.query(contractText(QStringLiteral("currency rate"), db.dialect()),
                            {{QStringLiteral("DOVIZ_ID"), dovizId}});
    // Only the first row is read; a null DOVIZ_DEGER also converts to 0.0.
    return rs.next() ? rs.value(QStringLiteral("DOVIZ_DEGER")).toDouble() : 0.0;
}

QString currencyText(double rate) {
    QLocale locale;
    // No grouping and four decimals in the default locale, e.g. 1234.5 shows as "1234.5000", or
    // "1234,5000" where the locale uses a decimal comma.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(rate, 'f', 4);
}

QList<ShippingPlace> SubeListesiDoldur(Connection& db, bool multi) {
    ResultSet rs = db.query(
        contractText(multi ? QStringLiteral("branches") : QStringLiteral("single branch"), db.dialect()));
    QList<ShippingPlace> items;
    while (rs.next()) {
        ShippingPlace item;
        item.caption = rs.text(QStringLiteral("SUBE_ADI"));
        // The two codes are joined with no separator, e.g. SUBE_KODU "1" and DEPO_KODU "20" give
        // "120".
        item.value = rs.text(QStringLiteral("SUBE_KODU")) + rs.text(QStringLiteral("DEPO_KODU"));
        item.tag = rs.value(QStringLiteral("DEPO_KODU")).toInt();
        items << item;
    }
    return items;
}

std::optional<SalesContact> TemsilciBilgisi(Connection& db, const QString& kod) {
    ResultSet rs = db.query(contractText(QStringLiteral("representative card"), db.dialect()),
                            {{QStringLiteral("KOD"), kod}});
    // No row means no representative card, so the caller gets an empty optional.
    if (!rs.next())
        return std::nullopt;
    return SalesContact{rs.text(QStringLiteral("ACIKLAMA")), rs.text(QStringLiteral("CEPTEL")),
                        rs.text(QStringLiteral("EMAIL"))};
}
