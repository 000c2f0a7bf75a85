// The search page driven offscreen: the order of the Bul action (rights, criteria, the bound
// call, the empty-result message, the log row, the history), Clear, "<", the view toggle,
// the opportunity button, the equivalents double-click, the "more matched" notice, the note
// memo that keeps its text off the clipboard, and a search on a small demo database.

#include "catalogue/search_grid.h"
#include "catalogue/search_log_review.h"
#include "catalogue/search_page.h"
#include "catalogue/stock_information.h"
#include "database/sqliteconnection.h"
#include "session/program_user.h"
#include "settings/company_profile.h"
#include "settings/properties.h"
#include "support/demo_database.h"
#include "support/fake_connection.h"
#include "support/scripted_presenter.h"
#include "ui/kv_grid.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// One page over a fake connection, with a customer who may search.
struct Fixture {
    // A kind of "representative" sets the representative flag, the code P01 and user type 1, and
    // leaves Aramayapsin at its default. Any other kind grants Aramayapsin instead. Both kinds get
    // the demo customer code and terminal 1.
    explicit Fixture(const QString& kind = "customer") {
        if (kind == "representative") {
            user.Plasiyermi = "E";
            user.PlasiyerKodu = "P01";
            user.KullaniciTipi = 1;
        } else {
            user.Aramayapsin = true;
        }
        user.CariKodu = kDemoCustomerCode;
        user.TerninalNo = 1;
        // Every hook is a lambda that reads this fixture's members when it is called. A test may
        // therefore change user or properties after construction, and the page sees the change on
        // its next call. The lambdas capture this, so the fixture must stay at one address while
        // the page lives.
        SearchPageContext b;
        b.connection = [this] { return static_cast<Connection*>(&db); };
        b.user = [this] { return &user; };
        b.properties = [this] { return &properties; };
        b.profile = [this] { return &profile; };
        // Fixed values let the log-row checks expect AKTIFSURE "17" and LOGINID "4711".
        b.activeMinutes = [] { return 17.0; };
        b.loginId = [] { return 4711; };
        // Counts each connection check and always reports success;
        // connectionCheckOnlyWithoutVexaHost reads the count.
        b.baglantiKontrol = [this] {
            ++reconnects;
            return true;
        };
        b.aktifSayfaMi = [] { return true; };
        b.showSearchPage = [] {};
        // The page is built only after the context is complete, because the constructor receives
        // the filled context by value or reference.
        page = std::make_unique<TAramaSayfasi>(b);
    }

    // Looks a child up by object name; findChild gives null when no child has that name, so a
    // renamed widget fails at its first use.
    template <typename T> T* child(const char* name) const { return page->findChild<T*>(name); }
    QLineEdit* text() const { return child<QLineEdit>("edtHizliArama"); }
    // All recorded calls of one procedure, ap_Liste by default, in the order they were made.
    QList<RecordedStatement> searches(const QString& proc = "ap_Liste") const { return db.calls(proc); }
    // Keeps only Exec statements whose text starts with the TB_ARAMA insert, in record order, so
    // first() is the first search's log row and last() the latest.
    QList<RecordedStatement> logRows() const {
        QList<RecordedStatement> rows;
        for (const RecordedStatement& s : db.recorded())
            if (s.kind == RecordedStatement::Exec && s.text.startsWith("INSERT INTO TB_ARAMA"))
                rows << s;
        return rows;
    }
    // Goes through the button's click rather than actBulExecute, so the enabled state and the
    // signal wiring of btnBul are exercised too.
    void search(const QString& t) {
        text()->setText(t);
        child<QPushButton>("btnBul")->click();
    }

    // page is declared last, so it is destroyed first, before the connection, user, properties and
    // profile its hooks point at.
    FakeConnection db;
    TProgramUser user;
    TProperties properties;
    CompanyProfile profile{"Tervado"};
    int reconnects = 0;
    std::unique_ptr<TAramaSayfasi> page;
};

// Builds n rows of eight columns, with codes K-0, K-1 and so on, balance 5, and DAHA_FAZLA 1 only
// when more is true. Only the first row has muadil 3, and every row carries muadil_kod "77". For
// example, rows(3) gives K-0 with an equivalents marker and K-1 and K-2 without one.
ResultSet rows(int n, bool more = false) {
    QList<QVariantList> list;
    for (int i = 0; i < n; ++i)
        list << QVariantList{QString("K-%1").arg(i), "Ürün",         "1VAR", 5, 0,
                             more ? 1 : 0,           i == 0 ? 3 : 0, "77"};
    return ResultSet({"stok_kodu", "stok_adi", "stok_durum", "stok_bakiye", "TSTOKDURUM", "DAHA_FAZLA",
                      "muadil", "muadil_kod"},
                     list);
}

// A parameter that was not bound reads as "<missing>", so QCOMPARE reports a readable value
// instead of dereferencing null.
QString param(const RecordedStatement& s, const char* name) {
    const Param* p = s.params.find(name);
    return p ? p->value.toString() : QString("<missing>");
}

} // namespace

