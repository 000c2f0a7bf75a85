// The account procedures of the embedded server: the statement with its running balance, the
// monthly debt summary, the previous year, cheques and bills, BA/BS, bank accounts, points and
// the invoice lines, and the scalar function af_EBelge. All of them only read.
//
// The statement year is the server's current year; movements of earlier years come in as one
// carried-over row at its start ("Önceki Yıldan Devir").

#include "common/line_amounts.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QUrl>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

namespace kvserver {

namespace {

// The server's date. KORVENTA_SERVER_DATE (yyyy-MM-dd) sets the clock of the embedded server,
// as a test server's clock is set, so that demo data laid out around a fixed day reads the same
// on any day.
QDate serverToday() {
    static const QDate fixed =
        QDate::fromString(QString::fromLocal8Bit(qgetenv("KORVENTA_SERVER_DATE")), Qt::ISODate);
    return fixed.isValid() ? fixed : QDate::currentDate();
}

QDateTime startOf(const QDate& d) {
    return QDateTime(d, QTime(0, 0));
}

QDate dateOfStored(const QVariant& v) {
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

struct Movement {
    QVariant tarih, belgeNo, aciklama, plasiyer, vade;
    double borc = 0, alacak = 0;
    QString turu, uuid, tip, kargoNo;
};

// The customer's movements from `from` (inclusive) to `to` (exclusive), in the ledger's order.
QList<Movement> movements(sqlite3* db, const QString& cariKod, const QDate& from, const QDate& to) {
    Stmt st(db,
            QStringLiteral("SELECT h.TARIH, h.BELGE_NO, h.ACIKLAMA, h.PLASIYER_KODU, h.VADE_TARIHI, h.BORC, "
                           "h.ALACAK, h.HAREKET_TURU, e.UUID, e.TIP, h.KARGO_NO FROM TBLCAHAR h "
                           "LEFT JOIN TBLEBELGE e ON e.BELGE_NO = h.BELGE_NO AND e.CARI_KOD = h.CARI_KOD "
                           "WHERE h.CARI_KOD = :KOD AND h.TARIH >= :BAS AND h.TARIH < :BIT "
                           "ORDER BY h.TARIH, h.INCKEYNO"),
            Stmt::Cached);
    st.bind(":KOD", cariKod);
    st.bind(":BAS", startOf(from));
    st.bind(":BIT", startOf(to));
    QList<Movement> list;
    while (st.step()) {
        Movement m;
        m.tarih = st.column(0);
        m.belgeNo = st.column(1);
        m.aciklama = st.column(2);
        m.plasiyer = st.column(3);
        m.vade = st.column(4);
        m.borc = st.number(5);
        m.alacak = st.number(6);
        m.turu = st.text(7);
        m.uuid = st.text(8);
        m.tip = st.text(9);
        m.kargoNo = st.text(10);
        list << m;
    }
    return list;
}

// Debit minus credit of every movement before `before`.
double balanceBefore(sqlite3* db, const QString& cariKod, const QDate& before) {
    Stmt st(
        db,
        QStringLiteral(
            "SELECT COALESCE(SUM(BORC - ALACAK), 0) FROM TBLCAHAR WHERE CARI_KOD = :KOD AND TARIH < :BIT"),
        Stmt::Cached);
    st.bind(":KOD", cariKod);
    st.bind(":BIT", startOf(before));
    st.step();
    return st.number(0);
}

// The carried-over row that opens a year's statement; none when the earlier years are even.
std::optional<Movement> carriedOver(double balance, const QDate& yearStart) {
    if (std::abs(balance) < 0.005)
        return std::nullopt;
    Movement m;
    m.tarih = storedDateTime(startOf(yearStart));
    m.belgeNo = QStringLiteral("DEVIR");
    m.aciklama = QStringLiteral("Önceki Yıldan Devir");
    m.vade = m.tarih;
    m.turu = QStringLiteral("G");
    (balance > 0 ? m.borc : m.alacak) = std::abs(balance);
    return m;
}

// The cargo company's tracking page of a shipment; the number goes in percent-encoded.
QString cargoAddress(const QString& kargoNo) {
    return QStringLiteral("https://kargotakip.tervado.example/takip?gonderi=") +
           QString::fromLatin1(QUrl::toPercentEncoding(kargoNo));
}

// One year's statement of a customer: the carried-over row, then the year's movements with the
// running balance.
QList<Movement> yearStatement(sqlite3* db, const QString& cariKod, int year) {
    const QDate start(year, 1, 1);
    QList<Movement> rows;
    if (auto opening = carriedOver(balanceBefore(db, cariKod, start), start))
        rows << *opening;
    rows << movements(db, cariKod, start, QDate(year + 1, 1, 1));
    return rows;
}

// ap_CariHareket :CARIKOD, @TBORC out, @TALACAK out — this year's statement.
ProcResult apCariHareket(sqlite3* db, const ProcArgs& args) {
    const QString kod = args.text(QStringLiteral("CARIKOD"));
    ProcResult r;
    r.columns = {QStringLiteral("TARIH"),         QStringLiteral("BELGE_NO"),    QStringLiteral("ACIKLAMA"),
                 QStringLiteral("PLASIYER_KODU"), QStringLiteral("VADE_TARIHI"), QStringLiteral("BORC"),
                 QStringLiteral("ALACAK"),        QStringLiteral("BAKIYE"),      QStringLiteral("EBELGE"),
                 QStringLiteral("KARGO"),         QStringLiteral("UUID"),        QStringLiteral("TIP"),
                 QStringLiteral("KARGOHTML"),     QStringLiteral("HAREKET_TURU")};
    double borc = 0, alacak = 0;
    for (const Movement& m : yearStatement(db, kod, serverToday().year())) {
        borc += m.borc;
        alacak += m.alacak;
        const bool ebelge = !m.uuid.isEmpty();
        const bool kargo = !m.kargoNo.isEmpty();
        r.rows << QVariantList{m.tarih,
                               m.belgeNo,
                               m.aciklama,
                               m.plasiyer,
                               m.vade,
                               m.borc,
                               m.alacak,
                               roundKurus(borc - alacak),
                               ebelge ? QStringLiteral("Getir") : QString(),
                               kargo ? QStringLiteral("Getir") : QString(),
                               ebelge ? QVariant(m.uuid) : QVariant(),
                               ebelge ? QVariant(m.tip) : QVariant(),
                               kargo ? QVariant(cargoAddress(m.kargoNo)) : QVariant(),
                               m.turu};
    }
    r.outputs.insert(QStringLiteral("TBORC"), roundKurus(borc));
    r.outputs.insert(QStringLiteral("TALACAK"), roundKurus(alacak));
    return r;
}

// The rows of a printed statement, with their totals.
ProcResult printedRows(const QList<Movement>& list) {
    ProcResult r;
    r.columns = {QStringLiteral("TARIH"),   QStringLiteral("BELGE_NO"), QStringLiteral("VADE_TARIHI"),
                 QStringLiteral("BORC"),    QStringLiteral("ALACAK"),   QStringLiteral("BAKIYE"),
                 QStringLiteral("ACIKLAMA")};
    double borc = 0, alacak = 0;
    for (const Movement& m : list) {
        borc += m.borc;
        alacak += m.alacak;
        r.rows << QVariantList{m.tarih,   m.belgeNo, m.vade, m.borc, m.alacak, roundKurus(borc - alacak),
                               m.aciklama};
    }
    r.outputs.insert(QStringLiteral("TBORC"), roundKurus(borc));
    r.outputs.insert(QStringLiteral("TALACAK"), roundKurus(alacak));
    return r;
}

// ap_CariHareketDokumu :CARIKOD and outputs — this year's statement for printing, with the
// customer's card in the text outputs.
ProcResult apCariHareketDokumu(sqlite3* db, const ProcArgs& args) {
    const QString kod = args.text(QStringLiteral("CARIKOD"));
    ProcResult r = printedRows(yearStatement(db, kod, serverToday().year()));
    Stmt card(db, QStringLiteral(
                      "SELECT CARI_ISIM, ADRES1, IL, ILCE, TEL1 FROM tb_carisabit WHERE CARI_KOD = :KOD"));
    card.bind(":KOD", kod);
    const bool found = card.step();
    const char* names[] = {"CARIISIM", "CARIADRES", "CARIL", "CARIILCE", "CARITEL"};
    for (int i = 0; i < 5; ++i)
        r.outputs.insert(QString::fromLatin1(names[i]), found ? card.text(i) : QString());
    return r;
}

// ap_OncekiSeneCariHareket :CARIKOD — last year's statement.
ProcResult apOncekiSeneCariHareket(sqlite3* db, const ProcArgs& args) {
    ProcResult r =
        printedRows(yearStatement(db, args.text(QStringLiteral("CARIKOD")), serverToday().year() - 1));
    r.outputs.clear();
    // A year without movements of its own has nothing to show, even with a carried-over balance.
    if (r.rows.size() == 1 && r.rows.first().value(1).toString() == QLatin1String("DEVIR"))
        r.rows.clear();
    return r;
}

// ap_OncekiSeneCariToplam :CARIKOD — one row: last year's debit and credit totals.
ProcResult apOncekiSeneCariToplam(sqlite3* db, const ProcArgs& args) {
    const ProcResult rows =
        printedRows(yearStatement(db, args.text(QStringLiteral("CARIKOD")), serverToday().year() - 1));
    ProcResult r;
    r.columns = {QStringLiteral("TBORC"), QStringLiteral("TALACAK")};
    r.rows << QVariantList{rows.outputs.value(QStringLiteral("TBORC")),
                           rows.outputs.value(QStringLiteral("TALACAK"))};
    return r;
}

// ap_GetAylikBorc :CARIKOD — the open debt by due month. Credits pay the oldest debits first;
// what is left of each debit counts in the month it falls due, and everything already due in
// one row of its own.
ProcResult apGetAylikBorc(sqlite3* db, const ProcArgs& args) {
    const QString kod = args.text(QStringLiteral("CARIKOD"));
    Stmt st(db, QStringLiteral(
                    "SELECT COALESCE(VADE_TARIHI, TARIH), BORC, ALACAK FROM TBLCAHAR WHERE CARI_KOD = :KOD "
                    "ORDER BY TARIH, INCKEYNO"));
    st.bind(":KOD", kod);
    struct Open {
        QDate due;
        double amount;
    };
    std::deque<Open> open;
    double credit = 0;
    while (st.step()) {
        if (st.number(1) > 0)
            open.push_back({dateOfStored(st.column(0)), st.number(1)});
        credit += st.number(2);
        while (credit > 0 && !open.empty()) {
            const double paid = std::min(credit, open.front().amount);
            open.front().amount -= paid;
            credit -= paid;
            if (open.front().amount < 0.005)
                open.pop_front();
        }
    }
    const QDate today = serverToday();
    double overdue = 0;
    QMap<QDate, double> byMonth; // first day of the month -> amount
    for (const Open& o : open) {
        if (o.due < today)
            overdue += o.amount;
        else
            byMonth[QDate(o.due.year(), o.due.month(), 1)] += o.amount;
    }
    ProcResult r;
    r.columns = {QStringLiteral("SURE"), QStringLiteral("BORCT")};
    if (overdue >= 0.005)
        r.rows << QVariantList{
            QStringLiteral("Vadesi Geçmiş (%1 öncesi)").arg(today.toString(QStringLiteral("dd.MM.yyyy"))),
            roundKurus(overdue)};
    for (auto it = byMonth.cbegin(); it != byMonth.cend(); ++it) {
        const QDate first = it.key();
        const QDate from = first < today ? today : first;
        const QDate last = first.addMonths(1).addDays(-1);
        r.rows << QVariantList{from.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") +
                                   last.toString(QStringLiteral("dd.MM.yyyy")),
                               roundKurus(it.value())};
    }
    return r;
}

const char* const kCekSenetColumns =
    "SELECT EVRAK_TIPI, EVRAKNO, VADETARIH, ASIL_BORCLU, TUTAR, EVRAK_BILGI, CIRO_TARIH, CIRO_ISIM, SERINO "
    "FROM TBLCEKSENET WHERE CARI_KOD = :KOD AND ODENDI = 0 ";

// ap_CekSenet :CARIKOD — the customer's cheques and bills that are not paid yet, by due date.
ProcResult apCekSenet(sqlite3* db, const ProcArgs& args) {
    Stmt st(db, QString::fromLatin1(kCekSenetColumns) + QStringLiteral("ORDER BY VADETARIH, INCKEYNO"));
    st.bind(":KOD", args.text(QStringLiteral("CARIKOD")));
    return st.fetchAll();
}

// ap_CekSenet_BuGun :CARIKOD — those of them that fall due today.
ProcResult apCekSenetBuGun(sqlite3* db, const ProcArgs& args) {
    Stmt st(db, QString::fromLatin1(kCekSenetColumns) +
                    QStringLiteral("AND VADETARIH >= :BAS AND VADETARIH < :BIT ORDER BY INCKEYNO"));
    st.bind(":KOD", args.text(QStringLiteral("CARIKOD")));
    st.bind(":BAS", startOf(serverToday()));
    st.bind(":BIT", startOf(serverToday().addDays(1)));
    return st.fetchAll();
}

// ap_BABS :CARIKOD — the monthly invoice totals that go into the BA and BS forms (5,000 TL
// without VAT and more), seen from the distributor: its sales invoices are BS, the returned
// goods it is invoiced for BA. A null customer code lists every customer.
ProcResult apBABS(sqlite3* db, const ProcArgs& args) {
    const QVariant kod = args.value(QStringLiteral("CARIKOD"));
    Stmt st(
        db,
        QStringLiteral(
            "SELECT c.CARI_KOD AS CARI_KODU, c.CARI_ISIM AS CARI_ISIM, c.VERGI_DAIRESI AS vergi_dairesi, "
            "c.VERGI_NO AS vergi_no, substr(f.TARIH, 1, 7) AS AY, COUNT(*) AS BELGE_ADEDI, "
            "CASE f.FTIRSIP WHEN '1' THEN 'BS' ELSE 'BA' END AS TIP, "
            "ROUND(SUM(f.GENELTOPLAM - f.KDV), 2) AS NETTOPLAM "
            "FROM TBLFATUIRS f JOIN tb_carisabit c ON c.CARI_KOD = f.CARI_KODU "
            "WHERE f.FTIRSIP IN ('1', '2') AND (:KOD IS NULL OR f.CARI_KODU = :KOD) "
            "GROUP BY c.CARI_KOD, c.CARI_ISIM, c.VERGI_DAIRESI, c.VERGI_NO, substr(f.TARIH, 1, 7), f.FTIRSIP "
            "HAVING SUM(f.GENELTOPLAM - f.KDV) >= 5000 "
            "ORDER BY c.CARI_KOD, AY DESC, TIP"));
    st.bind(":KOD", kod.isNull() || kod.toString().isEmpty() ? QVariant() : QVariant(kod.toString()));
    return st.fetchAll();
}

// ap_BankaBilgileri — the distributor's bank accounts.
ProcResult apBankaBilgileri(sqlite3* db, const ProcArgs&) {
    Stmt st(db,
            QStringLiteral(
                "SELECT banka_adi, subesi, hesap_no, iban_no, aciklama FROM TB_BANKAHESAP ORDER BY SIRA"));
    return st.fetchAll();
}

// ap_Puan :CARIKOD — the customer's loyalty points, newest first.
ProcResult apPuan(sqlite3* db, const ProcArgs& args) {
    Stmt st(db, QStringLiteral("SELECT TARIH, BELGE_NO, ACIKLAMA, PUAN FROM TB_PUAN WHERE CARI_KOD = :KOD "
                               "ORDER BY TARIH DESC, INCKEYNO DESC"));
    st.bind(":KOD", args.text(QStringLiteral("CARIKOD")));
    return st.fetchAll();
}

// ap_FaturaDetay :CARIKOD, :FTIRSIP, :GCKOD, :BGTIP, :FATIRSNO, :SUBEKODU — a document's lines.
ProcResult apFaturaDetay(sqlite3* db, const ProcArgs& args) {
    Stmt st(db,
            QStringLiteral(
                "SELECT h.STOK_KODU, s.STOK_ADI, s.URETICI_KODU, h.STHAR_GCMIK, h.STHAR_BF, h.STHAR_NF, "
                "h.STHAR_SATISK, h.STHAR_SATISK2, h.STRA_SATISK3, h.STRA_SATISK4, h.STRA_SATISK5, "
                "h.STRA_SATISK6, ROUND(h.STHAR_BF * h.STHAR_GCMIK, 2) AS BRUT_TUTAR, "
                "ROUND(h.STHAR_NF * h.STHAR_GCMIK, 2) AS NETTUTAR "
                "FROM TBLSTHAR h LEFT JOIN TB_STOKSABIT s ON s.STOK_KODU = h.STOK_KODU "
                "WHERE h.STHAR_CARIKOD = :CARIKOD AND h.STHAR_FTIRSIP = :FTIRSIP AND h.STHAR_GCKOD = :GCKOD "
                "AND h.STHAR_BGTIP = :BGTIP AND h.FISNO = :FATIRSNO AND h.SUBE_KODU = :SUBEKODU "
                "ORDER BY h.INCKEYNO"));
    st.bind(":CARIKOD", args.text(QStringLiteral("CARIKOD")));
    st.bind(":FTIRSIP", args.text(QStringLiteral("FTIRSIP")));
    st.bind(":GCKOD", args.text(QStringLiteral("GCKOD")));
    st.bind(":BGTIP", args.text(QStringLiteral("BGTIP")));
    st.bind(":FATIRSNO", args.text(QStringLiteral("FATIRSNO")));
    st.bind(":SUBEKODU", args.integer(QStringLiteral("SUBEKODU")));
    return st.fetchAll();
}

// ap_eBelgeBilgi :BELGENO — the portal's type and identifier of a document.
ProcResult apEBelgeBilgi(sqlite3* db, const ProcArgs& args) {
    Stmt st(db, QStringLiteral("SELECT TIP, UUID FROM TBLEBELGE WHERE BELGE_NO = :NO LIMIT 1"));
    st.bind(":NO", args.text(QStringLiteral("BELGENO")));
    return st.fetchAll();
}

// ap_PlsIrsaliye :PLASIYERKODU — outgoing delivery notes of the representative's customers
// (every customer's when no code comes).
ProcResult apPlsIrsaliye(sqlite3* db, const ProcArgs& args) {
    const QString kod = args.text(QStringLiteral("PLASIYERKODU"));
    Stmt st(db, QStringLiteral("SELECT f.FATIRS_NO, f.CARI_KODU, c.CARI_ISIM, f.TARIH, f.GENELTOPLAM "
                               "FROM TBLFATUIRS f JOIN tb_carisabit c ON c.CARI_KOD = f.CARI_KODU "
                               "WHERE f.FTIRSIP = '3' AND (:KOD IS NULL OR c.PLASIYER_KODU = :KOD) "
                               "ORDER BY f.TARIH DESC, f.FATIRS_NO"));
    st.bind(":KOD", kod.isEmpty() ? QVariant() : QVariant(kod));
    return st.fetchAll();
}

// af_EBelge(belge_no, cari_kod): how many electronic documents the portal has for the document.
void sqlEBelge(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM TBLEBELGE WHERE BELGE_NO = ?1 AND CARI_KOD = ?2", -1,
                           &st, nullptr) != SQLITE_OK) {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        sqlite3_finalize(st);
        return;
    }
    sqlite3_bind_value(st, 1, argv[0]);
    sqlite3_bind_value(st, 2, argv[1]);
    if (sqlite3_step(st) == SQLITE_ROW)
        sqlite3_result_int64(ctx, sqlite3_column_int64(st, 0));
    else
        sqlite3_result_int64(ctx, 0);
    sqlite3_finalize(st);
}

} // namespace

