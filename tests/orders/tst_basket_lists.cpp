// The basket's lists beside the page: which open-basket search a user may open and how it is
// restricted, the customers whose baskets hold one product (TfrmUrunSepetListesi), and what the
// order-line dialog takes from the search grid's columns.

#include "database/sqliteconnection.h"
#include "orders/open_basket_search.h"
#include "orders/order_line_look.h"
#include "orders/tfrmurunsepetlistesi.h"
#include "session/program_user.h"
#include "support/demo_database.h"
#include "ui/kv_grid.h"

#include <QtTest>

// Three groups of checks share this class: which open-basket lookup a user gets, the product
// basket window filled from the basket table, and the order-line look derived from a grid's
// columns.
class BasketListsTest : public QObject {
    Q_OBJECT

private slots:
    // Customers ("H") should get no lookup at all. A representative of type 1 gets the customer
    // and representative searches but not the whole-basket one. Only the type 2 representative
    // gets the whole-basket search, and it carries no restriction.
    void openBasketSearches_data() {
        QTest::addColumn<QString>("plasiyermi");
        QTest::addColumn<int>("kullaniciTipi");
        QTest::addColumn<int>("search");
        QTest::addColumn<int>("kind"); // -1: the search does nothing for this user
        QTest::addColumn<QStringList>("kisit");
        // This is the same text the test gives the user as PlasiyerCariKisit, so the Ctrl+B row
        // checks that the customer-basket lookup takes the user's own restriction unchanged.
        const QStringList restriction{QStringLiteral(" AND PLASIYER_KODU = 'P01'")};
        const int b = int(OpenBasketSearch::MusteriSepet), m = int(OpenBasketSearch::PlasiyerSepet),
                  n = int(OpenBasketSearch::TumSepet);
        QTest::newRow("customer, Ctrl+B") << "H" << 0 << b << -1 << QStringList{};
        QTest::newRow("customer, Ctrl+M") << "H" << 0 << m << -1 << QStringList{};
        // Type 2 here shows that a higher user type alone does not open the whole basket while
        // Plasiyermi is "H".
        QTest::newRow("customer, Ctrl+N") << "H" << 2 << n << -1 << QStringList{};
        QTest::newRow("representative, Ctrl+B") << "E" << 1 << b << int(rbMusteriAcikSepet) << restriction;
        // The representative search restricts through a named parameter rather than the code
        // itself; the parameter's value is checked separately in the test body.
        QTest::newRow("representative, Ctrl+M")
            << "E" << 1 << m << int(rbPlsAcikSepet) << QStringList{" and plasiyer_kodu=:KULLANICIKODU"};
        QTest::newRow("representative, Ctrl+N") << "E" << 1 << n << -1 << QStringList{};
        QTest::newRow("privileged representative, Ctrl+N")
            << "E" << 2 << n << int(rbTumAcikSepet) << QStringList{};
    }
    void openBasketSearches() {
        QFETCH(QString, plasiyermi);
        QFETCH(int, search);
        QFETCH(int, kind);
        QFETCH(QStringList, kisit);
        TProgramUser user;
        user.Plasiyermi = plasiyermi;
        QFETCH(int, kullaniciTipi);
        user.KullaniciTipi = kullaniciTipi;
        user.KullaniciKodu = QStringLiteral("pls'1"); // bound, never spliced
        user.PlasiyerCariKisit = QStringList{QStringLiteral(" AND PLASIYER_KODU = 'P01'")};
        // An empty optional stands for a search that does nothing for this user, which the data
        // rows mark with kind -1.
        const std::optional<OpenBasketLookup> l = openBasketLookup(OpenBasketSearch(search), user);
        QCOMPARE(l.has_value(), kind >= 0);
        if (!l)
            return;
        QCOMPARE(int(l->kind), kind);
        QCOMPARE(l->kisit, kisit);
        // Only this search carries a parameter. Its value must be the user's code with the quote
        // left in it.
        if (l->kind == rbPlsAcikSepet)
            QCOMPARE(l->params.find(QStringLiteral("KULLANICIKODU"))->value.toString(), user.KullaniciKodu);
    }