class TestSearchPage : public QObject {
    Q_OBJECT

private slots:
    // Set once before any test runs, so every test sees Turkish locale rules.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void compactPanel();
    void customerWithoutRightIsStopped();
    void representativeIsNeverStopped();
    void noCriterionSendsNothing();
    void emptyResultIsLoggedAndMessaged_data();
    void emptyResultIsLoggedAndMessaged();
    void searchBindsThePanel();
    void injectionTextIsBoundAsIs();
    void longTextStopsAtTheBoxLimit();
    void connectionCheckOnlyWithoutVexaHost();
    void clearEmptiesThePanel();
    void historyThroughThePage();
    void equivalentSearchIsLoggedNotKept();
    void viewToggle();
    void opportunityButton();
    void moreMatchedNotice();
    void serverErrorReenablesBul();
    void noteMemoKeepsItsTextOffTheClipboard();
    void noteIsReadForTheFocusedRow();
    void searchOnTheDemoDatabase();
    void pricesAndCodesShowWhole();
    void searchLogReview();
    void stokBilgiOnTheDemoDatabase();
    void stokBilgiStatementMapping();
};

void TestSearchPage::compactPanel() {
    Fixture f;
    // The presenter collects what the page shows, so tests can compare messages and icons or check
    // that nothing appeared.
    ScriptedPresenter presenter;
    auto* panel = f.child<QWidget>("pnlSearchNew");
    QCOMPARE(panel->width(), 548);
    QCOMPARE(f.text()->geometry(), QRect(4, 21, 380, 30));
    QCOMPARE(f.child<QLabel>("lblTedarikci")->text(), QString("Marka"));
    QCOMPARE(f.child<QLabel>("lblAnaUrun")->text(), QString("Ürün Grubu"));
    QCOMPARE(f.child<QLabel>("lblKampanya")->text(), QString("Kmp"));
    QCOMPARE(f.child<QLabel>("lblYeniUrun")->text(), QString("Var"));
    for (const char* hidden : {"cmbDurum", "cmbAlt1", "cmbAlt2", "cmbModel", "cmbAracMarka"})
        QVERIFY2(f.child<QWidget>(hidden)->isHidden(), hidden);
    QCOMPARE(f.child<QPushButton>("btnOnceki")->toolTip(), QString("Önceki Aramalar"));
    QVERIFY(f.child<QWidget>("pnlIskonto")->isHidden());
    // Every grid column but the purchase marker and, in this profile, the pack quantity starts hidden.
    KvGrid* grid = f.page->grdArama();
    // Counts the visible columns of the whole model; any further column made visible by default
    // raises the count above 2.
    int shown = 0;
    for (int i = 0; i < grid->gridModel()->columnCount(); ++i)
        shown += grid->isColumnHidden(i) ? 0 : 1;
    QCOMPARE(shown, 2);
    QVERIFY(!grid->isColumnHidden(grid->gridModel()->columnOf("STOKICON")));
    QVERIFY(!grid->isColumnHidden(grid->gridModel()->columnOf("ACIKLAMA")));
    // Typing upper-cases with Turkish rules.
    QTest::keyClicks(f.text(), "fiyat i");
    // Turkish casing maps lower-case i to dotted capital İ, so "fiyat i" becomes "FİYAT İ" and not
    // "FIYAT I".
    QCOMPARE(f.text()->text(), QString("FİYAT İ"));
}

// Without the right, the page stops before any statement: one message with icon 1, nothing
// recorded (neither a search nor a log row), and btnBul is enabled again afterwards.
void TestSearchPage::customerWithoutRightIsStopped() {
    Fixture f;
    f.user.Aramayapsin = false;
    ScriptedPresenter presenter;
    f.search("FREN");
    QCOMPARE(presenter.messages(), QStringList{"Arama yapma yetkiniz bulunmamaktadır"});
    QCOMPARE(presenter.shown().first().icon, 1);
    QVERIFY(f.db.recorded().isEmpty());
    QVERIFY(f.child<QPushButton>("btnBul")->isEnabled());
}

// A representative searches even with Aramayapsin false. ISPLASIYER is bound as true, and the log
// row names the representative code P01 rather than the customer code.
void TestSearchPage::representativeIsNeverStopped() {
    Fixture f("representative");
    f.user.Aramayapsin = false;
    ScriptedPresenter presenter;
    f.db.setResult("ap_Liste", rows(2));
    f.search("FREN");
    QVERIFY(presenter.shown().isEmpty());
    QCOMPARE(f.searches().size(), 1);
    QCOMPARE(param(f.searches().first(), "ISPLASIYER"), QString("true"));
    QCOMPARE(param(f.logRows().first(), "KULLID"), QString("P01"));
}

void TestSearchPage::noCriterionSendsNothing() {
    Fixture f;
    ScriptedPresenter presenter;
    f.page->actBulExecute();
    QCOMPARE(presenter.messages(), QStringList{"En az bir kriter seçmelisiniz..."});
    QCOMPARE(presenter.shown().first().icon, 1);
    QVERIFY(f.db.recorded().isEmpty()); // no search, no log
    // Slot 20 holds the newest history entry, so an unchanged default entry there shows that an
    // empty panel is not remembered.
    QCOMPARE(f.page->aramaGecmisi().kayit(20), SearchHistoryEntry());
}

