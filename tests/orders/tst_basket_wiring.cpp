// The basket in the program as the program's assembly puts it together, on a demo installation
// written by korventa-db: Enter on a search row reaches the order-line dialog through the
// catalogue's order-line port and writes the basket line the basket page then lists; the close
// asks SepetDoluMu of the page; a representative's customer change refreshes the basket page.

#include "catalogue/catalogue_feature.h"
#include "catalogue/search_page.h"
#include "database/sqliteconnection.h"
#include "login/login_modal.h"
#include "login/tfrmgirisekrani.h"
#include "orders/basket_feature.h"
#include "orders/basket_page.h"
#include "orders/open_basket_search.h"
#include "orders/part_list_dialog.h"
#include "orders/tfrmsiparisekle.h"
#include "orders/tfrmurunsepetlistesi.h"
#include "server/demo_generator.h"
#include "session/close_logic.h"
#include "session/data_module.h"
#include "session/program_objects.h"
#include "session/program_user.h"
#include "session/session_user.h"
#include "session/shell_session.h"
#include "shell/session_feature.h"
#include "shell/shell_windows.h"
#include "shell/tfrmlistemain.h"
#include "support/assembled_program.h"
#include "support/demo_installation.h"
#include "support/process_seams.h"
#include "support/scripted_presenter.h"
#include "ui/base_rehber_form.h"
#include "ui/kv_grid.h"
#include "ui/rehber.h"
#include "util/utilities.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>
#include <optional>

namespace {

using Program = AssembledProgram;

} // namespace

class BasketWiringTest : public QObject {
    Q_OBJECT

private:
    // Temporary directory for the demo installation, handed to installDemo with the two fields
    // below; cleanup resets it, so each test function gets a fresh one.
    std::unique_ptr<QTemporaryDir> dir_;
    QString database_;
    ModalRunner previousRunner_;
    // Built in init and reset in cleanup, so every test function runs with its own ProcessSeams
    // for its whole length.
    std::optional<ProcessSeams> seams_;

    // Installs a demo for the given role and login; every test calls this before constructing its
    // Program.
    void install(const QString& role, const char* code, const char* password) {
        installDemo(dir_, database_, previousRunner_, role, code, password);
    }
    // Counts the customer's tb_sepet rows on a separate "check" connection to the database file,
    // so the result reflects what was stored and not what a page holds.
    int basketLines(const QString& customer) {
        SqliteConnection db;
        db.open(database_, QStringLiteral("check"));
        return db
            .query(QStringLiteral("select count(*) as N from tb_sepet where cari_kodu = :C"),
                   {{"C", customer}})
            .value(0, QStringLiteral("N"))
            .toInt();
    }

private slots:
    void init() { seams_.emplace(); }

    void cleanup() {
        // The seams go before the directory they may refer to is removed.
        seams_.reset();
        dir_.reset();
    }

