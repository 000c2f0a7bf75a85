/*
 * Turns the catalogue's stock-status codes, purchase-marker codes and campaign, equivalent and
 * complementary flags into hint texts and icon resource paths. It also turns balances and row
 * flags into cell colours and row styles. Each function works alone, keeping only function-local
 * static tables, and only the hints that take HintLookups reach the database. Any code that is not
 * in a table gives an empty string, so the grids can call these for every row without checks.
 */
#include "catalogue/stock_status.h"

#include "util/utilities.h"

#include <QHash>
#include <QLocale>

namespace {

// Carriage return, the line break used inside multi-line hints.
const QChar CR(13);

} // namespace

QString stockStatusHintText(const QString& kod, const QString& arayinizMetni) {
    // Built once on first use; QHash::value returns an empty QString for any code not listed, so
    // unknown codes get no hint.
    static const QHash<QString, QString> texts = {
        {QStringLiteral("1VAR"), QStringLiteral("Stok Var")},
        {QStringLiteral("2KRT"), QStringLiteral("Stok Kritik Miktarda")},
        {QStringLiteral("3YOL"), QStringLiteral("Stok Tedarik Sürecinde")},
        {QStringLiteral("3MAL"), QStringLiteral("Mal Kabul Aşamasında.")},
        {QStringLiteral("3TOP"), QStringLiteral("Fabrikada var.")},
        {QStringLiteral("4SU"), QStringLiteral("Sipariş Üzerine Getirtilir.")},
        {QStringLiteral("5YOK"), QStringLiteral("Stok Yok")},
    };
    // "3ARA" is kept out of the table because its text is the caller's caption, not a fixed
    // string.
    if (kod == QLatin1String("3ARA"))
        return arayinizMetni;
    return texts.value(kod);
}

QString stockStatusIcon(const QString& kod) {
    static const QHash<QString, QString> icons = {
        {QStringLiteral("1VAR"), QStringLiteral("st_1var")},
        {QStringLiteral("2KRT"), QStringLiteral("st_2krt")},
        {QStringLiteral("3YOL"), QStringLiteral("st_3yol")},
        {QStringLiteral("3ARA"), QStringLiteral("st_3ara")},
        {QStringLiteral("3MAL"), QStringLiteral("st_3mal")},
        {QStringLiteral("3TOP"), QStringLiteral("st_3top")},
        {QStringLiteral("4SU"), QStringLiteral("st_4su")},
        {QStringLiteral("5YOK"), QStringLiteral("st_5yok")},
    };
    const QString name = icons.value(kod);
    // Only listed codes get a path: "2KRT" gives ":/catalogue/st_2krt.svg", an unknown code gives
    // an empty string rather than a path to a missing file.
    return name.isEmpty() ? QString() : QStringLiteral(":/catalogue/") + name + QStringLiteral(".svg");
}

QString mainStockStatusHint(const QString& kod, const QString& stokKodu, const HintSettings& s,
                            HintLookups& l) {
    // Costs two lookups, joined by CR; kept in a lambda so the queries run only on the branches
    // that return it.
    const auto pending = [&] {
        return l.BekleyenAlimSatiri(stokKodu) + CR + l.BekleyenMusteriSiparisSatiri(stokKodu);
    };
    // A non-salesperson always gets the plain text; a salesperson with YoldaSiparisMiktari gets
    // the pending lines for every code; otherwise only "3YOL" gets them and other codes fall back
    // to the text.
    if (!s.plasiyer)
        return stockStatusHintText(kod, s.arayinizMetni);
    if (s.yoldaSiparisMiktari)
        return pending();
    if (kod == QLatin1String("3YOL"))
        return pending();
    return stockStatusHintText(kod, s.arayinizMetni);
}

QString secondaryStockStatusHint(const QString& kod, const HintSettings& s) {
    if (kod == QLatin1String("3TOP"))
        return QString();
    return stockStatusHintText(kod, s.arayinizMetni);
}