// The expected messages include their doubled inner space and their leading and trailing spaces
// exactly. With text the text is embedded; with only the campaign box ticked, a campaign word
// stands in its place.
void TestSearchPage::emptyResultIsLoggedAndMessaged_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("kmp");
    QTest::addColumn<QString>("message");
    QTest::newRow("text") << "XYZ" << false << " XYZ aramalı  ürün bulunamadı.. ";
    QTest::newRow("campaign only") << "" << true << " Kampanyalı  ürün bulunamadı.. ";
}

// An empty result still writes exactly one log row with SONUC "0" and stores the text, even an
// empty one, in the newest history slot.
void TestSearchPage::emptyResultIsLoggedAndMessaged() {
    QFETCH(QString, text);
    QFETCH(bool, kmp);
    QFETCH(QString, message);
    Fixture f;
    ScriptedPresenter presenter;
    f.child<QCheckBox>("chkKmp")->setChecked(kmp);
    f.search(text);
    QCOMPARE(presenter.messages(), QStringList{message});
    QCOMPARE(f.logRows().size(), 1);
    QCOMPARE(param(f.logRows().first(), "SONUC"), QString("0"));
    QCOMPARE(f.page->aramaGecmisi().kayit(20).hizliArama, text);
}

void TestSearchPage::searchBindsThePanel() {
    Fixture f;
    ScriptedPresenter presenter;
    f.db.setResult("ap_Liste", rows(3));
    f.db.setResult("ap_AnaKategori",
                   ResultSet({"KATEGORI_KODU", "KATEGORI_ADI"}, {{"10", "Fren"}, {"20", "Filtre"}}));
    f.db.setResult("ap_Marka", ResultSet({"MARKA", "ACIKLAMA"}, {{"BOSCH", ""}, {"VALEO", ""}}));
    // Fills the combos from the scripted ap_AnaKategori and ap_Marka answers.
    f.page->loadSearchLists();
    auto* ana = f.child<QComboBox>("cmbAna");
    QCOMPARE(ana->count(), 3); // the designed blank item, then the categories
    QCOMPARE(ana->currentIndex(), -1);
    QCOMPARE(f.child<QComboBox>("cmbMarka")->count(), 3); // a blank line, then the brands
    // Index 1 is the first category, with code "10". Choosing it immediately calls ap_AltKategori
    // with the code plus "%" as a prefix pattern.
    ana->setCurrentIndex(1);
    QCOMPARE(f.db.calls("ap_AltKategori").size(), 1); // the dependent list follows
    QCOMPARE(param(f.db.calls("ap_AltKategori").first(), "KOD"), QString("10%"));
    // The blank line is index 0 and BOSCH is index 1, so index 2 is VALEO.
    f.child<QComboBox>("cmbMarka")->setCurrentIndex(2);
    f.child<QCheckBox>("chkYeni")->setChecked(true);
    f.search("BALATA");

    QVERIFY(presenter.shown().isEmpty());
    const RecordedStatement s = f.searches().first();
    QCOMPARE(param(s, "METIN"), QString("BALATA"));
    QCOMPARE(param(s, "MARKA"), QString("VALEO"));
    QCOMPARE(param(s, "CARIKOD"), kDemoCustomerCode);
    QCOMPARE(param(s, "ANAGRUP"), QString("10%"));
    // cmbDurum has no selection, so STOKDURUM is bound as an empty string rather than left out.
    QCOMPARE(param(s, "STOKDURUM"), QString(""));
    QCOMPARE(param(s, "YENI"), QString("true"));
    // Exactly 14 parameters are bound whatever is selected, so adding or dropping one fails here.
    QCOMPARE(s.params.list().size(), 14);
    QCOMPARE(f.page->resultCount(), 3);
    const RecordedStatement log = f.logRows().first();
    // Each set criterion is logged as [label]->{value} plus a space, in panel order. The category
    // is logged by its name, Fren, rather than its code 10, and the ticked new-product box is
    // logged as x.
    QCOMPARE(param(log, "KISIT1"),
             QString("[Hızlı Arama]->{BALATA} [Tedarikçi]->{VALEO} [Ana Ürün Grubu]->{Fren} "
                     "[Yeni]->{x} "));
    QCOMPARE(param(log, "SONUC"), QString("3"));
    QCOMPARE(param(log, "AKTIFSURE"), QString("17"));
    QCOMPARE(param(log, "LOGINID"), QString("4711"));
    QCOMPARE(param(log, "TERMINALNO"), QString("1"));
    // A completed search resets the history cursor to 0.
    QCOMPARE(f.page->aramaGecmisi().index(), 0);
}

// A text holding a quote, a semicolon and a comment marker is sent unchanged as the METIN value.
// Neither the call text nor the log insert's SQL text contains it, so both carry the criteria as
// bound values.
void TestSearchPage::injectionTextIsBoundAsIs() {
    Fixture f;
    ScriptedPresenter presenter;
    const QString evil = "X'; DELETE FROM TB_ARAMA; --";
    f.search(evil);
    const RecordedStatement s = f.searches().first();
    QCOMPARE(s.text, QString("ap_Liste")); // the procedure name alone; the text travels as a value
    QCOMPARE(param(s, "METIN"), evil);
    QVERIFY(!f.logRows().first().text.contains("DELETE"));
}

