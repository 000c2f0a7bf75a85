// Search criteria rules without a window: the parameters of the search procedure, the criteria
// check, the log row and its summary, the empty-result message and the 21-entry history.

#include "catalogue/search_criteria.h"
#include "session/program_user.h"
#include "settings/company_profile.h"
#include "support/fake_connection.h"

#include <QtTest>

// Registering both types with the meta-type system lets QVariant hold them, which the data tables
// need for their addColumn and QFETCH calls.
Q_DECLARE_METATYPE(AramaKriterleri)
Q_DECLARE_METATYPE(AramaProfili)

namespace {

// Flattens the bound parameters into a name-to-value map. Binding order is lost here, and a
// repeated name would keep only its last value, so the order test reads list() directly instead.
QVariantMap asMap(const Params& params) {
    QVariantMap map;
    for (const Param& p : params.list())
        map.insert(p.name, p.value);
    return map;
}

// Only the quick-search text is set; every other criterion keeps its default, so a row built from
// this isolates the text.
AramaKriterleri quickSearch(const QString& text) {
    AramaKriterleri k;
    k.hizliArama = text;
    return k;
}

} // namespace

class TestSearchCriteria : public QObject {
    Q_OBJECT

private slots:
    void parametersFollowThePanel_data();
    void parametersFollowThePanel();
    void parametersAreBoundInTheProcedureOrder();
    void thisBuildsProfile();
    void criteriaCheck_data();
    void criteriaCheck();
    void summary_data();
    void summary();
    void notFoundMessage_data();
    void notFoundMessage();
    void logRowIsBoundNotSpliced();
    void logRowNamesWhoSearched();
    void historyKeepsTheLast21();
    void previousWrapsAfterTheOldest();
    void timeToMinute();
};

