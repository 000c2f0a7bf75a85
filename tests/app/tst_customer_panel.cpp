// The representative's quick customer panel: its statement on both engines, its filters on a
// real embedded database (the online list from TB_BAGLANTI), the filter tags, the search box
// and the double-click; and the representative pickers.

#include "database/sqldialect.h"
#include "database/sqliteconnection.h"
#include "session/program_user.h"
#include "settings/properties.h"
#include "shell/customer_panel.h"
#include "shell/representative_pickers.h"
#include "support/fake_connection.h"
#include "support/scripted_presenter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Checks TCariPaneli, the quick customer panel, and the representative pickers against a temporary
// SQLite file filled once in initTestCase with six customers, three basket rows and seven
// connection names. statementPerEngine checks the SQL text customerPanelQuery builds for each
// filter in both dialects. filters, tagsAndEmptySearch and doubleClickChoosesCustomer drive the
// panel's buttons and list on the real data. init resets the properties and a representative
// restricted to P1 before each test, and panel() builds a fresh panel that reaches the connection
// through a lambda.
class TestCustomerPanel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void statementPerEngine_data();
    void statementPerEngine();
    void filters_data();
    void filters();
    void tagsAndEmptySearch();
    void panelOffRunsNothing();
    void doubleClickChoosesCustomer();
    void representativePickers();

private:
    std::unique_ptr<TCariPaneli> panel();
    QStringList onlineCodes();

    QTemporaryDir dir_;
    std::unique_ptr<SqliteConnection> db_;
    TProperties properties_;
    TProgramUser user_;
};

void TestCustomerPanel::initTestCase() {
    QVERIFY(dir_.isValid());
    db_ = SqliteConnection::create(dir_.filePath(QStringLiteral("panel.db")), QStringLiteral("TEST.t1.v1"));
    // Five of the six customers belong to P1; C005 alone is P2, so every filter must leave it out
    // even when it matches.
    const char* const rows[][3] = {
        {"C001", "ANKARA OTO", "P1"}, {"C002", "BURSA YEDEK", "P1"},  {"C003", "ÇORUM PARÇA", "P1"},
        {"C004", "DÜZCE OTO", "P1"},  {"C005", "EDİRNE MOTOR", "P2"}, {"temsilci", "AYNI KODLU CARİ", "P1"},
    };
    for (const auto& r : rows)
        db_->exec(QStringLiteral(
                      "insert into tb_carisabit (CARI_KOD, CARI_ISIM, PLASIYER_KODU, KOSUL_KODU, BAKIYE) "
                      "values (:KOD, :ISIM, :PLS, 'K1', 1250.5)"),
                  {{"KOD", r[0]}, {"ISIM", QString::fromUtf8(r[1])}, {"PLS", r[2]}});
    // C002 has two basket rows and must still be listed once; C005's row is dropped by the P1
    // restriction.
    db_->exec(QStringLiteral("insert into tb_sepet (cari_kodu, stok_kodu, miktar) values ('C002', 'S1', 2), "
                             "('C002', 'S2', 1), ('C005', 'S1', 4)"));
    // Who is connected: two customers (one written in lower case), a representative, the
    // loaders and a name that only starts like a customer's code.
    for (const char* name : {"C001.t1.v1.0.0.1", "c004.t2.v1.0.0.1", "C005.t1.v1.0.0.1",
                             "temsilci2.t1.v1.0.0.1", "banner", "B2B", "C0031.t1.v1.0.0.1"})
        db_->exec(QStringLiteral("insert into TB_BAGLANTI (PROGRAM_ADI, PID) values (:AD, 1)"),
                  {{"AD", QString::fromLatin1(name)}});
}

// Each test starts from these values: the panel is enabled, the overdue days become VADE=30 and
// KDatabase becomes the DBFILTER parameter.
void TestCustomerPanel::init() {
    properties_ = TProperties();
    properties_.SepetRehber_HizliCari = true;
    properties_.Vade_GecmisGun = 30;
    properties_.KDatabase = QStringLiteral("TERVADO2024");
    user_ = TProgramUser();
    user_.Plasiyermi = QStringLiteral("E");
    // The restriction line is pasted into the panel's statement, which keeps every list to P1's
    // customers.
    user_.PlasiyerCariKisit = QStringList{QStringLiteral(" AND PLASIYER_KODU = 'P1'")};
}

