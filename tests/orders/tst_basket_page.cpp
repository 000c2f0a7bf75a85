// The order-line dialog and the basket page on a demo database, driven offscreen without exec():
// a typed quantity and Enter add the line, an existing line opens for updating, cancel writes
// nothing; the page lists the lines with their totals and whole captions, selects, deletes, keeps
// to its scope and answers SepetDoluMu.

#include "catalogue/stock_information.h"
#include "database/sqliteconnection.h"
#include "orders/basket_page.h"
#include "orders/order_line.h"
#include "orders/tfrmsepetcaridegistirme.h"
#include "orders/tfrmsiparisekle.h"
#include "session/program_user.h"
#include "support/demo_database.h"
#include "support/scripted_presenter.h"
#include "ui/cut_text_hints.h"
#include "ui/kv_grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

namespace {

// There are three customers: two for representative P01 and TST03 for P09. There are three
// products with list prices 100, 50 and 20. OL-1's KISIT of 10 is the figure the dialog tests
// expect in the stock label and in the refusal of a 12 % pocket discount.
const char* const kFixture[] = {
    "insert into tb_carisabit (CARI_KOD, CARI_ISIM, PLASIYER_KODU) values ('TST01', 'SINAMA OTO', 'P01'), "
    "('TST02', 'DENEME PARÇA', 'P01'), ('TST03', 'BAŞKA TEMSİLCİ OTO', 'P09')",
    "insert into TB_STOKSABIT (STOK_KODU, STOK_ADI, MARKA, OLCU_BR1, BR1_PAYDA, BR2_PAYDA, KDV_ORANI, "
    "LISTE_FIAT, "
    "KISIT) values ('OL-1', 'Fren Diski', 'BKM', 'AD', 1, 1, 20, 100, 10), "
    "('OL-2', 'Balata', 'BKM', 'AD', 1, 1, 20, 50, 0), ('OL-3', 'Filtre', 'BKM', 'AD', 1, 1, 10, 20, 0)",
};

// A missing box stops the whole run with its name, instead of a null dereference or a silent zero
// total.
double totalBox(QWidget& page, const char* name) {
    auto* box = page.findChild<QDoubleSpinBox*>(QLatin1String(name));
    if (!box)
        qFatal("no box %s", name);
    return box->value();
}

} // namespace

// One demo database, connection and stock-information object serve every test. init() resets
// TST01's basket and the user before each test function.
class BasketPageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DemoDatabase> demo_;
    std::unique_ptr<SqliteConnection> db_;
    // It reads the connection and the customer code through lambdas at each call, so it sees the
    // user_ that init() reassigns.
    std::unique_ptr<TStokBilgi> bilgi_;
    TProgramUser user_;

    // The condition is spliced into the SQL as given. By default it counts TST01's basket lines.
    int lines(const QString& where = QStringLiteral("cari_kodu = 'TST01'")) {
        return db_->query(QStringLiteral("select count(*) as N from tb_sepet where ") + where)
            .value(0, QStringLiteral("N"))
            .toInt();
    }
    // Only the product code and quantity are set; every other line value stays at its default.
    void add(const char* code, double miktar, const BasketWriter& w) {
        BasketLineValues v;
        v.stok_kodu = QString::fromLatin1(code);
        v.miktar = miktar;
        insertBasketLine(*db_, w, v);
    }
    // The writer is built from user_ as it stands when called. Both pocket-discount flags are on
    // for the dialog tests.
    OrderLineRights rights() const {
        OrderLineRights r;
        r.writer = BasketWriter::of(user_);
        r.CepIsk = true;
        r.CepIskKisit = true;
        return r;
    }
    // The page gets lambdas rather than values, so it asks for db_ and user_ each time it needs
    // them.
    std::unique_ptr<TSepetSayfasi> page() {
        BasketPageContext b;
        b.connection = [this] { return static_cast<Connection*>(db_.get()); };
        b.user = [this] { return &user_; };
        return std::make_unique<TSepetSayfasi>(std::move(b));
    }

