/*
 * Implements the ERP's kernel, company, document, query and print job straight over the company
 * database instead of through the COM component. embeddedErpFactory shares one options object and
 * one connection pool among all the kernels it makes. A kernel opens companies from pooled or new
 * connections and hands out documents, queries and print jobs. Each of these holds a reference to
 * its company and asks it for the connection on every call. A document keeps header and lines in
 * memory until save writes them in one transaction, and a print job reads a saved order back and
 * paints it.
 */
#include "erp/embedded_erp.h"

#include "common/line_amounts.h"
#include "database/sqldialect.h"
#include "ui/print_preview.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <mutex>

namespace {

// The document-type key that every order table is filtered and written by, so numbering, duplicate
// checks and printing only see customer orders.
const QString kOrder = QString::fromLatin1(kErpCustomerOrderCode);

// A valid date goes in as midnight of that day. An invalid date, such as a default-constructed
// QDate, is sent as a typed DateTime NULL so the column stays empty.
Param dateParam(const QString& name, const QDate& d) {
    return d.isValid() ? Param(name, QDateTime(d, QTime(0, 0))) : Param::null(name, ParamType::DateTime);
}

// Runs a database call and hands its failure on as the ERP's own error.
template <typename Fn> auto erpCall(Fn&& fn) {
    // Only DbError is translated. An ErpError thrown inside fn, or any other exception, passes
    // through unchanged, and the return type follows fn's, so void calls work as well.
    try {
        return fn();
    } catch (const DbError& e) {
        throw ErpError(e.message());
    }
}

// Connections of closed companies kept for the next opening, as the ERP's library keeps its
// session: a batch opens the company once per order.
struct ConnectionPool {
    // Guards idle, since every kernel made by one factory shares this pool.
    std::mutex mutex;
    std::vector<std::unique_ptr<Connection>> idle;
    // Returns the most recently given connection, or null when none is idle so the caller opens a
    // new one.
    std::unique_ptr<Connection> take() {
        std::lock_guard lock(mutex);
        if (idle.empty())
            return nullptr;
        auto c = std::move(idle.back());
        idle.pop_back();
        return c;
    }
    void give(std::unique_ptr<Connection> c) {
        std::lock_guard lock(mutex);
        // At most four idle connections are kept. A connection given while four are already held
        // is destroyed here when c goes out of scope.
        if (idle.size() < 4)
            idle.push_back(std::move(c));
    }
};

// Owns its connection until close, which returns an open connection to the pool. Documents,
// queries and print jobs keep references to this object, so it must outlive them.
class EmbeddedCompany final : public ErpCompany {
public:
    EmbeddedCompany(std::unique_ptr<Connection> db, ErpLogin login, std::shared_ptr<ConnectionPool> pool)
        : db_(std::move(db)), login_(std::move(login)), pool_(std::move(pool)) {}
    // A company dropped without an explicit close still returns its connection to the pool.
    ~EmbeddedCompany() override { close(); }
    void close() override {
        if (db_ && db_->isOpen())
            pool_->give(std::move(db_));
        // Covers a connection that was not open and so was not given to the pool. It also makes a
        // second close a no-op.
        db_.reset();
    }
    // Every operation goes through here, so work started after close raises ErpError instead of
    // touching a moved-from connection.
    Connection& db() {
        if (!db_)
            throw ErpError(QStringLiteral("Şirket kapalı."));
        return *db_;
    }
    const ErpLogin& login() const { return login_; }

private:
    std::unique_ptr<Connection> db_;
    ErpLogin login_;
    std::shared_ptr<ConnectionPool> pool_;
};

// Documents, queries and print jobs need the underlying connection, so a company made by another
// kernel implementation is refused rather than used.
EmbeddedCompany& embedded(ErpCompany& company) {
    auto* c = dynamic_cast<EmbeddedCompany*>(&company);
    if (!c)
        throw ErpError(QStringLiteral("Şirket bu ERP'nin değil."));
    return *c;
}

// Collects header and lines in memory. lineAt reads prices from the database without storing them,
// and save writes everything at once. Only customer orders can be saved.
class EmbeddedDocument final : public ErpDocument {
public:
    EmbeddedDocument(EmbeddedCompany& company, int kind) : company_(company), kind_(kind) {}

