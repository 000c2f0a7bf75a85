/*
 * Calls the server's aging procedures, turns their rows and output parameters into plain report
 * data, and checks a customer's overdue debt. loadAgingReport and loadAgingScreen both pass the
 * customer code plus the card outputs from addCardOutputs, then read lines from the rows and card
 * texts from the outputs. loadAgingScreen also asks for the user fields and builds its header
 * texts in kAgingHeaderBoxes order. VadeKontrol runs VadeAsimiVar and shows overdueWarning only
 * when the properties turn the warning system on.
 */
#include "finance/aging.h"

#include "finance/account_statement.h"
#include "settings/properties.h"
#include "util/messages.h"

#include <QLocale>

namespace {

Param outDate(const QString& name) {
    Param p;
    p.name = name;
    p.type = ParamType::DateTime;
    p.direction = ParamDirection::Out;
    return p;
}

// The card outputs both aging procedures share, after the customer code.
void addCardOutputs(Params& params) {
    params.add(Param::outInt(QStringLiteral("GECIKMEGUN")));
    params.add(outDate(QStringLiteral("ODEMEVADE")));
    params.add(Param::outText(QStringLiteral("CARIISIM"), 100));
    params.add(Param::outText(QStringLiteral("CARIADRES"), 100));
    params.add(Param::outText(QStringLiteral("CARIL"), 30));
    params.add(Param::outText(QStringLiteral("CARIILCE"), 30));
    params.add(Param::outText(QStringLiteral("CARITEL"), 30));
    params.add(Param::outText(QStringLiteral("CARIKOSULKOD"), 12));
}

// Reads one column of a row by name; an index outside the row yields a default QVariant, so a
// missing column or a null value reads as 0.
double number(const ResultSet& rows, const QVariantList& row, const char* field) {
    return row.value(rows.columnIndex(QString::fromLatin1(field))).toDouble();
}

// An invalid date-time, such as a null ODEMEVADE, becomes an empty text instead of a formatted
// date.
QString shortDate(const QDateTime& t) {
    return t.isValid() ? QLocale().toString(t.date(), QLocale::ShortFormat) : QString();
}

// ",0.00;-,0.00": grouped, two decimals, a leading minus.
QString signedMoney(double value) {
    return QLocale().toString(value, 'f', 2);
}

} // namespace

AgingReport loadAgingReport(Connection& db, const QString& cariKodu, bool plasiyer,
                            const QString& firmaUnvan) {
    Params params;
    params.add(Param(QStringLiteral("CARIKOD"), cariKodu));
    addCardOutputs(params);
    const ResultSet rows = db.call(QStringLiteral("ap_GetYaslandirma"), params, Timeout::VeryLong);
    AgingReport r;
    r.firmaUnvan = firmaUnvan;
    r.cariKod = cariKodu;
    // Without rows the report holds only the firm title and customer code; this return also keeps
    // lines non-empty for the last() call below.
    if (rows.isEmpty())
        return r;
    for (const QVariantList& row : rows.rows()) {
        AgingLine l;
        l.tarih = movementDateTime(row.value(rows.columnIndex(QStringLiteral("TARIH"))));
        l.fisNo = row.value(rows.columnIndex(QStringLiteral("FISNO"))).toString();
        l.aciklama = row.value(rows.columnIndex(QStringLiteral("ACIKLAMA"))).toString();
        l.vade = movementDateTime(row.value(rows.columnIndex(QStringLiteral("VADE"))));
        l.tutar = number(rows, row, "TUTAR");
        l.adat = number(rows, row, "ADAT");
        l.gun = number(rows, row, "GUN");
        l.toplam = number(rows, row, "TOPLAM");
        r.lines << l;
    }
    // Both delay outputs share one try: if either read throws, both are reset, even one already
    // read, and the report is still returned after the message.
    try {
        r.cariGun = rows.output(QStringLiteral("GECIKMEGUN")).toInt();
        r.odemeTarihi = movementDateTime(rows.output(QStringLiteral("ODEMEVADE"))).date();
    } catch (const std::exception& e) {
        r.cariGun = 0;
        r.odemeTarihi = QDate();
        MesajGoster(QStringLiteral("Hata : ") + QString::fromUtf8(e.what()), ikonDikkat);
    }
    // Card texts go through outputs().value, which gives an empty text for a missing name instead
    // of throwing, so they stay outside the try.
    const auto text = [&rows](const char* name) {
        return rows.outputs().value(QString::fromLatin1(name)).toString();
    };
    r.cariIsim = text("CARIISIM");
    r.cariAdres = text("CARIADRES");
    r.cariIl = text("CARIL");
    r.cariIlce = text("CARIILCE");
    r.cariTel = text("CARITEL");
    r.kosul = plasiyer ? text("CARIKOSULKOD") : QString();
    // The lines carry a running total, so the last line's TOPLAM is the whole open debt; lines of
    // 100 and 50 end with TOPLAM 150.
    r.borcToplami = r.lines.last().toplam;
    return r;
}

