// ap_Liste / ap_ListeNew: what matches (Turkish letters, case, code separators, typed query
// syntax), in which order, how many, the filters, and the customer's prices on the rows.

#include "server/demo_generator.h"
#include "server/schema_search.h"
#include "server/server_parts.h"
#include "server/sqlite_util.h"
#include "server/text_fold.h"
#include "support/server_db.h"

#include <QtTest>
#include <cmath>
#include <sqlite3.h>

using namespace kvserver;

namespace {

using Db = ServerDb;

// The search as the client sends it: all fourteen parameters, empty unless given.
ProcResult search(sqlite3* db, const QVariantMap& given, const char* procedure = "ap_Liste") {
    // Sent in this fixed order. Each name missing from the map falls back to false for KMP, YENI
    // and ISPLASIYER and to an empty string for the rest, so every call carries all of them.
    static const char* const names[] = {"METIN",     "MARKA",     "CARIKOD",   "ANAGRUP",   "ALTGRUP1",
                                        "ALTGRUP2",  "ARACMARKA", "ARACMODEL", "MUADIL",    "TAMAMLAYICI",
                                        "STOKDURUM", "KMP",       "YENI",      "ISPLASIYER"};
    QList<ProcParam> params;
    for (const char* n : names) {
        const QString name = QString::fromLatin1(n);
        QVariant v = given.value(name);
        if (!v.isValid())
            v = (name == "KMP" || name == "YENI" || name == "ISPLASIYER") ? QVariant(false)
                                                                          : QVariant(QString());
        params.append({name, v});
    }
    return callProcedure(db, QString::fromLatin1(procedure), params);
}

// Matches column names without regard to case. An unknown name calls qFatal and stops the whole
// run, rather than letting a test read a wrong cell.
int col(const ProcResult& r, const char* name) {
    for (int i = 0; i < r.columns.size(); ++i)
        if (r.columns[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return i;
    qFatal("no column %s", name);
}

// The product codes of the result, in the order the procedure returned them.
QStringList codes(const ProcResult& r) {
    QStringList out;
    const int c = col(r, "stok_kodu");
    for (const QVariantList& row : r.rows)
        out << row[c].toString();
    return out;
}

// Takes a copy and sorts it, for comparisons where the order of the rows does not matter.
QStringList sorted(QStringList l) {
    l.sort();
    return l;
}

// Small hand-made catalogue: names and codes chosen for the cases below.
void addProduct(Db& db, const QString& code, const QString& name, const QString& oem, const QString& brand) {
    // The list price is fixed at 100. An empty manufacturer's number is stored as NULL rather than
    // as empty text, which is why the oracle below reads it through COALESCE. Values are bound, so
    // quotes and percent signs in names are stored exactly as typed.
    db.exec(QStringLiteral("INSERT INTO TB_STOKSABIT (STOK_KODU, STOK_ADI, URETICI_KODU, MARKA, LISTE_FIAT) "
                           "VALUES (?, ?, ?, ?, 100)"),
            {code, name, oem.isEmpty() ? QVariant() : QVariant(oem), brand});
}

// One warehouse with code 1 and nine products. KVT-10011 begins with KVT-1001, and ZZ-0001 carries
// KVT-1001 only in its name. Together with KVT-1001 itself, these give one product for each match
// class in bestMatchesFirst.
void fillMatchingCatalogue(Db& db) {
    db.exec(QStringLiteral("INSERT INTO TB_DEPO (DEPO_KODU, DEPO_ADI, SIRA) VALUES (1, 'Merkez', 1)"));
    addProduct(db, "KVT-1001", "Işıklı Şanzıman Kolu", "9 876 543 210", "Şimtek");
    addProduct(db, "KVT-1002", "İğne Rulmanı Ölçülü", "AB/12.34-5", "Gökdora");
    addProduct(db, "ÇÖĞ-7788", "Üçgen Reflektör", "", "Işıltan");
    addProduct(db, "6178-4B40-40B2", "Fren Diski Ön", "0 986 479 C", "Dorvex");
    addProduct(db, "6178.4B40/41", "Disk Balata Arka", "", "Velbrin");
    addProduct(db, "KVT-1003", "Etiket ' OR 1=1 -- yazılı", "NEAR(X)", "Korvane");
    addProduct(db, "KVT-1004", "Yüzde 50% \"a\" OR b", "", "Korvane");
    addProduct(db, "KVT-10011", "Ara Parça", "", "Korvane");
    addProduct(db, "ZZ-0001", "KVT-1001 için conta", "", "Korvane");
}

// The products a text matches, by folding every product's texts here: the oracle of the index.
QStringList foldedMatches(Db& db, const QString& text) {
    // The query is prepared in two forms: one for the substring search over all of a product's
    // texts, and one compared against the code and the manufacturer's number.
    const std::string folded = foldTurkish(text.toStdString()), squeezed = foldCode(text.toStdString());
    QStringList expected;
    Stmt all(db.handle, QStringLiteral("SELECT STOK_KODU, STOK_ADI, COALESCE(URETICI_KODU, ''), MARKA "
                                       "FROM TB_STOKSABIT"));
    while (all.step()) {
        const std::string code = all.text(0).toStdString(), oem = all.text(2).toStdString();
        // The four texts are joined with newlines, so a match across two fields would need a
        // newline in the query.
        const std::string texts = foldTurkish(code + '\n' + all.text(1).toStdString() + '\n' + oem + '\n' +
                                              all.text(3).toStdString());
        // Three characters make a substring search; shorter squeezed texts match code beginnings.
        const bool text3 = QString::fromStdString(folded).size() >= 3;
        const bool code3 = QString::fromStdString(squeezed).size() >= 3;
        // A product matches in four ways: the folded text occurs in its texts, the squeezed text
        // occurs in its folded code or manufacturer's number, or its folded code begins with the
        // squeezed text. The first three need at least three characters and the last needs only
        // one. For example, "kv" passes only the last test, so it finds the KVT codes and nothing
        // else.
        if ((text3 && texts.find(folded) != std::string::npos) ||
            (code3 && foldCode(code).find(squeezed) != std::string::npos) ||
            (code3 && foldCode(oem).find(squeezed) != std::string::npos) ||
            (!squeezed.empty() && foldCode(code).rfind(squeezed, 0) == 0))
            expected << all.text(0);
    }
    return expected;
}

// Rounds to the cent with halves away from zero, through std::round. The tests use it to work out
// expected prices.
double round2(double v) {
    return std::round(v * 100.0) / 100.0;
}

} // namespace

// Tests that only read share one demo catalogue, built once. Tests that change data each make a
// new file, and the counter gives every file its own name. Tests that raise or lower AZAMI_SATIR
// on the demo set it back to 2000 before they end, so the cap does not leak into the next test.
class SearchTest : public QObject {
    Q_OBJECT

private:
    // Removed together with its files when the test object goes away.
    QTemporaryDir dir_;
    std::unique_ptr<Db> demo_; // one demo catalogue, read by the tests that do not change it
    // Raised before each use, so the first file is search1.db.
    int files_ = 0;
    QString newPath() { return dir_.filePath(QStringLiteral("search%1.db").arg(++files_)); }
    const QString customer_ = kDemoCustomerCode;

private slots:
    // Runs once before all the test slots. The demo catalogue is generated into the first file.
    void initTestCase() {
        demo_ = std::make_unique<Db>(newPath());
        generateDemo(demo_->handle, demoOptions(600));
    }
    // Closes the shared demo connection after the last test slot.
    void cleanupTestCase() { demo_.reset(); }

    // Each row gives a typed text and the codes it must find, compared as sorted lists. Some rows
    // match nothing on purpose: "OR" occurs in names but begins no code, "KVT*" shows the star is
    // not a prefix wildcard, and "%" and "_" show they are not LIKE wildcards. The last row is
    // "kvt-1001" padded with blanks to 100 characters, so XQXQ falls beyond the limit and the
    // result is the same three products as "kvt-1001" alone.
    void matching_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // Shorthand for the four products most rows expect on their own.
        const QStringList a{"KVT-1001"}, b{"KVT-1002"}, c{"ÇÖĞ-7788"}, d{"6178-4B40-40B2"};
        // Turkish letters and case, both ways
        QTest::newRow("ı and ş as typed") << "ışıklı şanzıman" << a;
        QTest::newRow("upper case with dotless I") << "IŞIKLI" << a;
        QTest::newRow("plain Latin lower") << "isikli sanziman" << a;
        QTest::newRow("plain Latin upper") << "SANZIMAN" << a;
        QTest::newRow("dotted capital İ, Ğ") << "İĞNE" << b;
        QTest::newRow("i and ğ lower") << "iğne" << b;
        QTest::newRow("Ö and Ü lower") << "ölçülü" << b;
        QTest::newRow("Ö and Ü left out") << "OLCULU" << b;
        QTest::newRow("Ü Ç capitals") << "ÜÇGEN" << c;
        QTest::newRow("ü ç left out") << "ucgen reflektor" << c;
        QTest::newRow("code with Ç Ö Ğ") << "çöğ-77" << c;
        QTest::newRow("code with Ç Ö Ğ left out") << "COG77" << c;
        // codes with or without separators
        QTest::newRow("code squeezed") << "61784B4040B2" << d;
        QTest::newRow("code as printed") << "6178-4B40-40B2" << d;
        QTest::newRow("code with blanks, lower") << "6178 4b40 40b2" << d;
        QTest::newRow("code part with slash") << "4B40/40" << d;
        QTest::newRow("dots and slashes") << "6178.4B40" << QStringList{"6178-4B40-40B2", "6178.4B40/41"};
        // manufacturer's numbers and brands
        QTest::newRow("OEM squeezed") << "9876543210" << a;
        QTest::newRow("OEM part with blank") << "876 543" << a;
        QTest::newRow("OEM with slash and dot, squeezed") << "AB1234" << b;
        QTest::newRow("OEM as printed, lower") << "ab/12.34" << b;
        QTest::newRow("brand with Ş") << "şimtek" << a;
        QTest::newRow("brand without Ş") << "SIMTEK" << a;
        QTest::newRow("brand with I and ş") << "IŞILTAN" << c;
        QTest::newRow("brand plain") << "isiltan" << c;
        // typed query syntax is plain text
        QTest::newRow("SQL comment injection") << "' OR 1=1 --" << QStringList{"KVT-1003"};
        QTest::newRow("FTS quotes and OR") << "\"a\" OR b" << QStringList{"KVT-1004"};
        QTest::newRow("FTS NEAR(") << "NEAR(" << QStringList{"KVT-1003"};
        QTest::newRow("percent in text") << "50%" << QStringList{"KVT-1004"};
        QTest::newRow("percent alone") << "%" << QStringList{};
        QTest::newRow("underscore alone") << "_" << QStringList{};
        QTest::newRow("star") << "KVT*" << QStringList{};
        QTest::newRow("FTS column filter") << "METIN:KVT" << QStringList{};
        QTest::newRow("lone quote") << "\"" << QStringList{};
        // one and two characters: codes that begin with them
        QTest::newRow("one character") << "6" << QStringList{"6178-4B40-40B2", "6178.4B40/41"};
        QTest::newRow("one Turkish character") << "ç" << c;
        QTest::newRow("two characters")
            << "kv" << QStringList{"KVT-1001", "KVT-1002", "KVT-1003", "KVT-1004", "KVT-10011"};
        QTest::newRow("two characters not at the start") << "OR" << QStringList{};
        QTest::newRow("nothing like it") << "XQXQ" << QStringList{};
        // METIN is read to its first 100 characters; what follows does not count.
        QTest::newRow("text beyond the limit")
            << QStringLiteral("kvt-1001") + QString(92, QLatin1Char(' ')) + QStringLiteral("XQXQ")
            << QStringList{"KVT-1001", "KVT-10011", "ZZ-0001"};
    }
    // A new file for each row, so the index holds only the nine hand-made products.
    void matching() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        Db db(newPath());
        fillMatchingCatalogue(db);
        const ProcResult r = search(db.handle, {{"METIN", text}});
        QCOMPARE(sorted(codes(r)), sorted(expected));
    }