// The expected map lists only non-empty or true parameters. A parameter missing from it is read
// back as an invalid QVariant, whose string is empty and whose bool is false, so leaving a key out
// asserts that the parameter was bound empty or false.
void TestSearchCriteria::parametersFollowThePanel_data() {
    QTest::addColumn<AramaKriterleri>("k");
    QTest::addColumn<AramaProfili>("profil");
    QTest::addColumn<bool>("plasiyer");
    QTest::addColumn<QVariantMap>("expected"); // only the parameters that are not empty / false

    AramaProfili none;
    AramaProfili groupCode;
    groupCode.groupCodeSetsAltGroup2 = true;

    QTest::newRow("text only") << quickSearch("FREN BALATA") << none << false
                               << QVariantMap{{"METIN", "FREN BALATA"}};
    {
        AramaKriterleri k;
        // Index 0 is a selection, but of the blank item, so no ANAGRUP value is sent.
        k.anaIndex = 0; // the designed blank item
        QTest::newRow("blank main category sends nothing") << k << none << false << QVariantMap{};
    }
    {
        AramaKriterleri k;
        // The selected value gets a trailing wildcard: "10" is sent as "10%".
        k.anaIndex = 3;
        k.anaDeger = "10";
        k.anaMetin = "Fren";
        QTest::newRow("main category gets the wildcard")
            << k << none << false << QVariantMap{{"ANAGRUP", "10%"}};
    }
    {
        AramaKriterleri k;
        k.durumIndex = 0;
        // Unlike the main category, the blank stock-status item is sent, as its single blank
        // value.
        k.durumDeger = " ";
        QTest::newRow("blank stock status is one blank")
            << k << none << false << QVariantMap{{"STOKDURUM", " "}};
    }
    {
        AramaKriterleri k;
        // With nothing selected (index -1), the leftover value is ignored.
        k.durumIndex = -1;
        k.durumDeger = "S1"; // stale value of an item that is not selected
        QTest::newRow("stock status never chosen") << k << none << false << QVariantMap{};
    }
    {
        AramaKriterleri k;
        k.alt1Index = 1;
        k.alt1Deger = "1001";
        k.alt2Index = 0;
        k.alt2Deger = "X";
        QTest::newRow("sub-categories send their values")
            << k << none << false << QVariantMap{{"ALTGRUP1", "1001"}, {"ALTGRUP2", "X"}};
    }
    {
        AramaKriterleri k;
        k.marka = "BOSCH";
        k.aracMarka = "FORD";
        k.aracModel = "FOCUS";
        k.kmp = true;
        k.yeni = true;
        k.muadil = "42";
        k.tamamlayici = "7";
        QTest::newRow("texts and boxes")
            << k << none << false
            << QVariantMap{{"MARKA", "BOSCH"}, {"ARACMARKA", "FORD"}, {"ARACMODEL", "FOCUS"}, {"KMP", true},
                           {"YENI", true},     {"MUADIL", "42"},      {"TAMAMLAYICI", "7"}};
    }
    {
        // The group code is sent only under the profile switch, and it goes into ALTGRUP2.
        AramaKriterleri k;
        k.grupKodu = "E";
        QTest::newRow("group code sets ALTGRUP2")
            << k << groupCode << false << QVariantMap{{"ALTGRUP2", "E"}};
        QTest::newRow("group code without the switch") << k << none << false << QVariantMap{};
    }
    {
        AramaKriterleri k;
        // The spare box always sends "E". Under the first flag it goes into ALTGRUP2. Under the
        // second flag the box fills ALTGRUP1, and a group code adds "E" to ALTGRUP2, not the code
        // itself.
        k.ldYedek = true;
        AramaProfili p;
        p.spareBoxAsSubGroup2Flag = true;
        QTest::newRow("spare box as sub-group 2") << k << p << false << QVariantMap{{"ALTGRUP2", "E"}};
        AramaProfili q;
        q.spareBoxAndGroupCodeFlags = true;
        QTest::newRow("spare box and group code, box only")
            << k << q << false << QVariantMap{{"ALTGRUP1", "E"}};
        k.grupKodu = "G1";
        QTest::newRow("spare box and group code, both")
            << k << q << false << QVariantMap{{"ALTGRUP1", "E"}, {"ALTGRUP2", "E"}};
    }
    {
        // With this switch, the original code goes into ANAGRUP without a wildcard and the group
        // code into ALTGRUP1, replacing the selected main and sub-category values "10" and "1001".
        AramaKriterleri k;
        k.anaIndex = 2;
        k.anaDeger = "10";
        k.orjinalKodu = "0986494";
        k.grupKodu = "G7";
        k.alt1Index = 1;
        k.alt1Deger = "1001";
        AramaProfili p;
        p.searchByOriginalAndGroupCode = true;
        QTest::newRow("original and group code replace the categories")
            << k << p << false << QVariantMap{{"ANAGRUP", "0986494"}, {"ALTGRUP1", "G7"}};
    }
    // A sales representative adds ISPLASIYER as true.
    QTest::newRow("representative") << quickSearch("X") << none << true
                                    << QVariantMap{{"METIN", "X"}, {"ISPLASIYER", true}};
    // The text reaches the procedure unchanged, as a value and not as SQL.
    QTest::newRow("injection text is a plain value")
        << quickSearch("'; DROP TABLE TB_STOKSABIT; --") << none << false
        << QVariantMap{{"METIN", "'; DROP TABLE TB_STOKSABIT; --"}};
}

// CARIKOD must always carry the customer code that was passed in. Every other parameter must be
// bound as a bool or a string, and empty ones are checked against the map's empty default.
void TestSearchCriteria::parametersFollowThePanel() {
    QFETCH(AramaKriterleri, k);
    QFETCH(AramaProfili, profil);
    QFETCH(bool, plasiyer);
    QFETCH(QVariantMap, expected);

    const QVariantMap actual = asMap(searchParameters(k, profil, "120.01.0001", plasiyer));
    QCOMPARE(actual.value("CARIKOD").toString(), QString("120.01.0001"));
    for (auto it = actual.constBegin(); it != actual.constEnd(); ++it) {
        if (it.key() == QLatin1String("CARIKOD"))
            continue;
        const QVariant want = expected.value(it.key());
        // An integer or any other type fails the string check below, so this case also pins the
        // bound types.
        if (it.value().typeId() == QMetaType::Bool) {
            QVERIFY2(it.value().toBool() == want.toBool(), qPrintable(it.key()));
        } else {
            QVERIFY2(it.value().typeId() == QMetaType::QString, qPrintable(it.key()));
            QCOMPARE(it.value().toString(), want.toString());
        }
    }
}

