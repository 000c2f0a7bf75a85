/*
 * Builds the data for an account statement. It calls the statement procedures and turns their
 * output parameters into totals with a debit or credit caption. It converts result rows into
 * statement lines, using a fast parser for stored date strings and falling back to Qt's format
 * parsing. The printed report takes its customer details from the procedure's output parameters,
 * while the previous-year report takes them from the logged-in user. Link builders join validated
 * http(s) bases from the settings file with fixed paths and percent-encoded query values.
 */
#include "finance/account_statement.h"

#include "session/program_user.h"
#include "util/build_secrets.h"
#include "util/native_settings.h"

#include <QDir>

#include <QRegularExpression>
#include <QUrlQuery>
#include <cmath>

StatementTotals statementTotals(double borc, double alacak) {
    StatementTotals t;
    t.borc = borc;
    t.alacak = alacak;
    // Examples: debit 100 and credit 40 give 60 with "Borç Bakiye". Debit 40 and credit 100 give
    // 60 with "Alacak Bakiye". Equal sides give 0 with "Alacak Bakiye", and the explicit 0.0
    // avoids a negative zero.
    const double difference = borc - alacak;
    if (difference > 0) {
        t.bakiye = difference;
        t.caption = QStringLiteral("Borç Bakiye");
    } else {
        t.bakiye = difference == 0 ? 0.0 : -difference;
        t.caption = QStringLiteral("Alacak Bakiye");
    }
    return t;
}

ResultSet callStatement(Connection& db, const QString& cariKodu) {
    Params params;
    params.add(Param(QStringLiteral("CARIKOD"), cariKodu));
    // The totals come back as output parameters, and statementTotalsOf reads them from the
    // returned result.
    params.add(Param::outFloat(QStringLiteral("TBORC")));
    params.add(Param::outFloat(QStringLiteral("TALACAK")));
    return db.call(QStringLiteral("ap_CariHareket"), params, Timeout::VeryLong);
}

StatementTotals statementTotalsOf(const ResultSet& statement) {
    return statementTotals(statement.output(QStringLiteral("TBORC")).toDouble(),
                           statement.output(QStringLiteral("TALACAK")).toDouble());
}

QString dueTodayWarning(const QString& evrakTipi) {
    return QStringLiteral("Ödemesi gelen ") + evrakTipi + QStringLiteral(" Bulunmaktadır.") +
           QStringLiteral(
               " Senet-Çek bilgilerinize  Finans – Beklemedeki evrak listesi bölümünden ulaşabilirsiniz ");
}

QString dueTodayCheck(Connection& db, const QString& cariKodu) {
    ResultSet due =
        db.call(QStringLiteral("ap_CekSenet_BuGun"), {Param(QStringLiteral("CARIKOD"), cariKodu)});
    // Only the first row's EVRAK_TIPI is used. No row gives an empty string, meaning no warning.
    if (!due.next())
        return {};
    return dueTodayWarning(due.text(QStringLiteral("EVRAK_TIPI")));
}

