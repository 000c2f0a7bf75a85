// Permissions and page preparation: the permission row's effects, pages by role and settings,
// the role steps, the widget adapter, and ap_CariYetkiGetir on the embedded server.

#include "database/sqliteconnection.h"
#include "session/permissions.h"
#include "session/program_user.h"
#include "settings/properties.h"
#include "shell/widget_targets.h"
#include "support/fake_connection.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// The eleven rights columns of a permission row, in the order in which permissionRow and
// yetkiYukleReadsLetterFlags lay out each row; serverPermissionRow also checks that every one of
// them comes back as a column from the server.
const QStringList permissionColumns = {
    QStringLiteral("SIPARIS_GECME"),    QStringLiteral("ARAMA_YAPSIN"),
    QStringLiteral("HAREKET_GORME"),    QStringLiteral("YASLANDIRMA_GORME"),
    QStringLiteral("POS_KULLANIM"),     QStringLiteral("BEKLEMEVRAK_GORME"),
    QStringLiteral("ENCOKSATAN_GORME"), QStringLiteral("REPXPERT_GORME"),
    QStringLiteral("RESIM_GOSTER"),     QStringLiteral("MUADIL_GOSTER"),
    QStringLiteral("MIKTAR_GOSTERME"),
};

// A permission row where every right is granted (MIKTAR_GOSTERME 0: quantities shown),
// with the given columns changed.
ResultSet permissionRow(const QHash<QString, int>& changes) {
    QVariantList row;
    // Each column takes its value from changes when it is present there, else a default: 1 for
    // every right except MIKTAR_GOSTERME, whose default is 0 because a 1 there hides quantities.
    // For example, changes {POS_KULLANIM: 0} gives a row of 1s with POS_KULLANIM 0 and
    // MIKTAR_GOSTERME 0.
    for (const QString& column : permissionColumns)
        row << changes.value(column, column == QLatin1String("MIKTAR_GOSTERME") ? 0 : 1);
    // The result holds exactly one row, with column names equal to permissionColumns.
    return ResultSet(permissionColumns, {row});
}

// Everything the permission row governs.
const QStringList governedNames = {
    QStringLiteral("tabCariHareket"),
    QStringLiteral("btnYaslandirma"),
    QStringLiteral("tabPos"),
    QStringLiteral("btnSanalPos"),
    QStringLiteral("tabEvrakListesi"),
    QStringLiteral("tabEnCokSatan"),
    QStringLiteral("tabMarkaSatis"),
    QStringLiteral("grdAramaViewResim"),
    QStringLiteral("grdSepetViewResim"),
    QStringLiteral("grdAramaViewmuadil"),
    QStringLiteral("grdv_spt_Muadil"),
    QStringLiteral("mmMuadilleriniGoster"),
    QStringLiteral("grdAramaViewBakiye"),
    QStringLiteral("Grdv_Spt_Bakiye"),
};

// Collects only the names whose visibility was explicitly set to false. A name with no visibility
// entry compares unequal to false and is skipped. The callers compare the result with a sorted
// list, so they rely on names() giving the names in sorted order.
QStringList hiddenOf(const UiTargetState& state) {
    QStringList hidden;
    for (const QString& name : state.names())
        if (state.visible(name) == false)
            hidden << name;
    return hidden;
}

} // namespace

class TestPermissions : public QObject {
    Q_OBJECT

private slots:
    void yetkiYukleEffects_data();
    void yetkiYukleEffects();
    void yetkiYukleWithoutRowKeepsDesign();
    void yetkiYukleReadsLetterFlags_data();
    void yetkiYukleReadsLetterFlags();
    void serverPermissionRow_data();
    void serverPermissionRow();

    void sayfalariHazirlaByRole_data();
    void sayfalariHazirlaByRole();
    void sayfalariHazirlaSettings();
    void sayfalariHazirlaSwitches_data();
    void sayfalariHazirlaSwitches();

    void widgetTargetsApplyByName();
};

