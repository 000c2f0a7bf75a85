// Equivalent products and complementary groups: the group edits of the equivalence editor as a
// table (add, remove, merge, a group of one dissolved) and who may make them, two editors at once
// on two connections, the equivalents window with its columns and its way into the basket, the
// rules of "Sepete Ekle", the search grid's routing into the window with the values it hands
// over, the marker picture with MuadilVarYok both ways, the complementary list text, the OEM
// numbers page and the demo families.

#include "catalogue/equivalents.h"
#include "catalogue/equivalents_legend.h"
#include "catalogue/oem_pages.h"
#include "catalogue/order_line_port.h"
#include "catalogue/search_grid.h"
#include "catalogue/search_page.h"
#include "catalogue/stock_status.h"
#include "catalogue/tfrmmuadilsiparis.h"
#include "catalogue/tfrmstokmuadil.h"
#include "catalogue/tfrmtamamlayici.h"
#include "database/sqliteconnection.h"
#include "session/program_user.h"
#include "settings/company_profile.h"
#include "settings/properties.h"
#include "support/demo_database.h"
#include "support/fake_connection.h"
#include "support/scripted_presenter.h"
#include "ui/kv_grid.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>
#include <atomic>
#include <thread>

namespace {

// The basket side of the port: what the equivalents window asked to write.
struct RecordingPort final : OrderLinePort {
    // Each order line is kept as "kod|yer".
    void SiparisEkle(const QString& kod, const QString& yer) override { orderLines << kod + "|" + yer; }
    // With writes false the port refuses every line; the window must then report NotWritten and
    // the list stays empty.
    bool MuadilSepeteYaz(const QString& kod, int miktar) override {
        if (!writes)
            return false; // the basket side told the user why
        written << qMakePair(kod, miktar);
        return true;
    }
    QStringList orderLines;
    QList<QPair<QString, int>> written;
    bool writes = true;
};

// Adds a login row and returns its connection id, which the edit functions take as the session.
// representative goes into ISPLASIYER and result into SONUC; the tests pass 0 for a login that
// succeeded and 7 for one with a wrong password. The id is read back as the largest BAGLANTIID, so
// the new row must be the latest login.
int loginRow(Connection& db, const QString& code, bool representative, int result, bool closed = false) {
    db.exec("INSERT INTO TB_LOGIN (KULLANICI_KODU, ISPLASIYER, TERMINALNO, SONUC) VALUES (:K, :P, 1, :S)",
            {{"K", code}, {"P", representative ? 1 : 0}, {"S", result}});
    const int id = db.query("SELECT MAX(BAGLANTIID) AS ID FROM TB_LOGIN").value(0, "ID").toInt();
    // A closed session gets a logout time equal to its login time, which the "logged out" row
    // relies on.
    if (closed)
        db.exec("UPDATE TB_LOGIN SET CIKIS_ZAMANI = GIRIS_ZAMANI WHERE BAGLANTIID = :ID", {{"ID", id}});
    return id;
}

// The code of the demo's sales-support user, taken from the server's demo data.
QString supportCode() {
    return QString::fromUtf8(kvserver::kDemoSupport.code);
}

// The groups of the given products as sets of letters ("AB", "CD"); letters with no group left out.
QStringList partition(Connection& db, const QStringList& codes) {
    QMap<qint64, QString> groups;
    // A letter is the code's position in the list, so codes[0] is A, and letters join their group
    // in list order; id 0 means no group and is skipped. The sorted result does not depend on the
    // group numbers: A, B in one group and C, D in another give {"AB", "CD"} whatever ids they
    // hold.
    for (int i = 0; i < codes.size(); ++i) {
        const qint64 g = db.query("SELECT MUADILID FROM TB_STOKSABIT WHERE STOK_KODU = :K", {{"K", codes[i]}})
                             .value(0, "MUADILID")
                             .toLongLong();
        if (g != 0)
            groups[g] += QChar('A' + i);
    }
    QStringList out = groups.values();
    out.sort();
    return out;
}

// Counts group ids held by exactly one product across the whole table, not just the six test
// products, so an edit that strands any product shows up.
int groupsOfOne(Connection& db) {
    return db
        .query("SELECT COUNT(*) AS N FROM (SELECT MUADILID FROM TB_STOKSABIT WHERE MUADILID <> 0 "
               "GROUP BY MUADILID HAVING COUNT(*) = 1)")
        .value(0, "N")
        .toInt();
}

} // namespace

class TestEquivalents : public QObject {
    Q_OBJECT

private:
    // The demo database and this connection are shared by all slots, so one slot's edits remain
    // for the next; slots that need a known state call arrange first.
    std::unique_ptr<DemoDatabase> demo;
    std::unique_ptr<SqliteConnection> db;
    QStringList codes; // six products without equivalents in the demo: A .. F
    // Session id of a logged-in sales-support user, set in initTestCase and passed to every edit
    // that must be allowed.
    int support = 0;

    // Puts the six products into the groups given as letter strings ("AB", "CD").
    void arrange(const QStringList& groups) {
        // Only the six test products are reset; other demo products keep their groups. Group ids
        // count up from 900001, one per string: {"AB", "CD"} puts A and B in 900001 and C and D in
        // 900002.
        for (const QString& c : codes)
            db->exec("UPDATE TB_STOKSABIT SET MUADILID = 0 WHERE STOK_KODU = :K", {{"K", c}});
        qint64 next = 900000;
        for (const QString& g : groups) {
            ++next;
            for (const QChar letter : g)
                db->exec("UPDATE TB_STOKSABIT SET MUADILID = :G WHERE STOK_KODU = :K",
                         {{"G", next}, {"K", codes[letter.unicode() - 'A']}});
        }
    }
    // '?' becomes a code that is not in the table, so the edits can show they pass over unknown
    // codes.
    QStringList picked(const QString& letters) const {
        QStringList out;
        for (const QChar letter : letters)
            out << (letter == '?' ? QStringLiteral("YOK-BOYLE-KOD") : codes[letter.unicode() - 'A']);
        return out;
    }

private slots:
    // Runs once: builds the demo, takes the first six products in row order that have no
    // equivalents, and logs sales support in. The QCOMPARE stops the run if the demo has fewer
    // than six such products.
    void initTestCase() {
        demo = std::make_unique<DemoDatabase>(300);
        db = demo->open();
        ResultSet rs =
            db->query("SELECT STOK_KODU FROM TB_STOKSABIT WHERE MUADILID = 0 ORDER BY rowid LIMIT 6");
        while (rs.next())
            codes << rs.text("STOK_KODU");
        QCOMPARE(codes.size(), 6);
        support = loginRow(*db, supportCode(), true, 0);
    }

