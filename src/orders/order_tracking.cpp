/*
 * Reads and changes orders through the context's connection and user in three parts. The
 * customer's order pages fetch an order list with its lines and can put an order back into the
 * basket. The approval list keeps the waiting orders it last read, and from those rows it locks,
 * unlocks and retries orders. OrderDetail holds one order's header, lines and finance figures.
 * Each change first asks whether the server declares the program's own procedure: if it does, the
 * procedure is called and a Refused error becomes a message; if not, the distributor's named
 * statements run. OrderDetail's line edits index the lines of the last open(), and each edit calls
 * open() again afterwards.
 */
#include "orders/order_tracking.h"

#include "database/required_connection.h"
#include "database/statement_contract.h"
#include "session/program_user.h"
#include "util/messages.h"

#include <QDateTime>

#include <cmath>
#include <exception>

namespace {

// KULLANICI of every call: empty when the context has no user function or it returns null.
QString callerCode(const TrackingContext& c) {
    const TProgramUser* u = c.user ? c.user() : nullptr;
    return u ? u->KullaniciKodu : QString();
}

// The program's own procedures for the approval list and the order window; a server without
// them gets the distributor's statements.
constexpr const char* kLockProcedure = "ap_SiparisKilit";
// Besides naming the procedures, these names decide the path: serverHas looks each one up before
// its action runs.
constexpr const char* kActionProcedure = "ap_SiparisIslem";
constexpr const char* kHeaderProcedure = "ap_SiparisBaslik";
constexpr const char* kLineDeleteProcedure = "ap_SiparisSatirSil";
constexpr const char* kLineUpdateProcedure = "ap_SiparisSatirGuncelle";

// True only when the connection declares the name; false sends the caller to the statement path.
bool serverHas(const Connection& db, const char* addition) {
    return db.declares(QString::fromLatin1(addition));
}

// The statement text is looked up by its name for the connection's SQL dialect.
QString statement(const Connection& db, const char* name) {
    return contractText(QString::fromLatin1(name), db.dialect());
}

// Only exactly "H" counts as free; any other value, an empty one included, is treated as locked by
// caption, canOpen and lockHint.
bool isFree(const QString& kilitli) {
    return kilitli == QLatin1String("H");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The customer's order pages

CustomerOrderPages::CustomerOrderPages(TrackingContext context) : c_(std::move(context)) {}

// ONAY picks the tab's set and both calls get the same parameters; CARIKOD is empty without a
// user. The lines are only asked for when orders came back, so an empty tab costs one call.
CustomerOrders CustomerOrderPages::load(const QString& onay) const {
    Connection& db = requireConnection(c_.connection);
    const TProgramUser* u = c_.user ? c_.user() : nullptr;
    const Params p{{QStringLiteral("CARIKOD"), u ? u->CariKodu : QString()}, {QStringLiteral("ONAY"), onay}};
    CustomerOrders result;
    result.orders = db.call(QStringLiteral("ap_Siparis"), p, Timeout::DataSet);
    if (!result.orders.isEmpty())
        result.lines = db.call(QStringLiteral("ap_SiparisDetay"), p, Timeout::DataSet);
    return result;
}

// The question comes before the number check, so it is asked even for a row without a number.
// False on "no", on a number of zero or less, or without a user. A database error from the call
// propagates, and the success message is shown only after the call returned.
bool CustomerOrderPages::putBackIntoBasket(qint64 siparisNo) const {
    if (!SorguOnay(QStringLiteral("Siparişin içeriğini sepete tekrar eklensin mi?")))
        return false;
    if (siparisNo <= 0)
        return false;
    const TProgramUser* u = c_.user ? c_.user() : nullptr;
    if (!u)
        return false;
    // KAYITID: the customer who is logged in, or the representative's own code.
    const QString kayitId = u->isRepresentative() ? u->PlasiyerKodu : u->CariKodu;
    // The call passes both the representative flag and code and KAYITID, so the server can tell
    // who put the lines back.
    requireConnection(c_.connection)
        .call(QStringLiteral("ap_SiparisToSepet"), {{QStringLiteral("SIPNO"), siparisNo},
                                                    {QStringLiteral("PLASIYERMI"), u->Plasiyermi},
                                                    {QStringLiteral("PLASIYERKODU"), u->PlasiyerKodu},
                                                    {QStringLiteral("TERMINALNO"), u->TerninalNo},
                                                    {QStringLiteral("KAYITID"), kayitId}});
    MesajGoster(QStringLiteral("Siparişin tüm kalemleri sepete eklendi"), ikonOlumlu);
    // True lets the caller refresh the basket page.
    return true;
}

// ---------------------------------------------------------------------------------------------
// The approval list

QString LockTarget::caption() const {
    // A free order offers locking; any other state offers unlocking.
    return isFree(kilitli) ? QStringLiteral("Sipariş Kilitle") : QStringLiteral("Sipariş Kilit Aç");
}

ApprovalList::ApprovalList(TrackingContext context) : c_(std::move(context)) {}

// Takes its connection and user code as arguments rather than reading them from the context.
ResultSet ApprovalList::read(Connection& db, bool kilitliGelmesin, const QString& kullanici) {
    // Unchecked, every waiting order comes, the locked ones too.
    return db.call(QStringLiteral("ap_BekleyenSiparis"),
                   {{QStringLiteral("KILIT"), kilitliGelmesin ? QStringLiteral("H") : QStringLiteral("E")},
                    {QStringLiteral("KULLANICI"), kullanici}},
                   Timeout::DataSet);
}

QString ApprovalList::kullanici() const {
    return callerCode(c_);
}

// On any std::exception the rows read before stay as they were and false comes back, so the grid
// keeps showing the last good read.
bool ApprovalList::refresh(bool kilitliGelmesin) {
    try {
        rows_ = read(requireConnection(c_.connection), kilitliGelmesin, callerCode(c_));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Sum of genel_toplam over the rows read; 0 for an empty list.
double ApprovalList::totalAmount() const {
    double sum = 0;
    for (int r = 0; r < rows_.rowCount(); ++r)
        sum += rows_.value(r, QStringLiteral("genel_toplam")).toDouble();
    return sum;
}

// No alert while the page is shown and active, or when nothing waits. Otherwise it points at the
// last row: three rows give lastRow 2, the header "Uyari (3)", and the text is that row's
// cari_kodu and cari_isim joined by a space.
NewOrderAlert ApprovalList::alertFor(const ResultSet& rows, bool onPageAndActive, bool ses,
                                     bool messageText) {
    NewOrderAlert a;
    if (onPageAndActive || rows.isEmpty())
        return a;
    a.lastRow = rows.rowCount() - 1;
    a.sound = ses;
    a.message = messageText;
    a.header = QStringLiteral("%1 (%2)").arg(QStringLiteral("Uyari")).arg(rows.rowCount());
    a.text = rows.value(a.lastRow, QStringLiteral("cari_kodu")).toString() + QLatin1Char(' ') +
             rows.value(a.lastRow, QStringLiteral("cari_isim")).toString();
    return a;
}

// 0 for a row outside the list, so callers need no range check of their own.
qint64 ApprovalList::siparisNo(int row) const {
    return row >= 0 && row < rows_.rowCount() ? rows_.value(row, QStringLiteral("siparis_no")).toLongLong()
                                              : 0;
}

QString ApprovalList::cariKodu(int row) const {
    return row >= 0 && row < rows_.rowCount() ? rows_.value(row, QStringLiteral("cari_kodu")).toString()
                                              : QString();
}

// A row out of range is refused silently; only a locked row shows the message.
bool ApprovalList::canOpen(int row) const {
    if (row < 0 || row >= rows_.rowCount())
        return false;
    if (!isFree(rows_.value(row, QStringLiteral("kilitli")).toString())) {
        MesajGoster(QStringLiteral("Sipariş Kilitlenmiş işlem yapamazsınız..."), ikonDikkat);
        return false;
    }
    return true;
}

// Empty for a free row or a row out of range; otherwise the lock reason the list read.
QString ApprovalList::lockHint(int row) const {
    if (row < 0 || row >= rows_.rowCount() || isFree(rows_.value(row, QStringLiteral("kilitli")).toString()))
        return {};
    return rows_.value(row, QStringLiteral("KILIT_SEBEP")).toString();
}

// Out of range gives a default LockTarget; otherwise the number, the lock state and the
// description as the list read them.
LockTarget ApprovalList::lockTarget(int row) const {
    LockTarget t;
    if (row < 0 || row >= rows_.rowCount())
        return t;
    t.siparisNo = siparisNo(row);
    t.kilitli = rows_.value(row, QStringLiteral("kilitli")).toString();
    t.aciklama = rows_.value(row, QStringLiteral("KILIT_ACIKLAMA")).toString();
    return t;
}

// The first row with the number gives the password; no such row, or no kilit_sifre column, gives
// an empty string.
QString ApprovalList::storedPassword(qint64 siparisNo) const {
    // The distributor's list carries kilit_sifre; the program's own list keeps it on the server.
    if (rows_.columnIndex(QStringLiteral("kilit_sifre")) < 0)
        return {};
    for (int r = 0; r < rows_.rowCount(); ++r)
        if (rows_.value(r, QStringLiteral("siparis_no")).toLongLong() == siparisNo)
            return rows_.value(r, QStringLiteral("kilit_sifre")).toString();
    return {};
}

LockOutcome ApprovalList::kilitTamam(const LockTarget& target, const QString& sifre,
                                     const QString& aciklama) const {
    // An empty password keeps the dialog open without touching the server.
    if (sifre.isEmpty())
        return LockOutcome::KeepOpen;
    // locked is true only for "E": then this action unlocks, otherwise it locks.
    const bool locked = target.kilitli == QLatin1String("E");
    Connection& db = requireConnection(c_.connection);
    if (!serverHas(db, kLockProcedure)) {
        // The distributor's statements change the order whatever became of it since the list
        // was read, and the password is the one the list read.
        if (locked && sifre != storedPassword(target.siparisNo)) {
            MesajGoster(QStringLiteral("Girdiğiniz şifre hatalı"), ikonDikkat);
            return LockOutcome::KeepOpen;
        }
        if (locked)
            db.exec(statement(db, "order unlock"), {{QStringLiteral("siparis_no"), target.siparisNo}});
        else
            db.exec(statement(db, "order lock"), {{QStringLiteral("sifre"), sifre},
                                                  {QStringLiteral("aciklama"), aciklama},
                                                  {QStringLiteral("kullanici"), callerCode(c_)},
                                                  {QStringLiteral("siparis_no"), target.siparisNo}});
        MesajGoster(locked ? QStringLiteral("Sipariş Kilidi Açılmıştır..")
                           : QStringLiteral("Sipariş İşleme Kilitlenmiştir.."),
                    ikonOlumlu);
        return LockOutcome::Done;
    }
    try {
        // KILITLI sends the state the list read, and SONUC comes back as an output value.
        const ResultSet r =
            requireConnection(c_.connection)
                .call(QStringLiteral("ap_SiparisKilit"),
                      {{QStringLiteral("SIPARIS_NO"), target.siparisNo},
                       {QStringLiteral("KILITLI"), locked ? QStringLiteral("E") : QStringLiteral("H")},
                       {QStringLiteral("SIFRE"), sifre},
                       {QStringLiteral("ACIKLAMA"), aciklama},
                       {QStringLiteral("KULLANICI"), callerCode(c_)},
                       Param::outInt(QStringLiteral("SONUC"))});
        // SONUC 1 is a wrong password: the dialog stays open for another try.
        if (r.output(QStringLiteral("SONUC")).toInt() == 1) {
            MesajGoster(QStringLiteral("Girdiğiniz şifre hatalı"), ikonDikkat);
            return LockOutcome::KeepOpen;
        }
    } catch (const DbError& e) {
        // Someone else changed the order first: say so; the list is read again. Any other
        // database error goes on to the program's error handling.
        if (e.kind() != DbError::Kind::Refused)
            throw;
        // Done rather than KeepOpen, so the dialog closes and the list is read again.
        MesajGoster(e.message(), ikonDikkat);
        return LockOutcome::Done;
    }
    MesajGoster(locked ? QStringLiteral("Sipariş Kilidi Açılmıştır..")
                       : QStringLiteral("Sipariş İşleme Kilitlenmiştir.."),
                ikonOlumlu);
    return LockOutcome::Done;
}

// Only rows whose ONAYLANMIS is "X" have an error text; nullopt for the rest lets a caller tell
// "no error" from an empty HATAACK.
std::optional<QString> ApprovalList::errorDescription(int row) const {
    if (row < 0 || row >= rows_.rowCount() ||
        rows_.value(row, QStringLiteral("ONAYLANMIS")).toString() != QLatin1String("X"))
        return std::nullopt;
    return rows_.value(row, QStringLiteral("HATAACK")).toString();
}

// The statement path returns true whenever its statement did not throw. The procedure path returns
// false only for a Refused error, after showing its message; any other DbError propagates.
bool ApprovalList::tekrarDene(qint64 no) const {
    Connection& db = requireConnection(c_.connection);
    if (!serverHas(db, kActionProcedure)) {
        db.exec(statement(db, "failed order back to waiting"), {{QStringLiteral("SIPARIS_NO"), no}});
        return true;
    }
    try {
        requireConnection(c_.connection)
            .call(QStringLiteral("ap_SiparisIslem"), {{QStringLiteral("SIPARIS_NO"), no},
                                                      {QStringLiteral("ISLEM"), QStringLiteral("TEKRAR")},
                                                      {QStringLiteral("KULLANICI"), callerCode(c_)}});
        return true;
    } catch (const DbError& e) {
        if (e.kind() != DbError::Kind::Refused)
            throw;
        MesajGoster(e.message(), ikonDikkat);
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// The order detail

QString siparisPuani(double nettoplam, double alistoplam) {
    // The negated test also rejects a zero, negative or NaN net total, so the division below never
    // divides by zero.
    if (!(nettoplam > 0))
        return QStringLiteral("H");
    // Margin in percent of the net total, graded in five-point steps. Net 1000 and purchase 880
    // give m = 12, the first step at or above 12 is 15, so the grade is "E". Exactly 5 gives "G",
    // anything above 30 gives "A", and a margin of zero or less gives "H".
    const double m = (nettoplam - alistoplam) * 100 / nettoplam;
    if (m <= 0)
        return QStringLiteral("H");
    static const struct {
        double upTo;
        const char* grade;
    } steps[] = {{5, "G"}, {10, "F"}, {15, "E"}, {20, "D"}, {25, "C"}, {30, "B"}};
    for (const auto& s : steps)
        if (m <= s.upTo)
            return QString::fromLatin1(s.grade);
    return QStringLiteral("A");
}

OrderDetail::OrderDetail(TrackingContext context, qint64 siparisNo)
    : c_(std::move(context)), no_(siparisNo) {}

Connection& OrderDetail::db() const {
    return requireConnection(c_.connection);
}

QString OrderDetail::userCode() const {
    return callerCode(c_);
}

// An invalid QVariant when no header is loaded; muhasebeOnay then reads an empty string and
// refuses.
QVariant OrderDetail::headerValue(const QString& field) const {
    return header_.isEmpty() ? QVariant() : header_.value(0, field);
}

// The header comes from the procedure or the statements, and the lines always come from
// ap_SiparisDetayKalem. Without a header the finance figures and the branch keep their earlier
// values.
void OrderDetail::reload() {
    const Params p{{QStringLiteral("SIPARIS_NO"), no_}, {QStringLiteral("KULLANICI"), userCode()}};
    header_ = serverHas(db(), kHeaderProcedure)
                  ? db().call(QString::fromLatin1(kHeaderProcedure), p, Timeout::DataSet)
                  : headerByStatements(db());
    lines_ = db().call(QStringLiteral("ap_SiparisDetayKalem"), p, Timeout::DataSet);
    if (header_.isEmpty())
        return;
    // The branch is taken only when the order has lines; otherwise sube_ keeps its earlier value.
    if (!lines_.isEmpty())
        sube_ = header_.value(0, QStringLiteral("SUBE_KODU")).toInt();
    const double borc = header_.value(0, QStringLiteral("TBORC")).toDouble();
    const double alacak = header_.value(0, QStringLiteral("TALACAK")).toDouble();
    finance_.borc = borc;
    finance_.alacak = alacak;
    // The balance is the unsigned difference: debit 500 and credit 800 give 300.
    finance_.bakiye = std::abs(borc - alacak);
    finance_.puan = siparisPuani(header_.value(0, QStringLiteral("nettoplam")).toDouble(),
                                 header_.value(0, QStringLiteral("alistoplam")).toDouble());
}

// Builds one row with the column names of the procedure path. Four columns, TBORC, TALACAK,
// nettoplam and alistoplam, are added to the header, each 0.0 when its query found no row, so
// reload reads both paths alike.
ResultSet OrderDetail::headerByStatements(Connection& db) const {
    ResultSet head = db.query(statement(db, "order header"), {{QStringLiteral("siparis_no"), no_}});
    if (head.isEmpty())
        return head;
    ResultSet balance =
        db.query(statement(db, "customer's ERP balance"),
                 {{QStringLiteral("cari_kod"), head.value(0, QStringLiteral("kayit_carikodu")).toString()}});
    ResultSet margin = db.query(statement(db, "order margin totals"), {{QStringLiteral("siparis_no"), no_}});
    QStringList columns = head.columns();
    // Only the first header row is kept.
    QVariantList row = head.rows().first();
    const bool hasBalance = balance.next(), hasMargin = margin.next();
    columns << QStringLiteral("TBORC") << QStringLiteral("TALACAK") << QStringLiteral("nettoplam")
            << QStringLiteral("alistoplam");
    row << (hasBalance ? balance.value(QStringLiteral("TBORC")) : QVariant(0.0))
        << (hasBalance ? balance.value(QStringLiteral("TALACAK")) : QVariant(0.0))
        << (hasMargin ? margin.value(QStringLiteral("nettoplam")) : QVariant(0.0))
        << (hasMargin ? margin.value(QStringLiteral("alistoplam")) : QVariant(0.0));
    return ResultSet(columns, {row});
}

// Rates are stored as percents. With 10, 5 and 0 the factor F is 0.9 × 0.95 × 1 = 0.855. The three
// amounts cascade on what is left: n = 1000 gives t1 = 100, t2 = 0.05 × 900 = 45 and t3 = 0.
void OrderDetail::recalculateByStatements(Connection& db) const {
    if (header_.isEmpty())
        return;
    const auto rate = [this](const char* f) { return header_.value(0, QLatin1String(f)).toDouble() / 100.0; };
    const double g1 = rate("genel_isk1o"), g2 = rate("genel_isk2o"), g3 = rate("genel_isk3o");
    ResultSet t =
        db.query(statement(db, "order totals"),
                 {{QStringLiteral("F"), (1 - g1) * (1 - g2) * (1 - g3)},
                  {QStringLiteral("cari_kodu"), header_.value(0, QStringLiteral("cari_kodu")).toString()},
                  {QStringLiteral("siparis_no"), no_}});
    if (!t.next())
        return;
    const double brut = t.value(QStringLiteral("BRUTTUTAR")).toDouble();
    const double iskonto = t.value(QStringLiteral("ISKONTO")).toDouble();
    const double kdv = t.value(QStringLiteral("KDV")).toDouble();
    const double n = brut - t.value(QStringLiteral("SATIRISKONTO")).toDouble();
    const double t1 = g1 * n, t2 = g2 * (n - t1), t3 = g3 * (n - t1 - t2);
    // The grand total written is gross minus discount plus VAT, as the totals query returned them.
    db.exec(statement(db, "order totals write"), {{QStringLiteral("brut_toplam"), brut},
                                                  {QStringLiteral("kdv"), kdv},
                                                  {QStringLiteral("genel_toplam"), brut - iskonto + kdv},
                                                  {QStringLiteral("iskonto"), iskonto},
                                                  {QStringLiteral("genel_isk1t"), t1},
                                                  {QStringLiteral("genel_isk2t"), t2},
                                                  {QStringLiteral("genel_isk3t"), t3},
                                                  {QStringLiteral("siparis_no"), no_}});
}

// Any std::exception, the not-found DbError thrown here included, empties the header, lines and
// finance figures and shows one message. The return value tells whether the order is now open.
bool OrderDetail::open() {
    try {
        reload();
        if (header_.isEmpty())
            throw DbError(QStringLiteral("%1 numaralı sipariş bulunamadı.").arg(no_));
        open_ = true;
    } catch (const std::exception& e) {
        header_ = ResultSet();
        lines_ = ResultSet();
        finance_ = OrderFinance();
        open_ = false;
        MesajGoster(QStringLiteral("Sipariş Açılamadı : ") + QString::fromUtf8(e.what()), ikonDikkat);
    }
    return open_;
}

// The row is checked before the question, so the question is never asked for a line that is not
// there.
bool OrderDetail::satirSil(int row) {
    if (row < 0 || row >= lines_.rowCount())
        return false;
    if (!SorguOnay(QStringLiteral("Satır silinecek eminmisiniz...")))
        return false;
    bool done = true;
    // The error is held so that open() runs first, then it is thrown again.
    std::exception_ptr fault;
    if (!serverHas(db(), kLineDeleteProcedure)) {
        // The distributor's statements: the line goes whatever became of the order since it was
        // opened, and the totals are worked out again even when the delete failed.
        try {
            db().exec(
                statement(db(), "order line deletion"),
                {{QStringLiteral("inckeyno"), lines_.value(row, QStringLiteral("inckeyno")).toLongLong()}});
        } catch (const DbError&) {
            done = false;
            fault = std::current_exception();
        }
        recalculateByStatements(db());
        // open() catches its own errors and shows them, so the held error is still thrown after a
        // failed reload.
        open();
        if (fault)
            std::rethrow_exception(fault);
        return done;
    }
    try {
        db().call(QString::fromLatin1(kLineDeleteProcedure),
                  {{QStringLiteral("SIPARIS_NO"), no_},
                   {QStringLiteral("INCKEYNO"), lines_.value(row, QStringLiteral("inckeyno")).toLongLong()},
                   {QStringLiteral("KULLANICI"), userCode()}});
    } catch (const DbError& e) {
        done = false;
        // A Refused delete shows the server's reason and does not throw; other database errors are
        // thrown after the reload.
        if (e.kind() == DbError::Kind::Refused)
            MesajGoster(e.message(), ikonDikkat);
        else
            fault = std::current_exception();
    }
    // The lines, totals and grade as the server has them now, whatever happened; a database
    // error then goes on to the program's error handling.
    open();
    if (fault)
        std::rethrow_exception(fault);
    return done;
}

bool OrderDetail::updateLine(int row, const LineCorrection& change) {
    if (row < 0 || row >= lines_.rowCount())
        return false;
    // The ESKI_ values are the line as it stood at the last open().
    const auto old = [&](const char* f) { return lines_.value(row, QLatin1String(f)).toDouble(); };
    Params p{{QStringLiteral("SIPARIS_NO"), no_},
             {QStringLiteral("INCKEYNO"), change.inckeyno},
             {QStringLiteral("MIKTAR"), change.miktar},
             {QStringLiteral("ESKI_MIKTAR"), old("miktar")},
             {QStringLiteral("ESKI_BRUTFIYAT"), old("brutfiyat")},
             {QStringLiteral("KULLANICI"), userCode()}};
    // Builds ISK1 to ISK6 and ESKI_ISK1 to ESKI_ISK6; the old rate is always sent as stored. A
    // rate of 7.85 shown as 8: an 8 sent back keeps 7.85, while a 7 typed in is sent as 7.
    for (int i = 0; i < 6; ++i) {
        const double was = old(QStringLiteral("isk%1").arg(i + 1).toLatin1().constData());
        // The window edits whole rates: a rate shown rounded and left as it was stays the rate
        // the line has (7.85, or the 11.23 of a special price), so a quantity alone does not
        // reprice the line.
        const double rate = change.isk[i] == double(std::lround(was)) ? was : change.isk[i];
        p.add({QStringLiteral("ISK%1").arg(i + 1), rate});
        p.add({QStringLiteral("ESKI_ISK%1").arg(i + 1), was});
    }
    // Without a price change BRUTFIYAT goes as a typed null.
    p.add(change.brutChanged ? Param(QStringLiteral("BRUTFIYAT"), change.brutFiyat)
                             : Param::null(QStringLiteral("BRUTFIYAT"), ParamType::Float));
    bool done = true;
    if (!serverHas(db(), kLineUpdateProcedure)) {
        // The distributor's statements: the line is written as the window gives it, whatever
        // became of it since the order was opened, and the totals are worked out here.
        Params q{{QStringLiteral("miktar"), change.miktar}};
        // Reuses the rates already chosen for the procedure call, so the rounding rule holds on
        // both paths.
        for (int i = 1; i <= 6; ++i)
            q.add({QStringLiteral("ISK%1").arg(i), p.find(QStringLiteral("ISK%1").arg(i))->value.toDouble()});
        // A price change also records the change code, the user and the current time.
        if (change.brutChanged)
            q.add({QStringLiteral("BRUTFIYAT"), change.brutFiyat})
                .add({QStringLiteral("DEGISIKLIK_KODU"), QStringLiteral("TE1")})
                .add({QStringLiteral("DEGISTIREN_KODU"), userCode()})
                .add({QStringLiteral("DEGISIM_TARIH"), QDateTime::currentDateTime()});
        q.add({QStringLiteral("inckeyno"), change.inckeyno});
        try {
            // If exec throws, commit is never reached.
            TransactionGuard tx(db());
            db().exec(statement(db(), change.brutChanged ? "order line correction with price"
                                                         : "order line correction"),
                      q);
            tx.commit();
        } catch (const DbError&) {
            done = false;
            MesajGoster(QStringLiteral("İşlem Tamamlanamadı.."), ikonDikkat);
        }
        // The totals are recomputed and the order is reopened even after a failed write.
        recalculateByStatements(db());
        open();
        return done;
    }
    try {
        // One procedure call: checked, written and the totals recomputed in one transaction.
        db().call(QString::fromLatin1(kLineUpdateProcedure), p);
    } catch (const DbError& e) {
        done = false;
        // Unlike satirSil, no database error propagates here: every failure shows its text under
        // the fixed sentence.
        MesajGoster(QStringLiteral("İşlem Tamamlanamadı..") + QStringLiteral("\n") + e.message(), ikonDikkat);
    }
    open();
    return done;
}

// Only for an order whose muhasebe_onay is "H". The aging report, when given, is shown before the
// question so the user can look at the customer first. The result is that of orderAction.
bool OrderDetail::muhasebeOnay(const std::function<void()>& agingReport) {
    if (headerValue(QStringLiteral("muhasebe_onay")).toString() != QLatin1String("H"))
        return false;
    if (agingReport)
        agingReport();
    if (!SorguOnay(QStringLiteral("Sipariş Carinin Muhasebe problemi yoksa onaylanacak eminmisiniz...")))
        return false;
    return orderAction(QStringLiteral("MUHASEBE"));
}

bool OrderDetail::siparisSil() {
    if (!SorguOnay(QStringLiteral("Sipariş Silinecek Eminmisiniz")))
        return false;
    return orderAction(QStringLiteral("SIL"));
}

// On the statement path any action other than MUHASEBE runs the deletion statement, and true comes
// back whenever it did not throw.
bool OrderDetail::orderAction(const QString& islem) {
    if (!serverHas(db(), kActionProcedure)) {
        // The distributor's statements change the order whatever became of it since it was
        // opened.
        if (islem == QLatin1String("MUHASEBE"))
            db().exec(statement(db(), "accounting approval"),
                      {{QStringLiteral("onaylayan"), userCode()}, {QStringLiteral("siparis_no"), no_}});
        else
            db().exec(statement(db(), "order deletion"),
                      {{QStringLiteral("ONAYLAYAN"), userCode()}, {QStringLiteral("siparis_no"), no_}});
        return true;
    }
    try {
        db().call(QString::fromLatin1(kActionProcedure), {{QStringLiteral("SIPARIS_NO"), no_},
                                                          {QStringLiteral("ISLEM"), islem},
                                                          {QStringLiteral("KULLANICI"), userCode()}});
    } catch (const DbError& e) {
        // Refused (the order changed meanwhile): the reason, and the order as it now stands.
        // Any other database error goes on to the program's error handling.
        if (e.kind() != DbError::Kind::Refused)
            throw;
        MesajGoster(e.message(), ikonDikkat);
        // Reloads the order so the window shows the state that made the server refuse.
        open();
        return false;
    }
    return true;
}

ResultSet OrderDetail::representatives() const {
    // Called without parameters.
    return db().call(QStringLiteral("ap_GetPlasiyer"));
}