// The columns are: the right to change (an empty string changes none), its new value, the sanalPos
// argument given to YetkiYukle, the names expected hidden, and the expected SiparisGecebilme and
// Aramayapsin flags.
void TestPermissions::yetkiYukleEffects_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("sanalPos");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<bool>("siparis");
    QTest::addColumn<bool>("arama");

    // With no change, every right is granted and MIKTAR_GOSTERME is 0, so nothing is hidden and
    // both user flags stay true.
    QTest::newRow("all granted") << QString() << 0 << true << QStringList() << true << true;
    // The first two rights hide no target; they only clear a flag on the user.
    QTest::newRow("SIPARIS_GECME") << "SIPARIS_GECME" << 0 << true << QStringList() << false << true;
    QTest::newRow("ARAMA_YAPSIN") << "ARAMA_YAPSIN" << 0 << true << QStringList() << true << false;
    QTest::newRow("HAREKET_GORME") << "HAREKET_GORME" << 0 << true << QStringList{"tabCariHareket"} << true
                                   << true;
    QTest::newRow("YASLANDIRMA_GORME")
        << "YASLANDIRMA_GORME" << 0 << true << QStringList{"btnYaslandirma"} << true << true;
    // Withholding the single POS_KULLANIM right hides two targets: the POS tab and the virtual POS
    // button.
    QTest::newRow("POS_KULLANIM") << "POS_KULLANIM" << 0 << true << QStringList{"btnSanalPos", "tabPos"}
                                  << true << true;
    QTest::newRow("BEKLEMEVRAK_GORME")
        << "BEKLEMEVRAK_GORME" << 0 << true << QStringList{"tabEvrakListesi"} << true << true;
    QTest::newRow("ENCOKSATAN_GORME")
        << "ENCOKSATAN_GORME" << 0 << true << QStringList{"tabEnCokSatan"} << true << true;
    QTest::newRow("REPXPERT_GORME") << "REPXPERT_GORME" << 0 << true << QStringList{"tabMarkaSatis"} << true
                                    << true;
    QTest::newRow("RESIM_GOSTER") << "RESIM_GOSTER" << 0 << true
                                  << QStringList{"grdAramaViewResim", "grdSepetViewResim"} << true << true;
    // Withholding MUADIL_GOSTER hides the muadil columns of search and basket and the menu item;
    // the test method also expects that menu item to be disabled.
    QTest::newRow("MUADIL_GOSTER") << "MUADIL_GOSTER" << 0 << true
                                   << QStringList{"grdAramaViewmuadil", "grdv_spt_Muadil",
                                                  "mmMuadilleriniGoster"}
                                   << true << true;
    // MIKTAR_GOSTERME works the other way round: the value 1 hides the quantity columns in search
    // and basket.
    QTest::newRow("MIKTAR_GOSTERME hides")
        << "MIKTAR_GOSTERME" << 1 << true << QStringList{"Grdv_Spt_Bakiye", "grdAramaViewBakiye"} << true
        << true;
    // A granted POS right never shows the button where the distributor has no virtual POS.
    QTest::newRow("POS granted, no virtual POS")
        << QString() << 0 << false << QStringList{"btnSanalPos"} << true << true;
}