void registerFinanceProcedures() {
    const struct {
        const char* name;
        ProcedureFn fn;
    } procedures[] = {
        {"ap_CariHareket", apCariHareket},
        {"ap_CariHareketDokumu", apCariHareketDokumu},
        {"ap_OncekiSeneCariHareket", apOncekiSeneCariHareket},
        {"ap_OncekiSeneCariToplam", apOncekiSeneCariToplam},
        {"ap_GetAylikBorc", apGetAylikBorc},
        {"ap_CekSenet", apCekSenet},
        {"ap_CekSenet_BuGun", apCekSenetBuGun},
        {"ap_BABS", apBABS},
        {"ap_BankaBilgileri", apBankaBilgileri},
        {"ap_Puan", apPuan},
        {"ap_FaturaDetay", apFaturaDetay},
        {"ap_eBelgeBilgi", apEBelgeBilgi},
        {"ap_PlsIrsaliye", apPlsIrsaliye},
    };
    for (const auto& p : procedures)
        registerProcedure(QString::fromLatin1(p.name), p.fn, ProcedureAccess::ReadsOnly);
}

void registerFinanceFunctions(sqlite3* db) {
    if (sqlite3_create_function_v2(db, "af_EBelge", 2, SQLITE_UTF8, nullptr, sqlEBelge, nullptr, nullptr,
                                   nullptr) != SQLITE_OK)
        throw ServerError(sqlite3_errmsg(db));
}

} // namespace kvserver