    void enterOnASearchRowAddsTheLine() {
        install(QStringLiteral("musteri"), kvserver::kDemoCustomer.code, kvserver::kDemoCustomer.password);
        ScriptedPresenter presenter{{true, true, true, true}};
        Program program;
        program.start();
        QVERIFY(program.main.session().GirisBasarili);
        const QString customer = program.objects.user().CariKodu;
        // Taken before any action, so the later checks can require exactly one more row.
        const int before = basketLines(customer);

        BasketFeature* basket = program.feature<BasketFeature>();
        CatalogueFeature* catalogue = program.feature<CatalogueFeature>();
        QVERIFY(basket && catalogue);
        QString dialogCode;
        int written = 0;
        // Replaces the modal loop of the order-line dialog: it records the dialog's stock code,
        // types a quantity and presses Return, then hands back the dialog's result.
        basket->runDialog = [&](TfrmSiparisEkle& d) {
            d.show();
            dialogCode = d.findChild<QLineEdit*>(QStringLiteral("edtStokKodu"))->text();
            // Each spin value is raised to at least 1, so the quantity is never zero; a minimum of
            // 0 and a carton of 12 give 1 × 12 = 12.
            const int minimum = std::max(1, d.findChild<QSpinBox*>(QStringLiteral("numMinSiparis"))->value());
            const int carton = std::max(1, d.findChild<QSpinBox*>(QStringLiteral("numKoli"))->value());
            written = minimum * carton;
            auto* miktar = d.findChild<QSpinBox*>(QStringLiteral("numMiktar"));
            // Selecting first makes the typed digits replace the current value instead of
            // appending to it.
            miktar->selectAll();
            QTest::keyClicks(miktar, QString::number(written));
            QTest::keyClick(miktar, Qt::Key_Return);
            return d.result();
        };

        program.main.showPage(QStringLiteral("tabArama"));
        TAramaSayfasi* arama = catalogue->searchPage();
        arama->findChild<QLineEdit*>(QStringLiteral("edtHizliArama"))->setText(QStringLiteral("a"));
        // The quick search for "a" must find something, otherwise there is no row to press Return
        // on.
        arama->actBulExecute();
        QVERIFY(arama->resultCount() > 0);
        // A product the customer has no line of yet.
        KvGrid* grid = arama->grdArama();
        // Walks the rows, focusing column 2 of each, and stops at the first whose stock code has
        // no basket line yet for this customer, so the new line adds a row instead of merging into
        // one.
        int row = 0;
        for (; row < arama->resultCount(); ++row) {
            grid->setCurrentIndex(grid->model()->index(row, 2));
            SqliteConnection db;
            db.open(database_, QStringLiteral("check"));
            if (db.query(QStringLiteral("select 1 from tb_sepet where cari_kodu = :C and stok_kodu = :S"),
                         {{"C", customer}, {"S", arama->currentStockCode()}})
                    .isEmpty())
                break;
        }
        const QString code = arama->currentStockCode();
        // Return on the focused grid row is what ends up calling runDialog above; dialogCode then
        // shows which product the dialog received.
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(dialogCode, code);
        QCOMPARE(basketLines(customer), before + 1);

        program.main.showPage(QStringLiteral("tabSepet"));
        TSepetSayfasi* page = basket->basketPage();
        // The basket page, once shown, must hold the same number of lines as the table.
        QCOMPARE(page->lineCount(), before + 1);
        bool listed = false;
        // Finds the new product's line and checks its stored quantity is the one typed into the
        // dialog.
        for (int r = 0; r < page->lineCount(); ++r)
            if (page->grdSepetView()->gridModel()->value(r, QStringLiteral("stok_kodu")).toString() == code) {
                listed = true;
                QCOMPARE(page->grdSepetView()->gridModel()->value(r, QStringLiteral("miktar")).toDouble(),
                         double(written));
            }
        QVERIFY(listed);
        // With at least one line written, the closer must report the basket as not empty.
        QVERIFY(program.main.closer().sepetDoluMu());
    }

    // The basket page on screen follows the representative's customer.
    void customerChangeRefreshesTheBasketPage() {
        install(QStringLiteral("plasiyer"), kvserver::kDemoRepresentative.code,
                kvserver::kDemoRepresentative.password);
        // Every lookup form runs without a modal loop: it searches, takes the first row and
        // confirms.
        TRehber::setDialogRunner([](TBaseRehberForm& f) {
            f.show();
            f.Bul();
            f.grid()->setCurrentIndex(f.grid()->gridModel()->index(0, 0));
            f.Tamam();
        });
        ScriptedPresenter presenter;
        Program program;
        program.start();
        QVERIFY(program.main.session().GirisBasarili);
        program.main.showPage(QStringLiteral("tabSepet"));
        // The page is fetched before the customer change, so the check below sees this same page
        // refreshing itself.
        TSepetSayfasi* page = program.feature<BasketFeature>()->basketPage();

        QString other;
        {
            SqliteConnection db;
            db.open(database_, QStringLiteral("check"));
            // Picks the other customer with the most basket lines, so the refreshed page has lines
            // to show; rs.next() fails the test if no other customer has any.
            ResultSet rs = db.query(QStringLiteral("select cari_kodu from tb_sepet where cari_kodu <> :C "
                                                   "group by cari_kodu order by count(*) desc"),
                                    {{"C", program.objects.user().CariKodu}});
            QVERIFY(rs.next());
            other = rs.text(QStringLiteral("cari_kodu"));
        }
        // The change goes through SessionFeature's user, and the check reads it back through
        // program.objects, so both must see the same customer.
        program.feature<SessionFeature>()->user().MusteriYukle(other);
        QCOMPARE(program.objects.user().CariKodu, other);
        // The page now lists exactly the new customer's stored lines.
        QCOMPARE(page->lineCount(), basketLines(other));
        QVERIFY(page->lineCount() > 0);
    }