    // The exact code comes first with class 1, the longer code that begins with it second with
    // class 2, and the product that has it only in its name third with class 3. ESLESME is
    // compared as a list, so both order and classes are checked.
    void bestMatchesFirst() {
        Db db(newPath());
        fillMatchingCatalogue(db);
        const ProcResult r = search(db.handle, {{"METIN", "kvt-1001"}});
        QCOMPARE(codes(r), (QStringList{"KVT-1001", "KVT-10011", "ZZ-0001"}));
        QList<int> classes;
        for (const QVariantList& row : r.rows)
            classes << row[col(r, "ESLESME")].toInt();
        QCOMPARE(classes, (QList<int>{1, 2, 3}));
    }

    // The index follows the catalogue whoever writes it: inserted, renamed, recoded and deleted
    // products are found as they are now.
    void indexFollowsProductChanges() {
        // Each change is visible to the very next search: a rename, a new code found in its
        // squeezed form, a delete and an insert. The work queue being empty at the end means no
        // index update was left pending.
        Db db(newPath());
        fillMatchingCatalogue(db);
        QCOMPARE(codes(search(db.handle, {{"METIN", "Şanzıman"}})), QStringList{"KVT-1001"});
        db.exec(QStringLiteral(
            "UPDATE TB_STOKSABIT SET STOK_ADI = 'Gösterge Paneli' WHERE STOK_KODU = 'KVT-1001'"));
        QCOMPARE(codes(search(db.handle, {{"METIN", "Şanzıman"}})), QStringList{});
        QCOMPARE(codes(search(db.handle, {{"METIN", "gosterge"}})), QStringList{"KVT-1001"});
        db.exec(
            QStringLiteral("UPDATE TB_STOKSABIT SET STOK_KODU = 'KVT-9001' WHERE STOK_KODU = 'KVT-1001'"));
        QCOMPARE(codes(search(db.handle, {{"METIN", "kvt9001"}})), QStringList{"KVT-9001"});
        QCOMPARE(codes(search(db.handle, {{"METIN", "gosterge"}})), QStringList{"KVT-9001"});
        db.exec(QStringLiteral("DELETE FROM TB_STOKSABIT WHERE STOK_KODU = 'KVT-9001'"));
        QCOMPARE(codes(search(db.handle, {{"METIN", "gosterge"}})), QStringList{});
        addProduct(db, "YN-5", "Gösterge Camı", "", "Korvane");
        QCOMPARE(codes(search(db.handle, {{"METIN", "GÖSTERGE"}})), QStringList{"YN-5"});
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TB_STOKARAMA_KUYRUK")).toInt(), 0);
    }