    void setOption(int value) override { option_ = value; }
    ErpHeader& header() override { return header_; }

    // Reserves the next number of a one-character serial. It reads the counter in TBLSERINO and
    // raises it to the highest number already in the order headers, then adds one and writes it
    // back. For example, serial "A" with a counter of 41 and a stored header "A00000000000057"
    // gives 57 + 1, returned as "A00000000000058".
    QString nextNumber(const QString& serial) override {
        if (serial.size() != 1)
            throw ErpError(QStringLiteral("Seri tek karakter olmalıdır: \"%1\"").arg(serial));
        return erpCall([&] {
            Connection& db = company_.db();
            // The counter is read, raised and written in one transaction, and committed only once
            // the new value is stored.
            TransactionGuard tx(db);
            qint64 last = 0;
            auto rs =
                db.query(QStringLiteral("SELECT SON_NO FROM TBLSERINO WHERE FTIRSIP = :F AND SERI = :S"),
                         {{QStringLiteral("F"), kOrder}, {QStringLiteral("S"), serial}});
            const bool known = rs.next();
            if (known)
                last = rs.value(QStringLiteral("SON_NO")).toLongLong();
            // Numbers typed by hand, or written before the numbering table, count as given.
            auto top =
                db.query(QStringLiteral("SELECT MAX(FATIRS_NO) AS SON FROM TBLSIPAMAS WHERE FTIRSIP = :F "
                                        "AND SUBSTR(FATIRS_NO, 1, 1) = :S AND LENGTH(FATIRS_NO) = 15"),
                         {{QStringLiteral("F"), kOrder}, {QStringLiteral("S"), serial}});
            if (top.next()) {
                bool ok = false;
                // MAX compares text, which orders digit strings numerically only because the
                // filter keeps every number at 15 characters. mid(1) drops the serial character.
                // If the rest is not a number, ok stays false and the counter's value stands.
                const qint64 used = top.text(QStringLiteral("SON")).mid(1).toLongLong(&ok);
                if (ok && used > last)
                    last = used;
            }
            const qint64 next = last + 1;
            const Params p{
                {QStringLiteral("F"), kOrder}, {QStringLiteral("S"), serial}, {QStringLiteral("N"), next}};
            // The first number ever taken for a serial creates its counter row. Later numbers
            // update that row.
            if (known)
                db.exec(QStringLiteral("UPDATE TBLSERINO SET SON_NO = :N WHERE FTIRSIP = :F AND SERI = :S"),
                        p);
            else
                db.exec(QStringLiteral("INSERT INTO TBLSERINO (FTIRSIP, SERI, SON_NO) VALUES (:F, :S, :N)"),
                        p);
            tx.commit();
            // Pads to 14 digits after the serial, making 15 characters, which is the length the
            // header query filters on and the most save accepts.
            return serial + QStringLiteral("%1").arg(next, 14, 10, QLatin1Char('0'));
        });
    }

    // Each line lives behind its own unique_ptr, so the returned reference stays valid when later
    // lines grow the vector. The caller fills the line through it. The stock code is checked only
    // by lineAt or save.
    ErpLine& newLine(const QString& stokKodu) override {
        lines_.push_back(std::make_unique<ErpLine>());
        lines_.back()->stokKodu = stokKodu;
        return *lines_.back();
    }