// A pasted text of any length: the box keeps the first 100 characters, and the search, the
// message and the log row carry no more.
void TestSearchPage::longTextStopsAtTheBoxLimit() {
    Fixture f;
    ScriptedPresenter presenter;
    const QString kept(100, QLatin1Char('Q'));
    // 100 kept characters plus 32667 more make a pasted text of 32767 characters.
    f.search(kept + QString(32667, QLatin1Char('W')));
    QCOMPARE(f.text()->text(), kept);
    QCOMPARE(param(f.searches().first(), "METIN"), kept);
    QCOMPARE(presenter.messages(),
             QStringList{QLatin1Char(' ') + kept + QStringLiteral(" aramalı  ürün bulunamadı.. ")});
    QCOMPARE(param(f.logRows().first(), "KISIT1"), QStringLiteral("[Hızlı Arama]->{%1} ").arg(kept));
}

// With the default properties the first search makes no connection check. Once VexaHost is false,
// the next search makes exactly one.
void TestSearchPage::connectionCheckOnlyWithoutVexaHost() {
    Fixture f;
    ScriptedPresenter presenter;
    f.search("A");
    QCOMPARE(f.reconnects, 0);
    f.properties.VexaHost = false;
    f.search("A");
    QCOMPARE(f.reconnects, 1);
}

void TestSearchPage::clearEmptiesThePanel() {
    Fixture f;
    ScriptedPresenter presenter;
    f.db.setResult("ap_Liste", rows(2));
    f.child<QCheckBox>("chkKmp")->setChecked(true);
    // Index 0 is chosen so that an expected -1 afterwards shows Clear deselects the combo rather
    // than picking its first item.
    f.child<QComboBox>("cmbDurum")->setCurrentIndex(0);
    // An added item lets the count check show that Clear empties this dependent list, not only its
    // selection.
    f.child<QComboBox>("cmbAlt1")->addItem("x", "1");
    f.child<QLineEdit>("edtGrupKodu")->setText("E");
    f.search("FREN");
    QCOMPARE(f.page->resultCount(), 2);
    // One "<" press moves the history cursor to 20, so the later 0 shows that Clear also resets
    // the cursor.
    f.page->btnOncekiClick();
    QCOMPARE(f.page->aramaGecmisi().index(), 20);

    f.page->actTemizleExecute();
    QVERIFY(!f.page->vrtkontrol());
    QCOMPARE(f.text()->text(), QString());
    QCOMPARE(f.child<QComboBox>("cmbDurum")->currentIndex(), -1);
    QCOMPARE(f.child<QComboBox>("cmbAlt1")->count(), 0);
    QVERIFY(!f.child<QCheckBox>("chkKmp")->isChecked());
    QCOMPARE(f.child<QLineEdit>("edtGrupKodu")->text(), QString());
    QCOMPARE(f.page->resultCount(), 0);
    QCOMPARE(f.page->aramaGecmisi().index(), 0);
}

// 22 searches are made and 21 entries are kept. Presses 1 to 21 walk from ARAMA22 down to ARAMA2,
// and press 22 wraps back to the newest.
void TestSearchPage::historyThroughThePage() {
    Fixture f;
    ScriptedPresenter presenter;
    for (int i = 1; i <= 22; ++i)
        f.search(QString("ARAMA%1").arg(i));
    QCOMPARE(f.searches().size(), 22);
    // The box is emptied first, so the text seen after "<" can only come from the history.
    f.text()->clear();
    f.page->btnOncekiClick();
    QCOMPARE(f.text()->text(), QString("ARAMA22"));
    for (int press = 2; press <= 21; ++press)
        f.page->btnOncekiClick();
    QCOMPARE(f.text()->text(), QString("ARAMA2")); // the oldest kept; ARAMA1 dropped out
    f.page->btnOncekiClick();
    QCOMPARE(f.text()->text(), QString("ARAMA22"));
    QCOMPARE(f.searches().size(), 22); // "<" never searches
    // A restored stock-status index comes back as it was.
    f.child<QComboBox>("cmbDurum")->setCurrentIndex(2);
    f.search("DURUM");
    f.page->actTemizleExecute();
    f.page->btnOncekiClick();
    QCOMPARE(f.child<QComboBox>("cmbDurum")->currentIndex(), 2);
    QCOMPARE(f.text()->text(), QString("DURUM"));
}

// Only row 0 has an equivalents marker (muadil 3) in rows(3), and its muadil_kod 77 drives the
// second search.
void TestSearchPage::equivalentSearchIsLoggedNotKept() {
    Fixture f;
    ScriptedPresenter presenter;
    f.db.setResult("ap_Liste", rows(3));
    f.search("FREN");
    // Double-click on the equivalents marker of the first row: the group is listed.
    KvGrid* grid = f.page->grdArama();
    const QModelIndex muadil = grid->model()->index(0, grid->gridModel()->columnOf("muadil"));
    // Emits the signal directly instead of simulating a mouse double-click, so no real cell
    // geometry is needed.
    emit grid->doubleClicked(muadil);
    QCOMPARE(f.searches().size(), 2);
    QCOMPARE(param(f.searches().last(), "MUADIL"), QString("77"));
    QCOMPARE(param(f.searches().last(), "METIN"), QString());
    QCOMPARE(f.logRows().size(), 2);
    QVERIFY(param(f.logRows().last(), "KISIT1").contains("[Muadil]->{77}"));
    // The equivalents code travels only as a bound value; the edtMuadil box stays empty
    // afterwards.
    QCOMPARE(f.child<QLineEdit>("edtMuadil")->text(), QString());
    QCOMPARE(f.page->aramaGecmisi().kayit(20).hizliArama, QString("FREN")); // not stored
    QCOMPARE(f.page->aramaGecmisi().kayit(19), SearchHistoryEntry());
}