private slots:
    // This runs once for the whole class, so the fixture rows are inserted a single time.
    void initTestCase() {
        demo_ = std::make_unique<DemoDatabase>(100);
        db_ = demo_->open();
        for (const char* sql : kFixture)
            db_->exec(QString::fromUtf8(sql));
        bilgi_ = std::make_unique<TStokBilgi>([this] { return static_cast<Connection*>(db_.get()); },
                                              [this] { return user_.CariKodu; });
    }
    // Only TST01's lines are cleared here; a test that writes to TST02 empties that basket itself.
    // The user becomes representative P01 of type 1 on terminal 1, acting for TST01.
    void init() {
        db_->exec(QStringLiteral("delete from tb_sepet where cari_kodu = 'TST01'"));
        user_ = TProgramUser();
        user_.CariKodu = QStringLiteral("TST01");
        user_.Plasiyermi = QStringLiteral("E");
        user_.PlasiyerKodu = QStringLiteral("P01");
        user_.KullaniciTipi = 1;
        user_.TerninalNo = 1;
    }

    // The keyboard way: the quantity has the focus, typed digits replace it, Enter adds.
    void typedQuantityAndEnterAddTheLine() {
        // The presenter is in place before the dialog opens, so the empty texts() at the end shows
        // no message appeared at any step.
        ScriptedPresenter presenter;
        // The pre-check must accept the product before an entry and dialog are built on it.
        QVERIFY(siparisEkleOnKontrol(*bilgi_, rights(), QStringLiteral("OL-1"), QStringLiteral("liste")));
        OrderLineEntry entry(*bilgi_, rights());
        TfrmSiparisEkle dialog(entry, *db_, OrderLineLook{}, nullptr);
        dialog.show();
        // The dialog must really be shown before focusWidget() can report the quantity box.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* miktar = dialog.findChild<QSpinBox*>(QStringLiteral("numMiktar"));
        QCOMPARE(dialog.focusWidget(), miktar);
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblSepet"))->text(),
                 QStringLiteral("Sepete Ürün Ekleme"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("lblStokKodu"))->text(),
                 QStringLiteral("Stok Kodu  : (10)"));
        QTest::keyClicks(miktar, QStringLiteral("3"));
        QTest::keyClick(miktar, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The stored quantity of 3.0 shows the typed digit replaced the box's value rather than
        // being appended to it.
        QCOMPARE(findBasketLine(*db_, QStringLiteral("TST01"), QStringLiteral("OL-1"))->miktar, 3.0);
        QVERIFY(presenter.texts().isEmpty());
    }

    // Pocket discount and price follow each other when one is left.
    void discountAndPriceFollowEachOther() {
        QVERIFY(siparisEkleOnKontrol(*bilgi_, rights(), QStringLiteral("OL-1"), QStringLiteral("liste")));
        OrderLineEntry entry(*bilgi_, rights());
        TfrmSiparisEkle dialog(entry, *db_, OrderLineLook{}, nullptr);
        auto* cep = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("numCepIsk"));
        auto* fiyat = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("numFiyat"));
        // setValue alone does not emit editingFinished, so the signal is emitted by hand to run
        // the dialog's recalculation. OL-1 lists at 100, so 7.5 % off gives 92.5, and a price of
        // 90 gives back 10 %.
        cep->setValue(7.5);
        emit cep->editingFinished();
        QCOMPARE(fiyat->value(), 92.5);
        fiyat->setValue(90);
        emit fiyat->editingFinished();
        QCOMPARE(cep->value(), 10.0);
    }

    // An existing line opens with its values for updating; cancel leaves it as it was; a
    // refused check keeps the dialog open.
    void existingLineAndCancel() {
        // A line of 4 already exists, so the "sepet" pre-check opens the dialog in update mode.
        add("OL-1", 4, BasketWriter::of(user_));
        QVERIFY(siparisEkleOnKontrol(*bilgi_, rights(), QStringLiteral("OL-1"), QStringLiteral("sepet")));
        OrderLineEntry entry(*bilgi_, rights());
        TfrmSiparisEkle dialog(entry, *db_, OrderLineLook{}, nullptr);
        dialog.show();
        auto* miktar = dialog.findChild<QSpinBox*>(QStringLiteral("numMiktar"));
        QCOMPARE(miktar->value(), 4);
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("btnSepeteEkle"))->text(),
                 QStringLiteral("Sepeti Güncelle"));
        ScriptedPresenter presenter;
        // 12 % is above the 10 the message allows. The quantity is changed too, so the final check
        // shows neither value was written.
        dialog.findChild<QDoubleSpinBox*>(QStringLiteral("numCepIsk"))->setValue(12);
        miktar->setValue(9);
        dialog.findChild<QPushButton*>(QStringLiteral("btnSepeteEkle"))->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(presenter.messages(), QStringList{"En Fazla Yapabileceğiniz iskonto 10 dır."});
        dialog.findChild<QPushButton*>(QStringLiteral("btnIptal"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Both the refused click and the cancel leave the stored quantity at 4.
        QCOMPARE(findBasketLine(*db_, QStringLiteral("TST01"), QStringLiteral("OL-1"))->miktar, 4.0);
    }

    void pageListsLinesAndTotals() {
        add("OL-1", 2, BasketWriter::of(user_));
        // OL-2 is written as the customer, with no representative code. That keeps it out of the
        // user's own scope checked at the end.
        add("OL-2", 1, BasketWriter{QStringLiteral("TST01"), QStringLiteral("H"), QString(), 1});
        // Both lines are selected, so both count in the totals.
        selectAllBasketLines(*db_, BasketWriter::of(user_), BasketScope::TumSepet, true);
        auto p = page();
        p->actSepetOpen();
        QCOMPARE(p->lineCount(), 2);
        QCOMPARE(p->scope(), BasketScope::TumSepet);
        // 2 x 100 + 50 with 20 % VAT and no discounts.
        QCOMPARE(totalBox(*p, "numBrutTutar"), 250.0);
        QCOMPARE(totalBox(*p, "numIskonto"), 0.0);
        // VAT is 20 % of 250, giving a grand total of 250 + 50.
        QCOMPARE(totalBox(*p, "numKDV"), 50.0);
        QCOMPARE(totalBox(*p, "numGenelToplam"), 300.0);
        // The quantity summary is 2 + 1.
        QCOMPARE(p->grdSepetView()->summaryValue(QStringLiteral("miktar")).toDouble(), 3.0);
        QVERIFY(p->gaugeText().isEmpty());
        // Every shown caption whole ("Fabrika Stok", "Stok Durumu").
        auto* hints = p->grdSepetView()->findChild<CutTextHints*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(hints);
        QStringList cut;
        for (int c = 0; c < p->grdSepetView()->model()->columnCount(); ++c)
            if (!p->grdSepetView()->isColumnHidden(c) && !hints->headerHint(c).isEmpty())
                cut << hints->headerHint(c);
        QCOMPARE(cut, QStringList());

        // "Tümünü Seç" cleared: nothing selected, the caption says so, the totals are 0.
        auto* chk = p->findChild<QCheckBox*>(QStringLiteral("chkSepetOnay"));
        chk->click();
        QCOMPARE(chk->text(), QStringLiteral("Tümünü Boşalt"));
        // Clearing the box writes sp_onay 0 to the stored lines, not only to the grid.
        QCOMPARE(lines(QStringLiteral("cari_kodu = 'TST01' and sp_onay = 1")), 0);
        QCOMPARE(totalBox(*p, "numGenelToplam"), 0.0);
        // One line selected again in the grid.
        p->toggleOnay(0);
        QCOMPARE(lines(QStringLiteral("cari_kodu = 'TST01' and sp_onay = 1")), 1);

        // The user's own lines only.
        p->findChild<QRadioButton*>(QStringLiteral("rdoSepetKullanici"))->click();
        QCOMPARE(p->lineCount(), 1);
        QCOMPARE(p->grdSepetView()->gridModel()->value(0, QStringLiteral("stok_kodu")).toString(),
                 QStringLiteral("OL-1"));
    }

    // A line written by the order-line insert (which names no sp_onay) is selected: it counts in
    // the totals at once, as the ticked "Tümünü Seç" says, and goes with the next order.
    void newLineCountsAtOnce() {
        // The page is opened on an empty basket first, so the tick seen on the box is its state
        // before any line exists.
        auto p = page();
        p->actSepetOpen();
        QVERIFY(p->findChild<QCheckBox*>(QStringLiteral("chkSepetOnay"))->isChecked());
        add("OL-2", 2, BasketWriter::of(user_));
        // The page is reopened so it reads the new line's sp_onay from the table.
        p->actSepetOpen();
        QCOMPARE(p->lineCount(), 1);
        QCOMPARE(p->grdSepetView()->gridModel()->value(0, QStringLiteral("sp_onay")).toInt(), 1);
        // 2 x 50 with 20 % VAT.
        QCOMPARE(totalBox(*p, "numBrutTutar"), 100.0);
        QCOMPARE(totalBox(*p, "numKDV"), 20.0);
        QCOMPARE(totalBox(*p, "numGenelToplam"), 120.0);
    }

    void deletingAndSepetDoluMu() {
        add("OL-1", 2, BasketWriter::of(user_));
        add("OL-2", 1, BasketWriter::of(user_));
        add("OL-3", 1, BasketWriter::of(user_));
        // Two pieces of each in the first warehouse: what the selected lines can be supplied with.
        db_->exec(
            QStringLiteral("insert or replace into TB_STOKBAKIYE (STOK_KODU, DEPO_KODU, BAKIYE, STOK_DURUM) "
                           "select s.STOK_KODU, d.DEPO_KODU, 2, '1VAR' from TB_STOKSABIT s, TB_DEPO d "
                           "where s.STOK_KODU like 'OL-%' and d.SIRA = 1"));
        selectAllBasketLines(*db_, BasketWriter::of(user_), BasketScope::TumSepet, true);
        auto p = page();
        // With two pieces of every product in stock, the suppliable grand total must come out
        // above zero.
        p->setSuppliableTotalsVisible(true);
        p->actSepetOpen();
        const double suppliable = totalBox(*p, "numKGenelToplam");
        QVERIFY(suppliable > 0);
        // Row 0 is OL-1, and column 1 holds the product code that Ctrl+C is expected to copy.
        p->grdSepetView()->setCurrentIndex(p->grdSepetView()->gridModel()->index(0, 1));

        // Ctrl+C: the focused cell, the product code.
        QTest::keyClick(p->grdSepetView(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("OL-1"));

        {
            // The scripted answer is no, so the question is asked and all three lines stay.
            ScriptedPresenter no{{false}};
            p->satirSil();
            QCOMPARE(no.questions(), QStringList{"Satır silinecek eminmisiniz..."});
            QCOMPARE(lines(), 3);
        }
        {
            // A yes removes the current line from the table, and the page reloads with the two
            // that remain.
            ScriptedPresenter yes{{true}};
            p->satirSil();
            QCOMPARE(lines(), 2);
            QCOMPARE(p->lineCount(), 2);
        }
        // The page is expected to report a full basket from the user scope and then stand on the
        // whole basket.
        p->setScope(BasketScope::KullaniciSepeti);
        QVERIFY(p->SepetDoluMu());
        QCOMPARE(p->scope(), BasketScope::TumSepet);
        {
            ScriptedPresenter yes{{true}};
            p->actSepetSilExecute();
            QCOMPARE(yes.questions(), QStringList{"Sepet silinecektir,Eminmisiniz?"});
        }
        QCOMPARE(lines(), 0);
        QCOMPARE(p->lineCount(), 0);
        QCOMPARE(totalBox(*p, "numBrutTutar"), 0.0);
        // Nothing is left to supply either.
        QCOMPARE(totalBox(*p, "numKGenelToplam"), 0.0);
        // The stock rows are removed so later tests see the demo balances. The emptied basket must
        // then read as not full.
        db_->exec(QStringLiteral("delete from TB_STOKBAKIYE where STOK_KODU like 'OL-%'"));
        QVERIFY(!p->SepetDoluMu());
    }

    // A representative moves the selected lines to another of his customers: an unchanged code
    // is refused, another representative's customer is not accepted, a yes moves the lines.
    void moveSelectedLinesToAnotherCustomer() {
        // init() does not clear TST02, so it is emptied here so its count after the move is
        // exactly the two moved lines.
        db_->exec(QStringLiteral("delete from tb_sepet where cari_kodu = 'TST02'"));
        user_.CariPlasiyerKodu = QStringLiteral("P01");
        user_.KullaniciKodu = QStringLiteral("temsilci");
        add("OL-1", 2, BasketWriter::of(user_));
        add("OL-2", 1, BasketWriter::of(user_));
        selectAllBasketLines(*db_, BasketWriter::of(user_), BasketScope::TumSepet, true);
        TfrmSepetCariDegistirme f(*db_, user_, QStringLiteral("SINAMA OTO"), true, nullptr);
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("Sepette seçili ürünleri Farklı Cariye Aktarma"));
        auto* kod = f.findChild<QLineEdit*>(QStringLiteral("edtYeniCariKod"));
        auto* degistir = f.findChild<QPushButton*>(QStringLiteral("btnDegistir"));
        {
            ScriptedPresenter presenter{{true}};
            // TST01 is the current customer, so this is refused with a text and no question.
            kod->setText(QStringLiteral("TST01"));
            degistir->click();
            QCOMPARE(presenter.texts(), QStringList{"Yeni cari Kod girmelisiniz."});
            // TST03 belongs to representative P09, so no question is asked and both lines stay
            // with TST01.
            kod->setText(QStringLiteral("TST03"));
            degistir->click();
            QVERIFY(presenter.questions().isEmpty());
            QCOMPARE(lines(), 2);
        }
        ScriptedPresenter yes{{true}};
        // TST02 belongs to P01. After a yes, its name is filled in, the dialog is accepted and
        // both selected lines move.
        kod->setText(QStringLiteral("TST02"));
        degistir->click();
        QCOMPARE(yes.questions(),
                 QStringList{"Seçili ürünleri seçilen Cariye aktarılacak eminmisiniz !!..."});
        QCOMPARE(f.findChild<QLineEdit*>(QStringLiteral("edtYeniCariIsim"))->text(),
                 QStringLiteral("DENEME PARÇA"));
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(lines(), 0);
        QCOMPARE(lines(QStringLiteral("cari_kodu = 'TST02'")), 2);
    }

    // Without a connection SepetDoluMu answers false instead of failing the close.
    void sepetDoluMuWithoutConnection() {
        // The context is given only a user and no connection lambda.
        BasketPageContext b;
        b.user = [this] { return &user_; };
        TSepetSayfasi p(std::move(b));
        QVERIFY(!p.SepetDoluMu());
    }
};

QTEST_MAIN(BasketPageTest)
#include "tst_basket_page.moc"
