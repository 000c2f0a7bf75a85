// The aging procedures of the embedded server: a customer's open debt against its due dates
// for the printed and the on-screen aging, the representative's region list in six age
// buckets, and the overdue amount the overdue warning and the customer panel (af_
// YaslandirmaToplami) ask for. All of them only read.
//
// Open debt: credits (payments, cheques, returns) pay the oldest debits first; what is left of
// each debit is open and counts from its due date. A debit's days ("GUN") are the days since
// it fell due, negative while it is not due yet; its "ADAT" is amount times days. The balance's
// course over the last twelve months, for the statement's chart, is here too.

#include "common/line_amounts.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

namespace kvserver {

namespace {

// The server's date; KORVENTA_SERVER_DATE (yyyy-MM-dd) sets it as in the account procedures.
QDate agingToday() {
    static const QDate fixed =
        QDate::fromString(QString::fromLocal8Bit(qgetenv("KORVENTA_SERVER_DATE")), Qt::ISODate);
    return fixed.isValid() ? fixed : QDate::currentDate();
}

QDate storedDate(const QVariant& v) {
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

struct OpenItem {
    QVariant tarih;
    QString fisNo, aciklama;
    QDate vade;
    double tutar = 0;
    int gun = 0;
};

// The customer's open debits, oldest first, with their days against `today`.
QList<OpenItem> openItems(sqlite3* db, const QString& cariKod, const QDate& today) {
    Stmt st(db,
            QStringLiteral("SELECT TARIH, BELGE_NO, ACIKLAMA, COALESCE(VADE_TARIHI, TARIH), BORC, ALACAK "
                           "FROM TBLCAHAR WHERE CARI_KOD = :KOD ORDER BY TARIH, INCKEYNO"),
            Stmt::Cached);
    st.bind(":KOD", cariKod);
    std::deque<OpenItem> open;
    double credit = 0;
    while (st.step()) {
        if (st.number(4) > 0) {
            OpenItem item;
            item.tarih = st.column(0);
            item.fisNo = st.text(1);
            item.aciklama = st.text(2);
            item.vade = storedDate(st.column(3));
            item.tutar = st.number(4);
            open.push_back(item);
        }
        credit += st.number(5);
        while (credit > 0 && !open.empty()) {
            const double paid = std::min(credit, open.front().tutar);
            open.front().tutar -= paid;
            credit -= paid;
            if (open.front().tutar < 0.005)
                open.pop_front();
        }
    }
    QList<OpenItem> list;
    for (OpenItem& item : open) {
        item.tutar = roundKurus(item.tutar);
        item.gun = item.vade.isValid() ? int(item.vade.daysTo(today)) : 0;
        list << item;
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const OpenItem& a, const OpenItem& b) { return a.vade < b.vade; });
    return list;
}

// The delay in days: the overdue invoices' days past due, weighted by amount (0 without an
// overdue invoice). The acceptable payment date: the amount-weighted due date of all open debt,
// on which paying the whole of it is on time on average.
struct Delay {
    int gun = 0;
    QDate odemeTarihi;
};
Delay delayOf(const QList<OpenItem>& items, const QDate& today) {
    double amount = 0, adat = 0, overdue = 0, overdueAdat = 0;
    for (const OpenItem& item : items) {
        amount += item.tutar;
        adat += item.tutar * item.gun;
        if (item.gun > 0) {
            overdue += item.tutar;
            overdueAdat += item.tutar * item.gun;
        }
    }
    Delay d;
    if (amount < 0.005)
        return d;
    if (overdue >= 0.005)
        d.gun = int(std::lround(overdueAdat / overdue));
    d.odemeTarihi = today.addDays(-std::lround(adat / amount));
    return d;
}

struct Card {
    QString isim, adres, il, ilce, tel, kosul, plasiyer, grubu, durumu, not_;
    double risk = 0;
};
Card cardOf(sqlite3* db, const QString& cariKod) {
    Stmt st(db, QStringLiteral("SELECT CARI_ISIM, ADRES1, IL, ILCE, TEL1, KOSUL_KODU, PLASIYER_KODU, GRUBU, "
                               "CARI_DURUMU, SYEDEK, RISK_LIMITI FROM tb_carisabit WHERE CARI_KOD = :KOD"));
    st.bind(":KOD", cariKod);
    Card c;
    if (!st.step())
        return c;
    c.isim = st.text(0);
    c.adres = st.text(1);
    c.il = st.text(2);
    c.ilce = st.text(3);
    c.tel = st.text(4);
    c.kosul = st.text(5);
    c.plasiyer = st.text(6);
    c.grubu = st.text(7);
    c.durumu = st.text(8);
    c.not_ = st.text(9);
    c.risk = st.number(10);
    return c;
}

QString lockText(const QString& durumu) {
    if (durumu == QLatin1String("B"))
        return QStringLiteral("Fatura kilitli");
    if (durumu == QLatin1String("C"))
        return QStringLiteral("Tüm işlemler kilitli");
    return QString();
}

void cardOutputs(ProcResult& r, const Card& c, const Delay& d) {
    r.outputs.insert(QStringLiteral("GECIKMEGUN"), d.gun);
    r.outputs.insert(QStringLiteral("ODEMEVADE"),
                     d.odemeTarihi.isValid() ? QVariant(QDateTime(d.odemeTarihi, QTime(0, 0))) : QVariant());
    r.outputs.insert(QStringLiteral("CARIISIM"), c.isim);
    r.outputs.insert(QStringLiteral("CARIADRES"), c.adres);
    r.outputs.insert(QStringLiteral("CARIL"), c.il);
    r.outputs.insert(QStringLiteral("CARIILCE"), c.ilce);
    r.outputs.insert(QStringLiteral("CARITEL"), c.tel);
    r.outputs.insert(QStringLiteral("CARIKOSULKOD"), c.kosul);
}

// ap_GetYaslandirma :CARIKOD and outputs — the printed aging: one row per open debit with its
// running total.
ProcResult apGetYaslandirma(sqlite3* db, const ProcArgs& args) {
    const QString kod = args.text(QStringLiteral("CARIKOD"));
    const QDate today = agingToday();
    const QList<OpenItem> items = openItems(db, kod, today);
    ProcResult r;
    r.columns = {QStringLiteral("FISNO"),  QStringLiteral("ACIKLAMA"), QStringLiteral("VADE"),
                 QStringLiteral("TUTAR"),  QStringLiteral("ADAT"),     QStringLiteral("GUN"),
                 QStringLiteral("TOPLAM"), QStringLiteral("TARIH")};
    double toplam = 0;
    for (const OpenItem& item : items) {
        toplam += item.tutar;
        r.rows << QVariantList{item.fisNo,
                               item.aciklama,
                               storedDateTime(QDateTime(item.vade, QTime(0, 0))),
                               item.tutar,
                               roundKurus(item.tutar * item.gun),
                               double(item.gun),
                               roundKurus(toplam),
                               item.tarih};
    }
    cardOutputs(r, cardOf(db, kod), delayOf(items, today));
    return r;
}

// ap_GetYaslandirmaRNK :CARIKOD and outputs — the on-screen aging: the open debits with the red
// flag of those past their due date, and the customer's card with its notes.
ProcResult apGetYaslandirmaRNK(sqlite3* db, const ProcArgs& args) {
    const QString kod = args.text(QStringLiteral("CARIKOD"));
    const QDate today = agingToday();
    const QList<OpenItem> items = openItems(db, kod, today);
    ProcResult r;
    r.columns = {QStringLiteral("TARIH"),  QStringLiteral("FISNO"),    QStringLiteral("ACIKLAMA"),
                 QStringLiteral("VADE"),   QStringLiteral("TUTAR"),    QStringLiteral("GUN"),
                 QStringLiteral("TOPLAM"), QStringLiteral("Kirmizimi")};
    double toplam = 0;
    for (const OpenItem& item : items) {
        toplam += item.tutar;
        r.rows << QVariantList{
            item.tarih, item.fisNo, item.aciklama,      storedDateTime(QDateTime(item.vade, QTime(0, 0))),
            item.tutar, item.gun,   roundKurus(toplam), item.gun > 0 ? 1 : 0};
    }
    const Card c = cardOf(db, kod);
    cardOutputs(r, c, delayOf(items, today));
    r.outputs.insert(QStringLiteral("KULL2S"), c.grubu);
    r.outputs.insert(QStringLiteral("KULL3S"), lockText(c.durumu));
    r.outputs.insert(QStringLiteral("KULL4S"), c.not_);
    r.outputs.insert(QStringLiteral("KULL6S"), c.plasiyer);
    r.outputs.insert(QStringLiteral("KULL8S"), QStringLiteral("Risk Limiti"));
    r.outputs.insert(QStringLiteral("KULL8N"), c.risk);
    return r;
}

// The bucket of an open debit by its days: [-60..0] (not yet due, however far ahead), [1..15],
// [16..30], [31..45], [46..90], [91..9999].
int bucketOf(int gun) {
    if (gun <= 0)
        return 0;
    if (gun <= 15)
        return 1;
    if (gun <= 30)
        return 2;
    if (gun <= 45)
        return 3;
    if (gun <= 90)
        return 4;
    return 5;
}

// ap_BolgeYaslandirmaListesi :PLASIYERKODU — every customer of the representative (every
// customer for Null) with the balance and the open debt in six age buckets.
ProcResult apBolgeYaslandirmaListesi(sqlite3* db, const ProcArgs& args) {
    const QVariant kod = args.value(QStringLiteral("PLASIYERKODU"));
    const QDate today = agingToday();
    Stmt customers(
        db, QStringLiteral(
                "SELECT c.CARI_KOD, COALESCE(NULLIF(c.GRUBU, ''), c.IL), c.PLASIYER_KODU, c.IL, c.ILCE, "
                "c.CARI_ISIM, c.KOSUL_KODU, c.CARI_DURUMU, "
                "(SELECT COALESCE(SUM(h.BORC - h.ALACAK), 0) FROM TBLCAHAR h WHERE h.CARI_KOD = c.CARI_KOD) "
                "FROM tb_carisabit c WHERE (:KOD IS NULL OR c.PLASIYER_KODU = :KOD) "
                "ORDER BY c.PLASIYER_KODU, c.CARI_KOD"));
    customers.bind(":KOD", kod.isNull() || kod.toString().isEmpty() ? QVariant() : QVariant(kod.toString()));
    ProcResult r;
    r.columns = {QStringLiteral("KOD_ACIKLAMA"), QStringLiteral("PLASIYER_KODU"),
                 QStringLiteral("IL"),           QStringLiteral("ILCE"),
                 QStringLiteral("CARI_KOD"),     QStringLiteral("CARI_ISIM"),
                 QStringLiteral("KOSUL_KODU"),   QStringLiteral("VADE"),
                 QStringLiteral("BAKIYE"),       QStringLiteral("KILIT"),
                 QStringLiteral("S1"),           QStringLiteral("S2"),
                 QStringLiteral("S3"),           QStringLiteral("S4"),
                 QStringLiteral("S5"),           QStringLiteral("S6")};
    while (customers.step()) {
        const QString cari = customers.text(0);
        const QList<OpenItem> items = openItems(db, cari, today);
        double buckets[6] = {0, 0, 0, 0, 0, 0};
        for (const OpenItem& item : items)
            buckets[bucketOf(item.gun)] += item.tutar;
        const QString durumu = customers.text(7);
        QVariantList row{customers.text(1),
                         customers.column(2),
                         customers.column(3),
                         customers.column(4),
                         cari,
                         customers.column(5),
                         customers.column(6),
                         delayOf(items, today).gun,
                         roundKurus(customers.number(8)),
                         durumu == QLatin1String("B") || durumu == QLatin1String("C") ? QStringLiteral("E")
                                                                                      : QStringLiteral("H")};
        for (double b : buckets)
            row << roundKurus(b);
        r.rows << row;
    }
    return r;
}

// The open debt more than `vade` days past its due date (and, when `mostDays` is given, at most
// that many days past it).
double overdueDebt(sqlite3* db, const QString& cariKod, qint64 vade, std::optional<qint64> mostDays = {}) {
    double overdue = 0;
    for (const OpenItem& item : openItems(db, cariKod, agingToday()))
        if (item.gun > vade && (!mostDays || item.gun <= *mostDays))
            overdue += item.tutar;
    return roundKurus(overdue);
}

// ap_VadeKontrolSistemi :CARIKOD, :VADE — one row: S1 = the open debt more than VADE days past
// its due date.
ProcResult apVadeKontrolSistemi(sqlite3* db, const ProcArgs& args) {
    ProcResult r;
    r.columns = {QStringLiteral("S1")};
    r.rows << QVariantList{
        overdueDebt(db, args.text(QStringLiteral("CARIKOD")), args.integer(QStringLiteral("VADE")))};
    return r;
}

// af_YaslandirmaToplami(cari_kod, bakiye, vade_gun, en_cok_gun): the part of the balance that
// is past its due date by more than vade_gun days (and at most en_cok_gun), from the ledger as
// the overdue warning reads it; the balance argument is not needed for that.
void sqlYaslandirmaToplami(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QString cariKod = text ? QString::fromUtf8(text) : QString();
    const qint64 vade = sqlite3_value_int64(argv[2]);
    const std::optional<qint64> most = sqlite3_value_type(argv[3]) == SQLITE_NULL
                                           ? std::nullopt
                                           : std::optional<qint64>(sqlite3_value_int64(argv[3]));
    try {
        sqlite3_result_double(ctx, cariKod.isEmpty() ? 0.0 : overdueDebt(db, cariKod, vade, most));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// ap_CariBakiyeSeyri :CARIKOD — the balance at the end of each of the last twelve months, the
// current month last (its balance is today's): AY ("yyyy-MM") and BAKIYE.
ProcResult apCariBakiyeSeyri(sqlite3* db, const ProcArgs& args) {
    const QDate today = agingToday();
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(-11);
    Stmt opening(db, QStringLiteral("SELECT COALESCE(SUM(BORC - ALACAK), 0) FROM TBLCAHAR "
                                    "WHERE CARI_KOD = :KOD AND TARIH < :BAS"));
    opening.bind(":KOD", args.text(QStringLiteral("CARIKOD")));
    opening.bind(":BAS", storedDateTime(QDateTime(first, QTime(0, 0))));
    opening.step();
    double balance = opening.number(0);
    Stmt months(db, QStringLiteral("SELECT substr(TARIH, 1, 7), SUM(BORC - ALACAK) FROM TBLCAHAR "
                                   "WHERE CARI_KOD = :KOD AND TARIH >= :BAS GROUP BY substr(TARIH, 1, 7)"));
    months.bind(":KOD", args.text(QStringLiteral("CARIKOD")));
    months.bind(":BAS", storedDateTime(QDateTime(first, QTime(0, 0))));
    QHash<QString, double> change;
    while (months.step())
        change.insert(months.text(0), months.number(1));
    ProcResult r;
    r.columns = {QStringLiteral("AY"), QStringLiteral("BAKIYE")};
    for (int i = 0; i < 12; ++i) {
        const QString ay = first.addMonths(i).toString(QStringLiteral("yyyy-MM"));
        balance += change.value(ay);
        r.rows << QVariantList{ay, roundKurus(balance)};
    }
    return r;
}

} // namespace

void registerAgingFunctions(sqlite3* db) {
    // Not deterministic: the answer moves with the ledger and the day.
    if (sqlite3_create_function_v2(db, "af_YaslandirmaToplami", 4, SQLITE_UTF8, nullptr,
                                   sqlYaslandirmaToplami, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw ServerError(sqlite3_errmsg(db));
}

void registerAgingProcedures() {
    registerProcedure(QStringLiteral("ap_CariBakiyeSeyri"), apCariBakiyeSeyri, ProcedureAccess::ReadsOnly);
    registerProcedure(QStringLiteral("ap_GetYaslandirma"), apGetYaslandirma, ProcedureAccess::ReadsOnly);
    registerProcedure(QStringLiteral("ap_GetYaslandirmaRNK"), apGetYaslandirmaRNK,
                      ProcedureAccess::ReadsOnly);
    registerProcedure(QStringLiteral("ap_BolgeYaslandirmaListesi"), apBolgeYaslandirmaListesi,
                      ProcedureAccess::ReadsOnly);
    registerProcedure(QStringLiteral("ap_VadeKontrolSistemi"), apVadeKontrolSistemi,
                      ProcedureAccess::ReadsOnly);
}

} // namespace kvserver