bool isKnownPurchaseMarker(const QString& kod) {
    // The fifteen codes are the ascending combinations of the digits 1 to 4, so a reordered "21"
    // counts as unknown.
    static const QStringList codes = {"1",  "2",  "3",   "4",   "12",  "13",  "14",  "23",
                                      "24", "34", "123", "124", "134", "234", "1234"};
    return codes.contains(kod);
}

QString purchaseMarkerIcon(const QString& kod) {
    return isKnownPurchaseMarker(kod) ? QStringLiteral(":/catalogue/alim_") + kod + QStringLiteral(".svg")
                                      : QString();
}

QString purchaseMarkerHint(const QString& kod, const QString& stokKodu, HintLookups& l) {
    if (!isKnownPurchaseMarker(kod))
        return QString();
    // The other-basket query runs only when the code contains a 4, so "13" and the like cost no
    // database call; for them diger is built but never returned.
    const QString n = kod.contains(QLatin1Char('4')) ? l.DigerSepetMiktari(stokKodu) : QString();
    const QString diger = QStringLiteral("farklı sepetlerde ") + n + QStringLiteral(" adet  var");
    if (kod == QLatin1String("1"))
        return QStringLiteral("Bu sene almış");
    if (kod == QLatin1String("2"))
        return QStringLiteral("Geçen sene almış");
    if (kod == QLatin1String("3"))
        return QStringLiteral("Sepette var");
    if (kod == QLatin1String("4"))
        return QStringLiteral("Farklı sepetlerde ") + n + QStringLiteral(" adet  var");
    if (kod == QLatin1String("12"))
        return QStringLiteral("Bu Sene ve geçen sene almış");
    if (kod == QLatin1String("13"))
        return QStringLiteral("Bu Sene almış ve sepette var");
    if (kod == QLatin1String("14"))
        return QStringLiteral("Bu Sene almış ve ") + diger;
    if (kod == QLatin1String("23"))
        return QStringLiteral("Geçen Sene almış ve sepette var");
    if (kod == QLatin1String("24"))
        return QStringLiteral("Geçen Sene almış ve ") + diger;
    if (kod == QLatin1String("34"))
        return QStringLiteral("Sepette var ve ") + diger;
    if (kod == QLatin1String("123"))
        return QStringLiteral("Bu Sene, geçen sene almış ve sepette var");
    if (kod == QLatin1String("124"))
        return QStringLiteral("Bu Sene, geçen sene almış ve ") + diger;
    if (kod == QLatin1String("134"))
        return QStringLiteral("Bu Sene almış, Sepette var ve ") + diger;
    // "234" has an icon of its own; its hint follows the pattern of its neighbours.
    if (kod == QLatin1String("234"))
        return QStringLiteral("Geçen Sene almış, sepette var ve ") + diger;
    // Only "1234" reaches here: the guard admits just the fifteen known codes and each of the
    // other fourteen returned above.
    return QStringLiteral("Bu Sene, geçen sene almış,sepette var ve ") + diger; // "1234"
}

QString campaignHint(int kampanya) {
    if (kampanya == 1)
        return QStringLiteral("Net Fiyat Kampanyası");
    if (kampanya == 2)
        return QStringLiteral("Yüzde Kampanyası");
    return QString();
}

QString equivalentHint(int muadil, bool muadilVarYok) {
    // Values other than 1 and 2 give no hint; without MuadilVarYok, 1 and 2 read the same.
    if (muadil != 1 && muadil != 2)
        return QString();
    if (!muadilVarYok)
        return QStringLiteral("Muadili var");
    return muadil == 1 ? QStringLiteral("Muadili var, stokta mevcut")
                       : QStringLiteral("Muadili var, stokta mevcut değil");
}