    // The index follows the order of newLine calls. The reader offers price list 1 with the card's
    // first sales price. With conditionPriced, it also applies the customer's condition: a card
    // price of 100 with multiplier 1.1 gives 110, and 30 payment days put the due date 30 days
    // after the header date. The header's customer must be set first. Nothing is written into the
    // line; the caller copies what it needs.
    ErpLineReader lineAt(int index, bool conditionPriced) override {
        if (index < 0 || index >= int(lines_.size()))
            throw ErpError(QStringLiteral("Kalem bulunamadı: %1").arg(index));
        const ErpLine& line = *lines_.at(size_t(index));
        return erpCall([&] {
            Connection& db = company_.db();
            auto card = db.query(QStringLiteral("SELECT SATIS_FIAT1 FROM TBLSTSABIT WHERE STOK_KODU = :K"),
                                 {{QStringLiteral("K"), line.stokKodu}});
            if (!card.next())
                throw ErpError(QStringLiteral("Stok kartı bulunamadı: %1").arg(line.stokKodu));
            // Lets save skip a second card lookup for this code.
            checkedCodes_.insert(line.stokKodu);
            ErpLineReader r;
            r.tamsayi = 1; // the ERP's first sales price list
            r.sayi = card.value(QStringLiteral("SATIS_FIAT1")).toDouble();
            if (conditionPriced) {
                auto c = db.query(
                    QStringLiteral("SELECT k.ODEGUN AS ODEGUN, k.FIYAT_CARPAN AS CARPAN FROM TBLCASABIT c "
                                   "JOIN TBLKOSUL k ON k.KOSULKODU = c.KOSULKODU WHERE c.CARI_KOD = :C"),
                    {{QStringLiteral("C"), header_.cariKod}});
                if (c.next()) {
                    r.odemeGun = c.value(QStringLiteral("ODEGUN")).toInt();
                    r.sayi *= c.value(QStringLiteral("CARPAN")).toDouble();
                }
                // Without a header date, the due date counts from today.
                const QDate base = header_.tarih.isValid() ? header_.tarih : QDate::currentDate();
                r.vadeTarihi = base.addDays(r.odemeGun);
            }
            return r;
        });
    }

    // Only decides the header's KOSULLU flag at save. The prices lineAt gives depend on its own
    // argument, not on this.
    void useConditionPricing() override { conditionPricing_ = true; }
    void useNormalPricing() override { conditionPricing_ = false; }

