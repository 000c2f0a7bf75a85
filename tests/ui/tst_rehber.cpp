// The lookup dialogs: the table of kinds with their captions shown whole, the filter boxes,
// searching, choosing and leaving, the focus box, and RehberCreate driven without a blocking
// exec().

#include "database/sqliteconnection.h"
#include "shell/tfrmlistemain.h"
#include "support/demo_database.h"
#include "ui/base_rehber_form.h"
#include "ui/cut_text_hints.h"
#include "ui/kv_grid.h"
#include "ui/rehber.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Installs a dialog runner for one test and restores exec() afterwards.
class RunnerScope {
public:
    // Because the runner is reset in the destructor, a QCOMPARE or QFAIL that returns early from a
    // test still leaves the next test with the plain blocking exec() and not with a lambda whose
    // captured locals are gone.
    explicit RunnerScope(TRehber::DialogRunner runner) { TRehber::setDialogRunner(std::move(runner)); }
    ~RunnerScope() { TRehber::setDialogRunner({}); }
};

} // namespace

// QtTest runs the private slots in declaration order, with initTestCase once before all of them.
// It fills db_, which the form() helper and the RehberCreate tests share. Tests that need other
// rows build their own temporary database.
class TestRehber : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void kindsTable_data();
    void kindsTable();
    void everyKindSearchesTheEmbeddedServer();
    void everyKindOpens_data();
    void everyKindOpens();
    void filterTextsAreValues_data();
    void filterTextsAreValues();

    void basketAndOrderSources_data();
    void basketAndOrderSources();

    void filterBoxGeometry_data();
    void filterBoxGeometry();

    void enterInAFilterBoxSearches();
    void choosing_data();
    void choosing();
    void nothingIsChosenFromAnEmptyList();
    void leavingWithoutChoice_data();
    void leavingWithoutChoice();

    void focusBox_data();
    void focusBox();

    void takesTheMainWindowColour();

    void rehberCreateJoinsRestrictionLines();
    void rehberCreateClosedReturnsEmpty();

    // Pictures of the customer lookup on a demo database, taken only when KORVENTA_SHOTS names a
    // folder (under xvfb with the xcb platform, for people to look at).
    void screenshotCariRehber();

private:
    // Parents the form to host when one is given, which is how takesTheMainWindowColour gives the
    // dialog a window to take its look from.
    std::unique_ptr<TBaseRehberForm> form(TRehberListType kind, QWidget* host = nullptr);

    // Declared before db_, so members are destroyed in reverse order: the connection is closed
    // before the temporary folder and its database file are removed.
    QTemporaryDir dir_;
    std::unique_ptr<SqliteConnection> db_;
};

// Seeds three customers on the shared database. C001 and C003 belong to P1 and C002 to P2. Sorted
// by code, row 1 is C002, which choosing expects; with PLS=P1 it is C003, which
// rehberCreateJoinsRestrictionLines expects.
void TestRehber::initTestCase() {
    QVERIFY(dir_.isValid());
    // The second argument is passed exactly as the other tests in this suite pass it.
    db_ = SqliteConnection::create(dir_.filePath(QStringLiteral("rehber.db")), QStringLiteral("TEST.t1.v1"));
    const char* const cariler[][3] = {
        {"C001", "ANKARA OTO", "P1"},
        {"C002", "BURSA YEDEK", "P2"},
        {"C003", "ÇORUM PARÇA", "P1"},
    };
    // Names are decoded from UTF-8 so that letters such as Ç and Ç in "ÇORUM PARÇA" are stored as
    // characters that the Turkish-letter filters can match.
    for (const auto& c : cariler)
        db_->exec(QStringLiteral("insert into tb_carisabit (CARI_KOD, CARI_ISIM, PLASIYER_KODU) "
                                 "values (:KOD, :ISIM, :PLS)"),
                  {{"KOD", c[0]}, {"ISIM", QString::fromUtf8(c[1])}, {"PLS", c[2]}});
}

std::unique_ptr<TBaseRehberForm> TestRehber::form(TRehberListType kind, QWidget* host) {
    auto f = std::make_unique<TBaseRehberForm>(*db_, host);
    f->configure(rehberKind(kind));
    return f;
}

// What every kind of the table must satisfy for its dialog to work on the demo database: each
// filter box has a column width, the boxes name distinct columns, and the filter, return and
// sort columns and the focused box are columns of the source as the demo database has it.
void TestRehber::kindsTable_data() {
    // The row name adds the kind's number to the caption because two kinds share "Cari Rehber"
    // (rbCari and rbMusteri), and the number keeps the row names distinct.
    QTest::addColumn<int>("kind");
    for (const RehberKind& k : rehberKinds())
        QTest::newRow(qPrintable(k.caption + QStringLiteral(" #") + QString::number(int(k.kind))))
            << int(k.kind);
}