    // "Dosyadan Aktar" on the basket page: the file chosen, previewed, written, and the page
    // shows the new lines.
    void fileImportFromTheBasketPage() {
        install(QStringLiteral("musteri"), kvserver::kDemoCustomer.code, kvserver::kDemoCustomer.password);
        ScriptedPresenter presenter{{true, true, true, true}};
        Program program;
        program.start();
        QVERIFY(program.main.session().GirisBasarili);
        const QString customer = program.objects.user().CariKodu;
        program.main.showPage(QStringLiteral("tabSepet"));
        BasketFeature* basket = program.feature<BasketFeature>();
        TSepetSayfasi* page = basket->basketPage();
        const int before = page->lineCount();

        QStringList fresh;
        {
            SqliteConnection db;
            db.open(database_, QStringLiteral("check"));
            // Three priced products the customer has no line of; their codes are lowercased and
            // stripped of hyphens before going into the file, so the import must match them back
            // to stored codes for three lines to appear.
            ResultSet rs =
                db.query(QStringLiteral("select STOK_KODU from TB_STOKSABIT where LISTE_FIAT > 0 and "
                                        "STOK_KODU not in (select stok_kodu from tb_sepet where "
                                        "cari_kodu = :C) order by STOK_KODU limit 3"),
                         {{"C", customer}});
            while (rs.next())
                fresh << rs.text(QStringLiteral("STOK_KODU")).toLower().remove(QLatin1Char('-'));
        }
        // Exactly three rows are needed for the +3 checks below.
        QCOMPARE(fresh.size(), 3);
        QFile csv(QDir(dir_->path()).filePath(QStringLiteral("liste.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // Header, then each code followed by a quantity of 1: joining a, b, c with ";1\n" and
        // adding a final ";1\n" gives "a;1\nb;1\nc;1\n".
        csv.write(("Parça Kodu;Adet\n" + fresh.join(QStringLiteral(";1\n")) + ";1\n").toUtf8());
        csv.close();
        // Stands in for the file chooser, returning the CSV just written.
        basket->chooseFile = [&csv] { return csv.fileName(); };
        bool shown = false;
        // Only a PartListDialog is driven; any other modal is rejected. The progress callback
        // returns true at every step, then preview and addToBasket run in that order.
        basket->runModal = [&](QDialog& d) {
            auto* list = qobject_cast<PartListDialog*>(&d);
            if (!list)
                return int(QDialog::Rejected);
            shown = true;
            list->progress = [](qsizetype, qsizetype) { return true; };
            list->preview();
            list->addToBasket();
            return list->result();
        };
        page->findChild<QAction*>(QStringLiteral("actDosyadanAktar"))->trigger();
        QVERIFY(shown);
        // Both the table and the page, which is already on screen, must show the three new lines.
        QCOMPARE(basketLines(customer), before + 3);
        QCOMPARE(page->lineCount(), before + 3);
    }

    // A representative opens a customer's open basket with Ctrl+B, and from the search grid's
    // pop-up the customers whose baskets hold the focused product.
    void openBasketSearchAndProductBaskets() {
        install(QStringLiteral("plasiyer"), kvserver::kDemoRepresentative.code,
                kvserver::kDemoRepresentative.password);
        QStringList lookups;
        QString picked;
        TRehber::setDialogRunner([&](TBaseRehberForm& f) {
            f.show();
            lookups << f.windowTitle();
            f.Bul();
            // The customer chosen at start is the first; the open basket the last of the list.
            const int row = lookups.size() == 1 ? 0 : f.grid()->gridModel()->totalRows() - 1;
            f.grid()->setCurrentIndex(f.grid()->gridModel()->index(row, 0));
            picked = f.grid()->gridModel()->value(row, QStringLiteral("cari_kod")).toString();
            // The code column is named cari_kod in one lookup's grid and cari_kodu in another's,
            // so both are tried.
            if (picked.isEmpty())
                picked = f.grid()->gridModel()->value(row, QStringLiteral("cari_kodu")).toString();
            f.Tamam();
        });
        ScriptedPresenter presenter{{true, true, true}};
        Program program;
        program.start();
        QVERIFY(program.main.session().GirisBasarili);
        BasketFeature* basket = program.feature<BasketFeature>();
        program.main.showPage(QStringLiteral("tabSepet"));

        QAction* ctrlB = program.main.shortcutAction(QStringLiteral("ackMusteriSepetSecim"));
        QVERIFY(ctrlB);
        ctrlB->trigger();
        // Exactly two lookups have run, so the second, the open-basket lookup, is the one that
        // took its last row.
        QCOMPARE(lookups.size(), 2);
        QCOMPARE(lookups.last(), QStringLiteral("Tüm Açık Sepet Rehberi"));
        QVERIFY(!picked.isEmpty());
        // The customer taken from the open-basket lookup becomes the session's customer, and the
        // basket page lists that customer's stored lines.
        QCOMPARE(program.objects.user().CariKodu, picked);
        QVERIFY(basket->basketPage()->lineCount() > 0);
        QCOMPARE(basket->basketPage()->lineCount(), basketLines(picked));

        // The first line's product is in at least one basket, so the per-product list below cannot
        // be empty.
        const QString product = basket->basketPage()
                                    ->grdSepetView()
                                    ->gridModel()
                                    ->value(0, QStringLiteral("stok_kodu"))
                                    .toString();
        program.main.showPage(QStringLiteral("tabArama"));
        TAramaSayfasi* arama = program.feature<CatalogueFeature>()->searchPage();
        arama->findChild<QLineEdit*>(QStringLiteral("edtHizliArama"))->setText(product);
        arama->actBulExecute();
        QVERIFY(arama->resultCount() > 0);
        KvGrid* grid = arama->grdArama();
        // Focuses the search row whose stock code equals that product; the comparison after the
        // loop fails the test if none matched.
        for (int r = 0; r < arama->resultCount(); ++r) {
            grid->setCurrentIndex(grid->model()->index(r, 2));
            if (arama->currentStockCode() == product)
                break;
        }
        QCOMPARE(arama->currentStockCode(), product);
        auto* item = arama->findChild<QMenu*>(QStringLiteral("pmArama"))
                         ->findChild<QAction*>(QStringLiteral("mnUrunSepetMusteri"));
        // The pop-up item must exist and be visible for this user.
        QVERIFY(item && item->isVisible());
        int listed = -1;
        // Records how many rows the product's basket list shows and accepts any dialog.
        basket->runModal = [&](QDialog& d) {
            if (auto* w = qobject_cast<TfrmUrunSepetListesi*>(&d))
                listed = w->grid()->gridModel()->totalRows();
            return int(QDialog::Accepted);
        };
        item->trigger();
        SqliteConnection db;
        db.open(database_, QStringLiteral("check"));
        // The list must count every basket row for the product across all customers, not only the
        // chosen one's.
        QCOMPARE(listed, db.query(QStringLiteral("select count(*) as N from tb_sepet where stok_kodu = :S"),
                                  {{"S", product}})
                             .value(0, QStringLiteral("N"))
                             .toInt());
        QVERIFY(listed >= 1);
    }
};

// QTEST_MAIN builds an application object for the test, which the widget code here needs.
QTEST_MAIN(BasketWiringTest)
#include "tst_basket_wiring.moc"