// Even with only the text set, all fourteen parameters are bound. They follow the same order as
// the placeholders in the EXEC text that aramaKomutu builds from the procedure name, and the three
// flags are bound as bits.
void TestSearchCriteria::parametersAreBoundInTheProcedureOrder() {
    const Params p = searchParameters(quickSearch("A"), {}, "C1", false);
    QStringList names;
    for (const Param& param : p.list())
        names << param.name;
    QCOMPARE(names,
             QStringList({"METIN", "MARKA", "CARIKOD", "ANAGRUP", "ALTGRUP1", "ALTGRUP2", "ARACMARKA",
                          "ARACMODEL", "MUADIL", "TAMAMLAYICI", "STOKDURUM", "KMP", "YENI", "ISPLASIYER"}));
    for (const char* flag : {"KMP", "YENI", "ISPLASIYER"})
        QCOMPARE(p.find(flag)->type, ParamType::Bit);
    QCOMPARE(
        aramaKomutu("ap_ListeNew"),
        QString("EXEC ap_ListeNew :METIN,:MARKA,:CARIKOD,:ANAGRUP,:ALTGRUP1,:ALTGRUP2,:ARACMARKA,:ARACMODEL,"
                ":MUADIL,:TAMAMLAYICI,:STOKDURUM,:KMP,:YENI,:ISPLASIYER"));
}

// The company profile used here turns on only the group-code-to-ALTGRUP2 switch.
void TestSearchCriteria::thisBuildsProfile() {
    const AramaProfili p = AramaProfili::of(CompanyProfile("Tervado"));
    QVERIFY(p.groupCodeSetsAltGroup2);
    QVERIFY(!p.spareBoxAsSubGroup2Flag);
    QVERIFY(!p.spareBoxAndGroupCodeFlags);
    QVERIFY(!p.searchByOriginalAndGroupCode);
}

// vrtkontrol is true when any criterion is set. The main category counts through its shown text,
// so the blank item with empty text does not. The stock-status index counts even on the blank
// item, and the hidden equivalent and complementary codes also count.
void TestSearchCriteria::criteriaCheck_data() {
    QTest::addColumn<AramaKriterleri>("k");
    QTest::addColumn<bool>("set");
    QTest::newRow("empty panel") << AramaKriterleri() << false;
    QTest::newRow("text") << quickSearch("A") << true;
    AramaKriterleri k;
    k.durumIndex = 0;
    QTest::newRow("blank stock-status item counts") << k << true;
    // Each row copies k when it is streamed, so resetting it here does not change earlier rows.
    k = {};
    k.anaIndex = 0; // blank item: its shown text is empty
    QTest::newRow("blank main category does not count") << k << false;
    k.anaIndex = 1;
    k.anaMetin = "Fren";
    QTest::newRow("main category") << k << true;
    k = {};
    k.ldYedek = true;
    QTest::newRow("spare box") << k << true;
    k = {};
    k.muadil = "5";
    QTest::newRow("hidden equivalent code") << k << true;
    k = {};
    k.tamamlayici = "5";
    QTest::newRow("hidden complementary code") << k << true;
    k = {};
    k.yeni = true;
    QTest::newRow("new box") << k << true;
}

void TestSearchCriteria::criteriaCheck() {
    QFETCH(AramaKriterleri, k);
    QFETCH(bool, set);
    QCOMPARE(vrtkontrol(k), set);
}