std::unique_ptr<TCariPaneli> TestCustomerPanel::panel() {
    // The lambda hands the panel the current connection each time it asks, without giving it
    // ownership.
    return std::make_unique<TCariPaneli>(user_, properties_, [this] { return db_.get(); });
}

void TestCustomerPanel::statementPerEngine_data() {
    QTest::addColumn<bool>("sqlServer");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("contains");
    QTest::addColumn<QStringList>("params");

    // Every statement starts with the same columns; only the overdue function's prefix and the
    // FROM part differ by engine.
    const QString head = QStringLiteral("SELECT CARI_KOD,CARI_ISIM,KOSUL_KODU,BAKIYE,");
    QTest::newRow("sqlite all")
        << false << int(CustomerPanelFilter::Tumu)
        << QStringList{head + "af_YaslandirmaToplami(CARI_KOD, BAKIYE, :VADE, 720) as GECIKME "
                              "from VW_CARIBAKIYE WHERE 1=1"}
        << QStringList{"VADE=30"};
    // On SQL Server the same function is called with the dbo. schema prefix.
    QTest::newRow("server all")
        << true << int(CustomerPanelFilter::Tumu)
        << QStringList{"dbo.af_YaslandirmaToplami(CARI_KOD, BAKIYE, :VADE, 720) as GECIKME"}
        << QStringList{"VADE=30"};
    QTest::newRow("basket") << false << int(CustomerPanelFilter::Sepet)
                            << QStringList{"AND CARI_KOD IN (SELECT CARI_KODU FROM TB_SEPET)"}
                            << QStringList{"VADE=30"};
    // SQLite reads connections from TB_BAGLANTI and joins strings with "||"; SQL Server below
    // reads sys.dm_exec_sessions and joins with "+".
    QTest::newRow("sqlite online") << false << int(CustomerPanelFilter::Online)
                                   << QStringList{"FROM TB_BAGLANTI b", "c.CARI_KOD || '.t'"}
                                   << QStringList{"DBFILTER=TERVADO2024", "VADE=30"};
    QTest::newRow("server online") << true << int(CustomerPanelFilter::Online)
                                   << QStringList{"sys.dm_exec_sessions", "program_name", "DB_ID(:DBFILTER)",
                                                  "TB_CARISABIT.CARI_KOD + '.t'"}
                                   << QStringList{"DBFILTER=TERVADO2024", "VADE=30"};
    // The typed text is bound, whatever it holds.
    QTest::newRow("sqlite search")
        << false << int(CustomerPanelFilter::Ara)
        << QStringList{"af_EngChange(CARI_KOD || CARI_ISIM, '') LIKE af_EngChange(:ARAMA, '')"}
        << QStringList{"ARAMA=%x' OR 1=1 --%", "VADE=30"};
    // The expected ARAMA value wraps the typed text in "%" on both sides.
    QTest::newRow("server search") << true << int(CustomerPanelFilter::Ara)
                                   << QStringList{"dbo.af_EngChange(CARI_KOD + CARI_ISIM, '') LIKE "
                                                  "dbo.af_EngChange(:ARAMA, '')"}
                                   << QStringList{"ARAMA=%x' OR 1=1 --%", "VADE=30"};
}