// Each row loads one permission row from the fake server and checks four things: the parameters of
// the call, which targets end up hidden, that every governed target got a visibility either way,
// and the two user flags.
void TestPermissions::yetkiYukleEffects() {
    QFETCH(QString, column);
    QFETCH(int, value);
    QFETCH(bool, sanalPos);
    QFETCH(QStringList, hidden);
    QFETCH(bool, siparis);
    QFETCH(bool, arama);

    FakeConnection db;
    QHash<QString, int> changes;
    // An empty column leaves changes empty, which gives the all-granted row.
    if (!column.isEmpty())
        changes.insert(column, value);
    db.setResult(QStringLiteral("ap_CariYetkiGetir"), permissionRow(changes));
    TProgramUser user;
    UiTargetState state;

    // The arguments are the connection, the user, the UI state, the customer code, terminal number
    // 3, and whether the distributor has virtual POS. A true result means a row was found;
    // yetkiYukleWithoutRowKeepsDesign covers the false case.
    QVERIFY(YetkiYukle(db, user, state, QStringLiteral("120.01.0001"), 3, sanalPos));

    const auto calls = db.calls(QStringLiteral("ap_CariYetkiGetir"));
    // One load must make exactly one procedure call.
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].params.find(QStringLiteral("CARIKOD"))->value.toString(),
             QStringLiteral("120.01.0001"));
    // The customer code must be bound as a text parameter and the terminal number as an integer
    // parameter.
    QCOMPARE(calls[0].params.find(QStringLiteral("CARIKOD"))->type, ParamType::Text);
    QCOMPARE(calls[0].params.find(QStringLiteral("TERMINALNO"))->value.toInt(), 3);
    QCOMPARE(calls[0].params.find(QStringLiteral("TERMINALNO"))->type, ParamType::Integer);

    // The expected list is sorted so that it can be compared with hiddenOf, whatever order the
    // data rows list the names in.
    hidden.sort();
    QCOMPARE(hiddenOf(state), hidden);
    for (const QString& name : governedNames)
        QVERIFY2(state.visible(name).has_value(), qPrintable(name)); // every effect is applied, either way
    // The muadil menu item's enabled state follows its visibility: it is enabled exactly when it
    // is not hidden.
    QCOMPARE(state.enabled(QStringLiteral("mmMuadilleriniGoster")),
             std::optional<bool>(!hidden.contains("mmMuadilleriniGoster")));
    QCOMPARE(user.SiparisGecebilme, siparis);
    QCOMPARE(user.Aramayapsin, arama);
}

// With no result set for ap_CariYetkiGetir, the load returns false and sets both user flags back
// to true, although they started false. It sets no UI target at all, so the design state of the
// page stays as it is.
void TestPermissions::yetkiYukleWithoutRowKeepsDesign() {
    FakeConnection db; // no row
    TProgramUser user;
    user.SiparisGecebilme = false;
    user.Aramayapsin = false;
    UiTargetState state;
    QVERIFY(!YetkiYukle(db, user, state, QStringLiteral("120.01.0001"), 1, true));
    QVERIFY(user.SiparisGecebilme);
    QVERIFY(user.Aramayapsin);
    QVERIFY(state.names().isEmpty());
}

// A distributor's SQL Server may keep the rights as "E"/"H" letters; "H" withholds the right
// like a 0 bit does.
void TestPermissions::yetkiYukleReadsLetterFlags_data() {
    // Each flag fills every right except MIKTAR_GOSTERME, which gets "H" so that quantities stay
    // shown. A text "0" and a NULL string both withhold the right; only "E" grants it.
    QTest::addColumn<QVariant>("flag");
    QTest::addColumn<bool>("granted");
    QTest::newRow("H") << QVariant(QStringLiteral("H")) << false;
    QTest::newRow("E") << QVariant(QStringLiteral("E")) << true;
    QTest::newRow("text 0") << QVariant(QStringLiteral("0")) << false;
    // A QVariant with the QString type but no value is null, and stands for a NULL column.
    QTest::newRow("NULL") << QVariant(QMetaType::fromType<QString>()) << false;
}