    // On the demo catalogue the index finds exactly what folding every product's texts finds.
    void demoMatchesAgreeWithFoldedScan_data() {
        // Seven texts, each used as its own row name. "8 0" checks a query that contains a blank.
        QTest::addColumn<QString>("text");
        for (const char* t :
             {"balata", "FREN DİSKİ", "şanzıman", "yağ filtresi", "Işıltan", "veltra mira", "8 0"})
            QTest::newRow(t) << QString::fromUtf8(t);
    }
    // The cap is raised so it cannot cut the result short, and the non-empty check makes sure each
    // text really finds something. Afterwards the cap goes back to 2000 for the other tests that
    // read the demo.
    void demoMatchesAgreeWithFoldedScan() {
        QFETCH(QString, text);
        demo_->exec(QStringLiteral("UPDATE TB_ARAMA_AYAR SET AZAMI_SATIR = 100000"));
        const QStringList expected = foldedMatches(*demo_, text);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(sorted(codes(search(demo_->handle, {{"METIN", text}, {"CARIKOD", customer_}}))),
                 sorted(expected));
        demo_->exec(QStringLiteral("UPDATE TB_ARAMA_AYAR SET AZAMI_SATIR = 2000"));
    }

    // A new file caps a search at 2,000 rows; an older file still at the first default of 300
    // takes the new one, a number the distributor chose stays.
    void defaultRowCap_data() {
        // Only the first default of 300 is replaced. Lower and higher choices are kept as they
        // are.
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("first default") << 300 << 2000;
        QTest::newRow("chosen lower") << 150 << 150;
        QTest::newRow("chosen higher") << 5000 << 5000;
    }
    // A new file starts at 2000. The row's value is written over it, and then the migration step
    // runs directly against the file.
    void defaultRowCap() {
        QFETCH(int, before);
        QFETCH(int, after);
        Db db(newPath());
        QCOMPARE(db.scalar(QStringLiteral("SELECT AZAMI_SATIR FROM TB_ARAMA_AYAR")).toInt(), 2000);
        db.exec(QStringLiteral("UPDATE TB_ARAMA_AYAR SET AZAMI_SATIR = ?"), {before});
        migrationSearchRowCap(db.handle);
        QCOMPARE(db.scalar(QStringLiteral("SELECT AZAMI_SATIR FROM TB_ARAMA_AYAR")).toInt(), after);
    }