// With no criteria, toggling the view only shows the criteria message: the procedure stays
// ap_Liste and nothing is recorded.
void TestSearchPage::viewToggle() {
    Fixture f;
    ScriptedPresenter presenter;
    f.page->btnGorunumClick();
    QCOMPARE(presenter.messages(), QStringList{"En az bir kriter seçmelisiniz..."});
    QCOMPARE(f.page->AramaProseduru(), QString("ap_Liste"));
    QVERIFY(f.db.recorded().isEmpty());

    // The picture column must be visible so that its width can be read in both views: 200 in the
    // catalogue view and 42 in the list view.
    f.page->showColumns({"IMG", "stok_kodu"});
    f.text()->setText("FREN");
    f.page->btnGorunumClick();
    QCOMPARE(f.page->AramaProseduru(), QString("ap_ListeNew"));
    QCOMPARE(f.searches("ap_ListeNew").size(), 1);
    KvGrid* grid = f.page->grdArama();
    QCOMPARE(grid->columnWidth(grid->gridModel()->columnOf("IMG")), 200);
    QVERIFY(f.page->resultModel()->katalog());
    QCOMPARE(f.child<QPushButton>("btnGorunum")->accessibleName(), QString("Liste Görünüm"));

    // Toggling back re-runs the same criteria through ap_Liste, which is its first call in this
    // test.
    f.page->btnGorunumClick();
    QCOMPARE(f.page->AramaProseduru(), QString("ap_Liste"));
    QCOMPARE(f.searches("ap_Liste").size(), 1);
    QCOMPARE(grid->columnWidth(grid->gridModel()->columnOf("IMG")), 42);
}

// The opportunity button searches with ALTGRUP2 "E" and ignores the typed text, so METIN goes
// empty. edtGrupKodu is also empty afterwards. The empty result shows no message, because no text,
// supplier, campaign or new criterion was set.
void TestSearchPage::opportunityButton() {
    Fixture f;
    ScriptedPresenter presenter;
    f.text()->setText("ESKİ");
    f.child<QPushButton>("btnFirsat")->click();
    const RecordedStatement s = f.searches().first();
    QCOMPARE(param(s, "ALTGRUP2"), QString("E"));
    QCOMPARE(param(s, "METIN"), QString());
    QCOMPARE(f.child<QLineEdit>("edtGrupKodu")->text(), QString());
    QVERIFY(presenter.shown().isEmpty()); // no text, supplier, campaign or new: no message
}

// The notice follows only the latest result: rows with DAHA_FAZLA 1 show lblDahaFazla, and a later
// result with 0 hides it again.
void TestSearchPage::moreMatchedNotice() {
    Fixture f;
    ScriptedPresenter presenter;
    f.db.setResult("ap_Liste", rows(4, true));
    f.search("A");
    QVERIFY(f.page->hasMoreRows());
    QVERIFY(!f.child<QLabel>("lblDahaFazla")->isHidden());
    f.db.setResult("ap_Liste", rows(4, false));
    f.search("AB");
    QVERIFY(!f.page->hasMoreRows());
    QVERIFY(f.child<QLabel>("lblDahaFazla")->isHidden());
}

void TestSearchPage::serverErrorReenablesBul() {
    Fixture f;
    ScriptedPresenter presenter;
    // Every later statement on the fake connection throws DbError with this text.
    f.db.failWith("Bağlantı koptu");
    // The error leaves the handler for the global error handler; no message of its own.
    QVERIFY_THROWS_EXCEPTION(DbError, f.search("A"));
    QVERIFY(presenter.messages().isEmpty());
    // The button is enabled again even though the search left by an exception.
    QVERIFY(f.child<QPushButton>("btnBul")->isEnabled());
}

void TestSearchPage::noteMemoKeepsItsTextOffTheClipboard() {
    Fixture f;
    ScriptedPresenter presenter;
    auto* memo = f.child<QPlainTextEdit>("mmBilgi");
    // The memo is read-only and has no context menu, so keys are the only way left to copy from
    // it.
    QVERIFY(memo->isReadOnly());
    QCOMPARE(memo->contextMenuPolicy(), Qt::NoContextMenu);
    memo->setPlainText("gizli not");
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("önceki");
    memo->selectAll();
    // The memo receives the event directly. The event is left accepted, so Ctrl+C stops at the
    // memo, yet the clipboard never gets the memo's text.
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QCoreApplication::sendEvent(memo, &copy);
    QVERIFY(copy.isAccepted());
    QVERIFY(clipboard->text() != "gizli not");
    // The Shift variant carries the text "C", covering the upper-case form of the copy shortcut.
    QKeyEvent upperCopy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, "C");
    QCoreApplication::sendEvent(memo, &upperCopy);
    QVERIFY(clipboard->text() != "gizli not");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QCoreApplication::sendEvent(memo, &release);
    QCOMPARE(clipboard->text(), QString()); // any key release empties a clipboard holding text
}