void TestCustomerPanel::statementPerEngine() {
    QFETCH(bool, sqlServer);
    QFETCH(int, filter);
    QFETCH(QStringList, contains);
    QFETCH(QStringList, params);

    CustomerPanelFilter f;
    switch (CustomerPanelFilter::Filtre(filter)) {
    case CustomerPanelFilter::Tumu:
        f.tumu();
        break;
    case CustomerPanelFilter::Sepet:
        f.sepet();
        break;
    case CustomerPanelFilter::Online:
        f.online();
        break;
    case CustomerPanelFilter::Ara:
        // ara returns true here because the text is not empty; the empty case is exercised in
        // tagsAndEmptySearch.
        QVERIFY(f.ara(QStringLiteral("x' OR 1=1 --")));
        break;
    }
    const SqliteDialect sqlite;
    const SqlServerDialect server;
    // The cast gives the conditional operator one common reference type.
    const SqlDialect& dialect = sqlServer ? static_cast<const SqlDialect&>(server) : sqlite;
    const QStringList kisit = {QStringLiteral(" AND PLASIYER_KODU = 'P1'"),
                               QStringLiteral(" AND GRUBU = 'A'")};
    const CustomerPanelQuery q = customerPanelQuery(dialect, f, kisit, QStringLiteral("TERVADO2024"), 30);

    for (const QString& part : contains)
        QVERIFY2(q.sql.contains(part), qPrintable(q.sql));
    // The typed text and the database name must appear only among the bound parameters, never in
    // the SQL.
    QVERIFY(!q.sql.contains(QStringLiteral("OR 1=1")));
    QVERIFY(!q.sql.contains(QStringLiteral("TERVADO2024")));
    // Restriction lines in order, then the sort.
    const int p1 = q.sql.indexOf(kisit[0]), p2 = q.sql.indexOf(kisit[1]);
    QVERIFY(p1 > 0 && p2 > p1);
    QVERIFY(q.sql.endsWith(QStringLiteral("ORDER BY CARI_KOD")));
    // The bound parameters are flattened to "name=value" and sorted, and each expected list is
    // written in sorted order: "ARAMA" and "DBFILTER" both sort before "VADE".
    QStringList bound;
    for (const Param& p : q.params.list())
        bound << p.name + QLatin1Char('=') + p.value.toString();
    bound.sort();
    QCOMPARE(bound, params);
}

void TestCustomerPanel::filters_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");

    // Every list keeps to the representative's customers (P1).
    QTest::newRow("Tümü") << "btnTumCari"
                          << "" << QStringList{"C001", "C002", "C003", "C004", "temsilci"};
    // C005 also has a basket row, but it is P2.
    QTest::newRow("Sepet") << "btnSepetCari"
                           << "" << QStringList{"C002"};
    // Connected customers only: not the representative, the loaders, nor a longer code.
    QTest::newRow("Online") << "btnOnlineCari"
                            << "" << QStringList{"C001", "C004"};
    // "oto" matches ANKARA OTO and DÜZCE OTO regardless of case; EDİRNE MOTOR also holds "OTO" but
    // belongs to P2.
    QTest::newRow("Ara by name") << "btnAraCari"
                                 << "oto" << QStringList{"C001", "C004"};
    // The lower-case "çorum" must find ÇORUM PARÇA, which is why both sides of the LIKE pass
    // through af_EngChange.
    QTest::newRow("Ara Turkish letters") << "btnAraCari"
                                         << "çorum" << QStringList{"C003"};
    QTest::newRow("Ara by code") << "btnAraCari"
                                 << "C002" << QStringList{"C002"};
    // The quotes are bound as text, so they match no customer instead of widening the list.
    QTest::newRow("Ara quote stays text") << "btnAraCari"
                                          << "x' OR '1'='1" << QStringList();
}

void TestCustomerPanel::filters() {
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);

    ScriptedPresenter presenter;
    auto p = panel();
    // The search box is filled before the click, because the Ara button reads it when clicked.
    p->findChild<QLineEdit*>(QStringLiteral("edtSepetCari"))->setText(typed);
    p->findChild<QPushButton*>(button)->click();
    // No message may be shown; on failure the shown texts are printed.
    QVERIFY2(presenter.shown().isEmpty(), qPrintable(presenter.texts().join(QLatin1Char('|'))));
    QCOMPARE(p->codes(), codes);
}