void TestRehber::kindsTable() {
    QFETCH(int, kind);
    // The comparison below also proves that rehberKind returns the entry for the kind asked, not
    // just some entry.
    const RehberKind& k = rehberKind(TRehberListType(kind));
    QCOMPARE(int(k.kind), kind);
    QVERIFY(!k.caption.isEmpty());
    QVERIFY(k.width > 0);
    QVERIFY(!k.fields.isEmpty());

    // A static local, so the demo database is built on the first data row and reused by every
    // later row instead of being rebuilt for each kind.
    static const DemoDatabase demo(40);
    const auto db = demo.open();
    QSet<QString> columns;
    ResultSet info =
        db->query(QStringLiteral("SELECT name FROM pragma_table_info(:SOURCE)"), {{"SOURCE", k.source}});
    while (info.next())
        columns.insert(info.text(QStringLiteral("name")).toLower());
    QVERIFY2(!columns.isEmpty(), qPrintable(k.source + QStringLiteral(" is not in the demo database")));

    QSet<QString> boxes;
    for (const RehberField& f : k.fields) {
        QVERIFY2(f.width > 0, qPrintable(f.field));
        QVERIFY2(!f.caption.isEmpty(), qPrintable(f.field));
        QVERIFY2(columns.contains(f.field.toLower()), qPrintable(k.source + QStringLiteral(".") + f.field));
        QVERIFY2(!boxes.contains(f.field.toLower()), qPrintable(f.field));
        boxes.insert(f.field.toLower());
    }
    QVERIFY2(columns.contains(k.returnField.toLower()),
             qPrintable(k.source + QStringLiteral(".") + k.returnField));
    // sortField may carry a direction, e.g. "TARIH DESC" gives "tarih". An empty sortField
    // (rbMarka) gives an empty column, which the check allows.
    const QString sortColumn = k.sortField.section(QLatin1Char(' '), 0, 0).toLower();
    QVERIFY2(sortColumn.isEmpty() || columns.contains(sortColumn), qPrintable(k.sortField));
    // Compared without case here; focusBox is the test that checks the real focus, where a
    // difference in case means no box is focused.
    QVERIFY2(k.focusControl.isEmpty() || boxes.contains(k.focusControl.toLower()),
             qPrintable(k.focusControl));
}

// Unlike kindsTable, this runs against the small shared database. Typing "x" into every box puts
// every filter column into the WHERE clause, so Bul prepares a statement that names each source
// and column. A DbError becomes a failure that names the source.
void TestRehber::everyKindSearchesTheEmbeddedServer() {
    // Every source and column the table names exists on the embedded server.
    QCOMPARE(rehberKinds().size(), int(rbMarka) + 1);
    for (int i = 0; i < rehberKinds().size(); ++i) {
        QCOMPARE(int(rehberKinds().at(i).kind), i);
        auto f = form(TRehberListType(i));
        for (const RehberField& field : rehberKinds().at(i).fields)
            f->filterEdit(field.field)->setText(QStringLiteral("x"));
        try {
            f->Bul();
        } catch (const DbError& e) {
            QFAIL(qPrintable(rehberKinds().at(i).source + QStringLiteral(": ") + e.message()));
        }
    }
}