void TestSearchPage::noteIsReadForTheFocusedRow() {
    Fixture f;
    ScriptedPresenter presenter;
    // The scripted note answer is registered under the note statement's text.
    f.db.setResult("select BILGI from TBLSTOKBIL WHERE STOK_KODU=:STOKKODU",
                   ResultSet({"BILGI"}, {{"Not metni"}}));
    f.db.setResult("ap_Liste", rows(5));
    // The note panel is hidden at this point, so a search reads no note.
    f.search("A"); // panel hidden: no note read
    // Counts the note reads among all recorded statements by their lower-case "select BILGI"
    // prefix.
    const auto noteReads = [&f] {
        int n = 0;
        for (const RecordedStatement& s : f.db.recorded())
            n += s.text.startsWith("select BILGI") ? 1 : 0;
        return n;
    };
    QCOMPARE(noteReads(), 0);
    // Showing the panel reads the note of the current row at once and puts it in mmBilgi.
    f.page->toggleDiscountPanel();
    QCOMPARE(noteReads(), 1);
    QCOMPARE(f.child<QPlainTextEdit>("mmBilgi")->toPlainText(), QString("Not metni"));
    f.search("B"); // loading five rows reads the note once, not once per row
    QCOMPARE(noteReads(), 2);
    KvGrid* grid = f.page->grdArama();
    // Keeps the current column and moves to row 3. That triggers one more read, bound with
    // STOKKODU K-3.
    grid->setCurrentIndex(grid->model()->index(3, grid->currentIndex().column()));
    QCOMPARE(noteReads(), 3);
    QCOMPARE(param(f.db.recorded().last(), "STOKKODU"), QString("K-3"));
}

void TestSearchPage::searchOnTheDemoDatabase() {
    // The page built here reads everything through the demo connection; the fixture supplies only
    // its user and profile.
    DemoDatabase demo(300);
    auto db = demo.open();
    Fixture f;
    ScriptedPresenter presenter;
    SearchPageContext b;
    b.connection = [&db] { return static_cast<Connection*>(db.get()); };
    b.user = [&f] { return &f.user; };
    b.profile = [&f] { return &f.profile; };
    b.aktifSayfaMi = [] { return true; };
    TAramaSayfasi page(b);
    page.loadSearchLists();
    QVERIFY(page.findChild<QComboBox*>("cmbMarka")->count() > 1);
    QVERIFY(page.findChild<QComboBox*>("cmbAna")->count() > 1);

    // Takes the smallest stock code, so the search has a known row to return first.
    const ResultSet any = db->query("SELECT STOK_KODU FROM TB_STOKSABIT ORDER BY STOK_KODU LIMIT 1");
    const QString code = any.value(0, "STOK_KODU").toString();
    page.findChild<QLineEdit*>("edtHizliArama")->setText(code);
    page.actBulExecute();
    QVERIFY(page.resultCount() >= 1);
    QCOMPARE(page.resultModel()->deger(0, "stok_kodu").toString(), code);

    // Counts log rows before the search, so the later count of before + 1 shows the table still
    // exists and gained exactly one row.
    const qint64 before = db->query("SELECT COUNT(*) AS N FROM TB_ARAMA").value(0, "N").toLongLong();
    page.findChild<QLineEdit*>("edtHizliArama")->setText("ZZ'; DROP TABLE TB_ARAMA; --");
    page.actBulExecute();
    QCOMPARE(page.resultCount(), 0);
    QCOMPARE(presenter.messages().last(),
             QString(" ZZ'; DROP TABLE TB_ARAMA; -- aramalı  ürün bulunamadı.. "));
    // The newest log row, by ID, belongs to the last search and holds the text verbatim inside
    // KISIT1.
    const ResultSet log = db->query("SELECT KULLID, SONUC, KISIT1 FROM TB_ARAMA ORDER BY ID DESC LIMIT 1");
    QCOMPARE(db->query("SELECT COUNT(*) AS N FROM TB_ARAMA").value(0, "N").toLongLong(), before + 1);
    QCOMPARE(log.value(0, "KULLID").toString(), kDemoCustomerCode);
    QCOMPARE(log.value(0, "SONUC").toInt(), 0);
    QCOMPARE(log.value(0, "KISIT1").toString(), QString("[Hızlı Arama]->{ZZ'; DROP TABLE TB_ARAMA; --} "));
}