    // Refuses anything but a customer order, a number that is empty or longer than 15 characters
    // after trimming, and an empty document. One transaction then checks the customer, the number
    // and the source order, and the stock card of each line. It writes the lines, the header with
    // totals and the extra-field row, then commits.
    void save() override {
        if (kind_ != erpMusteriSiparisi)
            throw ErpError(QStringLiteral("Bu belge tipi bu ERP'de kaydedilemez: %1").arg(kind_));
        const QString no = header_.belgeNo.trimmed();
        if (no.isEmpty() || no.size() > 15)
            throw ErpError(QStringLiteral("Belge numarası boş ya da 15 karakterden uzun: \"%1\"").arg(no));
        if (lines_.empty())
            throw ErpError(QStringLiteral("Belgede kalem yok."));
        erpCall([&] {
            Connection& db = company_.db();
            TransactionGuard tx(db);
            auto customer = db.query(QStringLiteral("SELECT CARI_KOD FROM TBLCASABIT WHERE CARI_KOD = :C"),
                                     {{QStringLiteral("C"), header_.cariKod}});
            if (!customer.next())
                throw ErpError(QStringLiteral("Cari kartı bulunamadı: %1").arg(header_.cariKod));
            auto used = db.query(
                QStringLiteral("SELECT 1 AS X FROM TBLSIPAMAS WHERE FATIRS_NO = :N AND FTIRSIP = :F"),
                {{QStringLiteral("N"), no}, {QStringLiteral("F"), kOrder}});
            // A number already stored as a customer order is refused, whatever its customer.
            if (used.next())
                throw ErpError(QStringLiteral("%1 numaralı belge daha önce kaydedilmiş.").arg(no));
            // A customer order's description is the number of the order it was made from: one
            // order of a customer never becomes two documents. Checked inside the write, so two
            // transfers saving at once cannot both pass.
            const QString source = header_.aciklama.trimmed();
            // An empty description skips the source-order check, so such documents may repeat.
            if (!source.isEmpty()) {
                auto twin = db.query(
                    QStringLiteral("SELECT FATIRS_NO FROM TBLSIPAMAS WHERE FTIRSIP = :F AND CARI_KODU = :C "
                                   "AND ACIKLAMA = :A"),
                    {{QStringLiteral("F"), kOrder},
                     {QStringLiteral("C"), header_.cariKod},
                     {QStringLiteral("A"), source}});
                if (twin.next())
                    throw ErpError(QStringLiteral("%1 numaralı sipariş için %2 numaralı belge daha önce "
                                                  "kaydedilmiş.")
                                       .arg(source, twin.text(QStringLiteral("FATIRS_NO"))));
            }

            // The document's totals are the sums of its lines' rounded amounts, by the program's
            // one rule (common/line_amounts.h).
            OrderTotals totals;
            int sira = 0;
            for (const auto& l : lines_) {
                // Codes a line reader already found are not queried again. Any other code must
                // have a stock card, or the whole save stops before commit.
                if (!checkedCodes_.contains(l->stokKodu) &&
                    db.query(QStringLiteral("SELECT 1 AS X FROM TBLSTSABIT WHERE STOK_KODU = :K"),
                             {{QStringLiteral("K"), l->stokKodu}})
                        .isEmpty())
                    throw ErpError(QStringLiteral("Stok kartı bulunamadı: %1").arg(l->stokKodu));
                // A line given without its net price is priced from its gross price and rates.
                const double netFiyat =
                    l->netFiyat != 0 ? l->netFiyat : netUnitPrice(l->brutFiyat, l->iskonto);
                // Totals are built from the same net price that is stored for the line, so header
                // and lines agree.
                totals.add(lineAmounts(l->miktar, l->brutFiyat, netFiyat, l->kdvOrani));
                Params p{{QStringLiteral("STOK"), l->stokKodu},
                         {QStringLiteral("NO"), no},
                         {QStringLiteral("F"), kOrder},
                         dateParam(QStringLiteral("TARIH"), header_.tarih),
                         dateParam(QStringLiteral("TESTAR"), header_.teslimTarihi),
                         {QStringLiteral("CARI"), header_.cariKod},
                         {QStringLiteral("ACIK"), l->aciklama.left(35)},
                         {QStringLiteral("MIK"), l->miktar},
                         {QStringLiteral("NF"), netFiyat},
                         {QStringLiteral("BF"), l->brutFiyat},
                         {QStringLiteral("KDV"), l->kdvOrani},
                         {QStringLiteral("I1"), l->iskonto[0]},
                         {QStringLiteral("I2"), l->iskonto[1]},
                         {QStringLiteral("I3"), l->iskonto[2]},
                         {QStringLiteral("I4"), l->iskonto[3]},
                         {QStringLiteral("I5"), l->iskonto[4]},
                         {QStringLiteral("I6"), l->iskonto[5]},
                         {QStringLiteral("DOVFIAT"), l->sayi},
                         {QStringLiteral("ODEGUN"), l->odemeGun},
                         dateParam(QStringLiteral("VADE"), l->vadeTarihi),
                         {QStringLiteral("SUBE"), company_.login().branch},
                         {QStringLiteral("DEPO"), l->depoKodu},
                         {QStringLiteral("PLA"), header_.plasiyerKodu},
                         {QStringLiteral("PROJE"), l->projeKodu},
                         {QStringLiteral("T1"), l->tamsayi1},
                         {QStringLiteral("T2"), l->tamsayi2},
                         {QStringLiteral("SIRA"), ++sira}};
                db.exec(
                    QStringLiteral(
                        "INSERT INTO TBLSIPATRA (STOK_KODU, FISNO, STHAR_FTIRSIP, STHAR_GCKOD, STHAR_HTUR, "
                        "STHAR_TARIH, STHAR_TESTAR, STHAR_CARIKOD, STHAR_ACIKLAMA, STHAR_GCMIK, STHAR_NF, "
                        "STHAR_BF, STHAR_KDV, STHAR_SATISK, STHAR_SATISK2, STHAR_SATISK3, STHAR_SATISK4, "
                        "STHAR_SATISK5, STHAR_SATISK6, STHAR_DOVFIAT, STHAR_ODEGUN, STHAR_VADETAR, "
                        "SUBE_KODU, DEPO_KODU, PLASIYER_KODU, PROJE_KODU, STHAR_FIYATLISTNUM, "
                        "STRA_FIYATSIRA, SIRA) VALUES (:STOK, :NO, :F, 'C', 'H', :TARIH, :TESTAR, :CARI, "
                        ":ACIK, :MIK, :NF, :BF, :KDV, :I1, :I2, :I3, :I4, :I5, :I6, :DOVFIAT, :ODEGUN, "
                        ":VADE, :SUBE, :DEPO, :PLA, :PROJE, :T1, :T2, :SIRA)"),
                    p);
            }
            // The VAT-included and condition flags are stored as 'E' or 'H'. The grand total is
            // the lines' grand total plus freight, rounded to kuruş; for example, 1180.004 + 50
            // gives 1230.00.
            Params h{{QStringLiteral("NO"), no},
                     {QStringLiteral("F"), kOrder},
                     {QStringLiteral("CARI"), header_.cariKod},
                     dateParam(QStringLiteral("TARIH"), header_.tarih),
                     {QStringLiteral("ACIK"), header_.aciklama},
                     {QStringLiteral("SUBE"), company_.login().branch},
                     {QStringLiteral("KDVD"), QString::fromLatin1(header_.kdvDahil ? "E" : "H")},
                     {QStringLiteral("PLA"), header_.plasiyerKodu},
                     {QStringLiteral("PROJE"), header_.projeKodu},
                     {QStringLiteral("NAK"), header_.nakliyeTutar},
                     {QStringLiteral("KOS"), QString::fromLatin1(conditionPricing_ ? "E" : "H")},
                     dateParam(QStringLiteral("ODT"), header_.odemeTarihi),
                     dateParam(QStringLiteral("SIPT"), header_.siparisTarihi),
                     dateParam(QStringLiteral("FYT"), header_.fiyatTarihi),
                     dateParam(QStringLiteral("TES"), header_.teslimTarihi),
                     {QStringLiteral("BRUT"), totals.gross},
                     {QStringLiteral("ISK"), totals.discount},
                     {QStringLiteral("KDV"), totals.vat},
                     {QStringLiteral("GEN"), roundKurus(totals.grandTotal() + header_.nakliyeTutar)},
                     {QStringLiteral("KUL"), company_.login().erpUser},
                     {QStringLiteral("EK"), header_.ekAlan}};
            // The record time comes from the dialect's current-datetime expression, so the
            // database's clock stamps it in whichever SQL dialect the connection speaks.
            db.exec(QStringLiteral(
                        "INSERT INTO TBLSIPAMAS (FATIRS_NO, FTIRSIP, CARI_KODU, TARIH, TIPI, ACIKLAMA, "
                        "KOD2, SUBE_KODU, KDV_DAHILMI, PLA_KODU, PROJE_KODU, NAKLIYE_TUTAR, KOSULLU, "
                        "ODEMETARIHI, SIPARIS_TEST, FIYATTARIHI, TESLIMTARIHI, BRUTTUTAR, SAT_ISKT, "
                        "KDV, GENELTOPLAM, KAYITYAPANKUL, KAYITTARIHI) VALUES (:NO, :F, :CARI, "
                        ":TARIH, 2, :ACIK, :EK, :SUBE, :KDVD, :PLA, :PROJE, :NAK, :KOS, :ODT, :SIPT, "
                        ":FYT, :TES, :BRUT, :ISK, :KDV, :GEN, :KUL, ") +
                        db.dialect().currentDateTime() + QStringLiteral(")"),
                    h);
            // The extra-field row is keyed by type, number and customer, which is how printing
            // joins it back to the header.
            Params ek{{QStringLiteral("SUBE"), company_.login().branch},
                      {QStringLiteral("F"), kOrder},
                      {QStringLiteral("NO"), no},
                      {QStringLiteral("CARI"), header_.cariKod}};
            // Sends ekAcik[0] to ekAcik[13] as A1 to A14 for columns ACIK1 to ACIK14, so
            // header_.ekAcik must hold at least 14 entries.
            for (int i = 0; i < 14; ++i)
                ek.add(Param(QStringLiteral("A%1").arg(i + 1), header_.ekAcik[size_t(i)]));
            db.exec(
                QStringLiteral("INSERT INTO TBLFATUEK (SUBE_KODU, FKOD, FATIRSNO, CKOD, ACIK1, ACIK2, ACIK3, "
                               "ACIK4, ACIK5, ACIK6, ACIK7, ACIK8, ACIK9, ACIK10, ACIK11, ACIK12, ACIK13, "
                               "ACIK14) VALUES (:SUBE, :F, :NO, :CARI, :A1, :A2, :A3, :A4, :A5, :A6, :A7, "
                               ":A8, :A9, :A10, :A11, :A12, :A13, :A14)"),
                ek);
            tx.commit();
        });
        // Reached only after commit, so a failed save leaves belgeNo as the caller gave it.
        // Success stores the trimmed number that was written.
        header_.belgeNo = no;
    }

private:
    EmbeddedCompany& company_;
    int kind_;
    int option_ = 1;
    bool conditionPricing_ = false;
    ErpHeader header_;
    std::vector<std::unique_ptr<ErpLine>> lines_;
    QSet<QString> checkedCodes_; // product codes whose card a line reader found
};

// open runs a statement and stands on its first row, if any. eof and fieldByName look only at that
// row, since nothing here moves further.
class EmbeddedQuery final : public ErpQuery {
public:
    explicit EmbeddedQuery(EmbeddedCompany& company) : company_(company) {}
    void open(const QString& sql, const Params& params) override {
        rs_ = erpCall([&] { return company_.db().query(sql, params); });
        hasRow_ = rs_.next();
    }
    // Leaves any open result and its row untouched.
    void execute(const QString& sql, const Params& params) override {
        erpCall([&] { return company_.db().exec(sql, params); });
    }
    bool eof() const override { return !hasRow_; }
    // Reading a field when open found no row, or before any open, raises ErpError.
    QString fieldByName(const QString& name) const override {
        if (!hasRow_)
            throw ErpError(QStringLiteral("Sorguda satır yok."));
        return erpCall([&] { return rs_.text(name); });
    }

private:
    EmbeddedCompany& company_;
    ResultSet rs_;
    bool hasRow_ = false;
};

// options_ refers to the options shared by the kernel's factory, so the job must not outlive every
// kernel and factory holding them.
class EmbeddedPrintJob final : public ErpPrintJob {
public:
    EmbeddedPrintJob(EmbeddedCompany& company, const EmbeddedErpOptions& options)
        : company_(company), options_(options) {}