void TestPermissions::yetkiYukleReadsLetterFlags() {
    QFETCH(QVariant, flag);
    QFETCH(bool, granted);
    QVariantList row;
    // The row is built by hand here because permissionRow only makes integer values.
    for (const QString& column : permissionColumns)
        row << (column == QLatin1String("MIKTAR_GOSTERME") ? QVariant(QStringLiteral("H")) : flag);
    FakeConnection db;
    db.setResult(QStringLiteral("ap_CariYetkiGetir"), ResultSet(permissionColumns, {row}));
    TProgramUser user;
    UiTargetState state;

    QVERIFY(YetkiYukle(db, user, state, QStringLiteral("120.01.0001"), 1, true));

    // The user flags, the tab and the muadil column all follow the single flag value.
    QCOMPARE(user.SiparisGecebilme, granted);
    QCOMPARE(user.Aramayapsin, granted);
    QCOMPARE(state.visible(QStringLiteral("tabCariHareket")), std::optional<bool>(granted));
    QCOMPARE(state.visible(QStringLiteral("grdAramaViewmuadil")), std::optional<bool>(granted));
    // MIKTAR_GOSTERME "H": quantities are not hidden.
    QCOMPARE(state.visible(QStringLiteral("grdAramaViewBakiye")), std::optional<bool>(true));
}

void TestPermissions::serverPermissionRow_data() {
    // The columns are: the customer code and terminal given to the procedure, whether a row comes
    // back, and the TERMINALNO of that row.
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("terminal");
    QTest::addColumn<bool>("hasRow");
    QTest::addColumn<int>("rowTerminal");

    // C1 has rows for terminal 0 and terminal 2; asking for terminal 2 returns the terminal-2 row,
    // so the row for the exact terminal wins.
    QTest::newRow("own terminal row") << "C1" << 2 << true << 2;
    // C1 has no row of its own for terminal 3, so the terminal-0 row, which covers the whole
    // account, comes back instead.
    QTest::newRow("account-wide row") << "C1" << 3 << true << 0;
    // C2's only row is for terminal 5 and it has no terminal-0 row, so terminal 1 gets no row and
    // there is nothing to fall back on.
    QTest::newRow("only another terminal") << "C2" << 1 << false << -1;
    QTest::newRow("unknown customer") << "C9" << 1 << false << -1;
    // A code holding a quote and an always-true condition returns no row, because it is matched as
    // a literal code.
    QTest::newRow("quote in code is a value") << "C1' OR '1'='1" << 2 << false << -1;
}

// Each row runs the procedure on a SQLite database created in a temporary directory. The customer
// table and the permission table are filled first.
void TestPermissions::serverPermissionRow() {
    QFETCH(QString, code);
    QFETCH(int, terminal);
    QFETCH(bool, hasRow);
    QFETCH(int, rowTerminal);

    QTemporaryDir dir;
    auto db =
        SqliteConnection::create(dir.filePath(QStringLiteral("yetki.db")), QStringLiteral("TEST.t1.v1"));
    db->exec(
        QStringLiteral("insert into tb_carisabit (CARI_KOD, CARI_ISIM) values ('C1', 'Bir'), ('C2', 'İki')"));
    db->exec(QStringLiteral("insert into TB_CARIYETKI (CARI_KOD, TERMINALNO, MUADIL_GOSTER) values "
                            "('C1', 0, 1), ('C1', 2, 0), ('C2', 5, 0)"));
    ResultSet rs =
        db->call(QStringLiteral("ap_CariYetkiGetir"),
                 {Param(QStringLiteral("CARIKOD"), code), Param(QStringLiteral("TERMINALNO"), terminal)});
    // next() moves to the first row; false means the result is empty.
    QCOMPARE(rs.next(), hasRow);
    if (!hasRow)
        return;
    QCOMPARE(rs.value(QStringLiteral("TERMINALNO")).toInt(), rowTerminal);
    for (const QString& column : permissionColumns)
        QVERIFY2(rs.columnIndex(column) >= 0, qPrintable(column));
    // The seeded MUADIL_GOSTER is 1 only in the terminal-0 row, so its value tells which row came
    // back without relying on TERMINALNO.
    QCOMPARE(rs.value(QStringLiteral("MUADIL_GOSTER")).toBool(), rowTerminal == 0);
}