    // Two customers hold the first product and a third holds only the second. The window for the
    // first product must list exactly the first two.
    void productBasketsListed() {
        DemoDatabase demo(150);
        auto db = demo.open();
        // The demo baskets are emptied first, so the row count of 2 can only come from the lines
        // written below.
        db->exec(QStringLiteral("delete from tb_sepet"));
        ResultSet products =
            db->query(QStringLiteral("select STOK_KODU from TB_STOKSABIT order by STOK_KODU"));
        ResultSet customers =
            db->query(QStringLiteral("select CARI_KOD, CARI_ISIM from tb_carisabit order by CARI_KOD"));
        QVERIFY(products.rowCount() > 1 && customers.rowCount() > 2);
        const QString code = products.value(0, QStringLiteral("STOK_KODU")).toString();
        const QString other = products.value(1, QStringLiteral("STOK_KODU")).toString();
        // The quantities come out as 2 and 3. kayit_id takes the customer code and sp_not a fixed
        // note, so the window's query meets filled columns.
        for (int c = 0; c < 2; ++c)
            db->exec(QStringLiteral("insert into tb_sepet (cari_kodu, stok_kodu, miktar, kayit_id, sp_not) "
                                    "values (:C, :S, :M, :C, 'not')"),
                     {{"C", customers.value(c, QStringLiteral("CARI_KOD")).toString()},
                      {"S", code},
                      {"M", c + 2}});
        // This line is for the other product and must not appear in the window.
        db->exec(QStringLiteral("insert into tb_sepet (cari_kodu, stok_kodu, miktar) values (:C, :S, 1)"),
                 {{"C", customers.value(2, QStringLiteral("CARI_KOD")).toString()}, {"S", other}});

        TfrmUrunSepetListesi window(*db, code);
        QCOMPARE(window.windowTitle(), QStringLiteral("Stok SepetListesi"));
        KvGridModel* m = window.grid()->gridModel();
        QCOMPARE(m->totalRows(), 2);
        QStringList names;
        // Each listed row must carry the product code the window was opened for.
        for (int r = 0; r < 2; ++r) {
            QCOMPARE(m->value(r, QStringLiteral("STOK_KODU")).toString(), code);
            names << m->value(r, QStringLiteral("CARI_ISIM")).toString();
        }
        // The grid's row order is not part of what is checked, so the names are sorted before
        // comparing.
        names.sort();
        QCOMPARE(names, (QStringList{customers.value(0, QStringLiteral("CARI_ISIM")).toString(),
                                     customers.value(1, QStringLiteral("CARI_ISIM")).toString()}));
        // The column is found by its field name and its header must show the readable caption.
        QCOMPARE(m->headerData(m->columnOf(QStringLiteral("CARI_ISIM")), Qt::Horizontal).toString(),
                 QStringLiteral("Cari İsim"));
    }

    // The rows follow the grouping in the expected column's comment. When both price columns are
    // hidden, only the net price stays on. The warehouse at index 1 stays visible through
    // stok_bakiye1 alone, while index 2 goes off once stok_durum2 and stok_bakiye2 are both
    // hidden.
    void orderLineLookFollowsTheSearchGrid_data() {
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QString>("expected"); // liste net kdv | depo2 depo3 | fabrika
        QTest::newRow("everything shown") << QStringList{} << "111|11|1";
        QTest::newRow("prices hidden") << QStringList{"LISTE_FIAT", "KDVNETMALIYET"} << "010|11|1";
        QTest::newRow("second warehouse by its balance only")
            << QStringList{"stok_durum1", "stok_durum2", "stok_bakiye2"} << "111|10|1";
        QTest::newRow("factory hidden") << QStringList{"TSTOKDURUM"} << "111|11|0";
    }
    void orderLineLookFollowsTheSearchGrid() {
        QFETCH(QStringList, hidden);
        KvGrid grid;
        // Each caption is the upper-cased field name, so the caption checks below can tell which
        // column a caption was taken from.
        for (const char* f : {"LISTE_FIAT", "netmaliyet", "KDVNETMALIYET", "stok_durum", "stok_durum1",
                              "stok_durum2", "stok_bakiye", "stok_bakiye1", "stok_bakiye2", "TSTOKDURUM"}) {
            KvColumn c;
            c.field = QLatin1String(f);
            c.caption = QString::fromLatin1(f).toUpper();
            grid.addColumn(c);
        }
        for (const QString& f : hidden)
            grid.setColumnHidden(grid.gridModel()->columnOf(f), true);
        const OrderLineLook look = orderLineLookOf(grid);
        const auto bit = [](bool b) { return b ? QLatin1Char('1') : QLatin1Char('0'); };
        // The flags are written in the same order and groups as the expected strings, for example
        // "111|11|1" when nothing is hidden.
        const QString got = QString() + bit(look.listeFiat) + bit(look.netFiat) + bit(look.kdvliNetFiyat) +
                            '|' + bit(look.depoVisible[1]) + bit(look.depoVisible[2]) + '|' +
                            bit(look.fabrikaVisible);
        QTEST(got, "expected");
        // The row that hides stok_durum1 still expects this caption, so the warehouse caption
        // comes from that column whether or not it is shown.
        QCOMPARE(look.depoCaption[1], QStringLiteral("STOK_DURUM1"));
        QCOMPARE(look.fabrikaCaption, QStringLiteral("TSTOKDURUM"));
    }
};

QTEST_MAIN(BasketListsTest)
#include "tst_basket_lists.moc"