void TestRehber::everyKindOpens_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("columns"); // grid column captions, left to right
    QTest::addColumn<QString>("order");       // the select's ORDER BY; empty: none
    QTest::addColumn<int>("width");

    const QStringList stok{"Stok Kodu", "Stok Adı", "Grup Kodu", "Kod 1", "Kod 2"};
    const QStringList acikSepet{"Cari Kod", "Cari İsim", "ilçe", "İl", "Pls Kodu", "Adedi", "Tutarı"};
    const QStringList siparis{"Sipariş No", "Cari Kodu", "Cari İsim", "Tarih"};
    // Nine columns, the widest caption set. The kind's width of 1080 is what the shown dialog must
    // report.
    QTest::newRow("rbCari") << int(rbCari) << "Cari Rehber"
                            << QStringList{"Cari Kodu", "Cari İsim", "Telefon",    "İl",       "İlçe",
                                           "Bakiye",    "Pls Kodu",  "Koşul Kodu", "Grup Kodu"}
                            << "cari_kod" << 1080;
    QTest::newRow("rbStok") << int(rbStok) << "Stok Rehber" << stok << "stok_kodu" << 800;
    QTest::newRow("rbPlsAcikSepet") << int(rbPlsAcikSepet) << "Plasiyer Açık Sepet Rehberi" << acikSepet
                                    << "cari_kodu" << 1100;
    QTest::newRow("rbTumAcikSepet") << int(rbTumAcikSepet) << "Tüm Plasiyer Açık Sepet Rehberi" << acikSepet
                                    << "cari_kodu" << 950;
    QTest::newRow("rbMusteriAcikSepet")
        << int(rbMusteriAcikSepet) << "Tüm Açık Sepet Rehberi"
        << QStringList{"Cari Kod",  "Cari İsim",  "ilçe",  "İl",    "Pls Kodu",
                       "Grup Kodu", "Son Ekleme", "Adedi", "Tutarı"}
        << "cari_kodu" << 1120;
    QTest::newRow("rbBekleyenSip") << int(rbBekleyenSip) << "Bekleyen Sipariş Rehberi" << siparis
                                   << "TARIH DESC" << 700;
    QTest::newRow("rbMusteriSiparis")
        << int(rbMusteriSiparis) << "Müşteri Sipariş Rehberi" << siparis << "TARIH DESC" << 700;
    // Muadil shows the five stock columns followed by its own group column. QStringList(stok)
    // makes a copy, so the shared stok list used by rbStok stays five long.
    QTest::newRow("rbMuadil") << int(rbMuadil) << "Muadil Rehberi" << (QStringList(stok) << "Muadil Grup")
                              << "MUADIL_GRUP" << 800;
    QTest::newRow("rbTamamlayici") << int(rbTamamlayici) << "Tamamlayıcı Rehberi"
                                   << QStringList{"Tamamlayıcı ID", "Tamamlayıcı Grubu"} << "TAMAMLAYICI_ID"
                                   << 500;
    QTest::newRow("rbMusteri") << int(rbMusteri) << "Cari Rehber"
                               << QStringList{"Cari Kodu", "Cari İsim", "Koşul Kodu"} << "cari_kod" << 580;
    // An empty order means the statement must carry no ORDER BY at all.
    QTest::newRow("rbMarka") << int(rbMarka) << "Marka Rehberi" << QStringList{"MARKA"} << "" << 700;
}

void TestRehber::everyKindOpens() {
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QStringList, columns);
    QFETCH(QString, order);
    QFETCH(int, width);

    // Opened as the program opens it, through RehberCreate; looked at while it is shown.
    QString title;
    QStringList headers;
    QStringList boxes;
    QStringList cutCaptions;
    int shownWidth = 0;
    QString sql;
    // The runner gets the form that RehberCreate built and configured. It reads the form while it
    // is shown, searches so that fSQL holds the statement, and leaves with Iptal so that
    // RehberCreate returns without a choice.
    RunnerScope scope([&](TBaseRehberForm& f) {
        f.show();
        title = f.windowTitle();
        shownWidth = f.width();
        const QAbstractItemModel* model = f.grid()->model();
        for (int c = 0; c < model->columnCount(); ++c)
            headers << model->headerData(f.grid()->horizontalHeader()->logicalIndex(c), Qt::Horizontal)
                           .toString();
        // fPos serves as the count of filter boxes (3 for rbMusteri in filterBoxGeometry). Label
        // texts are trimmed because each caption is shown after two leading spaces.
        for (int n = 0; n < f.fPos; ++n)
            boxes << f.filterLabel(n)->text().trimmed();
        // The hints object is looked up only as a direct child of the grid. Without one,
        // cutCaptions stays empty; with one, a non-empty headerHint marks a caption that did not
        // fit.
        if (auto* hints = f.grid()->findChild<CutTextHints*>(QString(), Qt::FindDirectChildrenOnly))
            for (int c = 0; c < model->columnCount(); ++c)
                if (!hints->headerHint(c).isEmpty())
                    cutCaptions << hints->headerHint(c);
        f.Bul();
        sql = f.fSQL;
        f.Iptal();
    });
    QString result;
    // Returns only after the runner lambda has finished, so every captured local is filled by the
    // time the comparisons run.
    TRehber::RehberCreate(*db_, TRehberListType(kind), result);
    QCOMPARE(title, caption);
    QCOMPARE(headers, columns);
    QCOMPARE(boxes, columns);             // one labelled filter box per column, in the same order
    QCOMPARE(cutCaptions, QStringList()); // every caption whole ("Koşul Kodu", "Grup Kodu")
    QCOMPARE(shownWidth, width);
    if (order.isEmpty())
        QVERIFY2(!sql.contains(QStringLiteral("ORDER BY")), qPrintable(sql));
    else
        QVERIFY2(sql.endsWith(QStringLiteral(" ORDER BY ") + order), qPrintable(sql));
}