void TestPermissions::sayfalariHazirlaByRole_data() {
    // The columns are: KullaniciTipi, IsOzelFiyat, SiparisMessage, the names the role steps must
    // show, whether SayfalariHazirla shows the CepIsk basket column, and the timers expected to
    // start, in order.
    QTest::addColumn<int>("tip");
    QTest::addColumn<bool>("ozelFiyat");
    QTest::addColumn<bool>("siparisMessage");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("cepIsk");
    QTest::addColumn<QStringList>("timers");

    // The targets that every role except the customer shows; privileged lists the extra targets
    // that tip 2 shows.
    const QStringList representative = {
        "btnMusteriBilgileri",   "btnPlasiyer",        "btnSiparisIslemleri", "grdBugunViewBugunMiktar",
        "grdEvrakViewCiroTarih", "mmBugungiren",       "mmEnCokSatan",        "mmMarkaSatis",
        "mmSiparisBakiye",       "mmSiparisBakiyeCari"};
    const QStringList privileged = {"btnSatisDestek", "grdEvrakViewCiroAdi", "mnItemArama_Excel",
                                    "mnItemSepet_Excel"};

    // A customer (tip 0) is shown nothing by the role steps, gets no CepIsk column and starts no
    // timer.
    QTest::newRow("customer") << 0 << true << true << QStringList() << false << QStringList();
    QTest::newRow("representative") << 1 << false << true << representative << true << QStringList();
    // A special price adds the special-price basket column for the representative. Tip 1 starts no
    // timer in either row, whatever SiparisMessage is.
    QTest::newRow("representative, special price")
        << 1 << true << false << (representative + QStringList{"grdv_spt_OzelFiyat"}) << true
        << QStringList();
    // Only tip 2 starts timers: order approval when SiparisMessage is set, and POS because
    // PosMessage is set to tip == 2. The order matches the order of the callbacks given to
    // applyRoleSteps.
    QTest::newRow("privileged") << 2 << false << true << (representative + privileged) << true
                                << QStringList{"tmrSiparisOnay", "TimerPos"};
    QTest::newRow("privileged without order alerts")
        << 2 << false << false << (representative + privileged) << true << QStringList{"TimerPos"};
}

// Role steps and page preparation write into separate UiTargetState objects, so the effects of
// each are checked alone.
void TestPermissions::sayfalariHazirlaByRole() {
    QFETCH(int, tip);
    QFETCH(bool, ozelFiyat);
    QFETCH(bool, siparisMessage);
    QFETCH(QStringList, shown);
    QFETCH(bool, cepIsk);
    QFETCH(QStringList, timers);

    TProperties p;
    TProgramUser user;
    user.KullaniciTipi = tip;
    // Every role except the customer gets Plasiyermi "E".
    user.Plasiyermi = tip == 0 ? QStringLiteral("H") : QStringLiteral("E");
    user.IsOzelFiyat = ozelFiyat;
    user.SiparisMessage = siparisMessage;
    user.PosMessage = tip == 2;

    UiTargetState roles;
    QStringList started;
    // The two callbacks only record a timer name. The test expects the first one to stand for
    // tmrSiparisOnay and the second for TimerPos.
    applyRoleSteps(user, roles,
                   {[&] { started << QStringLiteral("tmrSiparisOnay"); },
                    [&] { started << QStringLiteral("TimerPos"); }});
    QStringList visible;
    // Only names explicitly set visible are kept; names set hidden are left out.
    for (const QString& name : roles.names())
        if (roles.visible(name) == true)
            visible << name;
    shown.sort();
    QCOMPARE(visible, shown);
    // value_or(false) counts an untouched action as disabled, so for the customer the check passes
    // whether the action is disabled or left alone.
    QCOMPARE(roles.enabled(QStringLiteral("actMusteriBilgileri")).value_or(false), tip != 0);
    QCOMPARE(started, timers);

    UiTargetState pages;
    // The date given here is the reference day for the default dates that sayfalariHazirlaSettings
    // checks.
    SayfalariHazirla(p, user, pages, QDate(2024, 3, 15));
    QCOMPARE(pages.visible(QStringLiteral("grdv_spt_CepIsk")), std::optional<bool>(cepIsk));
}