    // On the demo catalogue a dealer's program ships with, a common word matches well over a
    // thousand products: the default cap shows them all, so the one the dealer wants is among
    // the rows, where the first default of 300 rows lost it.
    void commonWordShowsEveryMatchOnTheShippedDemo() {
        // A larger demo of its own, so the shared one is not affected. The match count for
        // "filtre" must lie between 1000 and 2000: above the old cap of 300 and within the current
        // one, so the full result shows every match and DAHA_FAZLA is 0.
        Db db(newPath());
        generateDemo(db.handle, demoOptions(20000));
        const QString word = QStringLiteral("filtre");
        const QStringList expected = foldedMatches(db, word);
        const int matches = int(expected.size());
        QVERIFY2(matches > 1000 && matches <= 2000, qPrintable(QString::number(matches)));
        const ProcResult all = search(db.handle, {{"METIN", word}, {"CARIKOD", customer_}});
        QCOMPARE(sorted(codes(all)), sorted(expected));
        QCOMPARE(all.outputs.value("DAHA_FAZLA").toInt(), 0);

        // With the first default most of them were out of sight: the first product in code
        // order that 300 rows leave out is one the dealer could not find without narrowing.
        db.exec(QStringLiteral("UPDATE TB_ARAMA_AYAR SET AZAMI_SATIR = 300"));
        const ProcResult capped = search(db.handle, {{"METIN", word}, {"CARIKOD", customer_}});
        QCOMPARE(capped.rows.size(), 300);
        QCOMPARE(capped.outputs.value("DAHA_FAZLA").toInt(), 1);
        const QStringList shown = codes(capped);
        QString lost;
        for (const QString& code : sorted(expected))
            if (!shown.contains(code)) {
                lost = code;
                break;
            }
        QVERIFY(codes(all).contains(lost));
    }

    // The row count for "a" is taken at the default cap, and is checked again at the end to
    // confirm that setting the cap back restores the same result.
    void rowCapAndMoreMatched() {
        const int all = search(demo_->handle, {{"METIN", "a"}}).rows.size(); // codes beginning with A
        demo_->exec(QStringLiteral("UPDATE TB_ARAMA_AYAR SET AZAMI_SATIR = 5"));
        const ProcResult capped = search(demo_->handle, {{"METIN", "fren"}});
        // With a cap of five, every row and the output both carry DAHA_FAZLA 1.
        QCOMPARE(capped.rows.size(), 5);
        for (const QVariantList& row : capped.rows)
            QCOMPARE(row[col(capped, "DAHA_FAZLA")].toInt(), 1);
        QCOMPARE(capped.outputs.value("DAHA_FAZLA").toInt(), 1);

        demo_->exec(QStringLiteral("UPDATE TB_ARAMA_AYAR SET AZAMI_SATIR = 100000"));
        const ProcResult full = search(demo_->handle, {{"METIN", "fren"}});
        QVERIFY(full.rows.size() > 5);
        QCOMPARE(full.rows.first()[col(full, "DAHA_FAZLA")].toInt(), 0);
        QCOMPARE(full.outputs.value("DAHA_FAZLA").toInt(), 0);
        // Exactly the cap is not "more".
        demo_->exec(QStringLiteral("UPDATE TB_ARAMA_AYAR SET AZAMI_SATIR = ?"), {full.rows.size()});
        QCOMPARE(search(demo_->handle, {{"METIN", "fren"}}).outputs.value("DAHA_FAZLA").toInt(), 0);
        demo_->exec(QStringLiteral("UPDATE TB_ARAMA_AYAR SET AZAMI_SATIR = 2000"));
        QCOMPARE(search(demo_->handle, {{"METIN", "a"}}).rows.size(), all);
    }

    // Every filter alone returns exactly the products the tables say it should.
    void filters_data() {
        // Each row pairs the search criteria with an SQL query on the demo tables that yields the
        // expected codes. ANAGRUP "10%" must give exactly the products of category '10'. ALTGRUP2
        // "E" selects the products with FIRSAT = 1, and a blank STOKDURUM filters nothing.
        QTest::addColumn<QVariantMap>("criteria");
        QTest::addColumn<QString>("oracle");
        QTest::newRow("brand, any case and letters")
            << QVariantMap{{"MARKA", "ŞİMTEK"}}
            << "SELECT STOK_KODU FROM TB_STOKSABIT WHERE MARKA = 'Şimtek'";
        QTest::newRow("main category with %")
            << QVariantMap{{"ANAGRUP", "10%"}}
            << "SELECT STOK_KODU FROM TB_STOKSABIT WHERE ANA_KATEGORI = '10'";
        QTest::newRow("sub-category") << QVariantMap{{"ALTGRUP1", "2001"}}
                                      << "SELECT STOK_KODU FROM TB_STOKSABIT WHERE ALT_KATEGORI = '2001'";
        QTest::newRow("opportunity products")
            << QVariantMap{{"ALTGRUP2", "E"}} << "SELECT STOK_KODU FROM TB_STOKSABIT WHERE FIRSAT = 1";
        QTest::newRow("new products")
            << QVariantMap{{"YENI", true}} << "SELECT STOK_KODU FROM TB_STOKSABIT WHERE YENI = 1";
        QTest::newRow("running campaign")
            << QVariantMap{{"KMP", true}}
            << "SELECT STOK_KODU FROM TB_KAMPANYA WHERE BASLANGIC <= date('now','localtime') "
               "AND BITIS >= date('now','localtime')";
        QTest::newRow("vehicle make")
            << QVariantMap{{"ARACMARKA", "Veltra"}}
            << "SELECT DISTINCT STOK_KODU FROM TB_STOKARAC WHERE ARAC_MARKA = 'Veltra'";
        QTest::newRow("vehicle make and model")
            << QVariantMap{{"ARACMARKA", "Veltra"}, {"ARACMODEL", "Mira"}}
            << "SELECT STOK_KODU FROM TB_STOKARAC WHERE ARAC_MARKA = 'Veltra' AND ARAC_MODEL = 'Mira'";
        // Maps each stock state filter to the STOK_DURUM value stored for warehouse 1.
        const struct {
            const char* filter;
            const char* code;
        } states[] = {{"S1", "1VAR"}, {"S2", "2KRT"}, {"S3", "3YOL"}, {"S4", "4SU"},
                      {"S5", "5YOK"}, {"S6", "3ARA"}, {"S7", "3MAL"}, {"S8", "3TOP"}};
        for (const auto& s : states)
            QTest::newRow(qPrintable(QStringLiteral("stock state %1").arg(s.filter)))
                << QVariantMap{{"STOKDURUM", s.filter}}
                << QStringLiteral(
                       "SELECT STOK_KODU FROM TB_STOKBAKIYE WHERE DEPO_KODU = 1 AND STOK_DURUM = '%1'")
                       .arg(s.code);
        QTest::newRow("blank stock state is no filter")
            << QVariantMap{{"STOKDURUM", " "}} << "SELECT STOK_KODU FROM TB_STOKSABIT";
        QTest::newRow("equivalence group")
            << QVariantMap{{"MUADIL", "3"}} << "SELECT STOK_KODU FROM TB_STOKSABIT WHERE MUADILID = 3";
        QTest::newRow("brand and text")
            << QVariantMap{{"MARKA", "Dorvex"}, {"METIN", "fren"}}
            << "SELECT STOK_KODU FROM TB_STOKSABIT WHERE MARKA = 'Dorvex' AND STOK_ADI LIKE '%fren%'";
    }
    // The customer code is added to every row's criteria. The cap is raised so no product goes
    // missing, and the expected list must not be empty.
    void filters() {
        QFETCH(QVariantMap, criteria);
        QFETCH(QString, oracle);
        demo_->exec(QStringLiteral("UPDATE TB_ARAMA_AYAR SET AZAMI_SATIR = 100000"));
        QStringList expected;
        Stmt st(demo_->handle, oracle);
        while (st.step())
            expected << st.text(0);
        QVERIFY2(!expected.isEmpty(), "the demo catalogue should have such products");
        criteria.insert("CARIKOD", customer_);
        QCOMPARE(sorted(codes(search(demo_->handle, criteria))), sorted(expected));
        demo_->exec(QStringLiteral("UPDATE TB_ARAMA_AYAR SET AZAMI_SATIR = 2000"));
    }