// Expected codes are over the six names seeded in filterTextsAreValues. "şahin" finds C003 "ŞAHİN
// OTOMOTİV" and C004 "Sahin Ltd". A lone "'" finds C002 and C005, the two names with an
// apostrophe. "' OR 1=1 --" finds only C005, whose name holds that text literally.
void TestRehber::filterTextsAreValues_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");

    QTest::newRow("Turkish letters match Turkish and plain spellings")
        << "cari_isim"
        << "şahin" << QStringList{"C003", "C004"};
    QTest::newRow("capital Turkish letters") << "cari_isim"
                                             << "ÇORUM" << QStringList{"C006"};
    QTest::newRow("capital dotted I") << "cari_isim"
                                      << "ŞAHİN" << QStringList{"C003", "C004"};
    QTest::newRow("plain spelling finds Turkish letters") << "cari_isim"
                                                          << "otomotiv" << QStringList{"C003"};
    QTest::newRow("apostrophe") << "cari_isim"
                                << "D'Oto" << QStringList{"C002"};
    QTest::newRow("apostrophe inside more text") << "cari_isim"
                                                 << "d'oto yedek" << QStringList{"C002"};
    QTest::newRow("apostrophe alone") << "cari_isim"
                                      << "'" << QStringList{"C002", "C005"};
    QTest::newRow("comment injection is text") << "cari_isim"
                                               << "' OR 1=1 --" << QStringList{"C005"};
    QTest::newRow("statement injection is text") << "cari_isim"
                                                 << "'; DROP TABLE tb_ayarlar; --" << QStringList();
    QTest::newRow("injection in the code box") << "cari_kod"
                                               << "' OR '1'='1" << QStringList();
}

// Uses its own database so that the six names, with their apostrophes and Turkish letters, do not
// mix with the shared customers.
void TestRehber::filterTextsAreValues() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);

    QTemporaryDir dir;
    auto db =
        SqliteConnection::create(dir.filePath(QStringLiteral("filtre.db")), QStringLiteral("TEST.t1.v1"));
    const char* const cariler[][2] = {
        {"C001", "ANKARA OTO"}, {"C002", "D'OTO YEDEK PARÇA"},        {"C003", "ŞAHİN OTOMOTİV"},
        {"C004", "Sahin Ltd"},  {"C005", "KAYA ' OR 1=1 -- TİCARET"}, {"C006", "ÇORUM PARÇA"},
    };
    for (const auto& c : cariler)
        db->exec(QStringLiteral("insert into tb_carisabit (CARI_KOD, CARI_ISIM) values (:KOD, :ISIM)"),
                 {{"KOD", c[0]}, {"ISIM", QString::fromUtf8(c[1])}});
    // Counts rows by reading column N of the first result row.
    const auto count = [&db](const char* table) {
        // Table names are program text here; no value of the test goes into the statement.
        return db->query(QStringLiteral("select count(*) as N from ") + QLatin1String(table))
            .value(0, "N")
            .toInt();
    };
    // Taken before the search, so the later comparison shows the typed statement text neither
    // dropped nor emptied tb_ayarlar.
    const int settingsRows = count("tb_ayarlar");

    TBaseRehberForm f(*db);
    f.configure(rehberKind(rbMusteri));
    f.show();
    QLineEdit* edit = f.filterEdit(box);
    QVERIFY(edit);
    edit->setFocus();
    edit->setText(typed);
    QTest::keyClick(edit, Qt::Key_Return); // Enter in a filter box is "Bul"

    QStringList got;
    // Codes are collected in the order the grid holds them, so the comparison checks the order as
    // well as which rows matched.
    for (int r = 0; r < f.grid()->gridModel()->totalRows(); ++r)
        got << f.grid()->gridModel()->value(r, QStringLiteral("cari_kod")).toString();
    QCOMPARE(got, codes);
    // The typed text went in as a bound value, never as statement text (a lone apostrophe is too
    // short to tell: the statement has its own quoted '').
    if (typed.size() > 1)
        QVERIFY2(!f.fSQL.contains(typed, Qt::CaseInsensitive), qPrintable(f.fSQL));
    QCOMPARE(count("tb_ayarlar"), settingsRows); // the table is still there, with its rows
    // std::size(cariler) is 6, so tb_carisabit must still hold exactly the six seeded customers.
    QCOMPARE(count("tb_carisabit"), int(std::size(cariler)));
}