void TestCustomerPanel::tagsAndEmptySearch() {
    ScriptedPresenter presenter;
    auto p = panel();
    auto tag = [&](const char* name) {
        return p->findChild<QPushButton*>(QString::fromLatin1(name))->property("tag").toInt();
    };
    // Tag order: basket, online, search.
    auto tags = [&] { return QList<int>{tag("btnSepetCari"), tag("btnOnlineCari"), tag("btnAraCari")}; };

    // Before any click no filter button carries tag 1.
    QCOMPARE(tags(), (QList<int>{0, 0, 0}));
    // The active filter's button gets tag 1 and the others drop back to 0.
    p->btnSepetCariClick();
    QCOMPARE(tags(), (QList<int>{1, 0, 0}));
    p->btnOnlineCariClick();
    QCOMPARE(tags(), (QList<int>{0, 1, 0}));
    QCOMPARE(p->codes(), (QStringList{"C001", "C004"}));
    // "Ara" with an empty box changes nothing.
    p->btnAraCariClick();
    QCOMPARE(tags(), (QList<int>{0, 1, 0}));
    QCOMPARE(p->codes(), (QStringList{"C001", "C004"}));
    p->findChild<QLineEdit*>(QStringLiteral("edtSepetCari"))->setText(QStringLiteral("bursa"));
    p->btnAraCariClick();
    QCOMPARE(tags(), (QList<int>{0, 0, 1}));
    QCOMPARE(p->codes(), QStringList{"C002"});
    // "Tümü" has no tag of its own and clears all three, listing the five P1 customers.
    p->btnTumCariClick();
    QCOMPARE(tags(), (QList<int>{0, 0, 0}));
    QCOMPARE(p->codes().size(), 5);
    QVERIFY(presenter.shown().isEmpty());
}

void TestCustomerPanel::panelOffRunsNothing() {
    // With the panel switched off, neither a button nor a direct CariPaneliDoldur call may send a
    // statement or fill the list.
    properties_.SepetRehber_HizliCari = false;
    FakeConnection fake;
    TCariPaneli p(user_, properties_, [&fake] { return &fake; });
    p.btnOnlineCariClick();
    p.CariPaneliDoldur();
    QVERIFY(fake.recorded().isEmpty());
    QVERIFY(p.codes().isEmpty());
}

void TestCustomerPanel::doubleClickChoosesCustomer() {
    auto p = panel();
    QString chosen;
    p->onCustomerChosen = [&](const QString& code) { chosen = code; };
    // Fills the list with the basket filter, whose only customer is C002.
    p->btnSepetCariClick();
    auto* cards = p->findChild<QListView*>(QStringLiteral("cvPersons"));
    QVERIFY(cards);
    p->cvPersonsDblClick(); // no current card yet
    QVERIFY(chosen.isEmpty());
    // With a current card, the double-click passes that card's customer code to onCustomerChosen.
    cards->setCurrentIndex(cards->model()->index(0, 0));
    p->cvPersonsDblClick();
    QCOMPARE(chosen, QStringLiteral("C002"));
    const QString card = cards->model()->index(0, 0).data().toString();
    // The card's text carries captions for the code, name, condition code, balance and overdue
    // amount; only the captions of the last two are checked.
    for (const char* caption :
         {"Cari Kod: C002", "Cari İsim: BURSA YEDEK", "Koşul Kodu: K1", "Bakiye: ", "Vadesi Geçmiş: "})
        QVERIFY2(card.contains(QString::fromUtf8(caption)), qPrintable(card));
}

void TestCustomerPanel::representativePickers() {
    QWidget page;
    auto* prim = new QComboBox(&page);
    prim->setObjectName(QStringLiteral("cmbPlsPrim"));
    auto* pls = new QComboBox(&page);
    pls->setObjectName(QStringLiteral("cmbPlasiyer"));
    // A stale entry that the filling must clear.
    pls->addItem(QStringLiteral("eski"));
    // Both combos are found on the page by object name and filled the same way; each ends with
    // exactly the codes P1 and P2, the code also kept as the item data.
    QCOMPARE(PlasiyerListesiDoldur(*db_, &page), 2);
    for (QComboBox* combo : {prim, pls}) {
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(0), QStringLiteral("P1"));
        QCOMPARE(combo->itemData(1).toString(), QStringLiteral("P2"));
    }
}

QTEST_MAIN(TestCustomerPanel)
#include "tst_customer_panel.moc"