    // Writes a PDF named after the number into printFolder when one is set, creating the folder
    // first, and shows the preview when a callback is given. With neither, the order is still
    // loaded and painted. The customer code only appears in the not-found message.
    int print(int kind, const QString& belgeNo, const QString& cariKod) override {
        if (kind != erpMusteriSiparisi)
            throw ErpError(QStringLiteral("Bu belge tipi basılamaz: %1").arg(kind));
        PrintedOrder order = erpCall([&] { return load(belgeNo, cariKod); });
        const QString title = QStringLiteral("Müşteri Siparişi %1").arg(belgeNo);
        const QString pdfName = belgeNo + QStringLiteral(".pdf");
        PaintDocument paint = paintCustomerOrder(std::move(order));
        if (!options_.printFolder.isEmpty()) {
            QDir().mkpath(options_.printFolder);
            const QString path = QDir(options_.printFolder).filePath(pdfName);
            if (!writeDocumentPdf(path, title, paint))
                throw ErpError(QStringLiteral("Dosya yazılamadı: %1").arg(path));
        }
        if (options_.preview)
            options_.preview(title, pdfName, paint);
        return 1;
    }

private:
    // Reads the header joined with the customer card and the extra-field row. Left joins keep the
    // order even when either is missing. The lines are then read ordered by SIRA, with INCKEYNO
    // breaking ties.
    PrintedOrder load(const QString& belgeNo, const QString& cariKod) {
        Connection& db = company_.db();
        auto h = db.query(
            QStringLiteral("SELECT m.FATIRS_NO AS FATIRS_NO, m.TARIH AS TARIH, m.CARI_KODU AS CARI_KODU, "
                           "m.ACIKLAMA AS ACIKLAMA, m.PLA_KODU AS PLA_KODU, m.BRUTTUTAR AS BRUTTUTAR, "
                           "m.SAT_ISKT AS SAT_ISKT, m.KDV AS KDV, m.GENELTOPLAM AS GENELTOPLAM, "
                           "m.NAKLIYE_TUTAR AS NAKLIYE_TUTAR, c.CARI_ISIM AS CARI_ISIM, "
                           "c.CARI_ADRES AS CARI_ADRES, c.CARI_IL AS CARI_IL, c.CARI_ILCE AS CARI_ILCE, "
                           "c.VERGI_DAIRESI AS VERGI_DAIRESI, c.VERGI_NUMARASI AS VERGI_NUMARASI, "
                           "e.ACIK3 AS ACIK3, e.ACIK4 AS ACIK4, e.ACIK8 AS ACIK8, e.ACIK9 AS ACIK9, "
                           "e.ACIK10 AS ACIK10 FROM TBLSIPAMAS m "
                           "LEFT JOIN TBLCASABIT c ON c.CARI_KOD = m.CARI_KODU "
                           "LEFT JOIN TBLFATUEK e ON e.FKOD = m.FTIRSIP AND e.FATIRSNO = m.FATIRS_NO "
                           "AND e.CKOD = m.CARI_KODU WHERE m.FATIRS_NO = :N AND m.FTIRSIP = :F"),
            {{QStringLiteral("N"), belgeNo}, {QStringLiteral("F"), kOrder}});
        if (!h.next())
            throw ErpError(QStringLiteral("%1 numaralı sipariş bulunamadı (%2).").arg(belgeNo, cariKod));
        PrintedOrder o;
        o.belgeNo = belgeNo;
        o.tarih = h.value(QStringLiteral("TARIH")).toDate();
        o.cariKod = h.text(QStringLiteral("CARI_KODU"));
        o.cariIsim = h.text(QStringLiteral("CARI_ISIM"));
        o.adres = h.text(QStringLiteral("CARI_ADRES"));
        o.ilIlce = QStringList{h.text(QStringLiteral("CARI_IL")), h.text(QStringLiteral("CARI_ILCE"))}.join(
            QStringLiteral(" / "));
        // Trimming removes the joining space when the tax office or number is empty.
        o.vergi = (h.text(QStringLiteral("VERGI_DAIRESI")) + QLatin1Char(' ') +
                   h.text(QStringLiteral("VERGI_NUMARASI")))
                      .trimmed();
        o.plasiyerKodu = h.text(QStringLiteral("PLA_KODU"));
        o.aciklama = h.text(QStringLiteral("ACIKLAMA"));
        // Shipping text is extra fields 3 and 4 joined by a space, and the note is fields 8 to 10
        // run together with no separator.
        o.sevk = QStringList{h.text(QStringLiteral("ACIK3")), h.text(QStringLiteral("ACIK4"))}
                     .join(QLatin1Char(' '))
                     .trimmed();
        o.not_ = h.text(QStringLiteral("ACIK8")) + h.text(QStringLiteral("ACIK9")) +
                 h.text(QStringLiteral("ACIK10"));
        o.brut = h.value(QStringLiteral("BRUTTUTAR")).toDouble();
        o.iskonto = h.value(QStringLiteral("SAT_ISKT")).toDouble();
        o.kdv = h.value(QStringLiteral("KDV")).toDouble();
        o.genelToplam = h.value(QStringLiteral("GENELTOPLAM")).toDouble();
        o.nakliye = h.value(QStringLiteral("NAKLIYE_TUTAR")).toDouble();
        auto l = db.query(
            QStringLiteral("SELECT t.STOK_KODU AS STOK_KODU, s.STOK_ADI AS STOK_ADI, t.STHAR_GCMIK AS MIK, "
                           "t.STHAR_BF AS BF, t.STHAR_NF AS NF, t.STHAR_KDV AS KDV, "
                           "t.STHAR_SATISK AS I1, t.STHAR_SATISK2 AS I2, t.STHAR_SATISK3 AS I3, "
                           "t.STHAR_SATISK4 AS I4, t.STHAR_SATISK5 AS I5, t.STHAR_SATISK6 AS I6 "
                           "FROM TBLSIPATRA t LEFT JOIN TBLSTSABIT s ON s.STOK_KODU = t.STOK_KODU "
                           "WHERE t.FISNO = :N AND t.STHAR_FTIRSIP = :F ORDER BY t.SIRA, t.INCKEYNO"),
            {{QStringLiteral("N"), belgeNo}, {QStringLiteral("F"), kOrder}});
        while (l.next()) {
            PrintedOrderLine line;
            line.stokKodu = l.text(QStringLiteral("STOK_KODU"));
            line.stokAdi = l.text(QStringLiteral("STOK_ADI"));
            line.miktar = l.value(QStringLiteral("MIK")).toDouble();
            line.brutFiyat = l.value(QStringLiteral("BF")).toDouble();
            line.netFiyat = l.value(QStringLiteral("NF")).toDouble();
            line.kdvOrani = l.value(QStringLiteral("KDV")).toDouble();
            // Each line's amount is recomputed by the same rule save used for the totals, from the
            // stored quantity, prices and VAT rate.
            line.tutar = lineAmounts(line.miktar, line.brutFiyat, line.netFiyat, line.kdvOrani).net;
            std::array<double, 6> rates{};
            for (int i = 1; i <= 6; ++i)
                rates[size_t(i - 1)] = l.value(QStringLiteral("I%1").arg(i)).toDouble();
            line.iskontolar = discountRatesText(rates);
            o.lines.append(line);
        }
        return o;
    }