// Box names match the QLineEdit object names built by TYaslandirmaSayfasi, where the texts are set
// by name; the entry without an output stands for the customer code passed in.
const AgingHeaderBox kAgingHeaderBoxes[] = {
    {"edtYCariKod", nullptr}, {"edtYCariisim", "CARIISIM"}, {"edtYAdres", "CARIADRES"},
    {"edtYIL", "CARIL"},      {"edtYIlce", "CARIILCE"},     {"edtYTel", "CARITEL"},
    {"edtYKull6s", "KULL6S"}, {"edtYKull2S", "KULL2S"},     {"edtYKull3S", "KULL3S"},
    {"edtYKull4S", "KULL4S"}, {"edtYGun", "GECIKMEGUN"},    {"edtYOdemeGun", "ODEMEVADE"},
    {"edtYKull8S", "KULL8S"}, {"edtYKull8N", "KULL8N"},
};
const int kAgingHeaderBoxCount = int(std::size(kAgingHeaderBoxes));

AgingScreen loadAgingScreen(Connection& db, const QString& cariKodu) {
    Params params;
    params.add(Param(QStringLiteral("CARIKOD"), cariKodu));
    addCardOutputs(params);
    for (const char* name : {"KULL2S", "KULL3S", "KULL4S", "KULL6S", "KULL8S"})
        params.add(Param::outText(QString::fromLatin1(name), 50));
    params.add(Param::outFloat(QStringLiteral("KULL8N")));
    AgingScreen s;
    s.rows = db.call(QStringLiteral("ap_GetYaslandirmaRNK"), params, Timeout::VeryLong);
    if (s.rows.isEmpty())
        return s;
    s.red = agingRowIsRed(s.rows.columns(), s.rows.rows().first());
    // Set before the outputs are read, so it stays true even when reading them fails.
    s.hasHeader = true;
    // A throw stops the loop, and the pairs read before it are kept and still reach the page.
    try {
        for (const AgingHeaderBox& b : kAgingHeaderBoxes) {
            QString text;
            if (!b.output) {
                text = cariKodu;
            } else {
                const QString name = QString::fromLatin1(b.output);
                const QVariant v = s.rows.output(name);
                // KULL8N is a float output shown as money, and ODEMEVADE is shown as a short date;
                // every other output is taken as its text.
                if (name == QLatin1String("KULL8N"))
                    text = signedMoney(v.toDouble());
                else if (name == QLatin1String("ODEMEVADE"))
                    text = shortDate(movementDateTime(v));
                else
                    text = v.toString();
            }
            s.header << std::pair(QString::fromLatin1(b.box), text);
        }
    } catch (const std::exception& e) {
        MesajGoster(QStringLiteral("Hata : ") + QString::fromUtf8(e.what()), ikonDikkat);
    }
    return s;
}

bool agingFlag(const QVariant& v) {
    // A text flag is true only for "1" or "true" in any case, so "0", "yes" or an empty text are
    // false; bits and numbers go through toBool, where any nonzero number is true.
    if (v.metaType().id() == QMetaType::QString)
        return v.toString() == QLatin1String("1") ||
               v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return v.toBool();
}

bool agingRowIsRed(const QStringList& fields, const QVariantList& row) {
    // The first field whose name matches case-insensitively decides; a row without such a field is
    // never red.
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(QLatin1String("Kirmizimi"), Qt::CaseInsensitive) == 0)
            return agingFlag(row.value(i));
    return false;
}

ResultSet loadRegionAging(Connection& db, const QString& plasiyerKodu) {
    // An empty code is sent as a typed Text null, not as an empty string.
    const Param kod = plasiyerKodu.isEmpty() ? Param::null(QStringLiteral("PLASIYERKODU"), ParamType::Text)
                                             : Param(QStringLiteral("PLASIYERKODU"), plasiyerKodu);
    return db.call(QStringLiteral("ap_BolgeYaslandirmaListesi"), {kod}, Timeout::VeryLong);
}

bool VadeAsimiVar(Connection& db, const QString& cariKodu, const TProperties& p, double* amount) {
    ResultSet row =
        db.call(QStringLiteral("ap_VadeKontrolSistemi"), {Param(QStringLiteral("CARIKOD"), cariKodu),
                                                          Param(QStringLiteral("VADE"), p.Vade_GecmisGun)});
    // Only the first row is read; no row means no overdue debt.
    if (!row.next())
        return false;
    const double s1 = row.value(QStringLiteral("S1")).toDouble();
    // The negated comparison also rejects a NaN amount; an amount equal to the limit does not
    // count, so a limit of 100 and an S1 of 100 give false.
    if (!(s1 > p.Vade_AltLimit))
        return false;
    if (amount)
        *amount = s1;
    return true;
}

QString overdueWarning(double amount, const QString& vadeMesaj) {
    // The configured message is appended right after " TL Dir." with no separator between them.
    return QStringLiteral("Vadesi Geçmiş Ödenmeyen Borç Tutarınız ") + QLocale().toString(amount, 'f', 2) +
           QStringLiteral(" TL Dir.") + vadeMesaj;
}

void VadeKontrol(Connection& db, const QString& cariKodu, const TProperties& p) {
    if (!p.Vade_UyariSistemi)
        return;
    double amount = 0;
    if (VadeAsimiVar(db, cariKodu, p, &amount))
        MesajGoster(overdueWarning(amount, p.Vade_Mesaj), ikonDikkat);
}