namespace {

// The digits of text[from, from + count) as a number, -1 when any of them is no digit.
int digitsAt(const QString& text, int from, int count) {
    int n = 0;
    for (int i = from; i < from + count; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        // Subtracting '0' gives the digit's value. Four digits fold left to right into a number,
        // so "0305" gives 305.
        n = n * 10 + (c.unicode() - '0');
    }
    return n;
}

// The stored form "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd HH:mm:ss.zzz" read without
// the general parser (a long statement has tens of thousands of them); invalid for any other.
QDateTime storedForm(const QString& t) {
    const int n = int(t.size());
    // Only these three lengths with dashes at positions 4 and 7 take the fast path. Any other text
    // gives an invalid value, and the caller then falls back to the general parser.
    if ((n != 10 && n != 19 && n != 23) || t.at(4) != QLatin1Char('-') || t.at(7) != QLatin1Char('-'))
        return {};
    const QDate date(digitsAt(t, 0, 4), digitsAt(t, 5, 2), digitsAt(t, 8, 2));
    if (n == 10)
        return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    if (t.at(10) != QLatin1Char(' ') || t.at(13) != QLatin1Char(':') || t.at(16) != QLatin1Char(':') ||
        (n == 23 && t.at(19) != QLatin1Char('.')))
        return {};
    // Hours are read at 11–12, minutes at 14–15, seconds at 17–18 and milliseconds at 20–22 when
    // present. A non-digit gives −1, which QTime rejects.
    const QTime time(digitsAt(t, 11, 2), digitsAt(t, 14, 2), digitsAt(t, 17, 2),
                     n == 23 ? digitsAt(t, 20, 3) : 0);
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

} // namespace

QDateTime movementDateTime(const QVariant& value) {
    // Values that are already dates or date-times skip string parsing. A QDate becomes midnight of
    // that day.
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.metaType().id() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    const QString text = value.toString().trimmed();
    if (const QDateTime stored = storedForm(text); stored.isValid())
        return stored;
    // An empty or blank value gives an invalid date-time without trying any format.
    if (text.isEmpty())
        return {};
    for (const QString& format :
         {QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"), QStringLiteral("yyyy-MM-dd HH:mm:ss"),
          QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"), QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
          QStringLiteral("yyyy-MM-dd")}) {
        const QDateTime t = QDateTime::fromString(text, format);
        if (t.isValid())
            return t;
    }
    // The last resort also accepts ISO forms with a time zone.
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

QList<StatementLine> statementLines(const ResultSet& rows) {
    QList<StatementLine> lines;
    // The columns are looked up by name once. A missing column gives −1, and QList::value then
    // returns an empty QVariant, so that field is empty or 0 in each line.
    const int tarih = rows.columnIndex(QStringLiteral("TARIH"));
    const int belge = rows.columnIndex(QStringLiteral("BELGE_NO"));
    const int aciklama = rows.columnIndex(QStringLiteral("ACIKLAMA"));
    const int vade = rows.columnIndex(QStringLiteral("VADE_TARIHI"));
    const int borc = rows.columnIndex(QStringLiteral("BORC"));
    const int alacak = rows.columnIndex(QStringLiteral("ALACAK"));
    const int bakiye = rows.columnIndex(QStringLiteral("BAKIYE"));
    for (const QVariantList& row : rows.rows()) {
        StatementLine l;
        l.tarih = movementDateTime(row.value(tarih));
        l.belgeNo = row.value(belge).toString();
        l.aciklama = row.value(aciklama).toString();
        l.vadeTarihi = movementDateTime(row.value(vade));
        l.borc = row.value(borc).toDouble();
        l.alacak = row.value(alacak).toDouble();
        l.bakiye = row.value(bakiye).toDouble();
        lines << l;
    }
    return lines;
}

StatementReport loadPrintedStatement(Connection& db, const QString& cariKodu, const QString& firmaUnvan) {
    Params params;
    params.add(Param(QStringLiteral("CARIKOD"), cariKodu));
    params.add(Param::outFloat(QStringLiteral("TBORC")));
    params.add(Param::outFloat(QStringLiteral("TALACAK")));
    params.add(Param::outText(QStringLiteral("CARIISIM"), 100));
    params.add(Param::outText(QStringLiteral("CARIADRES"), 100));
    params.add(Param::outText(QStringLiteral("CARIL"), 30));
    params.add(Param::outText(QStringLiteral("CARIILCE"), 30));
    params.add(Param::outText(QStringLiteral("CARITEL"), 30));
    const ResultSet rows = db.call(QStringLiteral("ap_CariHareketDokumu"), params, Timeout::VeryLong);
    StatementReport r;
    // No rows returns an empty report, even though the output parameters may hold totals.
    if (rows.isEmpty())
        return r;
    r.firmaUnvan = firmaUnvan;
    r.cariKod = cariKodu;
    r.cariIsim = rows.output(QStringLiteral("CARIISIM")).toString();
    r.cariAdres = rows.output(QStringLiteral("CARIADRES")).toString();
    r.cariIl = rows.output(QStringLiteral("CARIL")).toString();
    r.cariIlce = rows.output(QStringLiteral("CARIILCE")).toString();
    r.cariTel = rows.output(QStringLiteral("CARITEL")).toString();
    r.toplamBorc = rows.output(QStringLiteral("TBORC")).toDouble();
    r.toplamAlacak = rows.output(QStringLiteral("TALACAK")).toDouble();
    r.lines = statementLines(rows);
    return r;
}

// Two procedure calls are made: the movement rows first, and the totals only when there is at
// least one row.
StatementReport loadPreviousYear(Connection& db, const TProgramUser& user, const QString& firmaUnvan) {
    const Params kod{Param(QStringLiteral("CARIKOD"), user.CariKodu)};
    const ResultSet rows = db.call(QStringLiteral("ap_OncekiSeneCariHareket"), kod);
    StatementReport r;
    if (rows.isEmpty())
        return r;
    ResultSet totals = db.call(QStringLiteral("ap_OncekiSeneCariToplam"), kod);
    // The totals are taken by position, using the first two columns as debit and credit, whatever
    // their names are.
    if (totals.next() && totals.columnCount() >= 2) {
        r.toplamBorc = totals.value(totals.columns().at(0)).toDouble();
        r.toplamAlacak = totals.value(totals.columns().at(1)).toDouble();
    }
    r.firmaUnvan = firmaUnvan;
    r.cariKod = user.CariKodu;
    r.cariIsim = user.Cariisim;
    r.cariAdres = user.CariAdres;
    r.cariIl = user.CariIl;
    r.cariIlce = user.CariIlce;
    r.cariTel = user.CariTel;
    r.lines = statementLines(rows);
    return r;
}

InvoiceLineKeys invoiceLineKeys(const QString& ftirsip) {
    // Trimmed codes "1" to "4" map to fixed pairs of letters. Any other code gives two empty
    // strings.
    const QString kind = ftirsip.trimmed();
    if (kind == QLatin1String("1"))
        return {QStringLiteral("C"), QStringLiteral("F")};
    if (kind == QLatin1String("2"))
        return {QStringLiteral("G"), QStringLiteral("F")};
    if (kind == QLatin1String("3"))
        return {QStringLiteral("C"), QStringLiteral("I")};
    if (kind == QLatin1String("4"))
        return {QStringLiteral("G"), QStringLiteral("I")};
    return {QString(), QString()};
}

double lineDiscount1(double stharSatisk) {
    // The ERP keeps the first line discount scaled down; the constant is single precision there.
    return stharSatisk * double(100000.0f);
}

QString cargoNumber(const QString& documentNo) {
    // Keeps the last six characters. A shorter number is returned whole.
    return documentNo.right(6);
}

namespace {

QUrl withPath(const QString& base, const QString& path) {
    QUrl url(base.trimmed());
    // A base that is not an http(s) address with a host gives an invalid URL, and the callers stop
    // there.
    if (!isWebAddress(url))
        return {};
    QString p = url.path();
    // Trailing slashes are dropped before the fixed path is appended, so a base path "/app//"
    // becomes "/app/home/index".
    while (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    url.setPath(p + path);
    return url;
}

} // namespace

QUrl eDocumentAddress(const QString& portal, const QString& musteriId, const QString& uuid,
                      const QString& tip) {
    QUrl url = withPath(portal, QStringLiteral("/home/index"));
    if (!url.isValid())
        return {};
    QUrlQuery query;
    // Each value is percent-encoded before it is added to the query.
    query.addQueryItem(QStringLiteral("MusteriId"), QString::fromLatin1(QUrl::toPercentEncoding(musteriId)));
    query.addQueryItem(QStringLiteral("uuid"), QString::fromLatin1(QUrl::toPercentEncoding(uuid)));
    query.addQueryItem(QStringLiteral("Tip"), QString::fromLatin1(QUrl::toPercentEncoding(tip)));
    url.setQuery(query);
    return url;
}

QUrl cargoTrackingAddress(const QString& base, const QString& kargoNo, const QString& musteriNo) {
    QUrl url = withPath(base, QStringLiteral("/iactive/mngkargo_gonderitakip.asp"));
    if (!url.isValid())
        return {};
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("txtSiparisNo"), QString::fromLatin1(QUrl::toPercentEncoding(kargoNo)));
    query.addQueryItem(QStringLiteral("musterino"), QString::fromLatin1(QUrl::toPercentEncoding(musteriNo)));
    url.setQuery(query);
    return url;
}

FinanceAddresses FinanceAddresses::load(const QString& dir) {
    FinanceAddresses a;
    IniDocument doc;
    // An empty folder or a file that cannot be loaded leaves every address and the customer number
    // empty.
    if (dir.isEmpty() || !doc.load(QDir(dir).filePath(BuildSecrets::fileName())))
        return a;
    const QString section = QStringLiteral("Finans");
    const auto web = [&](const char* key, QString& target) {
        const QString value = doc.value(section, QString::fromLatin1(key)).trimmed();
        // The address is parsed in strict mode, and only an http(s) address with a host is kept.
        // Anything else leaves the field empty.
        if (isWebAddress(QUrl(value, QUrl::StrictMode)))
            target = value;
    };
    web("EBelgePortal", a.eBelgePortal);
    web("KargoTakip", a.kargoTakip);
    const QString number = doc.value(section, QStringLiteral("KargoMusteriNo")).trimmed();
    // The customer number is kept only when it is 1 to 20 ASCII digits after trimming.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,20}$"));
    if (digits.match(number).hasMatch())
        a.kargoMusteriNo = number;
    return a;
}

bool isWebAddress(const QUrl& url) {
    // The scheme is compared without regard to case, and a URL with no host is rejected even when
    // its scheme is http.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