// After a search the shown price, quantity and code columns hold their values of the first
// screenful whole; the other columns keep their designed widths.
void TestSearchPage::pricesAndCodesShowWhole() {
    DemoDatabase demo(300);
    auto db = demo.open();
    Fixture f;
    ScriptedPresenter presenter;
    SearchPageContext b;
    b.connection = [&db] { return static_cast<Connection*>(db.get()); };
    b.user = [&f] { return &f.user; };
    b.profile = [&f] { return &f.profile; };
    b.aktifSayfaMi = [] { return true; };
    TAramaSayfasi page(b);
    const QStringList shown = {"stok_kodu",  "stok_adi",   "uretici_kodu",
                               "LISTE_FIAT", "netmaliyet", "br1_payda"};
    page.showColumns(shown);
    // The page is resized, shown and exposed so that column widths come from a real layout before
    // they are measured.
    page.resize(1400, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    KvGrid* grid = page.grdArama();
    const int name = grid->gridModel()->columnOf("stok_adi");
    // The name column's width is taken before the search, so it can be compared with its width
    // afterwards.
    const int nameWidth = grid->columnWidth(name);
    page.findChild<QLineEdit*>("edtHizliArama")->setText("a");
    page.actBulExecute();
    QVERIFY(page.resultCount() > 5);
    for (const QString& field : shown) {
        const int column = grid->gridModel()->columnOf(field);
        for (int row = 0; row < 5; ++row) {
            const QModelIndex index = grid->model()->index(row, column);
            // For the first five rows, each shown column must be at least as wide as its cell's
            // size hint. Only stok_adi may be narrower. A failure message names the field, the
            // row, the value and the width.
            QVERIFY2(grid->columnWidth(column) >= grid->sizeHintForIndex(index).width() ||
                         field == "stok_adi",
                     qPrintable(QString("%1 row %2: %3 in %4 pixels")
                                    .arg(field)
                                    .arg(row)
                                    .arg(index.data().toString())
                                    .arg(grid->columnWidth(column))));
        }
    }
    QCOMPARE(grid->columnWidth(name), nameWidth);
}

void TestSearchPage::searchLogReview() {
    FakeConnection db;
    // The second hook gives an empty code, which the review must bind as null.
    TAramaSorgulama review([&db] { return static_cast<Connection*>(&db); }, [] { return QString(); });
    db.setResult("ap_AramaSorgulama",
                 ResultSet({"KULLID", "cari_isim", "ZAMANI", "KISIT1", "SONUC"},
                           {{kDemoCustomerCode, "Bayi", QDateTime(QDate(2026, 3, 1), QTime(9, 0)),
                             "[Hızlı Arama]->{A} ", 4}}));
    review.dtSorguBas()->setDate(QDate(2026, 3, 1));
    review.dtSorguBit()->setDate(QDate(2026, 3, 31));
    review.btnGetirClick();
    const RecordedStatement s = db.calls("ap_AramaSorgulama").first();
    QVERIFY(s.params.find("PLAKODU")->value.isNull()); // an empty code goes as null
    // The start date is bound at the start of its day, 00:00.
    QCOMPARE(s.params.find("BASTARIH")->value.toDateTime(), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    QCOMPARE(s.params.find("BITTARIH")->type, ParamType::DateTime);
    // The KULLID summary counts the returned rows, and one row gives "1".
    QCOMPARE(review.grid()->summaryText("KULLID"), QString("1"));
    // A non-empty code passed straight to the parameter builder is bound unchanged.
    QCOMPARE(searchLogReviewParameters("P01", {}, {}).find("PLAKODU")->value.toString(), QString("P01"));
}

void TestSearchPage::stokBilgiOnTheDemoDatabase() {
    DemoDatabase demo(300);
    auto db = demo.open();
    // A product of a brand on which the demo customer has a discount.
    const ResultSet r =
        db->query("SELECT s.STOK_KODU FROM TB_STOKSABIT s JOIN TB_CARIISKONTO i ON i.MARKA = s.MARKA "
                  "WHERE i.CARI_KOD = :CARI AND i.ORAN1 > 0 AND s.LISTE_FIAT > 0 "
                  "AND NOT EXISTS (SELECT 1 FROM TB_KAMPANYA k WHERE k.STOK_KODU = s.STOK_KODU) "
                  "ORDER BY s.STOK_KODU LIMIT 1",
                  {{"CARI", kDemoCustomerCode}});
    QVERIFY2(!r.isEmpty(), "the demo customer has discounts");
    const QString code = r.value(0, "STOK_KODU").toString();
    const ResultSet card = db->query(
        "SELECT STOK_ADI, LISTE_FIAT, BR1_PAYDA, BR2_PAYDA, OLCU_BR1 FROM TB_STOKSABIT WHERE STOK_KODU = :K",
        {{"K", code}});

    // Both hooks are read on use: one gives the demo connection, the other the demo customer code.
    TStokBilgi bilgi([&db] { return static_cast<Connection*>(db.get()); }, [] { return kDemoCustomerCode; });
    bilgi.StokKodu = code;
    bilgi.GonderimYeri = "liste";
    bilgi.BilgiGetir();
    QCOMPARE(bilgi.StokAdi, card.value(0, "STOK_ADI").toString());
    QCOMPARE(bilgi.ListeFiat, card.value(0, "LISTE_FIAT").toDouble());
    QVERIFY(bilgi.NetFiat > 0);
    QVERIFY(bilgi.NetFiat < bilgi.ListeFiat); // the customer's discount applies
    QVERIFY(bilgi.KdvliNetFiyat > bilgi.NetFiat);
    QCOMPARE(bilgi.MinSiparis, card.value(0, "BR1_PAYDA").toInt());
    QCOMPARE(bilgi.KoliAdedi, card.value(0, "BR2_PAYDA").toInt());
    QCOMPARE(bilgi.Birim, card.value(0, "OLCU_BR1").toString());
    QVERIFY(QStringList({"1VAR", "2KRT", "3YOL", "3ARA", "3MAL", "3TOP", "4SU", "5YOK"})
                .contains(bilgi.StokDurum));
    QCOMPARE(bilgi.GonderimYeri, QString("liste"));

    // The search row shows the same price as the record.
    const ResultSet list = db->call("ap_Liste", searchParameters(
                                                    [&] {
                                                        AramaKriterleri k;
                                                        k.hizliArama = code;
                                                        return k;
                                                    }(),
                                                    {}, kDemoCustomerCode, false));
    QCOMPARE(list.value(0, "netmaliyet").toDouble(), bilgi.NetFiat);

    // An unknown code leaves the record as it was.
    bilgi.StokKodu = "YOK-BOYLE-BIR-KOD";
    bilgi.BilgiGetir();
    QCOMPARE(bilgi.StokAdi, card.value(0, "STOK_ADI").toString());
    QCOMPARE(bilgi.SiparisKontrol("YOK"), 0.0);

    // The customer's open order lines for the product: 8 ordered with 3 delivered, and 6 with
    // none delivered, are 11 still open; a fully delivered line, a line marked P and a closed
    // line add nothing.
    bilgi.StokKodu = code;
    // The product's existing order lines are removed, so the open quantity starts at 0 before the
    // lines below are added.
    db->exec("DELETE FROM TBLSIPATRA WHERE STOK_KODU = :K", {{"K", code}});
    QCOMPARE(bilgi.SiparisKontrol(kDemoCustomerCode), 0.0);
    // Inserts one order line for the demo customer with fixed '6' and 'C' codes. Only the slip
    // number, the state (H or K), the ordered and delivered amounts and the C_YEDEK6 mark vary.
    const auto orderLine = [&](const char* fisNo, const char* state, double ordered, double delivered,
                               const char* mark) {
        db->exec("INSERT INTO TBLSIPATRA (STOK_KODU, FISNO, STHAR_FTIRSIP, STHAR_GCKOD, STHAR_HTUR, "
                 "STHAR_CARIKOD, STHAR_GCMIK, FIRMA_DOVTUT, C_YEDEK6) VALUES (:K, :F, '6', 'C', :H, :C, :M, "
                 ":D, :P)",
                 {{"K", code},
                  {"F", fisNo},
                  {"H", state},
                  {"C", kDemoCustomerCode},
                  {"M", ordered},
                  {"D", delivered},
                  {"P", mark}});
    };
    orderLine("T1", "H", 8, 3, "");
    orderLine("T2", "H", 6, 0, "");
    orderLine("T3", "H", 4, 4, "");
    orderLine("T4", "H", 9, 0, "P");
    orderLine("T5", "K", 7, 0, "");
    QCOMPARE(bilgi.SiparisKontrol(kDemoCustomerCode), 11.0);
    QCOMPARE(bilgi.SiparisKontrol("120.01.0002"), 0.0); // another customer's view of the product
}

// Checks which result column lands in which field. NETMALIYET feeds NetFiat, KDVNETMALIYET feeds
// KdvliNetFiyat, TSTOKDURUM feeds FabrikaDurum, BR1_PAYDA and BR2_PAYDA feed MinSiparis and
// KoliAdedi, KISIT feeds IskontoKisit, and IMG feeds Image. The call binds the stock code and the
// customer code from the hook.
void TestSearchPage::stokBilgiStatementMapping() {
    FakeConnection db;
    db.setResult("ap_StokBilgiGetir",
                 ResultSet({"STOK_KODU", "STOK_ADI", "LISTE_FIAT", "NETMALIYET", "KDVNETMALIYET",
                            "STOK_DURUM", "STOK_DURUM1", "STOK_DURUM2", "TSTOKDURUM", "BR1_PAYDA",
                            "BR2_PAYDA", "OLCU_BR1", "KISIT", "UYARI", "IMG"},
                           {{"A-1", "Balata", 100.0, 81.0, 97.2, "1VAR", "5YOK", "", 1, 2, 10, "AD", 3,
                             "Sipariş öncesi arayınız", 1}}));
    TStokBilgi b([&db] { return static_cast<Connection*>(&db); }, [] { return QString("C-9"); });
    b.StokKodu = "A-1";
    b.BilgiGetir();
    const RecordedStatement s = db.calls("ap_StokBilgiGetir").first();
    QCOMPARE(param(s, "STOK_KODU"), QString("A-1"));
    QCOMPARE(param(s, "CARIKOD"), QString("C-9"));
    QCOMPARE(b.StokAdi, QString("Balata"));
    QCOMPARE(b.NetFiat, 81.0);
    QCOMPARE(b.KdvliNetFiyat, 97.2);
    QCOMPARE(b.StokDurum1, QString("5YOK"));
    QCOMPARE(b.FabrikaDurum, 1);
    QCOMPARE(b.MinSiparis, 2);
    QCOMPARE(b.KoliAdedi, 10);
    QCOMPARE(b.IskontoKisit, 3);
    QCOMPARE(b.Uyari, QString("Sipariş öncesi arayınız"));
    QCOMPARE(b.Image, 1);
    // SiparisKontrol takes MIKTAR from ap_BekleyenSiparisMiktar and binds the customer as
    // CARIKODU.
    db.setResult("ap_BekleyenSiparisMiktar", ResultSet({"MIKTAR"}, {{4.0}}));
    QCOMPARE(b.SiparisKontrol("C-9"), 4.0);
    QCOMPARE(param(db.calls("ap_BekleyenSiparisMiktar").first(), "CARIKODU"), QString("C-9"));
}

QTEST_MAIN(TestSearchPage)
#include "tst_search_page.moc"