// Fills the stock and discount caption settings and prepares the pages for a fixed day. Then it
// checks the captions, the default date ranges and the starting tabs.
void TestPermissions::sayfalariHazirlaSettings() {
    TProperties p;
    p.StokDurumCaption = QStringLiteral("Merkez");
    p.StokDurumCaption1 = QStringLiteral("Ankara");
    p.StokDurumCaption2 = QStringLiteral("İzmir");
    p.StokDurumCaption3 = QStringLiteral("Bursa");
    const QStringList isk = {"İsk 1", "İsk 2", "İsk 3", "İsk 4", "İsk 5", "Kmp", "İsk 7"};
    p.IskKolon1 = isk[0];
    p.IskKolon2 = isk[1];
    p.IskKolon3 = isk[2];
    p.IskKolon4 = isk[3];
    p.IskKolon5 = isk[4];
    p.IskKolon6 = isk[5];
    p.IskKolon7 = isk[6];
    TProgramUser user;
    UiTargetState s;
    SayfalariHazirla(p, user, s, QDate(2024, 3, 15));

    // Stock columns by warehouse position, in search and basket.
    const QString stock[4] = {"Merkez", "Ankara", "İzmir", "Bursa"};
    // Warehouse position i gives a name suffix: none for position 0, else the number. For example,
    // i = 2 gives grdAramaViewStokDurumu2. All four stems at one position carry the same caption.
    for (int i = 0; i < 4; ++i) {
        const QString n = i == 0 ? QString() : QString::number(i);
        for (const QString& stem :
             {QStringLiteral("grdAramaViewStokDurumu"), QStringLiteral("grdv_Spt_stokdurum"),
              QStringLiteral("grdAramaViewBakiye"), QStringLiteral("Grdv_Spt_Bakiye")})
            QCOMPARE(s.caption(stem + n), std::optional<QString>(stock[i]));
    }
    // Discount captions: search column, basket column, total label.
    const char* const discount[7][3] = {
        {"grdAramaViewIsk1", "grdv_Spt_isk1", "lblGenel1"},
        {"grdAramaViewIsk2", "grdv_spt_isk2", "lblGenel2"},
        {"grdAramaViewIsk3", "grdv_spt_isk3", "lblGenel3"},
        {"grdAramaViewIsk4", "grdv_spt_isk4", "lblSatir1"},
        {"grdAramaViewIsk5", "grdv_spt_isk5", "lblSatir2"},
        {"grdAramaViewIsk6", "grdv_spt_KmpIsk", "lblSatir3"},
        {"grdAramaViewIsk7", "grdv_spt_isk7", "lblSatir4"},
    };
    // Each IskKolonN setting sets three captions: the search column, the basket column and the
    // total label. The sixth setting goes to grdv_spt_KmpIsk.
    for (int i = 0; i < 7; ++i)
        for (const char* name : discount[i])
            QCOMPARE(s.caption(QString::fromLatin1(name)), std::optional<QString>(isk[i]));
    // Default dates.
    QCOMPARE(s.date("dtSipBas"), std::optional<QDate>(QDate(2023, 1, 1)));
    // The order range runs from 1 January of the year before the given day to 31 December of the
    // given day's year; a day in 2024 gives 2023-01-01 to 2024-12-31.
    QCOMPARE(s.date("dtSipBit"), std::optional<QDate>(QDate(2024, 12, 31)));
    // These three ranges start on 1 January of the given day's year, and the next loop ends them
    // on 31 December.
    for (const char* name : {"dtPlsPrimBas", "dtTumPlsPrimBas", "dtSorguBas"})
        QCOMPARE(s.date(QString::fromLatin1(name)), std::optional<QDate>(QDate(2024, 1, 1)));
    // The ten fields checked after this loop take the given day itself, for both start and end.
    for (const char* name : {"dtPlsPrimBit", "dtTumPlsPrimBit", "dtSorguBit"})
        QCOMPARE(s.date(QString::fromLatin1(name)), std::optional<QDate>(QDate(2024, 12, 31)));
    for (const char* name :
         {"dtsPlsSanalPOSBas", "dtsPlsSanalPOSBit", "dtTahsilatBas", "dtTahsilatBit", "dtBaslangic",
          "dtBitis", "dtCikBaslama", "dtCikBitis", "dtPAnalizIlk", "dtPAnalizSon"})
        QCOMPARE(s.date(QString::fromLatin1(name)), std::optional<QDate>(QDate(2024, 3, 15)));
    // Starting pages of the inner page controls.
    QCOMPARE(s.currentTab("pgcFinans"), std::optional<QString>("tabCariHareket"));
    // Each inner page control starts on a fixed page, whatever the settings are.
    QCOMPARE(s.currentTab("pgcStok"), std::optional<QString>("tabBugunGirenler"));
    QCOMPARE(s.currentTab("pgcSatisDestek"), std::optional<QString>("tabSiparisOnay"));
}