    // Each row gives the groups before, "yap" to make the selection one group or "cikar" to take
    // it out of its groups, the selection as letters, the groups expected after, and whether the
    // call must throw. A group left with one member is dissolved; a refused call changes nothing.
    void groupEdits_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("refused");

        QTest::newRow("two products become a group") << QStringList{} << "yap"
                                                     << "AB" << QStringList{"AB"} << false;
        QTest::newRow("a product added to a group") << QStringList{"AB"} << "yap"
                                                    << "ABC" << QStringList{"ABC"} << false;
        QTest::newRow("two groups merged") << QStringList{"AB", "CD"} << "yap"
                                           << "ABCD" << QStringList{"ABCD"} << false;
        // A and C come from two pairs, so B and D would each be left alone; both lose their group.
        QTest::newRow("one of each group: the groups of one dissolved") << QStringList{"AB", "CD"} << "yap"
                                                                        << "AC" << QStringList{"AC"} << false;
        QTest::newRow("two of a three-group leave the third alone, dissolved")
            << QStringList{"ABC"} << "yap"
            << "AB" << QStringList{"AB"} << false;
        // Taking A out of ABCD leaves BCD with three members, so it stays, and A joins E.
        QTest::newRow("two taken from a four-group, the rest stays")
            << QStringList{"ABCD"} << "yap"
            << "AE" << QStringList{"AE", "BCD"} << false;
        QTest::newRow("an unknown code is passed over") << QStringList{} << "yap"
                                                        << "A?B" << QStringList{"AB"} << false;
        // One product cannot form a group, and "AA" counts as the single product A, so both throw
        // and leave the groups untouched.
        QTest::newRow("one product is no group") << QStringList{"CD"} << "yap"
                                                 << "A" << QStringList{"CD"} << true;
        QTest::newRow("the same product twice is one") << QStringList{} << "yap"
                                                       << "AA" << QStringList{} << true;
        QTest::newRow("removed from a three-group") << QStringList{"ABC"} << "cikar"
                                                    << "C" << QStringList{"AB"} << false;
        QTest::newRow("removed from a pair: the other dissolved") << QStringList{"AB", "CD"} << "cikar"
                                                                  << "A" << QStringList{"CD"} << false;
        // Removing A and D together leaves BC as a pair and dissolves E, the last of DE.
        QTest::newRow("removed from two groups at once") << QStringList{"ABC", "DE"} << "cikar"
                                                         << "AD" << QStringList{"BC"} << false;
        QTest::newRow("removing a product without a group changes nothing")
            << QStringList{"AB"} << "cikar"
            << "F" << QStringList{"AB"} << false;
    }

    void groupEdits() {
        QFETCH(QStringList, before);
        QFETCH(QString, operation);
        QFETCH(QString, selected);
        QFETCH(QStringList, after);
        QFETCH(bool, refused);
        arrange(before);
        // Counted before the edit so groups of one already present are not charged to it.
        const int ones = groupsOfOne(*db);
        bool failed = false;
        // A DbError counts as the refusal; any other exception is not caught here.
        try {
            if (operation == "yap")
                makeEquivalents(*db, support, picked(selected));
            else
                removeFromEquivalents(*db, support, picked(selected));
        } catch (const DbError&) {
            failed = true;
        }
        QCOMPARE(failed, refused);
        QCOMPARE(partition(*db, codes), after);
        QCOMPARE(groupsOfOne(*db), ones); // never a group of one more
    }

    // Grouping the same pair again must hand out a fresh, larger id and move every member to it,
    // so no product keeps the first id.
    void groupingTwiceGivesANewNumberEachTime() {
        arrange({});
        const qint64 first = makeEquivalents(*db, support, picked("AB"));
        const qint64 second = makeEquivalents(*db, support, picked("AB"));
        QVERIFY(second > first);
        QCOMPARE(db->query("SELECT COUNT(*) AS N FROM TB_STOKSABIT WHERE MUADILID = :G", {{"G", first}})
                     .value(0, "N")
                     .toInt(),
                 0);
        QCOMPARE(partition(*db, codes), QStringList{"AB"});
    }

    // What sales support groups, the dealer's next search lists as one group.
    void theNextSearchShowsTheEdit() {
        arrange({});
        const qint64 group = makeEquivalents(*db, support, picked("ABC"));
        // Only METIN and MUADIL vary; the other filters go in empty or false, and the checks below
        // expect them to restrict nothing. MUADIL takes the group id as text.
        const auto search = [&](const QString& metin, const QString& muadil) {
            return db->call("ap_Liste", {{"METIN", metin},
                                         {"MARKA", ""},
                                         {"CARIKOD", kDemoCustomerCode},
                                         {"ANAGRUP", ""},
                                         {"ALTGRUP1", ""},
                                         {"ALTGRUP2", ""},
                                         {"ARACMARKA", ""},
                                         {"ARACMODEL", ""},
                                         {"MUADIL", muadil},
                                         {"TAMAMLAYICI", ""},
                                         {"STOKDURUM", ""},
                                         {"KMP", false},
                                         {"YENI", false},
                                         {"ISPLASIYER", false}});
        };
        ResultSet members = search("", QString::number(group));
        QStringList found;
        while (members.next())
            found << members.text("stok_kodu");
        found.sort();
        QStringList expected = picked("ABC");
        expected.sort();
        QCOMPARE(found, expected);
        // Searching for the first code must return it with muadil_kod equal to the new group and a
        // positive muadil marker.
        ResultSet one = search(codes[0], "");
        QVERIFY(one.next());
        QCOMPARE(one.value("muadil_kod").toLongLong(), group);
        QVERIFY(one.value("muadil").toInt() > 0);
        // The equivalents window reads the same group.
        TProgramUser user;
        user.CariKodu = kDemoCustomerCode;
        // Read for the demo customer, the window's loader must see the same three members.
        QCOMPARE(loadEquivalents(*db, user, QString::number(group)).rowCount(), 3);
    }

    void onlySalesSupportWrites_data() {
        QTest::addColumn<QString>("who");
        // The rows cover a customer, a representative, sales support logged out, sales support
        // whose login failed, and "none", where no login row is made and the id stays 0.
        QTest::newRow("customer") << "customer";
        QTest::newRow("representative") << "representative";
        QTest::newRow("sales support, logged out") << "closed";
        QTest::newRow("sales support, wrong password") << "failed";
        QTest::newRow("no session") << "none";
    }

    void onlySalesSupportWrites() {
        QFETCH(QString, who);
        int id = 0;
        if (who == "customer")
            id = loginRow(*db, kDemoCustomerCode, false, 0);
        else if (who == "representative")
            id = loginRow(*db, QString::fromUtf8(kvserver::kDemoRepresentative.code), true, 0);
        else if (who == "closed")
            id = loginRow(*db, supportCode(), true, 0, true);
        else if (who == "failed")
            id = loginRow(*db, supportCode(), true, 7);
        arrange({"AB"});
        // All six writes are tried, both equivalence edits and the four complementary-group edits.
        // Each must throw a DbError whose message contains "yetkiniz yok"; one that does not throw
        // leaves refused false. Group id 1 is used whatever it holds, since the refusal is
        // expected in every case.
        const QList<std::function<void()>> writes = {
            [&] { makeEquivalents(*db, id, picked("CD")); },
            [&] { removeFromEquivalents(*db, id, picked("A")); },
            [&] { saveComplementaryGroup(*db, id, 0, "Yetkisiz Set"); },
            [&] { deleteComplementaryGroup(*db, id, 1); },
            [&] { addComplementaryProduct(*db, id, 1, codes[0]); },
            [&] { removeComplementaryProduct(*db, id, 1, codes[0]); },
        };
        // Taken before the writes so the counts afterwards show nothing was written.
        const int groupsBefore =
            db->query("SELECT COUNT(*) AS N FROM tb_tamamlayici_urundetay").value(0, "N").toInt();
        for (const auto& write : writes) {
            bool refused = false;
            try {
                write();
            } catch (const DbError& e) {
                refused = e.message().contains("yetkiniz yok");
            }
            QVERIFY(refused);
        }
        QCOMPARE(partition(*db, codes), QStringList{"AB"});
        QCOMPARE(db->query("SELECT COUNT(*) AS N FROM tb_tamamlayici_urundetay").value(0, "N").toInt(),
                 groupsBefore);
        QCOMPARE(db->query("SELECT COUNT(*) AS N FROM TB_TAMAMLAYICI_URUN WHERE ACIKLAMA = 'Yetkisiz Set'")
                     .value(0, "N")
                     .toInt(),
                 0);
    }

    // Two sales-support users edit the same products at the same time, each on a connection of
    // its own: whatever the interleaving, no product is left in a group of one and every edit
    // either happened whole or was refused whole.
    void twoEditorsAtOnce() {
        arrange({"AB", "CD"});
        const int second = loginRow(*db, supportCode(), true, 0);
        const QStringList all = codes;
        std::atomic<int> done{0}, failures{0};
        // Each editor opens its own connection, so the two threads never share one, and makes 60
        // edits from its own seed.
        const auto editor = [&](int session, unsigned seed) {
            std::unique_ptr<SqliteConnection> own = demo->open();
            unsigned x = seed;
            for (int i = 0; i < 60; ++i) {
                // A linear congruential step; unsigned arithmetic wraps modulo 2^32, so a seed
                // always gives the same sequence. Bits 8 to 13 choose which of the six products
                // are picked, and the bits from 20 up taken modulo 3 make about a third of the
                // edits removals.
                x = x * 1103515245u + 12345u;
                QStringList pick;
                for (int k = 0; k < all.size(); ++k)
                    if ((x >> (8 + k)) & 1u)
                        pick << all[k];
                try {
                    if ((x >> 20) % 3 == 0)
                        removeFromEquivalents(*own, session, pick);
                    else
                        makeEquivalents(*own, session, pick);
                    ++done;
                } catch (const DbError& e) {
                    // Only the refusal of a selection of fewer than two.
                    if (!e.message().contains("en az iki"))
                        ++failures;
                }
            }
        };
        // Seeds 7 and 11 give the editors different selections; the second session is a second
        // sales-support login, so both are allowed to write.
        std::thread a(editor, support, 7u), b(editor, second, 11u);
        a.join();
        b.join();
        QCOMPARE(failures.load(), 0);
        // More than 20 of the 120 edits must have gone through, so refusals alone cannot pass the
        // test.
        QVERIFY(done.load() > 20);
        QCOMPARE(groupsOfOne(*db), 0);
    }

    // The equivalents window over the demo: the group's rows, the opener's columns and captions,
    // and an equivalent put into the basket through the port.
    void equivalentsWindowOrdersOne() {
        arrange({"ABC"});
        ScriptedPresenter presenter;
        TProgramUser user;
        user.CariKodu = kDemoCustomerCode;
        RecordingPort port;
        TfrmMuadilSiparis w(*db, user, port, false);
        // The window gets the first product's group id as text, the form in which the search page
        // hands it over.
        w.fMuadilID = QString::number(
            db->query("SELECT MUADILID FROM TB_STOKSABIT WHERE STOK_KODU = :K", {{"K", codes[0]}})
                .value(0, "MUADILID")
                .toLongLong());
        // Column flags are set before FormShow: the first balance column shown under the caption
        // "Merkez", the second hidden, the second status column shown; the pack-count column is
        // not switched on and must stay hidden.
        w.fStokBakiyeVisible = true;
        w.fStokBakiyeCaption = "Merkez";
        w.fStokBakiye1Visible = false;
        w.fStokDurum2Visible = true;
        w.FormShow();
        QCOMPARE(w.rowCount(), 3);
        QTableWidget* g = w.grdMuadil();
        QStringList shown;
        for (int r = 0; r < 3; ++r)
            shown << g->item(r, TfrmMuadilSiparis::colStokKodu)->text();
        shown.sort();
        QStringList expected = picked("ABC");
        expected.sort();
        QCOMPARE(shown, expected);
        QCOMPARE(g->horizontalHeaderItem(TfrmMuadilSiparis::colBakiye)->text(), QString("Merkez"));
        QVERIFY(!g->isColumnHidden(TfrmMuadilSiparis::colBakiye));
        QVERIFY(g->isColumnHidden(TfrmMuadilSiparis::colBakiye1));
        QVERIFY(!g->isColumnHidden(TfrmMuadilSiparis::colDurum2));
        QVERIFY(g->isColumnHidden(TfrmMuadilSiparis::colKoliAdet));
        // A row starts with quantity 0.
        QCOMPARE(w.miktar(1), 0);

        // Twice the row's minimum is a multiple of it, so the multiple rule passes; the port must
        // then receive the row's code with that quantity, the dialog close as accepted and no
        // message appear.
        const int minimum = g->item(1, TfrmMuadilSiparis::colMinSip)->text().toInt();
        w.setMiktar(1, minimum * 2);
        QCOMPARE(w.btnSepeteEkleClick(1), EquivalentAddResult::Added);
        QCOMPARE(port.written.size(), 1);
        QCOMPARE(port.written.first(),
                 qMakePair(g->item(1, TfrmMuadilSiparis::colStokKodu)->text(), minimum * 2));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(presenter.shown().isEmpty());
    }

    // A line the basket side could not write keeps the window open on the row's quantity.
    void lineNotWrittenKeepsTheWindowOpen() {
        arrange({"AB"});
        TProgramUser user;
        user.CariKodu = kDemoCustomerCode;
        RecordingPort port;
        port.writes = false;
        TfrmMuadilSiparis w(*db, user, port, false);
        w.fMuadilID = QString::number(
            db->query("SELECT MUADILID FROM TB_STOKSABIT WHERE STOK_KODU = :K", {{"K", codes[0]}})
                .value(0, "MUADILID")
                .toLongLong());
        // Only show() is called here, and the test expects the rows loaded by then.
        w.show();
        QCOMPARE(w.rowCount(), 2);
        const int minimum = w.grdMuadil()->item(1, TfrmMuadilSiparis::colMinSip)->text().toInt();
        // At least 1, so the line reaches the port rather than stopping at the zero-quantity rule;
        // with a positive minimum the quantity is the minimum itself, a multiple of it.
        w.setMiktar(1, std::max(1, minimum));
        QCOMPARE(w.btnSepeteEkleClick(1), EquivalentAddResult::NotWritten);
        QVERIFY(w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        // Focus goes back to the quantity cell of the refused row.
        QCOMPARE(w.grdMuadil()->currentRow(), 1);
        QCOMPARE(w.grdMuadil()->currentColumn(), int(TfrmMuadilSiparis::colMiktar));
    }

    // Group "0" loads no rows; the add button for row 0 of the empty grid must still answer
    // NoQuantity and write nothing.
    void emptyGroupShowsNoRows() {
        TProgramUser user;
        user.CariKodu = kDemoCustomerCode;
        RecordingPort port;
        TfrmMuadilSiparis w(*db, user, port, false);
        w.fMuadilID = "0";
        w.FormShow();
        QCOMPARE(w.rowCount(), 0);
        QCOMPARE(w.btnSepeteEkleClick(0), EquivalentAddResult::NoQuantity);
        QVERIFY(port.written.isEmpty());
    }

    // Each row gives the quantity, the minimum order, whether pending-order warnings are on, the
    // pending quantity the server reports, the yes/no answers in order, the expected result, the
    // texts expected to be shown, and whether the port writes.
    void addRules_data() {
        QTest::addColumn<int>("miktar");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<bool>("siparisUyarisi");
        QTest::addColumn<double>("bekleyen");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("portWrites"); // the basket side writes the line

        const QString notMultiple = "Sipariş miktarı minimum adedin katları olmak zorunda";
        const QString pending =
            "Bu stok daha önce sipariş geçilmiş ve bakiyede 5 adet bulunmakta. Tekrar sipariş "
            "geçmek istiyormusunuz...";
        using R = EquivalentAddResult;
        // 6 is twice 3 and warnings are off, so the line is added with no question.
        QTest::newRow("multiple of the minimum")
            << 6 << 3 << false << 0.0 << QList<bool>{} << int(R::Added) << QStringList{} << true;
        // 7 is not a multiple of 3, so that message is shown and the add stops: though warnings
        // are on and 5 are pending, no question follows.
        QTest::newRow("not a multiple") << 7 << 3 << true << 5.0 << QList<bool>{} << int(R::NotMultiple)
                                        << QStringList{notMultiple} << true;
        // A minimum of 0 sets no multiple rule, so 7 is accepted.
        QTest::newRow("minimum 0 sets no rule")
            << 7 << 0 << false << 0.0 << QList<bool>{} << int(R::Added) << QStringList{} << true;
        // With warnings on and 5 pending, the question names that 5; yes adds the line, and in the
        // next row no returns Declined and writes nothing.
        QTest::newRow("pending order, yes")
            << 4 << 2 << true << 5.0 << QList<bool>{true} << int(R::Added) << QStringList{pending} << true;
        QTest::newRow("pending order, no") << 4 << 2 << true << 5.0 << QList<bool>{false} << int(R::Declined)
                                           << QStringList{pending} << true;
        QTest::newRow("pending order but no warning setting")
            << 4 << 2 << false << 5.0 << QList<bool>{} << int(R::Added) << QStringList{} << true;
        QTest::newRow("nothing pending asks nothing")
            << 4 << 2 << true << 0.0 << QList<bool>{} << int(R::Added) << QStringList{} << true;
        // 0 % 3 is 0, so the rule passes and the pending question is asked; the zero quantity then
        // ends the add after the answer.
        QTest::newRow("quantity 0 passes the multiple rule, is asked, adds nothing")
            << 0 << 3 << true << 5.0 << QList<bool>{true} << int(R::NoQuantity) << QStringList{pending}
            << true;
        QTest::newRow("the basket side cannot write the line")
            << 6 << 3 << false << 0.0 << QList<bool>{} << int(R::NotWritten) << QStringList{} << false;
    }

    // The fake connection answers ap_BekleyenSiparisMiktar with one MIKTAR row holding the pending
    // quantity, and the presenter plays the answers in order. The port must hold one line when the
    // result is Added and none otherwise; with warnings on and the multiple rule passed, the
    // pending quantity must have been asked for exactly once.
    void addRules() {
        QFETCH(int, miktar);
        QFETCH(int, minimum);
        QFETCH(bool, siparisUyarisi);
        QFETCH(double, bekleyen);
        QFETCH(QList<bool>, answers);
        QFETCH(int, result);
        QFETCH(QStringList, shown);
        QFETCH(bool, portWrites);
        FakeConnection fake;
        fake.setResult("ap_BekleyenSiparisMiktar", ResultSet({"MIKTAR"}, {{bekleyen}}));
        ScriptedPresenter presenter(answers);
        TProgramUser user;
        user.CariKodu = "120.01.0001";
        RecordingPort port;
        port.writes = portWrites;
        QCOMPARE(int(addEquivalentToBasket(fake, port, user, siparisUyarisi, "KOD-1", miktar, minimum)),
                 result);
        QCOMPARE(presenter.texts(), shown);
        QCOMPARE(port.written.size(), result == int(EquivalentAddResult::Added) ? 1 : 0);
        if (siparisUyarisi && result != int(EquivalentAddResult::NotMultiple)) {
            QCOMPARE(fake.calls("ap_BekleyenSiparisMiktar").size(), 1);
        }
    }

    // The search grid hands the window the row's group and how it shows its warehouses; an
    // out-of-stock row whose equivalent is in stock opens the window too.
    void searchGridOpensTheWindow_data() {
        // field is the column double-clicked. The rows pair muadil 1 with an equivalent in stock
        // and 2 with one out of stock. On the marker the window opens only with MuadilUygulama on;
        // on the product name it opens only when the balance is 0 and the equivalent is in stock,
        // whichever MuadilUygulama is.
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("muadil");
        QTest::addColumn<double>("bakiye");
        QTest::addColumn<bool>("muadilUygulama");
        QTest::addColumn<bool>("opens");
        QTest::newRow("marker, own window") << "muadil" << 1 << 5.0 << true << true;
        QTest::newRow("marker, equivalents search") << "muadil" << 1 << 5.0 << false << false;
        QTest::newRow("out of stock, equivalent in stock") << "stok_adi" << 1 << 0.0 << false << true;
        QTest::newRow("out of stock, equivalent out of stock") << "stok_adi" << 2 << 0.0 << true << false;
        QTest::newRow("in stock") << "stok_adi" << 1 << 3.0 << true << false;
    }

    void searchGridOpensTheWindow() {
        QFETCH(QString, field);
        QFETCH(int, muadil);
        QFETCH(double, bakiye);
        QFETCH(bool, muadilUygulama);
        QFETCH(bool, opens);
        FakeConnection fake;
        TProgramUser user;
        user.Aramayapsin = true;
        user.CariKodu = kDemoCustomerCode;
        TProperties props;
        props.MuadilUygulama = muadilUygulama;
        props.YoksaMuadilGoster = true;
        props.StokDurumCaption = "Merkez";
        props.StokDurumCaption1 = "Ankara";
        CompanyProfile profile{"Tervado"};
        SearchPageContext b;
        // The page reads everything through these callbacks, which return the local fake
        // connection, user, properties and profile; the captions set above must come back in the
        // window setup.
        b.connection = [&fake] { return static_cast<Connection*>(&fake); };
        b.user = [&user] { return &user; };
        b.properties = [&props] { return &props; };
        b.profile = [&profile] { return &profile; };
        b.aktifSayfaMi = [] { return true; };
        b.showSearchPage = [] {};
        TAramaSayfasi page(b);
        page.applySettings();
        // The shown columns decide the setup's visibility flags: stok_durum and both balance
        // columns are shown, stok_durum1 and stok_bakiye2 are not.
        page.showColumns({"stok_kodu", "stok_adi", "muadil", "stok_durum", "stok_bakiye", "stok_bakiye1"});
        // One result row whose muadil_kod 42 is the group id the setup must carry.
        fake.setResult("ap_Liste", ResultSet({"stok_kodu", "stok_adi", "muadil", "muadil_kod", "stok_bakiye",
                                              "stok_bakiye1", "IMG", "tamamlayici"},
                                             {{"KOD-1", "Fren Balatası", muadil, 42, bakiye, 1.0, "0", 0}}));
        page.findChild<QLineEdit*>("edtHizliArama")->setText("FREN");
        page.actBulExecute();
        // The spies are made after the search, so only signals of the double-click are counted.
        QSignalSpy window(&page, &TAramaSayfasi::muadilPenceresi);
        QSignalSpy order(&page, &TAramaSayfasi::siparisEkle);
        KvGrid* grid = page.grdArama();
        // The cell is found by field name, so the test does not depend on where the column sits.
        emit grid->doubleClicked(grid->model()->index(0, grid->gridModel()->columnOf(field)));
        QCOMPARE(window.size(), opens ? 1 : 0);
        if (!opens)
            return;
        // The signal's first argument carries the whole setup the window is opened with.
        const auto setup = window.first().first().value<EquivalentsWindowSetup>();
        QCOMPARE(setup.fMuadilID, QString("42"));
        QVERIFY(setup.fStokDurumVisible);
        QVERIFY(!setup.fStokDurum1Visible);
        QVERIFY(setup.fStokBakiyeVisible);
        QVERIFY(setup.fStokBakiye1Visible);
        QVERIFY(!setup.fStokBakiye2Visible);
        QCOMPARE(setup.fStokBakiyeCaption, QString("Merkez"));
        QCOMPARE(setup.fStokBakiye1Caption, QString("Ankara"));
        // When the window opens, the row is not also put into the order.
        QCOMPARE(order.size(), 0);
    }

    // The pop-up items of the search grid open what a double-click on their marker opens.
    void popupItemsOfTheSearchGrid() {
        FakeConnection fake;
        TProgramUser user;
        user.Aramayapsin = true;
        TProperties props;
        props.MuadilUygulama = true;
        CompanyProfile profile{"Tervado"};
        SearchPageContext b;
        b.connection = [&fake] { return static_cast<Connection*>(&fake); };
        b.user = [&user] { return &user; };
        b.properties = [&props] { return &props; };
        b.profile = [&profile] { return &profile; };
        b.aktifSayfaMi = [] { return true; };
        b.showSearchPage = [] {};
        TAramaSayfasi page(b);
        // Row 0 has both equivalents and complementary products, row 1 neither.
        page.showColumns({"stok_kodu", "muadil", "tamamlayici"});
        fake.setResult("ap_Liste", ResultSet({"stok_kodu", "stok_adi", "muadil", "muadil_kod", "tamamlayici"},
                                             {{"KOD-1", "Ad", 1, 42, 1}, {"KOD-2", "Ad", 0, 0, 0}}));
        page.findChild<QLineEdit*>("edtHizliArama")->setText("AD");
        page.actBulExecute();
        auto* muadil = page.findChild<QAction*>("mnMuadilleriniGoster");
        auto* tamamlayici = page.findChild<QAction*>("mmTamamlayiciUrunleriGoster");
        QVERIFY(muadil && tamamlayici);
        // The equivalents item carries Ctrl+D and its Turkish caption.
        QCOMPARE(muadil->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
        QCOMPARE(muadil->text(), QString("Muadillerini Göster"));
        QVERIFY(!tamamlayici->isVisible()); // hidden until the settings show it
        QSignalSpy window(&page, &TAramaSayfasi::muadilPenceresi);
        QSignalSpy complementary(&page, &TAramaSayfasi::tamamlayiciGoster);
        // The actions work on the current row, row 0 after the search, so each signal fires once
        // and the complementary one carries the row's stock code.
        muadil->trigger();
        tamamlayici->setVisible(true);
        tamamlayici->trigger();
        QCOMPARE(window.size(), 1);
        QCOMPARE(complementary.size(), 1);
        QCOMPARE(complementary.first().first().toString(), QString("KOD-1"));
        // A row without equivalents or complementary products opens nothing.
        page.grdArama()->setCurrentIndex(page.grdArama()->model()->index(1, 0));
        muadil->trigger();
        tamamlayici->trigger();
        // Both counts stay at 1.
        QCOMPARE(window.size(), 1);
        QCOMPARE(complementary.size(), 1);
    }

    void markerPictureFollowsMuadilVarYok_data() {
        QTest::addColumn<bool>("muadilVarYok");
        QTest::addColumn<bool>("samePicture");
        // With MuadilVarYok on, markers 1 and 2 get different pictures; off, they share one.
        QTest::newRow("on: in stock and out of stock differ") << true << false;
        QTest::newRow("off: one picture for both") << false << true;
    }

    void markerPictureFollowsMuadilVarYok() {
        QFETCH(bool, muadilVarYok);
        QFETCH(bool, samePicture);
        KvGridModel source;
        KvColumn column;
        column.field = "muadil";
        column.caption = "MUADİL";
        source.addColumn(column);
        // Three rows hold markers 1, 2 and 0; marker 0 must get no picture at all.
        source.setRows({"muadil"}, {{1}, {2}, {0}});
        SearchResultModel model(&source);
        SearchGridLook look;
        look.hints.muadilVarYok = muadilVarYok;
        model.setGorunum(look);
        // Icons are compared as 16 by 16 images, so equal pixels count as the same picture.
        const auto picture = [&](int row) {
            return model.data(model.index(row, 0), Qt::DecorationRole)
                .value<QIcon>()
                .pixmap(16, 16)
                .toImage();
        };
        // Marker 1 must have a picture, so the next comparison is not between two empty images.
        QVERIFY(!picture(0).isNull());
        QCOMPARE(picture(0) == picture(1), samePicture);
        QVERIFY(model.data(model.index(2, 0), Qt::DecorationRole).isNull());
        // equivalentMarkerIcon must follow the same rule as the model's pictures.
        QCOMPARE(equivalentMarkerIcon(1, muadilVarYok) == equivalentMarkerIcon(2, muadilVarYok), samePicture);
        // The legend shows what the markers then mean.
        QWidget host;
        QWidget* legend = makeEquivalentsLegend(&host);
        applyEquivalentsLegend(legend, muadilVarYok);
        // isVisibleTo the host is used because the host is never shown; the T panel is shown when
        // the setting is off, the K and Y panels when it is on.
        QCOMPARE(legend->findChild<QWidget*>("pnlMuadilT")->isVisibleTo(&host), !muadilVarYok);
        QCOMPARE(legend->findChild<QWidget*>("pnlMuadilK")->isVisibleTo(&host), muadilVarYok);
        QCOMPARE(legend->findChild<QWidget*>("pnlMuadilY")->isVisibleTo(&host), muadilVarYok);
    }

    void complementaryListText_data() {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("text");
        // The text starts with a blank and wraps the quoted codes in brackets; a single quote
        // inside a code is doubled, and an empty list gives an empty text, not " ()".
        QTest::newRow("two codes") << QStringList{"A1", "B2"} << " ('A1','B2')";
        QTest::newRow("a quote is doubled") << QStringList{"O'NEIL"} << " ('O''NEIL')";
        QTest::newRow("none") << QStringList{} << "";
    }

    void complementaryListText() {
        QFETCH(QStringList, codes);
        QFETCH(QString, text);
        QCOMPARE(complementarySearchList(codes), text);
    }

    // The chooser searches the chosen group's products; a group without products does nothing.
    void complementaryChooser() {
        // Id 0 makes a new group and returns its id; an unknown or empty code makes
        // addComplementaryProduct return false.
        const qint64 full = saveComplementaryGroup(*db, support, 0, "Test Seti");
        QVERIFY(addComplementaryProduct(*db, support, full, codes[0]));
        QVERIFY(addComplementaryProduct(*db, support, full, codes[1]));
        QVERIFY(!addComplementaryProduct(*db, support, full, "YOK-BOYLE-KOD"));
        QVERIFY(!addComplementaryProduct(*db, support, full, ""));
        const qint64 empty = saveComplementaryGroup(*db, support, 0, "Boş Set");
        // The empty group is found through a product that is then taken out again.
        QVERIFY(addComplementaryProduct(*db, support, empty, codes[0]));

        QStringList searched;
        // The chooser lists the groups found through codes[0] and hands a chosen group's list text
        // to the callback, which records it.
        TfrmTamamlayiciUrun chooser(*db, codes[0], [&searched](const QString& t) { searched << t; });
        chooser.FormShow();
        KvGridModel* m = chooser.grdTamamlayici()->gridModel();
        int fullRow = -1, emptyRow = -1;
        for (int r = 0; r < m->totalRows(); ++r) {
            if (m->value(r, "tamamlayici_id").toLongLong() == full)
                fullRow = r;
            if (m->value(r, "tamamlayici_id").toLongLong() == empty)
                emptyRow = r;
        }
        QVERIFY(fullRow >= 0 && emptyRow >= 0);
        // Taken out only now, after the chooser has loaded, so its row stays while the group has
        // no products.
        removeComplementaryProduct(*db, support, empty, codes[0]);
        // A double-click on the emptied group returns false, calls nothing and leaves the dialog
        // rejected; on the full group it returns true and hands over one text naming both codes in
        // quotes.
        QVERIFY(!chooser.grdTamamlayiciDblClick(emptyRow));
        QVERIFY(searched.isEmpty());
        QCOMPARE(chooser.result(), int(QDialog::Rejected));
        QVERIFY(chooser.grdTamamlayiciDblClick(fullRow));
        QCOMPARE(searched.size(), 1);
        QVERIFY(searched.first().contains("'" + codes[0] + "'"));
        QVERIFY(searched.first().contains("'" + codes[1] + "'"));
        // The search procedure lists exactly those products for the list text.
        ResultSet found = db->call("ap_Liste", {{"METIN", ""},
                                                {"MARKA", ""},
                                                {"CARIKOD", kDemoCustomerCode},
                                                {"ANAGRUP", ""},
                                                {"ALTGRUP1", ""},
                                                {"ALTGRUP2", ""},
                                                {"ARACMARKA", ""},
                                                {"ARACMODEL", ""},
                                                {"MUADIL", ""},
                                                {"TAMAMLAYICI", searched.first()},
                                                {"STOKDURUM", ""},
                                                {"KMP", false},
                                                {"YENI", false},
                                                {"ISPLASIYER", false}});
        QCOMPARE(found.rowCount(), 2);
    }

    // Both complementary tables are emptied first, so the editor opens with no group. A product
    // added before any group gets a message, a blank name saves no group, a new group becomes
    // current, an unknown code is refused without a message, and a confirmed delete also removes
    // the group's product rows.
    void complementaryEditorRefusesAProductWithoutGroup() {
        ScriptedPresenter presenter;
        db->exec("DELETE FROM tb_tamamlayici_urundetay");
        db->exec("DELETE FROM TB_TAMAMLAYICI_URUN");
        TfrmTamamlayici editor(*db, support, {});
        editor.FormShow();
        QCOMPARE(editor.groupCount(), 0);
        editor.yeniStok(codes[0]);
        QCOMPARE(presenter.messages(), QStringList{"Tamamlayıcı Grubunu tanımlamalısınız..."});
        editor.yeniGrup("   "); // a group without a name is not saved
        QCOMPARE(editor.groupCount(), 0);
        editor.yeniGrup("Fren Seti");
        QCOMPARE(editor.groupCount(), 1);
        QVERIFY(editor.currentGroup() > 0);
        editor.yeniStok(codes[2]);
        editor.yeniStok("YOK-BOYLE-KOD"); // refused without a message
        QCOMPARE(editor.productCount(), 1);
        QCOMPARE(presenter.messages().size(), 1);
        // The answer is queued before deleteGroup asks, so the confirmation gets yes.
        presenter.answer(true);
        editor.deleteGroup();
        QCOMPARE(presenter.questions().last(), QString("Kayıt silinecek eminmisiniz...."));
        QCOMPARE(editor.groupCount(), 0);
        QCOMPARE(db->query("SELECT COUNT(*) AS N FROM tb_tamamlayici_urundetay").value(0, "N").toInt(), 0);
    }

    void equivalenceEditorMessages() {
        arrange({});
        // Two yes answers are queued; the first, one-product selection is refused with a message
        // before any question, so the answers remain for the later confirmations.
        ScriptedPresenter presenter({true, true});
        TfrmStokMuadil editor(*db, support);
        editor.FormShow();
        QVERIFY(editor.grdStokMuadil()->gridModel()->totalRows() > 0);
        editor.selectCodes(picked("A"));
        editor.mnMuadilYapClick();
        QCOMPARE(presenter.messages(), QStringList{"Muadil yapmak için en az iki stok seçmelisiniz.."});
        QVERIFY(presenter.questions().isEmpty());
        editor.selectCodes(picked("AB"));
        // Selecting again replaces the earlier selection, leaving exactly two codes.
        QCOMPARE(editor.selectedCodes().size(), 2);
        editor.mnMuadilYapClick();
        QCOMPARE(presenter.questions(), QStringList{"Seçili stoklar muadil yapılacak eminmisiniz"});
        QCOMPARE(presenter.messages().last(), QString("Seçilen stoklar muadil yapıldı.."));
        QCOMPARE(partition(*db, codes), QStringList{"AB"});
        // Taking A out of the pair leaves B alone, so B loses its group too and no group remains.
        editor.selectCodes(picked("A"));
        editor.mnMuadildenCikarClick();
        QCOMPARE(presenter.messages().last(), QString("Seçilen stoklar muadillikten çıkarıldı.."));
        QCOMPARE(partition(*db, codes), QStringList{});
        // Someone who is not sales support is refused by the server; the message says so.
        TfrmStokMuadil stranger(*db, loginRow(*db, kDemoCustomerCode, false, 0));
        stranger.FormShow();
        stranger.selectCodes(picked("CD"));
        presenter.answer(true);
        stranger.mnMuadilYapClick();
        QVERIFY(presenter.messages().last().startsWith("Hata : Bu işlem için yetkiniz yok."));
        QCOMPARE(partition(*db, codes), QStringList{});
    }

    // The first OEM row of the demo supplies the code, so the page has at least one line.
    void oemNumbersPage() {
        const QString code = db->query("SELECT STOK_KODU FROM TB_STOKOEM ORDER BY OEM_ID LIMIT 1")
                                 .value(0, "STOK_KODU")
                                 .toString();
        QVERIFY(!code.isEmpty());
        TOemNumaralariSayfasi page;
        page.goster(db.get(), true, code, "Ad");
        QCOMPARE(page.pnlStokKodu()->text(), code);
        const int lines = page.grdOem()->gridModel()->totalRows();
        QVERIFY(lines >= 1);
        // The text box holds one line per grid row.
        QCOMPARE(page.mmOem()->toPlainText().split('\n').size(), lines);
        QSignalSpy order(&page, &TOemNumaralariSayfasi::siparisEkle);
        // Return on the grid asks once to order the product.
        QTest::keyClick(page.grdOem(), Qt::Key_Return);
        QCOMPARE(order.size(), 1);
        // An empty result clears both header panels.
        page.goster(db.get(), false, QString(), QString());
        QCOMPARE(page.pnlStokKodu()->text(), QString());
        QCOMPARE(page.pnlStokAdi()->text(), QString());
        QCOMPARE(page.grdOem()->gridModel()->totalRows(), 0);
    }

    // The OEM price site (WEBADRESI) opens only through the program's http/https check: the
    // label never opens a link itself, an address of another scheme is shown as text, and a
    // link that reaches the label anyway is refused.
    void oemWebPageOpensOnlyWebAddresses_data() {
        QTest::addColumn<QString>("adres");
        QTest::addColumn<QString>("opened"); // the address handed to the browser; empty: none
        // An empty opened column means nothing may be handed on. The https address keeps its query
        // with '&', the http one is trimmed, and the file, script, scheme-less and empty addresses
        // are refused.
        QTest::newRow("https") << "https://oem.tervado.example/fiyat?marka=a&b=c"
                               << "https://oem.tervado.example/fiyat?marka=a&b=c";
        QTest::newRow("http with blanks") << "  http://oem.tervado.example  "
                                          << "http://oem.tervado.example";
        QTest::newRow("local file") << "file:///etc/passwd"
                                    << "";
        QTest::newRow("program on a share") << "file://server/share/setup.exe"
                                            << "";
        QTest::newRow("script") << "javascript:alert(1)"
                                << "";
        QTest::newRow("no scheme") << "oem.tervado.example"
                                   << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void oemWebPageOpensOnlyWebAddresses() {
        QFETCH(QString, adres);
        QFETCH(QString, opened);
        QList<QUrl> handed;
        // The opener callback records each URL instead of opening a browser, and reports success.
        TOemWebSayfasi page(nullptr, [&](const QUrl& u) {
            handed << u;
            return true;
        });
        page.setAdres(adres);
        QLabel* link = page.link();
        QVERIFY(!link->openExternalLinks());
        // The label holds a link only for an accepted address; otherwise it shows plain text.
        QCOMPARE(link->text().contains(QStringLiteral("<a ")), !opened.isEmpty());
        if (opened.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("web address refused")));
        // What a click on the label hands on: its link, or the raw address when it shows none.
        const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
        const QRegularExpressionMatch m = href.match(link->text());
        // The label escapes '&' as "&amp;" inside the href, so it is turned back before the link
        // is sent. With no link the raw address is sent, and the page must refuse it on its own
        // check.
        emit link->linkActivated(
            m.hasMatch() ? m.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&")) : adres);
        QCOMPARE(handed.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty())
            QCOMPARE(handed.first(), QUrl(opened));
    }

    // The first OEM row's code is used; the second column's tooltip must equal its shown text, and
    // an empty code must clear the grid.
    void oemPricesPage() {
        const QString code = db->query("SELECT STOK_KODU FROM TB_STOKOEM ORDER BY OEM_ID LIMIT 1")
                                 .value(0, "STOK_KODU")
                                 .toString();
        TOemFiyatlarSayfasi page;
        page.doldur(db.get(), code, "Ad");
        KvGrid* grid = page.grdOemFiyat();
        QVERIFY(grid->gridModel()->totalRows() >= 1);
        const QModelIndex cell = grid->model()->index(0, 1);
        QCOMPARE(grid->model()->data(cell, Qt::ToolTipRole), grid->model()->data(cell, Qt::DisplayRole));
        page.doldur(db.get(), QString(), QString());
        QCOMPARE(grid->gridModel()->totalRows(), 0);
    }

    // Demo equivalence families: two to six products, each of another brand.
    void demoFamilies() {
        // A fresh demo is built so that edits other slots made on the shared database play no
        // part.
        DemoDatabase fresh(600);
        auto c = fresh.open();
        ResultSet sizes =
            c->query("SELECT MIN(N) AS LO, MAX(N) AS HI FROM (SELECT COUNT(*) AS N FROM TB_STOKSABIT "
                     "WHERE MUADILID <> 0 GROUP BY MUADILID)");
        // The smallest family has at least 2 members, the largest 5 or 6.
        QVERIFY(sizes.value(0, "LO").toInt() >= 2);
        QVERIFY(sizes.value(0, "HI").toInt() <= 6);
        QVERIFY(sizes.value(0, "HI").toInt() >= 5);
        // No family may hold two products of the same MARKA.
        QCOMPARE(
            c->query(
                 "SELECT COUNT(*) AS N FROM (SELECT MUADILID, MARKA FROM TB_STOKSABIT WHERE MUADILID <> 0 "
                 "GROUP BY MUADILID, MARKA HAVING COUNT(*) > 1)")
                .value(0, "N")
                .toInt(),
            0);
    }
};

// A widget application is needed, since the tests create windows, labels and grids.
QTEST_MAIN(TestEquivalents)
#include "tst_equivalents.moc"