QString equivalentMarkerIcon(int muadil, bool muadilVarYok) {
    if (muadil != 1 && muadil != 2)
        return QString();
    if (!muadilVarYok)
        return QStringLiteral(":/catalogue/muadil.svg");
    return muadil == 1 ? QStringLiteral(":/catalogue/muadil1.svg")
                       : QStringLiteral(":/catalogue/muadil2.svg");
}

QString complementaryHint(int tamamlayici) {
    return tamamlayici > 0 ? QStringLiteral("Tamamlayıcısı var") : QString();
}

QString hintAmount(double value) {
    return QLocale().toString(value, 'f', 2);
}

QString listPriceHintText(const ListPriceFigures& b) {
    // 'g' with 15 digits drops trailing zeros, so 10 prints as "10" and 2.5 as "2.5".
    const auto num = [](double v) { return QLocale().toString(v, 'g', 15); };
    // Rates 1-3 are written with a trailing '+', rate 4 bare, rates 5-7 with a leading '+', each
    // skipped unless above zero: {10, 5, 0, 2, 0, 0, 3} gives "İskonto : %10+5+2+3".
    QString s = QStringLiteral("İskonto : %");
    for (int i = 0; i < 3; ++i)
        if (b.oran[i] > 0)
            s += num(b.oran[i]) + QLatin1Char('+');
    if (b.oran[3] > 0)
        s += num(b.oran[3]);
    for (int i = 4; i < 7; ++i)
        if (b.oran[i] > 0)
            s += QLatin1Char('+') + num(b.oran[i]);
    // Two CRs leave an empty line between the discount line and the prices.
    s += CR;
    s += CR;
    s += QStringLiteral("Net Fiyat : ") + hintAmount(b.netMaliyet) + QStringLiteral(" TL") + CR;
    s += QStringLiteral("KDV'li Net Fiyat : ") + hintAmount(b.kdvNetMaliyet) + QStringLiteral(" TL");
    return s;
}

QColor platformColour(int value) {
    // Byte 0 is red, byte 1 green, byte 2 blue, and higher bits are dropped: 0x0000FF gives (255,
    // 0, 0), 0xFF0000 gives (0, 0, 255).
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

namespace {

bool isPositiveBalance(const QVariant& v) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Non-numeric, null, zero and negative balances all count as no stock.
    return ok && !v.isNull() && d > 0;
}

CellColours inStockColours() {
    return {platformColour(7995257), Qt::black};
}
CellColours outOfStockColours() {
    return {platformColour(5987327), Qt::white};
}

} // namespace

CellColours threeColourBalance(const QVariant& bakiye, const QVariant& tStokDurum) {
    if (isPositiveBalance(bakiye))
        return inStockColours();
    // Reached only without a positive balance; a non-zero supplier status picks the third pair
    // before the out-of-stock fallback.
    if (asInt(tStokDurum) != 0)
        return {platformColour(15309321), Qt::black};
    return outOfStockColours();
}

CellColours twoColourBalance(const QVariant& bakiye) {
    return isPositiveBalance(bakiye) ? inStockColours() : outOfStockColours();
}

RowStyle rowStyleOf(const QVariant& kampanya, const QVariant& renk1, const RowStyles& styles) {
    RowStyle r;
    // Campaign is set first so that a colour class below replaces it entirely.
    if (asInt(kampanya) > 0) {
        r.kind = RowStyle::Kampanya;
        r.background = styles.kampanya;
        r.bold = styles.kampanyaBold;
    }
    const int renk = asInt(renk1);
    if (renk >= 1 && renk <= 3) {
        // Relies on Renk1..Renk3 being consecutive: RENK1 = 2 gives Renk2 with styles.renk[1],
        // which may be unset (platform default); a colour class always clears bold, even on a
        // campaign row.
        r.kind = RowStyle::Kind(RowStyle::Renk1 + renk - 1);
        r.background = styles.renk[renk - 1];
        r.bold = false;
    }
    return r;
}
