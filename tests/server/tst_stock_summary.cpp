// The per-product stock summary behind the search rows: kept current by every kind of writer,
// and the rows the search shows from it equal to what the tables they sum up say.

#include "server/schema_stock_summary.h"
#include "server/sqlite_util.h"
#include "support/server_db.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace kvserver;

namespace {

using Db = ServerDb;

// The rows of one query that the other lacks, as text for a failure message.
QStringList rowsMissing(Db& db, const QString& from, const QString& in) {
    // EXCEPT gives the distinct rows of the first query that the second lacks. Both queries must
    // return the same number of columns, or SQLite rejects the compound. LIMIT 5 keeps the failure
    // message short.
    Stmt st(db.handle, QStringLiteral("SELECT * FROM (%1 EXCEPT %2) LIMIT 5").arg(from, in));
    QStringList out;
    while (st.step()) {
        QStringList cells;
        for (int i = 0; i < st.columnCount(); ++i)
            cells << st.column(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The summary tables against their computation from the tables they sum up, both ways.
void checkSummary(Db& db, const char* when) {
    // EXCEPT is one-sided, so each pair is checked in both directions. An empty result both ways
    // shows equal sets of distinct rows, but not equal counts of duplicate rows.
    const QString kept = QStringLiteral("SELECT * FROM TB_STOKOZET");
    const QString direct = QStringLiteral("SELECT * FROM vw_stokozet_hesap");
    // Only these three columns of the group summary are compared.
    const QString groups = QStringLiteral("SELECT MUADILID, UYE_SAYISI, STOKTA_SAYISI FROM TB_MUADILOZET");
    const QString groupsDirect =
        QStringLiteral("SELECT MUADILID, UYE_SAYISI, STOKTA_SAYISI FROM vw_muadilozet_hesap");
    for (const auto& [a, b] : {std::pair(kept, direct), std::pair(direct, kept),
                               std::pair(groups, groupsDirect), std::pair(groupsDirect, groups)}) {
        const QStringList missing = rowsMissing(db, a, b);
        if (!missing.isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1: rows of \"%2\" not in \"%3\": %4")
                                 .arg(QLatin1String(when), a, b, missing.join(QStringLiteral("; ")))));
    }
}

// Eleven text parameters are sent: METIN carries the search text, CARIKOD carries the customer,
// and the rest are empty strings.
ProcResult searchFor(sqlite3* db, const QString& text, const QString& customer) {
    QList<ProcParam> params;
    for (const char* n : {"METIN", "MARKA", "CARIKOD", "ANAGRUP", "ALTGRUP1", "ALTGRUP2", "ARACMARKA",
                          "ARACMODEL", "MUADIL", "TAMAMLAYICI", "STOKDURUM"}) {
        const QString name = QString::fromLatin1(n);
        params.append({name, name == QLatin1String("METIN")     ? QVariant(text)
                             : name == QLatin1String("CARIKOD") ? QVariant(customer)
                                                                : QVariant(QString())});
    }
    // The three flags are sent as false booleans, not as strings.
    for (const char* n : {"KMP", "YENI", "ISPLASIYER"})
        params.append({QString::fromLatin1(n), false});
    return callProcedure(db, QStringLiteral("ap_Liste"), params);
}

// Random writes of every kind the summary follows, through plain SQL as any writer would.
class RandomWriter {
public:
    // The customer list is read once here, so customers added later are never chosen. The fixed
    // seed makes a seed's sequence of writes repeat on the same starting data.
    RandomWriter(Db& db, quint64 seed) : db_(db), rng_(seed) {
        for (const QVariant& v : db.column(QStringLiteral("SELECT cari_kod FROM tb_carisabit")))
            customers_ << v.toString();
    }

    void write() {
        // The other tables may spell a code in another case than the card does.
        const QString card = randomProduct();
        // One time in three, the other tables get the code in lower case. The card itself keeps
        // its own spelling.
        const QString code = rng_.bounded(3) == 0 ? card.toLower() : card;
        const QString other = randomProduct();
        const QString customer = customers_.at(int(rng_.bounded(quint32(customers_.size()))));
        // bounded(4) gives 0 to 3, so qty is 0, 3, 6 or 9.
        const double qty = double(rng_.bounded(4)) * 3.0; // zero or positive balances
        // Each of the 17 kinds of write is equally likely.
        switch (rng_.bounded(17)) {
        case 0:
            db_.exec(QStringLiteral(
                         "INSERT OR REPLACE INTO TB_STOKBAKIYE (STOK_KODU, DEPO_KODU, BAKIYE, GIRISMIK, "
                         "CIKISMIK, STOK_DURUM) VALUES (?, ?, ?, ?, ?, ?)"),
                     {code, 1 + rng_.bounded(3), qty, qty + 1, 2, qty > 0 ? "1VAR" : "5YOK"});
            break;
        case 1:
            db_.exec(
                QStringLiteral("UPDATE TB_STOKBAKIYE SET BAKIYE = ?, STOK_DURUM = ? WHERE STOK_KODU = ?"),
                {qty, qty > 0 ? "2AZ" : "5YOK", code});
            break;
        case 2:
            db_.exec(QStringLiteral("DELETE FROM TB_STOKBAKIYE WHERE STOK_KODU = ? AND DEPO_KODU = ?"),
                     {code, 1 + rng_.bounded(3)});
            break;
        case 3:
            db_.exec(QStringLiteral("INSERT OR REPLACE INTO TBLSTOKBIL (STOK_KODU, BILGI) VALUES (?, ?)"),
                     {code, rng_.bounded(2) ? QStringLiteral("Not") : QString()});
            break;
        case 4:
            db_.exec(QStringLiteral("DELETE FROM TBLSTOKBIL WHERE STOK_KODU = ?"), {code});
            break;
        case 5:
            db_.exec(
                QStringLiteral("INSERT OR IGNORE INTO tb_tamamlayici_urundetay (tamamlayici_id, stok_kodu) "
                               "VALUES (?, ?)"),
                {1 + rng_.bounded(3), code});
            break;
        case 6:
            db_.exec(QStringLiteral("DELETE FROM tb_tamamlayici_urundetay WHERE stok_kodu = ?"), {code});
            break;
        case 7:
            db_.exec(QStringLiteral("INSERT OR REPLACE INTO TB_KAMPANYA (STOK_KODU, KAMPANYA_TIPI, ORAN5) "
                                    "VALUES (?, 2, 10)"),
                     {code});
            break;
        case 8:
            db_.exec(QStringLiteral("DELETE FROM TB_KAMPANYA WHERE STOK_KODU = ?"), {code});
            break;
        case 9:
            db_.exec(QStringLiteral(
                         "INSERT OR IGNORE INTO tb_sepet (cari_kodu, stok_kodu, miktar) VALUES (?, ?, 1)"),
                     {customer, code});
            break;
        case 10:
            db_.exec(QStringLiteral("DELETE FROM tb_sepet WHERE stok_kodu = ? AND cari_kodu = ?"),
                     {code, customer});
            break;
        case 11:
            // A basket line moved to another product (or another customer).
            db_.exec(QStringLiteral("UPDATE OR IGNORE tb_sepet SET stok_kodu = ? WHERE inckeyno = "
                                    "(SELECT MIN(inckeyno) FROM tb_sepet WHERE stok_kodu = ?)"),
                     {other, code});
            // Every basket line of the other product then moves to the chosen customer.
            db_.exec(QStringLiteral("UPDATE OR IGNORE tb_sepet SET cari_kodu = ? WHERE stok_kodu = ?"),
                     {customer, other});
            break;
        case 12:
            db_.exec(QStringLiteral("UPDATE TB_STOKSABIT SET MUADILID = ? WHERE STOK_KODU = ?"),
                     {rng_.bounded(3) ? QVariant(1 + rng_.bounded(20)) : QVariant(0), code});
            break;
        case 13:
            // Renamed, or only its case changed.
            db_.exec(QStringLiteral("UPDATE TB_STOKSABIT SET STOK_KODU = ? WHERE STOK_KODU = ?"),
                     {rng_.bounded(2) ? QStringLiteral("Yeni-%1").arg(++renamed_) : card.toLower(), card});
            break;
        case 14:
            db_.exec(QStringLiteral(
                         "INSERT INTO TB_STOKSABIT (STOK_KODU, STOK_ADI, MUADILID) VALUES (?, 'Yeni', ?)"),
                     {QStringLiteral("EK-%1").arg(++added_), rng_.bounded(20)});
            break;
        case 15:
            db_.exec(QStringLiteral("DELETE FROM TB_STOKSABIT WHERE STOK_KODU = ?"), {code});
            break;
        case 16:
            // The warehouse order changes: every product's warehouse columns move.
            if (rng_.bounded(8) == 0) {
                db_.exec(QStringLiteral("UPDATE TB_DEPO SET SIRA = 99 WHERE SIRA = 1"));
                db_.exec(QStringLiteral("UPDATE TB_DEPO SET SIRA = 1 WHERE SIRA = 2"));
                db_.exec(QStringLiteral("UPDATE TB_DEPO SET SIRA = 2 WHERE SIRA = 99"));
            }
            break;
        }
    }

    QString randomProduct() {
        // The random number modulo the row count picks one row in rowid order. The pick reads the
        // current table, so renamed or added products can be picked under their current codes.
        return db_
            .scalar(QStringLiteral("SELECT STOK_KODU FROM TB_STOKSABIT ORDER BY rowid LIMIT 1 OFFSET "
                                   "? % (SELECT COUNT(*) FROM TB_STOKSABIT)"),
                    {rng_.bounded(100000)})
            .toString();
    }
    QString randomCustomer() { return customers_.at(int(rng_.bounded(quint32(customers_.size())))); }

private:
    // The writer holds a reference and must not outlive the database it writes to.
    Db& db_;
    QRandomGenerator rng_;
    QStringList customers_;
    // These counters keep each "Yeni-N" and "EK-N" code unique within one writer.
    int renamed_ = 0, added_ = 0;
};

} // namespace

class StockSummaryTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    int files_ = 0;
    // Every test function and data row gets its own numbered file, so no two runs share state.
    QString newPath() { return dir_.filePath(QStringLiteral("summary%1.db").arg(++files_)); }

private slots:
    void followsEveryWriter_data() {
        QTest::addColumn<quint64>("seed");
        QTest::newRow("seed 1") << quint64(1);
        QTest::newRow("seed 2") << quint64(2);
        QTest::newRow("seed 3") << quint64(77);
    }
    // The summary after the demo's bulk load and after many random writes of every kind equals
    // its computation from the tables it sums up.
    void followsEveryWriter() {
        QFETCH(quint64, seed);
        Db db(newPath());
        generateDemo(db.handle, demoOptions(300));
        checkSummary(db, "after the demo load");
        RandomWriter writer(db, seed);
        // That is four rounds of 150 writes, with a check after each, for 600 writes in total.
        for (int round = 0; round < 4; ++round) {
            for (int i = 0; i < 150; ++i)
                writer.write();
            checkSummary(db, "after random writes");
        }
        // A rebuild gives the same rows the triggers kept.
        rebuildStockSummary(db.handle);
        checkSummary(db, "after a rebuild");
    }