    EmbeddedCompany& company_;
    const EmbeddedErpOptions& options_;
};

// After release, every factory method raises. Companies and objects made before release keep
// working.
class EmbeddedKernel final : public ErpKernel {
public:
    EmbeddedKernel(std::shared_ptr<const EmbeddedErpOptions> options, std::shared_ptr<ConnectionPool> pool)
        : options_(std::move(options)), pool_(std::move(pool)) {}

    void release() override { released_ = true; }

    std::unique_ptr<ErpCompany> openCompany(const ErpLogin& login) override {
        live();
        // Checked before the pool, so a kernel without openConnection raises even when idle
        // connections exist.
        if (!options_->openConnection)
            throw ErpError(QStringLiteral("Şirket veritabanı tanımlı değil."));
        return erpCall([&] {
            // An idle connection from an earlier company is reused before a new one is opened with
            // this login.
            std::unique_ptr<Connection> db = pool_->take();
            if (!db)
                db = options_->openConnection(login);
            return std::make_unique<EmbeddedCompany>(std::move(db), login, pool_);
        });
    }
    std::unique_ptr<ErpDocument> newDocument(ErpCompany& company, int kind) override {
        live();
        // Delivery notes are accepted here and can be filled in, but save raises for them.
        if (kind != erpMusteriSiparisi && kind != erpIrsaliye)
            throw ErpError(QStringLiteral("Bilinmeyen belge tipi: %1").arg(kind));
        return std::make_unique<EmbeddedDocument>(embedded(company), kind);
    }
    std::unique_ptr<ErpQuery> newQuery(ErpCompany& company) override {
        live();
        return std::make_unique<EmbeddedQuery>(embedded(company));
    }
    std::unique_ptr<ErpPrintJob> newPrintJob(ErpCompany& company) override {
        live();
        return std::make_unique<EmbeddedPrintJob>(embedded(company), *options_);
    }

private:
    void live() const {
        if (released_)
            throw ErpError(QStringLiteral("Kernel serbest bırakılmış."));
    }
    std::shared_ptr<const EmbeddedErpOptions> options_;
    std::shared_ptr<ConnectionPool> pool_;
    bool released_ = false;
};

} // namespace

// Each call of the returned factory makes a new kernel. All of them share these options and this
// pool, so a connection given back by one kernel's company can be taken by the next kernel's.
ErpKernelFactory embeddedErpFactory(EmbeddedErpOptions options) {
    auto shared = std::make_shared<const EmbeddedErpOptions>(std::move(options));
    auto pool = std::make_shared<ConnectionPool>();
    return [shared, pool]() -> std::unique_ptr<ErpKernel> {
        return std::make_unique<EmbeddedKernel>(shared, pool);
    };
}