void TestPermissions::sayfalariHazirlaSwitches_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("name");
    // The columns are: which TProperties flag to set, its value, the target to check, and the
    // expected effect. A bool means visibility, an int means a classic image index, and an invalid
    // value means the target must stay untouched.
    QTest::addColumn<QVariant>("expected"); // visibility, or the classic image index; invalid: untouched

    QTest::newRow("SanalPos on") << "SanalPos" << true << "btnSanalPos" << QVariant(true);
    QTest::newRow("SanalPos off") << "SanalPos" << false << "btnSanalPos" << QVariant(false);
    QTest::newRow("FAracMarka on") << "FAracMarka" << true << "grdHareketsizStokViewArac" << QVariant(true);
    QTest::newRow("FAracMarka off") << "FAracMarka" << false << "grdBugunViewArac" << QVariant(false);
    QTest::newRow("DovizVisible on") << "DovizVisible" << true << "pnlDoviz" << QVariant(true);
    // MuadilVarYok off shows the T panel and hides the K panel. On, it sets no visibility for the
    // Y panel.
    QTest::newRow("MuadilVarYok off shows T") << "MuadilVarYok" << false << "pnlMuadilT" << QVariant(true);
    QTest::newRow("MuadilVarYok off hides K") << "MuadilVarYok" << false << "pnlMuadilK" << QVariant(false);
    QTest::newRow("MuadilVarYok on leaves Y") << "MuadilVarYok" << true << "pnlMuadilY" << QVariant();
    // EskiIconlar on gives each button its own classic image index, for example 25 for btnIade and
    // 21 for btnStok; off sets no index.
    QTest::newRow("EskiIconlar on") << "EskiIconlar" << true << "btnIade" << QVariant(25);
    QTest::newRow("EskiIconlar on, Stok") << "EskiIconlar" << true << "btnStok" << QVariant(21);
    QTest::newRow("EskiIconlar off") << "EskiIconlar" << false << "btnArama" << QVariant();
}

void TestPermissions::sayfalariHazirlaSwitches() {
    QFETCH(QString, setting);
    QFETCH(bool, on);
    QFETCH(QString, name);
    QFETCH(QVariant, expected);

    TProperties p;
    // The flag pointers and the names line up by position, so names.indexOf(setting) picks the
    // member that this row sets.
    bool* flags[] = {&p.SanalPos, &p.FAracMarka, &p.DovizVisible, &p.MuadilVarYok, &p.EskiIconlar};
    const QStringList names = {"SanalPos", "FAracMarka", "DovizVisible", "MuadilVarYok", "EskiIconlar"};
    *flags[names.indexOf(setting)] = on;
    TProgramUser user;
    UiTargetState s;
    SayfalariHazirla(p, user, s, QDate(2024, 3, 15));
    // Untouched means that neither a visibility nor an image index was recorded for the name.
    if (!expected.isValid()) {
        QVERIFY(!s.visible(name) && !s.imageIndex(name));
    } else if (expected.typeId() == QMetaType::Bool) {
        QCOMPARE(s.visible(name), std::optional<bool>(expected.toBool()));
    } else {
        QCOMPARE(s.imageIndex(name), std::optional<int>(expected.toInt()));
    }
}