    // What the search rows show of stock, notes, baskets, complementary groups and equivalents,
    // for random products and customers, against the figures read straight from their tables.
    void searchRowsMatchDirectFigures() {
        Db db(newPath());
        generateDemo(db.handle, demoOptions(300));
        // Seed 5 and 400 writes give a fixed, mixed starting state.
        RandomWriter writer(db, 5);
        for (int i = 0; i < 400; ++i)
            writer.write();
        // A group of one has no equivalents.
        const QString alone = writer.randomProduct();
        // The writer never assigns group 999, so this product is that group's only member. Its
        // expected marker works out to 0 with one member.
        db.exec(QStringLiteral("UPDATE TB_STOKSABIT SET MUADILID = 999 WHERE STOK_KODU = ?"), {alone});
        for (int n = 0; n < 60; ++n) {
            // The first round checks the lone product. The rest are random.
            const QString code = n == 0 ? alone : writer.randomProduct();
            const QString customer = writer.randomCustomer();
            const ProcResult r = searchFor(db.handle, code, customer);
            const auto at = [&](const QVariantList& row, const char* name) {
                // Columns are found by exact, case-sensitive name.
                return row.at(r.columns.indexOf(QString::fromLatin1(name)));
            };
            const QVariantList* row = nullptr;
            // The search text can match several rows. The row kept is the last one whose code
            // matches without regard to case.
            for (const QVariantList& candidate : r.rows)
                if (at(candidate, "stok_kodu").toString().compare(code, Qt::CaseInsensitive) == 0)
                    row = &candidate;
            QVERIFY2(row, qPrintable(code));
            const QString what = code + QLatin1Char('/') + customer;

            const char* balances[] = {"stok_bakiye", "stok_bakiye1", "stok_bakiye2", "stok_bakiye3"};
            const char* states[] = {"stok_durum", "stok_durum1", "stok_durum2", "stok_durum3"};
            // Positions 1 to 4 pair with stok_bakiye/stok_durum and their suffixes 1 to 3. Only
            // the first stock row found for a position is used.
            for (int sira = 1; sira <= 4; ++sira) {
                const bool depot =
                    db.scalar(QStringLiteral("SELECT COUNT(*) FROM TB_DEPO WHERE SIRA = ?"), {sira}).toInt() >
                    0;
                const QVariantList stock = db.column(
                    QStringLiteral(
                        "SELECT b.STOK_DURUM || '|' || b.BAKIYE FROM TB_STOKBAKIYE b JOIN TB_DEPO d "
                        "ON d.DEPO_KODU = b.DEPO_KODU WHERE b.STOK_KODU = ? AND d.SIRA = ?"),
                    {code, sira});
                // With no stock row, the state is "5YOK" if some warehouse holds that position, or
                // empty if none does. For example, position 4 with no warehouse expects "".
                const QString expectedState = !stock.isEmpty() ? stock.first().toString().section('|', 0, 0)
                                              : depot          ? QStringLiteral("5YOK")
                                                               : QString();
                const double expectedBalance =
                    stock.isEmpty() ? 0.0 : stock.first().toString().section('|', 1).toDouble();
                // The product and customer are appended to both sides, so a failure message shows
                // which pair differed.
                QCOMPARE(at(*row, states[sira - 1]).toString() + what, expectedState + what);
                QCOMPARE(at(*row, balances[sira - 1]).toDouble(), expectedBalance);
            }
            const bool own = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tb_sepet WHERE stok_kodu = ? AND "
                                                      "cari_kodu = ?"),
                                       {code, customer})
                                 .toInt() > 0;
            const bool others =
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM tb_sepet WHERE stok_kodu = ? AND "
                                         "cari_kodu <> ?"),
                          {code, customer})
                    .toInt() > 0;
            const QString icon = at(*row, "STOKICON").toString();
            // The test expects the digit 3 in the icon exactly when this customer has the product
            // in a basket, and 4 exactly when any other customer does.
            QCOMPARE(icon.contains(QLatin1Char('3')), own);
            QCOMPARE(icon.contains(QLatin1Char('4')), others);
            // STOKNOT must equal the number of non-empty notes for the code.
            QCOMPARE(at(*row, "STOKNOT").toInt(),
                     db.scalar(QStringLiteral("SELECT COUNT(*) FROM TBLSTOKBIL WHERE STOK_KODU = ? AND "
                                              "COALESCE(BILGI, '') <> ''"),
                               {code})
                         .toInt());
            // Only whether the value is zero is compared with membership in any complementary
            // group.
            QCOMPARE(
                at(*row, "tamamlayici").toInt() != 0,
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM tb_tamamlayici_urundetay WHERE stok_kodu = ?"),
                          {code})
                        .toInt() > 0);
            const qint64 group =
                db.scalar(QStringLiteral("SELECT MUADILID FROM TB_STOKSABIT WHERE STOK_KODU = ?"), {code})
                    .toLongLong();
            int expectedMarker = 0;
            if (group != 0) {
                const int members =
                    db.scalar(QStringLiteral("SELECT COUNT(*) FROM TB_STOKSABIT WHERE MUADILID = ?"), {group})
                        .toInt();
                const int othersInStock =
                    db.scalar(
                          QStringLiteral("SELECT COUNT(*) FROM TB_STOKSABIT e WHERE e.MUADILID = ? AND "
                                         "e.STOK_KODU <> ? AND EXISTS (SELECT 1 FROM TB_STOKBAKIYE b WHERE "
                                         "b.STOK_KODU = e.STOK_KODU AND b.BAKIYE > 0)"),
                          {group, code})
                        .toInt();
                // The marker is 1 if another member has a positive balance anywhere, otherwise 2
                // if the group has more members, and otherwise 0. For example, a group of three
                // with no other member in stock gives 2. Group 0 always gives 0.
                expectedMarker = othersInStock > 0 ? 1 : members > 1 ? 2 : 0;
            }
            QCOMPARE(at(*row, "muadil").toInt(), expectedMarker);
        }
    }
};

QTEST_GUILESS_MAIN(StockSummaryTest)
#include "tst_stock_summary.moc"