// Each expected row follows from the script. For P1's baskets, C001 has A1 2×100=200 and A2 at
// special price 10×5=50, giving 2 lines and 250; the customer's own 'H' line is left out. C003
// keeps only its P1 line, 3×10=30, because the A3 line belongs to P9. Empty fields are the
// district and city, which are never seeded.
void TestRehber::basketAndOrderSources_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("kisit");
    QTest::addColumn<QStringList>("rows"); // the listed fields of each row, joined by "|"

    QTest::newRow("representative's open baskets")
        << int(rbPlsAcikSepet) << " and plasiyer_kodu=:PLS"
        << QStringList{"C001|ANKARA OTO|||P1|2|250", "C003|ÇORUM PARÇA|||P1|1|30"};
    // Here every line counts. C001 gives 200+50+40=290 over 3 lines, with the latest time
    // 2024-05-02 09:00:00. C003 gives 30+10=40 over 2 lines. Both show P1, the representative from
    // tb_carisabit, even though one of C003's lines was written by P9.
    QTest::newRow("every open basket with the customer's representative and group")
        << int(rbMusteriAcikSepet) << ""
        << QStringList{"C001|ANKARA OTO|||P1||2024-05-02 09:00:00|3|290",
                       "C003|ÇORUM PARÇA|||P1||2024-05-03 12:00:00|2|40"};
    // Only FTIRSIP '6' headers are listed, newest date first. A0001 with '7' does not appear.
    QTest::newRow("customer orders, newest first")
        << int(rbMusteriSiparis) << ""
        << QStringList{"S0002|C003|ÇORUM PARÇA|2024-04-02", "S0001|C001|ANKARA OTO|2024-04-01"};
    // Only S0001 is expected. Its line and S0002's differ only in FIRMA_DOVTUT (2 against 5)
    // beside the same STHAR_GCMIK of 5.
    QTest::newRow("orders waiting for delivery")
        << int(rbBekleyenSip) << "" << QStringList{"S0001|C001|ANKARA OTO|2024-04-01"};
}

void TestRehber::basketAndOrderSources() {
    QFETCH(int, kind);
    QFETCH(QString, kisit);
    QFETCH(QStringList, rows);

    QTemporaryDir dir;
    auto db =
        SqliteConnection::create(dir.filePath(QStringLiteral("kaynak.db")), QStringLiteral("TEST.t1.v1"));
    const char* const script[] = {
        "insert into tb_carisabit (CARI_KOD, CARI_ISIM, PLASIYER_KODU) values ('C001', 'ANKARA OTO', 'P1')",
        "insert into tb_carisabit (CARI_KOD, CARI_ISIM, PLASIYER_KODU) values ('C003', 'ÇORUM PARÇA', 'P1')",
        "insert into TB_STOKSABIT (STOK_KODU, STOK_ADI, LISTE_FIAT) values ('A1', 'FREN', 100)",
        "insert into TB_STOKSABIT (STOK_KODU, STOK_ADI, LISTE_FIAT) values ('A2', 'DISK', 10)",
        "insert into TB_STOKSABIT (STOK_KODU, STOK_ADI, LISTE_FIAT) values ('A3', 'KAMPANA', 10)",
        // Two lines written by representative P1 (one at a special price), one by the customer.
        "insert into tb_sepet (cari_kodu, stok_kodu, miktar, plasiyermi, plasiyer_kodu, kayit_zamani) "
        "values ('C001', 'A1', 2, 'E', 'P1', '2024-05-01 10:00:00')",
        "insert into tb_sepet (cari_kodu, stok_kodu, miktar, plasiyermi, plasiyer_kodu, OZELFIYAT, "
        "kayit_zamani) "
        "values ('C001', 'A2', 10, 'E', 'P1', 5, '2024-05-01 11:00:00')",
        // The basket keeps one line per customer and product: the customer's own line is of A3.
        "insert into tb_sepet (cari_kodu, stok_kodu, miktar, plasiyermi, kayit_zamani) "
        "values ('C001', 'A3', 4, 'H', '2024-05-02 09:00:00')",
        "insert into tb_sepet (cari_kodu, stok_kodu, miktar, plasiyermi, plasiyer_kodu, kayit_zamani) "
        "values ('C003', 'A2', 3, 'E', 'P1', '2024-05-01 08:00:00')",
        "insert into tb_sepet (cari_kodu, stok_kodu, miktar, plasiyermi, plasiyer_kodu, kayit_zamani) "
        "values ('C003', 'A3', 1, 'E', 'P9', '2024-05-03 12:00:00')",
        "insert into TBLSIPAMAS (FATIRS_NO, FTIRSIP, CARI_KODU, TARIH) values ('S0001', '6', 'C001', "
        "'2024-04-01')",
        "insert into TBLSIPAMAS (FATIRS_NO, FTIRSIP, CARI_KODU, TARIH) values ('S0002', '6', 'C003', "
        "'2024-04-02')",
        "insert into TBLSIPAMAS (FATIRS_NO, FTIRSIP, CARI_KODU, TARIH) values ('A0001', '7', 'C003', "
        "'2024-04-03')",
        "insert into TBLSIPATRA (STOK_KODU, FISNO, STHAR_FTIRSIP, STHAR_GCKOD, STHAR_HTUR, STHAR_GCMIK, "
        "FIRMA_DOVTUT) values ('A1', 'S0001', '6', 'C', 'H', 5, 2)",
        "insert into TBLSIPATRA (STOK_KODU, FISNO, STHAR_FTIRSIP, STHAR_GCKOD, STHAR_HTUR, STHAR_GCMIK, "
        "FIRMA_DOVTUT) values ('A1', 'S0002', '6', 'C', 'H', 5, 5)",
    };
    for (const char* sql : script)
        db->exec(QString::fromUtf8(sql));

    TBaseRehberForm f(*db);
    // The PLS parameter is passed only with the restriction that names it. The rows without a
    // restriction get empty Params.
    f.setKisit(kisit, kisit.isEmpty() ? Params{} : Params{{"PLS", "P1"}});
    f.configure(rehberKind(TRehberListType(kind)));
    f.Bul();
    const KvGridModel* model = f.grid()->gridModel();
    QStringList got;
    for (int r = 0; r < model->totalRows(); ++r) {
        QStringList values;
        // Values are read by the kind's own field list, so each joined string follows the grid's
        // column order, and missing values appear as empty strings between the bars.
        for (const RehberField& field : rehberKind(TRehberListType(kind)).fields)
            values << model->value(r, field.field).toString();
        got << values.join(QLatin1Char('|'));
    }
    QCOMPARE(got, rows);
}