// WidgetTargets applies each state to the object with that name under root: an action, a tab page,
// a date edit and a label. For a name it can't find yet, it keeps the state and hands it on when a
// handler is registered under that name.
void TestPermissions::widgetTargetsApplyByName() {
    QWidget root;
    auto* action = new QAction(QStringLiteral("Sanal Pos"), &root);
    action->setObjectName(QStringLiteral("btnSanalPos"));
    auto* tabs = new QTabWidget(&root);
    tabs->setObjectName(QStringLiteral("pgcFinans"));
    // The tab pages get no parent here; addTab reparents them into the tab widget, and root owns
    // the tab widget.
    auto* hareket = new QWidget;
    hareket->setObjectName(QStringLiteral("tabCariHareket"));
    auto* evrak = new QWidget;
    evrak->setObjectName(QStringLiteral("tabEvrakListesi"));
    // evrak is added first, so tab index 0 is the evrak page and index 1 is hareket; the
    // visibility checks below use those indexes.
    tabs->addTab(evrak, QStringLiteral("Beklemedeki Evrak Listesi"));
    tabs->addTab(hareket, QStringLiteral("Cari Hareket"));
    auto* date = new QDateEdit(&root);
    date->setObjectName(QStringLiteral("dtSipBas"));
    auto* label = new QLabel(&root);
    label->setObjectName(QStringLiteral("lblGenel1"));

    WidgetTargets targets(&root);
    targets.setVisible(QStringLiteral("btnSanalPos"), false);
    targets.setVisible(QStringLiteral("tabEvrakListesi"), false);
    // The current tab is chosen by the page's object name, not by its index.
    targets.setCurrentTab(QStringLiteral("pgcFinans"), QStringLiteral("tabCariHareket"));
    targets.setDate(QStringLiteral("dtSipBas"), QDate(2023, 1, 1));
    targets.setCaption(QStringLiteral("lblGenel1"), QStringLiteral("İsk 1"));
    // A column of a page that arrives later: its state waits for the page.
    targets.setVisible(QStringLiteral("grdAramaViewResim"), false);
    targets.setCaption(QStringLiteral("grdAramaViewIsk1"), QStringLiteral("İsk 1"));

    // QAction::isVisible reports the action's own visible property, so this check works although
    // root is never shown.
    QVERIFY(!action->isVisible());
    QVERIFY(!tabs->isTabVisible(0));
    QVERIFY(tabs->isTabVisible(1));
    QCOMPARE(tabs->currentWidget(), hareket);
    QCOMPARE(date->date(), QDate(2023, 1, 1));
    QCOMPARE(label->text(), QStringLiteral("İsk 1"));

    // Starts as true, so the check after registration shows that the stored false was replayed.
    bool resimVisible = true;
    QString caption;
    WidgetTargets::Handler resim;
    resim.visible = [&](bool v) { resimVisible = v; };
    // Registering a target replays the stored state through the handler's callbacks. Each handler
    // sets only the callbacks its target needs.
    targets.registerTarget(QStringLiteral("grdAramaViewResim"), resim);
    WidgetTargets::Handler isk;
    isk.caption = [&](const QString& c) { caption = c; };
    targets.registerTarget(QStringLiteral("grdAramaViewIsk1"), isk);
    QVERIFY(!resimVisible);
    QCOMPARE(caption, QStringLiteral("İsk 1"));
    targets.setVisible(QStringLiteral("grdAramaViewResim"), true); // registered: applied at once
    QVERIFY(resimVisible);
}

QTEST_MAIN(TestPermissions)
#include "tst_permissions.moc"