// Each part of the summary is "[label]->{value} " with a trailing space, and a checked box shows
// as {x}. The quick-search text is cut to 100 characters: 100 A's followed by 5000 B's keep only
// the A's.
void TestSearchCriteria::summary_data() {
    QTest::addColumn<AramaKriterleri>("k");
    QTest::addColumn<QString>("ozet");
    QTest::newRow("nothing") << AramaKriterleri() << QString();
    QTest::newRow("text") << quickSearch("FİLTRE") << QString("[Hızlı Arama]->{FİLTRE} ");
    QTest::newRow("text beyond the limit") << quickSearch(QString(100, 'A') + QString(5000, 'B'))
                                           << QString("[Hızlı Arama]->{%1} ").arg(QString(100, 'A'));
    AramaKriterleri k;
    k.hizliArama = "YAĞ";
    k.aracMarka = "FORD";
    k.aracModel = "FOCUS";
    k.durumIndex = 1;
    k.durumAciklama = "Var";
    k.marka = "BOSCH";
    k.anaMetin = "Filtreler";
    k.alt1Metin = "Yağ Filtresi";
    k.alt2Metin = "Binek";
    k.kmp = true;
    k.yeni = true;
    k.muadil = "77";
    k.orjinalKodu = "0451";
    k.grupKodu = "E";
    // The summary follows a fixed order of parts, whatever order the fields were set in.
    QTest::newRow("every part in order")
        << k
        << QString("[Hızlı Arama]->{YAĞ} [Araç Marka]->{FORD} [Araç Model]->{FOCUS} [Stok Durumu]->{Var} "
                   "[Tedarikçi]->{BOSCH} [Ana Ürün Grubu]->{Filtreler} [Alt Ürün Grubu 1]->{Yağ Filtresi} "
                   "[Alt Ürün Grubu 2]->{Binek} [Kampanya]->{x} [Yeni]->{x} [Muadil]->{77} "
                   "[Orjinal Kodu]->{0451} [Grup Kodu]->{E} ");
    k = {};
    // The blank item counts as a criterion in vrtkontrol but adds no part to the summary.
    k.durumIndex = 0; // the blank item: a criterion, but no summary part
    k.durumAciklama = "";
    QTest::newRow("blank stock status") << k << QString();
}

void TestSearchCriteria::summary() {
    QFETCH(AramaKriterleri, k);
    QFETCH(QString, ozet);
    QCOMPARE(AramaOzeti(k), ozet);
}

// Only brand, campaign, new and quick-search text appear in the message, in that order. The double
// spaces are part of the expected text.
void TestSearchCriteria::notFoundMessage_data() {
    QTest::addColumn<AramaKriterleri>("k");
    QTest::addColumn<QString>("messageText");
    QTest::newRow("text") << quickSearch("XYZ") << QString(" XYZ aramalı  ürün bulunamadı.. ");
    // Criteria that did not come from the box (the history, another page) are cut as well.
    QTest::newRow("text beyond the limit")
        << quickSearch(QString(100, 'A') + QString(5000, 'B'))
        << QString(" %1 aramalı  ürün bulunamadı.. ").arg(QString(100, 'A'));
    AramaKriterleri k;
    k.marka = "BOSCH";
    k.kmp = true;
    k.yeni = true;
    k.hizliArama = "FREN";
    QTest::newRow("all four") << k
                              << QString("BOSCH Markalı  Kampanyalı  Yeni  FREN aramalı  ürün bulunamadı.. ");
    k = {};
    k.anaIndex = 2;
    k.anaMetin = "Fren";
    k.grupKodu = "E";
    // Criteria outside those four give an empty message.
    QTest::newRow("other criteria say nothing") << k << QString();
}

void TestSearchCriteria::notFoundMessage() {
    QFETCH(AramaKriterleri, k);
    QFETCH(QString, messageText);
    QCOMPARE(searchNotFoundMessage(k), messageText);
}