void TestRehber::filterBoxGeometry_data() {
    QTest::addColumn<int>("n");
    QTest::newRow("first box") << 0;
    QTest::newRow("second box") << 1;
    QTest::newRow("third box") << 2;
}

void TestRehber::filterBoxGeometry() {
    QFETCH(int, n);
    auto f = form(rbMusteri);
    const RehberField& field = rehberKind(rbMusteri).fields.at(n);
    // rbMusteri has three fields, so fPos is 3 and the data rows cover n = 0, 1 and 2.
    QCOMPARE(f->fPos, 3);

    const QLabel* label = f->filterLabel(n);
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("  ") + field.caption);
    // Boxes are stacked 44 pixels apart. Labels start at 40, 84 and 128, and each edit starts 18
    // pixels below its label: 58, 102 and 146.
    QCOMPARE(label->geometry().top(), 40 + 44 * n);
    QCOMPARE(label->size(), QSize(175, 22));
    QCOMPARE(label->palette().color(QPalette::Window), QColor(128, 128, 128));
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));

    // Each edit's objectName is its field name, which is how filterEdit and focusBox find it.
    const QLineEdit* edit = f->findChild<QLineEdit*>(field.field);
    QVERIFY(edit);
    QCOMPARE(edit->geometry().top(), 58 + 44 * n);
    QCOMPARE(edit->size(), QSize(173, 25));
    QVERIFY(edit->text().isEmpty());

    // Grid column n mirrors filter box n in field, caption and width, so the filters and the
    // columns share one definition.
    const KvColumn& column = f->grid()->gridModel()->columns().at(n);
    QCOMPARE(column.field, field.field);
    QCOMPARE(column.caption, field.caption);
    QCOMPARE(column.width, field.width);

    // The filter column, the dialog's width from its kind, the list's menu.
    QCOMPARE(f->width(), 580);
    QCOMPARE(f->findChild<QWidget*>(QStringLiteral("pnlFiltre"))->width(), 178);
    // Bul sits above the first label and Tamam below the last edit (KOSUL_KODU, the third box).
    QVERIFY(f->btnBul()->geometry().bottom() < f->filterLabel(0)->geometry().top());
    QVERIFY(f->btnTamam()->geometry().top() >
            f->filterEdit(QStringLiteral("KOSUL_KODU"))->geometry().bottom());
    const QList<QAction*> menu = f->grid()->actions();
    QCOMPARE(menu.size(), 1);
    QCOMPARE(menu.first()->text(), QStringLiteral("Excel'e Aktar"));
}