    // The complementary chooser's quoted list is read as codes, quotes inside included.
    void complementaryList() {
        Db db(newPath());
        fillMatchingCatalogue(db);
        addProduct(db, "O'NE-1", "Tırnaklı Somun", "", "Korvane");
        const ProcResult r = search(db.handle, {{"TAMAMLAYICI", " ('KVT-1002','O''NE-1','X'');DROP')"}});
        QCOMPARE(sorted(codes(r)), sorted(QStringList{"KVT-1002", "O'NE-1"}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TB_STOKSABIT")).toInt(), 10);
        db.exec(
            QStringLiteral("INSERT INTO TB_TAMAMLAYICI_URUN (TAMAMLAYICI_ID, ACIKLAMA) VALUES (7, 'Set')"));
        db.exec(
            QStringLiteral("INSERT INTO tb_tamamlayici_urundetay VALUES (7, 'KVT-1001'), (7, 'ZZ-0001')"));
        QCOMPARE(sorted(codes(search(db.handle, {{"TAMAMLAYICI", "7"}}))),
                 sorted(QStringList{"KVT-1001", "ZZ-0001"}));
        const ProcResult marked = search(db.handle, {{"METIN", "KVT-1001"}});
        // The first row is KVT-1001, which is in group 7, so it is marked as belonging to a
        // complementary group.
        QCOMPARE(marked.rows.first()[col(marked, "tamamlayici")].toInt(), 1);
    }

    // The rows carry the customer's own discounts and the prices that follow from them.
    void customerPricesAndDiscounts() {
        // Picks a product whose brand the demo customer has a second-level discount on and which
        // is in no campaign. The customer's condition rate is 0 when the customer has no condition
        // code.
        sqlite3* db = demo_->handle;
        // A product of a brand the demo customer has discounts on, not in a campaign.
        Stmt pick(
            db, QStringLiteral(
                    "SELECT s.STOK_KODU, s.LISTE_FIAT, s.KDV_ORANI, d.ORAN1, d.ORAN2, d.ORAN3, d.ORAN4 "
                    "FROM TB_STOKSABIT s JOIN TB_CARIISKONTO d ON d.MARKA = s.MARKA AND d.CARI_KOD = :C "
                    "WHERE d.ORAN2 > 0 AND s.STOK_KODU NOT IN (SELECT STOK_KODU FROM TB_KAMPANYA) LIMIT 1"));
        pick.bind(":C", customer_);
        QVERIFY(pick.step());
        const QString code = pick.text(0);
        const double list = pick.number(1), vat = pick.number(2);
        const double condition = demo_
                                     ->scalar(QStringLiteral("SELECT COALESCE(k.ORAN, 0) FROM tb_carisabit c "
                                                             "LEFT JOIN TB_KOSULISKONTO k ON k.KOSUL_KODU = "
                                                             "c.KOSUL_KODU WHERE c.CARI_KOD = ?"),
                                              {customer_})
                                     .toDouble();
        const ProcResult r = search(db, {{"METIN", code}, {"CARIKOD", customer_}});
        QCOMPARE(codes(r).first(), code);
        const QVariantList& row = r.rows.first();
        // The four brand rates are applied one after another and the condition rate last, and the
        // result is rounded to the cent only once, at the end. ORAN5 stays 0 outside campaigns.
        // The price with VAT is worked out from the rounded net.
        double net = list;
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(row[col(r, qPrintable(QStringLiteral("oran%1").arg(i + 1)))].toDouble(),
                     pick.number(3 + i));
            net *= 1 - pick.number(3 + i) / 100;
        }
        QCOMPARE(row[col(r, "ORAN5")].toDouble(), 0.0);
        QCOMPARE(row[col(r, "ORAN6")].toDouble(), condition);
        net = round2(net * (1 - condition / 100));
        QCOMPARE(row[col(r, "LISTE_FIAT")].toDouble(), list);
        QCOMPARE(row[col(r, "netmaliyet")].toDouble(), net);
        QCOMPARE(row[col(r, "KDVNETMALIYET")].toDouble(), round2(net * (1 + vat / 100)));
        QCOMPARE(row[col(r, "KAMPANYA")].toInt(), 0);

        // Another customer without discounts on that brand sees the list price less his condition only.
        Stmt other(
            db, QStringLiteral("SELECT c.CARI_KOD FROM tb_carisabit c WHERE c.KOSUL_KODU = 'K3' AND NOT "
                               "EXISTS (SELECT 1 FROM TB_CARIISKONTO d WHERE d.CARI_KOD = c.CARI_KOD AND "
                               "d.MARKA = (SELECT MARKA FROM TB_STOKSABIT WHERE STOK_KODU = :K)) LIMIT 1"));
        other.bind(":K", code);
        QVERIFY(other.step());
        const ProcResult o = search(db, {{"METIN", code}, {"CARIKOD", other.text(0)}});
        QCOMPARE(o.rows.first()[col(o, "oran1")].toDouble(), 0.0);
        QCOMPARE(o.rows.first()[col(o, "netmaliyet")].toDouble(), list);
    }

    // Prices worked out by hand on a catalogue of one product: list price 200, the customer's
    // discounts 10, 5, 0 and 2 on the brand, condition discount 3, VAT 20.
    //   net            200 * 0.90 * 0.95 * 1.00 * 0.98 * 0.97 = 162.5526 -> 162.55
    //   net with VAT   162.55 * 1.20                           = 195.06
    // A customer without brand discounts and without a condition pays the list price.
    void handCountedPrices_data() {
        // The rates are listed as oran1 to oran4 followed by ORAN6, in the order of the
        // rateColumns array below.
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QList<double>>("rates"); // oran1 ... oran4, ORAN6
        QTest::addColumn<double>("net");
        QTest::addColumn<double>("netWithVat");
        QTest::newRow("discounts and condition")
            << "C-1" << QList<double>{10, 5, 0, 2, 3} << 162.55 << 195.06;
        QTest::newRow("no discounts") << "C-2" << QList<double>{0, 0, 0, 0, 0} << 200.0 << 240.0;
    }
    // A file with one product and two customers. C-2 has a NULL condition code, so its ORAN6 is 0
    // and its price stays 200, or 240 with 20 % VAT.
    void handCountedPrices() {
        QFETCH(QString, customer);
        QFETCH(QList<double>, rates);
        QFETCH(double, net);
        QFETCH(double, netWithVat);
        Db db(newPath());
        db.exec(QStringLiteral("INSERT INTO TB_DEPO (DEPO_KODU, DEPO_ADI, SIRA) VALUES (1, 'Merkez', 1)"));
        db.exec(QStringLiteral("INSERT INTO TB_KOSULISKONTO (KOSUL_KODU, ORAN) VALUES ('K9', 3)"));
        db.exec(QStringLiteral("INSERT INTO tb_carisabit (CARI_KOD, CARI_ISIM, KOSUL_KODU) VALUES "
                               "('C-1', 'Birinci', 'K9'), ('C-2', 'İkinci', NULL)"));
        db.exec(QStringLiteral("INSERT INTO TB_STOKSABIT (STOK_KODU, STOK_ADI, MARKA, LISTE_FIAT, KDV_ORANI) "
                               "VALUES ('PR-1', 'Fiyat Ürünü', 'Fiyatmarka', 200, 20)"));
        db.exec(QStringLiteral("INSERT INTO TB_CARIISKONTO (CARI_KOD, MARKA, ORAN1, ORAN2, ORAN3, ORAN4) "
                               "VALUES ('C-1', 'Fiyatmarka', 10, 5, 0, 2)"));

        const ProcResult r = search(db.handle, {{"METIN", "PR-1"}, {"CARIKOD", customer}});
        QCOMPARE(codes(r), QStringList{"PR-1"});
        const QVariantList& row = r.rows.first();
        const char* const rateColumns[] = {"oran1", "oran2", "oran3", "oran4", "ORAN6"};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(row[col(r, rateColumns[i])].toDouble(), rates.at(i));
        QCOMPARE(row[col(r, "ORAN5")].toDouble(), 0.0);
        QCOMPARE(row[col(r, "LISTE_FIAT")].toDouble(), 200.0);
        QCOMPARE(row[col(r, "netmaliyet")].toDouble(), net);
        QCOMPARE(row[col(r, "KDVNETMALIYET")].toDouble(), netWithVat);
    }

    // Each campaign kind is checked on one demo product. For kind 1, the campaign's fixed price is
    // both the net price and the campaign price. For kind 2, ORAN5 is applied to the list price
    // and rounded to the cent. Both kinds mark KMP_ACIKLAMA with 1.
    void campaignPrices() {
        sqlite3* db = demo_->handle;
        for (int kind : {1, 2}) {
            Stmt pick(
                db, QStringLiteral("SELECT k.STOK_KODU, k.KMP_FIAT, k.ORAN5, s.LISTE_FIAT FROM TB_KAMPANYA k "
                                   "JOIN TB_STOKSABIT s ON s.STOK_KODU = k.STOK_KODU "
                                   "WHERE k.KAMPANYA_TIPI = :T LIMIT 1"));
            pick.bind(":T", kind);
            QVERIFY(pick.step());
            const ProcResult r = search(db, {{"METIN", pick.text(0)}, {"CARIKOD", customer_}});
            const QVariantList& row = r.rows.first();
            QCOMPARE(row[col(r, "KAMPANYA")].toInt(), kind);
            QCOMPARE(row[col(r, "KMP_ACIKLAMA")].toInt(), 1);
            if (kind == 1) {
                QCOMPARE(row[col(r, "netmaliyet")].toDouble(), pick.number(1));
                QCOMPARE(row[col(r, "KAMPANYA_FIAT")].toDouble(), pick.number(1));
            } else {
                QCOMPARE(row[col(r, "ORAN5")].toDouble(), pick.number(2));
                QCOMPARE(row[col(r, "KAMPANYA_FIAT")].toDouble(),
                         round2(pick.number(3) * (1 - pick.number(2) / 100)));
            }
        }
    }

    // Status codes and balances per warehouse in TB_DEPO order; no fourth warehouse in the demo.
    void warehouseColumns() {
        // For a demo product, stok_durum and stok_bakiye hold warehouse 1, the columns ending in 1
        // hold warehouse 2, and those ending in 2 hold warehouse 3. stok_durum3 comes back as an
        // empty string.
        sqlite3* db = demo_->handle;
        const QString code =
            demo_->scalar(QStringLiteral("SELECT STOK_KODU FROM TB_STOKSABIT LIMIT 1 OFFSET 17")).toString();
        const ProcResult r = search(db, {{"METIN", code}, {"CARIKOD", customer_}});
        const QVariantList& row = r.rows.first();
        const char* const status[] = {"stok_durum", "stok_durum1", "stok_durum2"};
        const char* const balance[] = {"stok_bakiye", "stok_bakiye1", "stok_bakiye2"};
        for (int depot = 1; depot <= 3; ++depot) {
            Stmt st(db,
                    QStringLiteral("SELECT STOK_DURUM, BAKIYE FROM TB_STOKBAKIYE WHERE STOK_KODU = :K AND "
                                   "DEPO_KODU = :D"));
            st.bind(":K", code).bind(":D", depot);
            QVERIFY(st.step());
            QCOMPARE(row[col(r, status[depot - 1])].toString(), st.text(0));
            QCOMPARE(row[col(r, balance[depot - 1])].toDouble(), st.number(1));
        }
        QCOMPARE(row[col(r, "stok_durum3")].toString(), QString());
    }

    // STOKICON: 1 bought this year, 2 last year, 3 in this customer's basket, 4 in others'.
    void purchaseAndBasketMarker() {
        // STOKICON joins the marks that apply in ascending order. Another customer's basket gives
        // "4", and adding C1's own basket gives "34". A purchase last year gives "234", one this
        // year gives "1234", and one three years back changes nothing.
        Db db(newPath());
        fillMatchingCatalogue(db);
        const auto marker = [&] {
            const ProcResult r = search(db.handle, {{"METIN", "KVT-1002"}, {"CARIKOD", "C1"}});
            return r.rows.first()[col(r, "STOKICON")].toString();
        };
        QCOMPARE(marker(), QString());
        db.exec(QStringLiteral(
            "INSERT INTO tb_sepet (cari_kodu, stok_kodu, miktar) VALUES ('C2', 'KVT-1002', 4)"));
        QCOMPARE(marker(), QStringLiteral("4"));
        db.exec(QStringLiteral(
            "INSERT INTO tb_sepet (cari_kodu, stok_kodu, miktar) VALUES ('C1', 'KVT-1002', 1)"));
        QCOMPARE(marker(), QStringLiteral("34"));
        const auto line = [&](const QDate& d) {
            db.exec(
                QStringLiteral("INSERT INTO TBLSIPATRA (STOK_KODU, FISNO, STHAR_FTIRSIP, STHAR_GCKOD, "
                               "STHAR_TARIH, STHAR_CARIKOD) VALUES ('KVT-1002', 'S1', '6', 'C', ?, 'C1')"),
                {d.toString(Qt::ISODate) + " 10:00:00.000"});
        };
        // The server's "this year" is the year of its clock: should the year turn while the
        // purchases are laid out, they are laid out again for the new one.
        for (;;) {
            const int year = QDate::currentDate().year();
            // Earlier attempts' lines are removed, so a retry starts from no purchases.
            db.exec(QStringLiteral("DELETE FROM TBLSIPATRA WHERE FISNO = 'S1'"));
            QStringList seen;
            line(QDate(year - 1, 6, 1));
            seen << marker();
            line(QDate(year, 1, 1));
            seen << marker();
            line(QDate(year - 3, 1, 1)); // older purchases do not count
            seen << marker();
            if (QDate::currentDate().year() != year)
                continue;
            QCOMPARE(seen,
                     (QStringList{QStringLiteral("234"), QStringLiteral("1234"), QStringLiteral("1234")}));
            break;
        }
    }

    // muadil: 1 an equivalent is in stock, 2 none of them is, 0 no equivalents.
    void equivalentMarker() {
        // KVT-1001 and KVT-1002 share group 9. With no stock anywhere, KVT-1001 is marked 2. Once
        // KVT-1002 has stock, KVT-1001 becomes 1, while KVT-1002 stays 2 because its own stock is
        // not counted. KVT-1004 has no group and gets 0 for both values.
        Db db(newPath());
        fillMatchingCatalogue(db);
        db.exec(QStringLiteral(
            "UPDATE TB_STOKSABIT SET MUADILID = 9 WHERE STOK_KODU IN ('KVT-1001', 'KVT-1002')"));
        const auto marker = [&](const char* code) {
            const ProcResult r = search(db.handle, {{"METIN", code}});
            return std::pair(r.rows.first()[col(r, "muadil")].toInt(),
                             r.rows.first()[col(r, "muadil_kod")].toInt());
        };
        QCOMPARE(marker("KVT-1001"), std::pair(2, 9));
        db.exec(QStringLiteral("INSERT INTO TB_STOKBAKIYE (STOK_KODU, DEPO_KODU, BAKIYE, STOK_DURUM) "
                               "VALUES ('KVT-1002', 1, 5, '1VAR')"));
        QCOMPARE(marker("KVT-1001"), std::pair(1, 9));
        QCOMPARE(marker("KVT-1002"), std::pair(2, 9)); // its own stock does not count
        QCOMPARE(marker("KVT-1004"), std::pair(0, 0));
        // Both members among the rows of one search: the same markers.
        const ProcResult both = search(db.handle, {{"METIN", "KVT-100"}});
        QMap<QString, int> markers;
        for (const QVariantList& row : both.rows)
            markers.insert(row[col(both, "stok_kodu")].toString(), row[col(both, "muadil")].toInt());
        QCOMPARE(markers.value("KVT-1001"), 1);
        QCOMPARE(markers.value("KVT-1002"), 2);
        QCOMPARE(markers.value("KVT-1004"), 0);
    }

    // Searches only read: a search runs while another connection holds the write lock, and
    // products changed before it are found once that writer has finished.
    void searchDoesNotWaitForWriters() {
        // Two connections to the same file. The writer's BEGIN IMMEDIATE takes the write lock, and
        // both the search and ap_StokBilgiGetir must still return while it is held.
        const QString path = newPath();
        Db db(path);
        fillMatchingCatalogue(db);
        QCOMPARE(codes(search(db.handle, {{"METIN", "Şanzıman"}})), QStringList{"KVT-1001"});
        Db writer(path);
        writer.exec(QStringLiteral("BEGIN IMMEDIATE"));
        writer.exec(QStringLiteral("UPDATE TB_ARAMA_AYAR SET AZAMI_SATIR = 2000"));
        QCOMPARE(codes(search(db.handle, {{"METIN", "Şanzıman"}})), QStringList{"KVT-1001"});
        QCOMPARE(callProcedure(db.handle, QStringLiteral("ap_StokBilgiGetir"),
                               {{QStringLiteral("STOK_KODU"), QStringLiteral("KVT-1001")},
                                {QStringLiteral("CARIKOD"), customer_}})
                     .rows.size(),
                 1);
        writer.exec(QStringLiteral("COMMIT"));

        // YN-7 is added through the writer after its commit. The other connection finds it, and
        // the queue being empty shows the index update is done.
        addProduct(writer, "YN-7", "Şanzıman Takozu", "", "Korvane");
        QCOMPARE(codes(search(db.handle, {{"METIN", "sanziman"}})), (QStringList{"KVT-1001", "YN-7"}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TB_STOKARAMA_KUYRUK")).toInt(), 0);
        // Inside the client's own transaction the search and its index upkeep run under it.
        addProduct(writer, "YN-8", "Şanzıman Yatağı", "", "Korvane");
        // Here the searching connection holds the write lock itself, and it must still find YN-8
        // as well.
        db.exec(QStringLiteral("BEGIN IMMEDIATE"));
        QCOMPARE(codes(search(db.handle, {{"METIN", "sanziman"}})),
                 (QStringList{"KVT-1001", "YN-7", "YN-8"}));
        db.exec(QStringLiteral("COMMIT"));
    }

    // A procedure registered as read-only cannot write; the connection writes again after it.
    void readOnlyProcedureCannotWrite() {
        // The procedure is registered as read-only and issues an UPDATE anyway. callProcedure must
        // throw ServerError and leave the cap unchanged. A later plain update must succeed,
        // showing the connection was not left read-only.
        Db db(newPath());
        fillMatchingCatalogue(db);
        registerProcedure(
            QStringLiteral("tst_OkurYazar"),
            [](sqlite3* h, const ProcArgs&) {
                Stmt(h, QStringLiteral("UPDATE TB_ARAMA_AYAR SET AZAMI_SATIR = 7")).run();
                return ProcResult{};
            },
            ProcedureAccess::ReadsOnly);
        const int cap = db.scalar(QStringLiteral("SELECT AZAMI_SATIR FROM TB_ARAMA_AYAR")).toInt();
        QVERIFY_THROWS_EXCEPTION(ServerError, callProcedure(db.handle, QStringLiteral("tst_OkurYazar"), {}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT AZAMI_SATIR FROM TB_ARAMA_AYAR")).toInt(), cap);
        db.exec(QStringLiteral("UPDATE TB_ARAMA_AYAR SET AZAMI_SATIR = 9"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT AZAMI_SATIR FROM TB_ARAMA_AYAR")).toInt(), 9);
    }

    // The statements a search keeps on its connection are let go, so the connection closes.
    void keptStatementsAreReleased() {
        // A raw handle, so the test controls when it is closed. The second call must return the
        // same rows as the first. SQLite refuses to close with SQLITE_BUSY while prepared
        // statements remain unfinalized, and releaseCachedStatements clears them so the close
        // succeeds.
        sqlite3* h = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(newPath()).constData(), &h), SQLITE_OK);
        createOrMigrate(h);
        generateDemo(h, demoOptions(50));
        const QList<ProcParam> params{{QStringLiteral("METIN"), QStringLiteral("fren")},
                                      {QStringLiteral("CARIKOD"), customer_}};
        const ProcResult first = callProcedure(h, QStringLiteral("ap_Liste"), params);
        QCOMPARE(callProcedure(h, QStringLiteral("ap_Liste"), params).rows, first.rows);
        QCOMPARE(sqlite3_close(h), SQLITE_BUSY); // still kept
        releaseCachedStatements(h);
        QCOMPARE(sqlite3_close(h), SQLITE_OK);
    }

    // KVT-1001 has two documents, a .png with a single zero byte and a .jpg. ap_ListeNew must
    // return ap_Liste's columns and rows in the same order, plus STOK_IMG as the last column. The
    // first row's picture is the .jpg's bytes, and the last row has no picture, so its value is
    // null.
    void catalogueViewAddsPicture() {
        Db db(newPath());
        fillMatchingCatalogue(db);
        const QByteArray jpeg = QByteArrayLiteral("\xFF\xD8\xFF\xE0 picture bytes");
        db.exec(
            QStringLiteral("INSERT INTO TBLEVRAK (KOD, DOSYAADI, BILGI) VALUES ('KVT-1001', 'a.png', X'00'), "
                           "('KVT-1001', 'on.jpg', ?)"),
            {QVariant::fromValue(Blob{jpeg})});
        const ProcResult list = search(db.handle, {{"METIN", "KVT-100"}});
        const ProcResult catalogue = search(db.handle, {{"METIN", "KVT-100"}}, "ap_ListeNew");
        QCOMPARE(catalogue.columns.mid(0, list.columns.size()), list.columns);
        QCOMPARE(catalogue.columns.last(), QStringLiteral("STOK_IMG"));
        QCOMPARE(codes(catalogue), codes(list));
        QCOMPARE(catalogue.rows.first()[col(catalogue, "STOK_IMG")].toByteArray(), jpeg);
        QVERIFY(catalogue.rows.last()[col(catalogue, "STOK_IMG")].isNull());
    }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(SearchTest)
#include "tst_search.moc"