// One Exec statement inserts the row, with every value bound to a named placeholder. KISIT1 holds
// the summary text, quotes included.
void TestSearchCriteria::logRowIsBoundNotSpliced() {
    FakeConnection db;
    AramaKriterleri k = quickSearch("A'); DELETE FROM TB_ARAMA; --");
    // The entry's fields are, in order: user id, terminal number, active minutes and login id. The
    // last argument becomes SONUC.
    AramaLogYaz(db, {"120.01.0001", 1, 12, 345}, k, 0);
    QCOMPARE(db.recorded().size(), 1);
    const RecordedStatement& s = db.recorded().first();
    QCOMPARE(s.kind, RecordedStatement::Exec);
    QCOMPARE(s.text, QString("INSERT INTO TB_ARAMA(KULLID,TERMINALNO,KISIT1,SONUC,AKTIFSURE,LOGINID)\n"
                             "VALUES(:KULLID,:TERMINALNO,:KISIT1,:SONUC,:AKTIFSURE,:LOGINID)"));
    const QVariantMap p = asMap(s.params);
    QCOMPARE(p.value("KULLID").toString(), QString("120.01.0001"));
    QCOMPARE(p.value("TERMINALNO").toInt(), 1);
    QCOMPARE(p.value("KISIT1").toString(), QString("[Hızlı Arama]->{A'); DELETE FROM TB_ARAMA; --} "));
    QCOMPARE(p.value("SONUC").toInt(), 0);
    QCOMPARE(p.value("AKTIFSURE").toDouble(), 12.0);
    // The active time is bound as a float, not as an integer.
    QCOMPARE(s.params.find("AKTIFSURE")->type, ParamType::Float);
    QCOMPARE(p.value("LOGINID").toInt(), 345);
}

// A representative (Plasiyermi "E") is logged under the representative code, not the customer's
// code. The second and third arguments become the active minutes and the login id.
void TestSearchCriteria::logRowNamesWhoSearched() {
    TProgramUser customer;
    customer.CariKodu = "120.01.0001";
    customer.TerninalNo = 3;
    QCOMPARE(searchLogEntryOf(customer, 5, 9).kullId, QString("120.01.0001"));
    TProgramUser rep;
    rep.Plasiyermi = "E";
    rep.PlasiyerKodu = "P01";
    rep.CariKodu = "120.01.0001"; // the customer he works for
    const AramaLogBilgisi b = searchLogEntryOf(rep, 75, 9);
    QCOMPARE(b.kullId, QString("P01"));
    QCOMPARE(b.aktifSure, 75.0);
    QCOMPARE(b.loginId, 9);
}

// After the 22nd save the first entry is dropped. kayit(0) is the oldest of the 21, and the
// browsing index returns to 0.
void TestSearchCriteria::historyKeepsTheLast21() {
    AramaGecmisi g;
    for (int i = 1; i <= 22; ++i)
        g.kaydet(SearchHistoryEntry::of(quickSearch(QString::number(i))));
    // Search 1 dropped out; 2 is the oldest, 22 the newest.
    QCOMPARE(g.kayit(0).hizliArama, QString("2"));
    QCOMPARE(g.kayit(20).hizliArama, QString("22"));
    QCOMPARE(g.index(), 0);
}

// Each call to onceki steps back from the newest entry: the 1st press gives 22, the 21st gives 2,
// and the 22nd wraps around to 22. resetIndex starts again from the newest.
void TestSearchCriteria::previousWrapsAfterTheOldest() {
    AramaGecmisi g;
    for (int i = 1; i <= 22; ++i)
        g.kaydet(SearchHistoryEntry::of(quickSearch(QString::number(i))));
    QStringList seen;
    for (int press = 0; press < 22; ++press)
        seen << g.onceki().hizliArama;
    QCOMPARE(seen.first(), QString("22"));
    QCOMPARE(seen.at(20), QString("2"));
    QCOMPARE(seen.last(), QString("22")); // the 22nd press wraps to the newest
    g.resetIndex();
    QCOMPARE(g.onceki().hizliArama, QString("22"));

    // An empty history returns a default entry, whose stock-status index of -1 means nothing is
    // selected.
    AramaGecmisi fresh; // entries never filled restore an empty panel
    const SearchHistoryEntry& empty = fresh.onceki();
    QCOMPARE(empty, SearchHistoryEntry());
    QCOMPARE(empty.durumIndex, -1);
}

// Seconds are dropped: 2:05:59 gives 2·60+5 = 125, and 0:00:30 gives 0.
void TestSearchCriteria::timeToMinute() {
    QCOMPARE(TimeToMinute(QTime(2, 5, 59)), 125.0);
    QCOMPARE(TimeToMinute(QTime(0, 0, 30)), 0.0);
}

// Runs without creating a window, since no case here needs one.
QTEST_GUILESS_MAIN(TestSearchCriteria)
#include "tst_search_criteria.moc"