// "çorum" in lower case finds C003 "ÇORUM PARÇA". The statement applies af_EngChange to both the
// column and the bound :F1, so the typed text never enters the statement itself.
void TestRehber::enterInAFilterBoxSearches() {
    auto f = form(rbMusteri);
    f->show();
    QLineEdit* isim = f->filterEdit(QStringLiteral("cari_isim"));
    isim->setFocus();
    isim->setText(QStringLiteral("çorum"));
    QTest::keyClick(isim, Qt::Key_Return);
    QCOMPARE(f->grid()->gridModel()->rowCount(), 1);
    QCOMPARE(f->grid()->gridModel()->value(0, QStringLiteral("cari_kod")).toString(), QStringLiteral("C003"));
    QVERIFY(f->fSQL.contains(QStringLiteral("af_EngChange(cari_isim, '') LIKE af_EngChange(:F1, '')")));
    QVERIFY(f->isVisible()); // searching does not choose
}

void TestRehber::choosing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Tamam") << "tamam";
    QTest::newRow("Enter in the list") << "enter";
    QTest::newRow("double-click in the list") << "double-click";
}

// After Bul, focus moves to the grid. Column 1 is selected, yet the value returned is C002's code,
// because the return field is read from the chosen row and not from the chosen cell.
void TestRehber::choosing() {
    QFETCH(QString, how);
    auto f = form(rbMusteri);
    f->show();
    f->Bul();
    QCOMPARE(f->grid()->gridModel()->rowCount(), 3);
    QCOMPARE(f->focusWidget(), f->grid());
    const QModelIndex second = f->grid()->gridModel()->index(1, 1);
    f->grid()->setCurrentIndex(second);

    if (how == QLatin1String("tamam")) {
        f->btnTamam()->click();
    } else if (how == QLatin1String("enter")) {
        QTest::keyClick(f->grid(), Qt::Key_Return);
    } else {
        const QRect cell = f->grid()->visualRect(second);
        QTest::mouseClick(f->grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(f->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    }
    QCOMPARE(f->ReturnValue, QStringLiteral("C002"));
    QCOMPARE(f->result(), int(QDialog::Accepted));
    QVERIFY(!f->isVisible());
}

// Tamam before any search, then Tamam and Enter on a search with no rows ("YOK" matches nothing),
// must all leave the dialog open with no value.
void TestRehber::nothingIsChosenFromAnEmptyList() {
    auto f = form(rbMusteri);
    f->show();
    f->btnTamam()->click(); // never searched
    QVERIFY(f->isVisible());
    f->filterEdit(QStringLiteral("cari_kod"))->setText(QStringLiteral("YOK"));
    f->Bul();
    QCOMPARE(f->grid()->gridModel()->rowCount(), 0);
    f->btnTamam()->click();
    QTest::keyClick(f->grid(), Qt::Key_Return);
    QVERIFY(f->isVisible());
    QVERIFY(f->ReturnValue.isEmpty());
}

void TestRehber::leavingWithoutChoice_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("İptal") << "iptal";
    QTest::newRow("Escape in a filter box") << "escape";
    QTest::newRow("close box") << "close";
}

// All three ways of leaving must end Rejected with an empty ReturnValue, even though Bul has
// filled the list. close() returns true when the widget has actually closed.
void TestRehber::leavingWithoutChoice() {
    QFETCH(QString, how);
    auto f = form(rbMusteri);
    f->show();
    f->Bul();
    if (how == QLatin1String("iptal"))
        f->btnIptal()->click();
    else if (how == QLatin1String("escape"))
        QTest::keyClick(f->filterEdit(QStringLiteral("cari_kod")), Qt::Key_Escape);
    else
        QVERIFY(f->close());
    QVERIFY(!f->isVisible());
    QCOMPARE(f->result(), int(QDialog::Rejected));
    QVERIFY(f->ReturnValue.isEmpty());
}

// rbBekleyenSip names a focus box whose spelling differs only in case from the box's objectName,
// so no box gets focus. kindsTable, which compares without case, still accepts it.
void TestRehber::focusBox_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("focused"); // objectName of the focused box; empty: none
    QTest::newRow("customer name") << int(rbCari) << "cari_isim";
    QTest::newRow("order date") << int(rbMusteriSiparis) << "TARIH";
    QTest::newRow("name differs in case: no box") << int(rbBekleyenSip) << "";
    QTest::newRow("no focus box") << int(rbStok) << "";
}

void TestRehber::focusBox() {
    QFETCH(int, kind);
    QFETCH(QString, focused);
    auto f = form(TRehberListType(kind));
    f->show();
    // Read straight after show(). When no box is named, focus must land somewhere other than a
    // line edit.
    QWidget* w = f->focusWidget();
    auto* edit = qobject_cast<QLineEdit*>(w);
    if (focused.isEmpty())
        QVERIFY(!edit);
    else
        QCOMPARE(edit ? edit->objectName() : QString(), focused);
}

// Two main windows with different Window colours exist at once. The form built with &main as host
// must take main's colour, never other's.
void TestRehber::takesTheMainWindowColour() {
    // The lookup takes the look of the window it was opened over (its host), not of whichever
    // main window happens to exist.
    TfrmListeMain main;
    QPalette p = main.palette();
    p.setColor(QPalette::Window, QColor(12, 34, 56));
    main.setPalette(p);
    TfrmListeMain other;
    QPalette q = other.palette();
    q.setColor(QPalette::Window, QColor(200, 10, 10));
    other.setPalette(q);
    auto f = form(rbMarka, &main);
    QCOMPARE(f->palette().color(QPalette::Window), QColor(12, 34, 56));
    QCOMPARE(f->windowTitle(), QStringLiteral("Marka Rehberi"));
}

// The two restriction lines are appended in the given order after "where 1=1". PLS=P1 leaves C001
// and C003, and C009 excludes nothing, so row 1 of the sorted list is C003.
void TestRehber::rehberCreateJoinsRestrictionLines() {
    QString sql;
    RunnerScope scope([&](TBaseRehberForm& f) {
        f.show();
        f.Bul();
        sql = f.fSQL;
        f.grid()->setCurrentIndex(f.grid()->gridModel()->index(1, 0));
        f.Tamam();
    });
    // Preset to "eski" so the test shows RehberCreate overwrites the caller's string with the
    // chosen code, the same value it returns.
    QString result = QStringLiteral("eski");
    const QString chosen = TRehber::RehberCreate(
        *db_, rbCari, result,
        {QStringLiteral(" and PLASIYER_KODU=:PLS"), QStringLiteral(" AND cari_kod<>:HARIC")},
        {{"PLS", "P1"}, {"HARIC", "C009"}});
    QCOMPARE(sql,
             QStringLiteral("select cari_kod,cari_isim,tel1,il,ilce,BAKIYE_R,PLASIYER_KODU,Kosul_Kodu,GRUBU "
                            "from VW_CARIBAKIYE where 1=1 and PLASIYER_KODU=:PLS AND cari_kod<>:HARIC "
                            "ORDER BY cari_kod"));
    QCOMPARE(chosen, QStringLiteral("C003"));
    QCOMPARE(result, chosen);
}

// Closing from the runner, without Tamam, must return an empty string and also clear the "eski"
// the caller passed in.
void TestRehber::rehberCreateClosedReturnsEmpty() {
    RunnerScope scope([](TBaseRehberForm& f) {
        f.show();
        f.Bul();
        f.close();
    });
    QString result = QStringLiteral("eski");
    QVERIFY(TRehber::RehberCreate(*db_, rbMusteri, result).isEmpty());
    QVERIFY(result.isEmpty());
}

void TestRehber::screenshotCariRehber() {
    const QString folder = qEnvironmentVariable("KORVENTA_SHOTS");
    if (folder.isEmpty())
        QSKIP("KORVENTA_SHOTS names no folder");
    QVERIFY(QDir().mkpath(folder));
    DemoDatabase demo(300);
    auto db = demo.open();
    TBaseRehberForm f(*db);
    f.configure(rehberKind(rbCari));
    f.show();
    // Waiting for exposure lets grab() capture a painted window. processEvents after each search
    // lets the grid repaint its new rows before the picture is taken.
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.btnBul()->click();
    QVERIFY(f.grid()->gridModel()->rowCount() > 0);
    QCoreApplication::processEvents();
    QVERIFY(f.grab().save(folder + QStringLiteral("/cari_rehber_bul.png")));

    // The second picture shows two filters combined: a name part and a city typed with a Turkish
    // letter.
    f.filterEdit(QStringLiteral("cari_isim"))->setText(QStringLiteral("oto"));
    f.filterEdit(QStringLiteral("il"))->setText(QStringLiteral("eskişehir"));
    f.btnBul()->click();
    QCoreApplication::processEvents();
    QVERIFY(f.grab().save(folder + QStringLiteral("/cari_rehber_filtre.png")));
}

// QTEST_MAIN creates the application object and runs the slots. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestRehber)
#include "tst_rehber.moc"
