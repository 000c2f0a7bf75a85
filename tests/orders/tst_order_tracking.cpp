// Order tracking on a demo database: who may read and change the waiting orders, the state and
// lock rules of every staff action, two staff members on one order, the lock passwords, the
// approval list's refresh and its new-order alert, the detail window's totals after corrections
// and deletions (hand-computed), a quantity correction that keeps the line's price, the margin
// grade, and a customer's re-add to the basket.

#include "database/sqliteconnection.h"
#include "orders/order_tracking.h"
#include "session/program_user.h"
#include "support/demo_database.h"
#include "support/scripted_presenter.h"

#include <QtTest>
#include <cmath>

namespace {

// Builds a staff user of type 2 with Plasiyermi "E" and the demo support code; only the user code
// varies between calls. The default code "destek" is the one the delete and correction checks
// later expect in the onaylayan and DEGISTIREN_KODU columns.
TProgramUser staff(const QString& code = QStringLiteral("destek")) {
    TProgramUser u;
    u.KullaniciTipi = 2;
    u.KullaniciKodu = code;
    u.Plasiyermi = QStringLiteral("E");
    u.PlasiyerKodu = QString::fromLatin1(kvserver::kDemoSupportCode);
    return u;
}

// The context holds lambdas that hand back the captured pointers each time they are called, so the
// connection and the user must outlive every object built from it.
TrackingContext contextFor(Connection* db, const TProgramUser* user) {
    return TrackingContext{[db] { return db; }, [user] { return user; }};
}

} // namespace

// Each slot builds its own orders with makeOrder, so the tests share the demo database but no
// order. Slots that expect rows from the list look up their own order numbers instead of fixed
// positions.
class TstOrderTracking : public QObject {
    Q_OBJECT

private:
    // Owns the demo database for the whole run. It is declared before db_, so it is destroyed
    // after the connection opened on it.
    std::unique_ptr<DemoDatabase> demo_;
    // The one connection that every test and every tracking object in this class uses.
    std::unique_ptr<SqliteConnection> db_;
    // The default staff user; tests that need a second editor or a refused caller build their own
    // with staff().
    TProgramUser destek_ = staff();
    // The first two stock codes of TB_STOKSABIT, used for the two lines of every order that
    // makeOrder writes.
    QString product1_, product2_;

    // An order of the demo customer with two known lines: 2 x 100 (VAT 20, line discount 10 %)
    // and 1 x 50 (VAT 10), general discount 10 %; in the given state and lock.
    qint64 makeOrder(const QString& onaylanmis = QStringLiteral("H"),
                     const QString& kilitli = QStringLiteral("H")) {
        // The header is written without totals. The 10 % general discount goes into genel_isk1o,
        // and both customer columns get the demo customer.
        db_->exec(
            QStringLiteral("INSERT INTO tb_siparis (cari_kodu, kayit_carikodu, genel_isk1o, onaylanmis, "
                           "kilitli, siparis_not) VALUES (:K, :K, 10, :O, :L, 'deneme')"),
            {{QStringLiteral("K"), kDemoCustomerCode},
             {QStringLiteral("O"), onaylanmis},
             {QStringLiteral("L"), kilitli}});
        // The new order number is read back as the largest siparis_no, which assumes nothing else
        // inserts orders while the test runs.
        const qint64 no = db_->query(QStringLiteral("SELECT MAX(siparis_no) AS N FROM tb_siparis"))
                              .value(0, QStringLiteral("N"))
                              .toLongLong();
        // One parameterised insert serves both lines; only the bound values differ.
        const QString line = QStringLiteral(
            "INSERT INTO tb_siparisdetay (siparis_no, cari_kodu, stok_kodu, miktar, brutfiyat, netfiyat, "
            "kdv_orani, isk1) VALUES (:N, :K, :S, :M, :B, :NET, :KDV, :I)");
        // The first line's net price of 90 is its gross price of 100 less its own 10 % discount
        // (isk1). The 10 % general discount is not included.
        db_->exec(line, {{QStringLiteral("N"), no},
                         {QStringLiteral("K"), kDemoCustomerCode},
                         {QStringLiteral("S"), product1_},
                         {QStringLiteral("M"), 2.0},
                         {QStringLiteral("B"), 100.0},
                         {QStringLiteral("NET"), 90.0},
                         {QStringLiteral("KDV"), 20.0},
                         {QStringLiteral("I"), 10.0}});
        // The second line has no line discount, so its net and gross prices are the same.
        db_->exec(line, {{QStringLiteral("N"), no},
                         {QStringLiteral("K"), kDemoCustomerCode},
                         {QStringLiteral("S"), product2_},
                         {QStringLiteral("M"), 1.0},
                         {QStringLiteral("B"), 50.0},
                         {QStringLiteral("NET"), 50.0},
                         {QStringLiteral("KDV"), 10.0},
                         {QStringLiteral("I"), 0.0}});
        return no;
    }

    // Reads the header column straight from the table on every call, not from any cached detail,
    // so it shows what the tracking code actually wrote.
    QVariant orderValue(qint64 no, const QString& column) {
        return db_
            ->query(QStringLiteral("SELECT * FROM tb_siparis WHERE siparis_no = :N"),
                    {{QStringLiteral("N"), no}})
            .value(0, column);
    }

    // Finds a line by stock code rather than by position. Row order can change after an update or
    // a deletion. It returns the first match, or -1 if the line is gone.
    int lineRow(const OrderDetail& d, const QString& stok) {
        for (int r = 0; r < d.lines().rowCount(); ++r)
            if (d.lineValue(r, QStringLiteral("stok_kodu")).toString() == stok)
                return r;
        return -1;
    }

    // Copies the line's key, quantity and six discount rates as they stand. A caller then changes
    // only the field it means to correct, and the rest are sent back unchanged.
    LineCorrection correctionOf(const OrderDetail& d, int row) {
        LineCorrection c;
        c.inckeyno = d.lineValue(row, QStringLiteral("inckeyno")).toLongLong();
        c.miktar = d.lineValue(row, QStringLiteral("miktar")).toDouble();
        for (int i = 0; i < 6; ++i)
            c.isk[i] = d.lineValue(row, QStringLiteral("isk%1").arg(i + 1)).toDouble();
        return c;
    }

    // Compares the stored header totals within 1e-9. The expected values are worked out by hand in
    // each caller.
    void checkTotals(qint64 no, double brut, double iskonto, double kdv, double genel, double isk1t) {
        QVERIFY(qAbs(orderValue(no, QStringLiteral("brut_toplam")).toDouble() - brut) < 1e-9);
        QVERIFY(qAbs(orderValue(no, QStringLiteral("iskonto")).toDouble() - iskonto) < 1e-9);
        QVERIFY(qAbs(orderValue(no, QStringLiteral("kdv")).toDouble() - kdv) < 1e-9);
        QVERIFY(qAbs(orderValue(no, QStringLiteral("genel_toplam")).toDouble() - genel) < 1e-9);
        QVERIFY(qAbs(orderValue(no, QStringLiteral("genel_isk1t")).toDouble() - isk1t) < 1e-9);
    }

private slots:
    // Runs once before all slots. Every order in the class depends on the two products picked
    // here, so the demo must hold at least two stock cards.
    void initTestCase() {
        demo_ = std::make_unique<DemoDatabase>(300);
        db_ = demo_->open();
        // ORDER BY with LIMIT 2 makes the choice repeatable from run to run.
        const ResultSet p =
            db_->query(QStringLiteral("SELECT STOK_KODU FROM TB_STOKSABIT ORDER BY STOK_KODU LIMIT 2"));
        product1_ = p.value(0, QStringLiteral("STOK_KODU")).toString();
        product2_ = p.value(1, QStringLiteral("STOK_KODU")).toString();
    }

    // Only a privileged representative reads the approval list and an order's detail, or
    // changes an order, whatever the client shows or hides.
    void staffOnly_data() {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("caller");
        // The callers cover the customer itself, a representative who is not the support user, and
        // an empty user code. The procedures cover list, header, lines, lock, delete and line
        // delete.
        QTest::newRow("list, customer") << "ap_BekleyenSiparis" << kDemoCustomerCode;
        QTest::newRow("list, representative") << "ap_BekleyenSiparis"
                                              << "temsilci";
        QTest::newRow("list, nobody") << "ap_BekleyenSiparis"
                                      << "";
        QTest::newRow("header, representative") << "ap_SiparisBaslik"
                                                << "temsilci";
        QTest::newRow("lines, customer") << "ap_SiparisDetayKalem" << kDemoCustomerCode;
        QTest::newRow("lock, representative") << "ap_SiparisKilit"
                                              << "temsilci";
        QTest::newRow("delete, customer") << "ap_SiparisIslem" << kDemoCustomerCode;
        QTest::newRow("line delete, representative") << "ap_SiparisSatirSil"
                                                     << "temsilci";
    }
    // Each row calls a stored procedure directly with the test's caller, bypassing the client
    // classes, so the refusal has to come from the database side.
    void staffOnly() {
        QFETCH(QString, procedure);
        QFETCH(QString, caller);
        const qint64 no = makeOrder();
        try {
            // One parameter set fits every procedure in the table: an order number, lock flag,
            // action, password, line key and caller, plus an output SONUC. Each procedure can take
            // what it needs from it.
            db_->call(procedure, {{QStringLiteral("SIPARIS_NO"), no},
                                  {QStringLiteral("KILIT"), QStringLiteral("H")},
                                  {QStringLiteral("ISLEM"), QStringLiteral("SIL")},
                                  {QStringLiteral("SIFRE"), QStringLiteral("x")},
                                  {QStringLiteral("INCKEYNO"), qint64(1)},
                                  {QStringLiteral("KULLANICI"), caller},
                                  Param::outInt(QStringLiteral("SONUC"))});
            // Reached only if the call returned normally, which counts as a failure.
            QFAIL("the call was not refused");
        } catch (const DbError& e) {
            // The refusal is recognised by this phrase in the error text. Any other error fails
            // the row and prints the actual message.
            QVERIFY2(e.message().contains(QStringLiteral("satış destek")), qPrintable(e.message()));
        }
        // Checking both state columns shows that the refused call left the order untouched,
        // whatever the procedure was meant to do.
        QCOMPARE(orderValue(no, QStringLiteral("onaylanmis")).toString(), QStringLiteral("H"));
        QCOMPARE(orderValue(no, QStringLiteral("kilitli")).toString(), QStringLiteral("H"));
        // The staff's own call goes through.
        ApprovalList list(contextFor(db_.get(), &destek_));
        // Passing true hides locked orders. The new order is unlocked, so the list holds at least
        // that order.
        QVERIFY(list.refresh(true));
        QVERIFY(list.rowCount() > 0);
    }

    // Which staff action an order allows in each state and lock; a refused one changes nothing
    // and says why.
    void stateAndLockRules_data() {
        // Each row fixes the order's onaylanmis and kilitli values, the staff action tried,
        // whether it must succeed, and the phrase the refusal message must contain.
        QTest::addColumn<QString>("onaylanmis");
        QTest::addColumn<QString>("kilitli");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("reason");
        const QString moved = QStringLiteral("aktarılmış"), deleted = QStringLiteral("silinmiş"),
                      locked = QStringLiteral("kilitlenmiş");
        struct State {
            const char *name, *onay, *kilit;
            bool editable;
            QString reason;
        };
        // Only "waiting" (H/H) and "failed" (X/H) allow the five editing actions. Locked,
        // transferred and deleted orders refuse them, each with its own phrase.
        const State states[] = {{"waiting", "H", "H", true, {}},
                                {"failed", "X", "H", true, {}},
                                {"locked", "H", "E", false, locked},
                                {"transferred", "E", "H", false, moved},
                                {"deleted", "S", "H", false, deleted}};
        for (const State& s : states) {
            for (const char* action : {"lock", "accounting", "delete", "line delete", "line correct"})
                QTest::addRow("%s, %s", s.name, action)
                    << s.onay << s.kilit << action << s.editable << s.reason;
            // Retry is its own row for every state and is allowed only when onaylanmis is "X". For
            // example, the "waiting, retry" row expects false.
            QTest::addRow("%s, retry", s.name)
                << s.onay << s.kilit << "retry" << (QByteArray(s.onay) == "X") << QString();
        }
    }
    void stateAndLockRules() {
        QFETCH(QString, onaylanmis);
        QFETCH(QString, kilitli);
        QFETCH(QString, action);
        QFETCH(bool, allowed);
        QFETCH(QString, reason);
        // The order is created directly in the row's state, so the action meets that state on its
        // very first call.
        const qint64 no = makeOrder(onaylanmis, kilitli);
        // Scripted "yes" answers for any confirmations the action asks before going ahead.
        ScriptedPresenter presenter({true, true});
        ApprovalList list(contextFor(db_.get(), &destek_));
        OrderDetail detail(contextFor(db_.get(), &destek_), no);
        QVERIFY(detail.open());
        // Taken before the action, so a refused row can check that the state did not move.
        const QString before = orderValue(no, QStringLiteral("onaylanmis")).toString();
        bool done = false;
        if (action == QLatin1String("lock")) {
            // The target says "H" even for an already locked order. The row then checks that the
            // lock procedure refuses based on the stored state, not on the target.
            LockTarget t{no, QStringLiteral("H"), {}};
            list.kilitTamam(t, QStringLiteral("Parola1"), QStringLiteral("kontrol"));
            // The return value of kilitTamam is not used here. Success means the order is locked
            // now and was unlocked before, so a row that starts locked always counts as not done.
            done = orderValue(no, QStringLiteral("kilitli")).toString() == QLatin1String("E") &&
                   kilitli == QLatin1String("H");
        } else if (action == QLatin1String("accounting")) {
            done = detail.muhasebeOnay();
        } else if (action == QLatin1String("delete")) {
            done = detail.siparisSil();
        } else if (action == QLatin1String("line delete")) {
            done = detail.satirSil(0);
        } else if (action == QLatin1String("line correct")) {
            // Changes only the quantity of row 0, leaving its rates and prices as read.
            LineCorrection c = correctionOf(detail, 0);
            c.miktar += 1;
            done = detail.updateLine(0, c);
        } else if (action == QLatin1String("retry")) {
            done = list.tekrarDene(no);
        }
        // Every action reports success as a bool, except lock, which is derived above.
        QCOMPARE(done, allowed);
        if (!allowed) {
            QCOMPARE(orderValue(no, QStringLiteral("onaylanmis")).toString(), before);
            // Both original lines must still be present, with no change code and with their
            // quantities of 1 and 2. This shows that no line was deleted or corrected.
            QCOMPARE(db_->query(QStringLiteral(
                                    "SELECT COUNT(*) AS C FROM tb_siparisdetay WHERE siparis_no = :N AND "
                                    "DEGISIKLIK_KODU IS NULL AND miktar IN (1, 2)"),
                                {{QStringLiteral("N"), no}})
                         .value(0, QStringLiteral("C"))
                         .toInt(),
                     2);
            // Unlocked states that refuse only retry have no phrase, so the message check is
            // skipped for them.
            if (!reason.isEmpty())
                QVERIFY2(presenter.messages().join(QLatin1Char('|')).contains(reason),
                         qPrintable(presenter.messages().join(QLatin1Char('|'))));
        } else if (action == QLatin1String("delete")) {
            // Deleting marks the order "S" and records the deleting user, but the row stays in the
            // table together with both of its lines.
            QCOMPARE(orderValue(no, QStringLiteral("onaylanmis")).toString(), QStringLiteral("S"));
            QCOMPARE(orderValue(no, QStringLiteral("onaylayan")).toString(), QStringLiteral("destek"));
            // Kept with its lines.
            QCOMPARE(
                db_->query(QStringLiteral("SELECT COUNT(*) AS C FROM tb_siparisdetay WHERE siparis_no = :N"),
                           {{QStringLiteral("N"), no}})
                    .value(0, QStringLiteral("C"))
                    .toInt(),
                2);
        } else if (action == QLatin1String("retry")) {
            // A retried failed order goes back to waiting.
            QCOMPARE(orderValue(no, QStringLiteral("onaylanmis")).toString(), QStringLiteral("H"));
        } else if (action == QLatin1String("accounting")) {
            // Accounting approval sets its own flag, muhasebe_onay, not the state column.
            QCOMPARE(orderValue(no, QStringLiteral("muhasebe_onay")).toString(), QStringLiteral("E"));
        }
    }

    // Two staff members on one order: the second finds it changed; nothing of the first is
    // overwritten.
    void secondEditorSeesTheChange_data() {
        // Each row gives the first user's action, the second user's action and the phrase the
        // second user must be shown.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("message");
        QTest::newRow("correct after correct") << "correct"
                                               << "correct"
                                               << "başka bir kullanıcı";
        QTest::newRow("correct after lock") << "lock"
                                            << "correct"
                                            << "kilitlenmiş";
        QTest::newRow("delete after transfer") << "transfer"
                                               << "delete"
                                               << "aktarılmış";
        QTest::newRow("correct after transfer") << "transfer"
                                                << "correct"
                                                << "aktarılmış";
        QTest::newRow("line delete after delete") << "delete"
                                                  << "line delete"
                                                  << "silinmiş";
        QTest::newRow("approve after approve") << "approve"
                                               << "approve"
                                               << "muhasebe onayı almış";
        QTest::newRow("lock after lock") << "lock"
                                         << "lock"
                                         << "kilitlenmiş";
    }
    // Both detail windows are opened before either acts. The second user's window therefore holds
    // the order as it was, and the change has to be detected when that user acts.
    void secondEditorSeesTheChange() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, message);
        const qint64 no = makeOrder();
        // A second staff user who differs only in user code; the "correct after correct" row
        // relies on the two codes being different.
        TProgramUser other = staff(QStringLiteral("P91"));
        // Each editor and list gets its own context with its own user, all on the same connection.
        OrderDetail a(contextFor(db_.get(), &destek_), no), b(contextFor(db_.get(), &other), no);
        ApprovalList listA(contextFor(db_.get(), &destek_)), listB(contextFor(db_.get(), &other));
        QVERIFY(a.open());
        QVERIFY(b.open());
        // The row index comes from the first window and is used for both editors.
        const int row = lineRow(a, product1_);
        // Four "yes" answers cover the confirmations that the two actions may ask.
        ScriptedPresenter presenter({true, true, true, true});
        // Runs one named action as one user. Only "correct" uses the quantity, which is 5 for the
        // first user and 7 for the second. Any other name counts as failed.
        const auto act = [&](const QString& what, OrderDetail& d, ApprovalList& l, double miktar) {
            if (what == QLatin1String("correct")) {
                LineCorrection c = correctionOf(d, row);
                c.miktar = miktar;
                return d.updateLine(row, c);
            }
            // A lock counts as done only if it reports Done and no message containing "bu arada"
            // was shown.
            if (what == QLatin1String("lock"))
                return l.kilitTamam({no, QStringLiteral("H"), {}}, QStringLiteral("s"), QString()) ==
                           LockOutcome::Done &&
                       !presenter.messages().join(QString()).contains(QStringLiteral("bu arada"));
            // A transfer is simulated by writing "E" to the state directly, as done outside this
            // client.
            if (what == QLatin1String("transfer")) {
                db_->exec(QStringLiteral("UPDATE tb_siparis SET onaylanmis = 'E' WHERE siparis_no = :N"),
                          {{QStringLiteral("N"), no}});
                return true;
            }
            if (what == QLatin1String("delete"))
                return d.siparisSil();
            if (what == QLatin1String("line delete"))
                return d.satirSil(row);
            if (what == QLatin1String("approve"))
                return d.muhasebeOnay();
            return false;
        };
        // The first action must succeed, or the row would test nothing.
        QVERIFY(act(first, a, listA, 5));
        const QVariant afterFirst =
            db_->query(QStringLiteral("SELECT miktar FROM tb_siparisdetay WHERE siparis_no = "
                                      ":N AND stok_kodu = :S"),
                       {{QStringLiteral("N"), no}, {QStringLiteral("S"), product1_}})
                .value(0, QStringLiteral("miktar"));
        // The second action must fail, since it works from a window opened before the first
        // change.
        QVERIFY(!act(second, b, listB, 7));
        QVERIFY2(presenter.messages().join(QLatin1Char('|')).contains(message),
                 qPrintable(presenter.messages().join(QLatin1Char('|'))));
        const QVariant afterSecond =
            db_->query(QStringLiteral("SELECT miktar FROM tb_siparisdetay WHERE siparis_no = "
                                      ":N AND stok_kodu = :S"),
                       {{QStringLiteral("N"), no}, {QStringLiteral("S"), product1_}})
                .value(0, QStringLiteral("miktar"));
        // The product1 line's quantity must be exactly what the first action left: 5 after a
        // correction, and 2 after a lock, transfer, delete or approval.
        QCOMPARE(afterSecond, afterFirst);
    }

    // Locking needs a password; unlocking the same one, compared case-sensitively; the password
    // is not kept in the clear nor sent with the list.
    void lockAndUnlock() {
        // Walks one order through lock, listing, wrong-password unlock and unlock. Each step
        // depends on the state the previous step left.
        const qint64 no = makeOrder();
        ScriptedPresenter presenter;
        ApprovalList list(contextFor(db_.get(), &destek_));
        LockTarget free{no, QStringLiteral("H"), {}};
        QCOMPARE(free.caption(), QStringLiteral("Sipariş Kilitle"));
        // An empty password keeps the dialog open and the order stays unlocked. The note "x" is
        // ignored.
        QCOMPARE(list.kilitTamam(free, QString(), QStringLiteral("x")), LockOutcome::KeepOpen);
        QCOMPARE(orderValue(no, QStringLiteral("kilitli")).toString(), QStringLiteral("H"));
        QCOMPARE(list.kilitTamam(free, QStringLiteral("Gizli1"), QStringLiteral("Ödeme bekleniyor")),
                 LockOutcome::Done);
        QCOMPARE(presenter.messages().last(), QStringLiteral("Sipariş İşleme Kilitlenmiştir.."));
        // The stored kilit_sifre must not equal the typed password, while the later unlock still
        // accepts that password.
        QVERIFY(orderValue(no, QStringLiteral("kilit_sifre")).toString() != QLatin1String("Gizli1"));

        // Passing false lists locked orders too, so the just-locked order can be found.
        QVERIFY(list.refresh(false));
        int row = -1;
        for (int r = 0; r < list.rowCount(); ++r)
            if (list.siparisNo(r) == no)
                row = r;
        QVERIFY(row >= 0);
        // The list's rows carry no kilit_sifre column at all.
        QVERIFY(list.rows().columnIndex(QStringLiteral("kilit_sifre")) < 0);
        QVERIFY(list.lockHint(row).contains(QStringLiteral("Ödeme bekleniyor")));
        // Opening a locked row is refused with the message checked next.
        QVERIFY(!list.canOpen(row));
        QCOMPARE(presenter.messages().last(), QStringLiteral("Sipariş Kilitlenmiş işlem yapamazsınız..."));
        // The row's lock target now shows the unlock caption.
        const LockTarget locked = list.lockTarget(row);
        QCOMPARE(locked.caption(), QStringLiteral("Sipariş Kilit Aç"));
        // Locked orders stay out with "Kilitliler Gelmesin".
        QVERIFY(list.refresh(true));
        for (int r = 0; r < list.rowCount(); ++r)
            QVERIFY(list.siparisNo(r) != no);

        // The same password in different case is refused, and the order stays locked.
        QCOMPARE(list.kilitTamam(locked, QStringLiteral("gizli1"), QString()), LockOutcome::KeepOpen);
        QCOMPARE(presenter.messages().last(), QStringLiteral("Girdiğiniz şifre hatalı"));
        QCOMPARE(orderValue(no, QStringLiteral("kilitli")).toString(), QStringLiteral("E"));
        QCOMPARE(list.kilitTamam(locked, QStringLiteral("Gizli1"), QString()), LockOutcome::Done);
        QCOMPARE(presenter.messages().last(), QStringLiteral("Sipariş Kilidi Açılmıştır.."));
        QCOMPARE(orderValue(no, QStringLiteral("kilitli")).toString(), QStringLiteral("H"));
        // A successful unlock clears the stored password as well as the flag.
        QCOMPARE(orderValue(no, QStringLiteral("kilit_sifre")).toString(), QString());
    }

    // The alert after each opening of the list.
    void newOrderAlert_data() {
        // Inputs are the number of rows, whether the user is on the list page, and the sound and
        // message settings. The last two columns are the expected sound and message flags.
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("onPage");
        QTest::addColumn<bool>("ses");
        QTest::addColumn<bool>("messageText");
        QTest::addColumn<bool>("sound");
        QTest::addColumn<bool>("message");
        // With orders shown and the user elsewhere, both settings on give both signals.
        QTest::newRow("orders, elsewhere") << 3 << false << true << true << true << true;
        // Being on the page suppresses both signals, even with both settings on.
        QTest::newRow("orders, on the page") << 3 << true << true << true << false << false;
        // An empty list never alerts.
        QTest::newRow("empty list") << 0 << false << true << true << false << false;
        // Each setting switches off only its own signal.
        QTest::newRow("sound off") << 2 << false << false << true << false << true;
        QTest::newRow("message off") << 2 << false << true << false << true << false;
    }
    void newOrderAlert() {
        QFETCH(int, rows);
        QFETCH(bool, onPage);
        QFETCH(bool, ses);
        QFETCH(bool, messageText);
        QFETCH(bool, sound);
        QFETCH(bool, message);
        QList<QVariantList> data;
        for (int i = 0; i < rows; ++i)
            data << QVariantList{qint64(i + 1), QStringLiteral("C%1").arg(i),
                                 QStringLiteral("CARİ %1").arg(i)};
        const ResultSet rs(
            {QStringLiteral("siparis_no"), QStringLiteral("cari_kodu"), QStringLiteral("cari_isim")}, data);
        // alertFor is static and works on any ResultSet, so this row needs no database.
        const NewOrderAlert a = ApprovalList::alertFor(rs, onPage, ses, messageText);
        QCOMPARE(a.sound, sound);
        QCOMPARE(a.message, message);
        if (sound || message) {
            // Header and text exist only when some signal fires. They count the rows and name the
            // last one. For 3 rows the header is "Uyari (3)" and the text is "C2 CARİ 2".
            QCOMPARE(a.lastRow, rows - 1);
            QCOMPARE(a.header, QStringLiteral("Uyari (%1)").arg(rows));
            // Both %1 markers take the same index, so code and name come from the same row.
            QCOMPARE(a.text, QStringLiteral("C%1 CARİ %1").arg(rows - 1));
        }
    }

    // A customer's new order shows up at the next refresh as the list's last row.
    void refreshFindsTheNewOrder() {
        // The starting count includes any orders that earlier slots left waiting.
        ApprovalList list(contextFor(db_.get(), &destek_));
        QVERIFY(list.refresh(true));
        const int before = list.rowCount();
        // Added after the first refresh, so only the second refresh can see it.
        const qint64 no = makeOrder();
        QVERIFY(list.refresh(true));
        QCOMPARE(list.rowCount(), before + 1);
        // The newest order is expected as the last row.
        QCOMPARE(list.siparisNo(list.rowCount() - 1), no);
        const NewOrderAlert a = ApprovalList::alertFor(list.rows(), false, true, true);
        // The alert names the last row, so its text begins with the demo customer's code.
        QVERIFY(a.text.startsWith(kDemoCustomerCode));
        // KALEMADEDI counts the order's lines, and makeOrder writes two.
        QCOMPARE(list.rows().value(list.rowCount() - 1, QStringLiteral("KALEMADEDI")).toInt(), 2);
        // A refresh that fails keeps what the list held.
        TrackingContext broken{[] { return static_cast<Connection*>(nullptr); }, [this] { return &destek_; }};
        ApprovalList other(broken);
        other.setRows(list.rows());
        QVERIFY(!other.refresh(true));
        // The rows copied in with setRows are still there after the failed refresh.
        QCOMPARE(other.rowCount(), list.rowCount());
    }

    // The totals after corrections and a deletion, computed by hand (see makeOrder).
    void recalculation() {
        // The header carries a 10 % general discount. The lines are 2 x 100 with isk1 10 and 1 x
        // 50 with no line discount.
        const qint64 no = makeOrder();
        // One "yes" answers the line-delete confirmation near the end.
        ScriptedPresenter presenter({true});
        OrderDetail d(contextFor(db_.get(), &destek_), no);
        QVERIFY(d.open());
        const int r2 = lineRow(d, product2_);
        LineCorrection c = correctionOf(d, r2);
        c.miktar = 3; // quantity only
        QVERIFY(d.updateLine(r2, c));
        // brut 200 + 150; discount 200 x 0.19 + 150 x 0.1; VAT 200 x 0.81 x 0.2 + 150 x 0.9 x 0.1.
        checkTotals(no, 350, 53, 45.9, 342.9, 33);
        // A quantity-only correction leaves the change code empty. The row is looked up again
        // because its position may have moved.
        QVERIFY(d.lineValue(lineRow(d, product2_), QStringLiteral("DEGISIKLIK_KODU")).isNull());

        const int r1 = lineRow(d, product1_);
        c = correctionOf(d, r1);
        // Sets a new gross price and marks it changed, so the line is priced again from 120.
        c.brutChanged = true;
        c.brutFiyat = 120;
        QVERIFY(d.updateLine(r1, c));
        // brut 240 + 150; discount 240 x 0.19 + 15; VAT 240 x 0.81 x 0.2 + 13.5; n = 216 + 150.
        checkTotals(no, 390, 60.6, 52.38, 381.78, 36.6);
        const int r1b = lineRow(d, product1_);
        // A gross-price change is coded "TE1", unlike the quantity-only correction above.
        QCOMPARE(d.lineValue(r1b, QStringLiteral("DEGISIKLIK_KODU")).toString(), QStringLiteral("TE1"));
        // The new net price is 120 less the line's own 10 %, which is 108. The general discount is
        // not included.
        QVERIFY(qAbs(d.lineValue(r1b, QStringLiteral("netfiyat")).toDouble() - 108) < 1e-9);
        // Who changed the line and when are read from the table, not from the window.
        const ResultSet changed = db_->query(
            QStringLiteral(
                "SELECT DEGISTIREN_KODU, DEGISIM_TARIH FROM tb_siparisdetay WHERE siparis_no = :N AND "
                "stok_kodu = :S"),
            {{QStringLiteral("N"), no}, {QStringLiteral("S"), product1_}});
        QCOMPARE(changed.value(0, QStringLiteral("DEGISTIREN_KODU")).toString(), QStringLiteral("destek"));
        QVERIFY(!changed.value(0, QStringLiteral("DEGISIM_TARIH")).isNull());

        QVERIFY(d.satirSil(lineRow(d, product2_)));
        QCOMPARE(presenter.questions().last(), QStringLiteral("Satır silinecek eminmisiniz..."));
        checkTotals(no, 240, 45.6, 38.88, 233.28, 21.6);
        QCOMPARE(d.lines().rowCount(), 1);
        // The open window's header is refreshed to the new total without reopening.
        QVERIFY(qAbs(d.headerValue(QStringLiteral("genel_toplam")).toDouble() - 233.28) < 1e-9);
    }

    // The correction window edits whole rates. A quantity corrected alone keeps the line's net
    // price and exact rates (a special price of 917.35 reads as 11.23 %, shown as 11); the line's
    // amounts and the order's totals follow the new quantity, to the kuruş. A rate changed in
    // the window prices the line from its gross price and rates.
    void quantityCorrectionKeepsTheNetPrice() {
        // This order has no general discount, so genel_isk1t stays 0 in both checks below.
        db_->exec(QStringLiteral("INSERT INTO tb_siparis (cari_kodu, kayit_carikodu, onaylanmis, kilitli) "
                                 "VALUES (:K, :K, 'H', 'H')"),
                  {{QStringLiteral("K"), kDemoCustomerCode}});
        const qint64 no = db_->query(QStringLiteral("SELECT MAX(siparis_no) AS N FROM tb_siparis"))
                              .value(0, QStringLiteral("N"))
                              .toLongLong();
        // The line has a gross price of 1,033.37, a net price of 917.35, 10 % VAT and a single
        // rate in isk5.
        db_->exec(
            QStringLiteral("INSERT INTO tb_siparisdetay (siparis_no, cari_kodu, stok_kodu, miktar, "
                           "brutfiyat, netfiyat, kdv_orani, isk5) VALUES (:N, :K, :S, 5, 1033.37, 917.35, "
                           "10, 11.23)"),
            {{QStringLiteral("N"), no},
             {QStringLiteral("K"), kDemoCustomerCode},
             {QStringLiteral("S"), product1_}});
        ScriptedPresenter presenter({true});
        OrderDetail d(contextFor(db_.get(), &destek_), no);
        QVERIFY(d.open());
        // Builds a correction the way the window sends it, with each rate rounded to a whole
        // number: 11.23 goes out as 11.
        const auto asTheWindowGivesIt = [&d] {
            LineCorrection c;
            c.inckeyno = d.lineValue(0, QStringLiteral("inckeyno")).toLongLong();
            c.miktar = d.lineValue(0, QStringLiteral("miktar")).toDouble();
            for (int i = 0; i < 6; ++i)
                c.isk[i] = double(std::lround(d.lineValue(0, QStringLiteral("isk%1").arg(i + 1)).toDouble()));
            return c;
        };
        LineCorrection c = asTheWindowGivesIt();
        c.miktar = 6;
        QVERIFY(d.updateLine(0, c));
        // Even though the rate came back as 11, only the quantity changed, so the stored net price
        // and the exact 11.23 rate are kept.
        QCOMPARE(d.lineValue(0, QStringLiteral("netfiyat")).toDouble(), 917.35);
        QCOMPARE(d.lineValue(0, QStringLiteral("isk5")).toDouble(), 11.23);
        // 6 x 1,033.37 = 6,200.22; 6 x 917.35 = 5,504.10; VAT 550.41.
        QCOMPARE(d.lineValue(0, QStringLiteral("tutar")).toDouble(), 6200.22);
        QCOMPARE(d.lineValue(0, QStringLiteral("iskonto_yapilmis_tutar")).toDouble(), 5504.10);
        QCOMPARE(d.lineValue(0, QStringLiteral("kdv_tutar")).toDouble(), 550.41);
        // The discount is 6,200.22 − 5,504.10 = 696.12, and the total is 5,504.10 + 550.41 =
        // 6,054.51.
        checkTotals(no, 6200.22, 696.12, 550.41, 6054.51, 0);

        c = asTheWindowGivesIt();
        // Changing a rate makes the line be priced from its gross price and all rates, not from
        // its stored net price.
        c.isk[0] = 5;
        QVERIFY(d.updateLine(0, c));
        // 1,033.37 less 5 % and 11.23 % = 871.4605...: 871.46.
        QCOMPARE(d.lineValue(0, QStringLiteral("netfiyat")).toDouble(), 871.46);
        QCOMPARE(d.lineValue(0, QStringLiteral("isk5")).toDouble(), 11.23);
        // 6 x 871.46 = 5,228.76, so the discount is 6,200.22 − 5,228.76 = 971.46 and VAT 522.876
        // rounds to 522.88. The total is 5,228.76 + 522.88 = 5,751.64.
        checkTotals(no, 6200.22, 971.46, 522.88, 5751.64, 0);
    }

    void grade_data() {
        // Each row gives a net total, a purchase total and the grade letter expected for them.
        QTest::addColumn<double>("net");
        QTest::addColumn<double>("purchase");
        QTest::addColumn<QString>("grade");
        // A zero net total, a loss and a zero margin all give "H".
        QTest::newRow("no net total") << 0.0 << 50.0 << "H";
        QTest::newRow("loss") << 100.0 << 120.0 << "H";
        QTest::newRow("no margin") << 100.0 << 100.0 << "H";
        // The row names read the margin as a share of the net total. Exactly 5 % still grades "G",
        // and the other steps also keep their exact boundary in the lower grade.
        QTest::newRow("5 %") << 100.0 << 95.0 << "G";
        // (100 − 94.9) / 100 = 5.1 %, which already falls in the next grade.
        QTest::newRow("just over 5 %") << 100.0 << 94.9 << "F";
        QTest::newRow("10 %") << 100.0 << 90.0 << "F";
        QTest::newRow("15 %") << 100.0 << 85.0 << "E";
        QTest::newRow("20 %") << 100.0 << 80.0 << "D";
        QTest::newRow("25 %") << 100.0 << 75.0 << "C";
        QTest::newRow("30 %") << 100.0 << 70.0 << "B";
        QTest::newRow("over 30 %") << 100.0 << 60.0 << "A";
    }
    void grade() {
        QFETCH(double, net);
        QFETCH(double, purchase);
        QFETCH(QString, grade);
        // siparisPuani is a free function, so grading needs no database or window.
        QCOMPARE(siparisPuani(net, purchase), grade);
    }

    // The finance box: debit, credit and their difference from the customer's movements.
    void financeAndFailedOpen() {
        const qint64 no = makeOrder();
        // The expected debit and credit are the customer's own sums over TBLCAHAR.
        const ResultSet sums = db_->query(
            QStringLiteral("SELECT SUM(BORC) AS B, SUM(ALACAK) AS A FROM TBLCAHAR WHERE CARI_KOD = :K"),
            {{QStringLiteral("K"), kDemoCustomerCode}});
        OrderDetail d(contextFor(db_.get(), &destek_), no);
        QVERIFY(d.open());
        QVERIFY(qAbs(d.finance().borc - sums.value(0, QStringLiteral("B")).toDouble()) < 1e-6);
        QVERIFY(qAbs(d.finance().alacak - sums.value(0, QStringLiteral("A")).toDouble()) < 1e-6);
        // The balance is the absolute difference of debit and credit, so it is never negative.
        QVERIFY(qAbs(d.finance().bakiye - qAbs(d.finance().borc - d.finance().alacak)) < 1e-6);
        // The grade is a single letter.
        QCOMPARE(d.finance().puan.size(), 1);

        ScriptedPresenter presenter;
        // This user differs from destek_ only in its user code, yet the open is refused.
        TProgramUser rep = staff(QStringLiteral("temsilci"));
        OrderDetail refused(contextFor(db_.get(), &rep), no);
        QVERIFY(!refused.open());
        // A refused open is reported with this prefix, and the window keeps no lines.
        QVERIFY(presenter.messages().last().startsWith(QStringLiteral("Sipariş Açılamadı : ")));
        QVERIFY(refused.lines().isEmpty());
    }

    // "Hata  Göster" only on a failed row; "Tekrar Dene" sets it back to waiting.
    void failedTransfer() {
        // The failed order gets an error text in HATAACK next.
        const qint64 failed = makeOrder(QStringLiteral("X"));
        db_->exec(QStringLiteral("UPDATE tb_siparis SET HATAACK = 'Stok kartı pasif' WHERE siparis_no = :N"),
                  {{QStringLiteral("N"), failed}});
        const qint64 waiting = makeOrder();
        ApprovalList list(contextFor(db_.get(), &destek_));
        QVERIFY(list.refresh(true));
        int rf = -1, rw = -1;
        for (int r = 0; r < list.rowCount(); ++r) {
            if (list.siparisNo(r) == failed)
                rf = r;
            if (list.siparisNo(r) == waiting)
                rw = r;
        }
        QVERIFY(rf >= 0 && rw >= 0);
        // The error text is read from HATAACK on the failed row.
        QCOMPARE(list.errorDescription(rf).value_or(QString()), QStringLiteral("Stok kartı pasif"));
        // A waiting row gives no value at all, not an empty string.
        QVERIFY(!list.errorDescription(rw).has_value());
        // Retry puts the failed order back to waiting, so it shows in the list again as a normal
        // order.
        QVERIFY(list.tekrarDene(failed));
        QCOMPARE(orderValue(failed, QStringLiteral("onaylanmis")).toString(), QStringLiteral("H"));
    }

    // A customer sees its own orders of each state and re-adds one to the basket: quantities
    // join the lines already there; another customer's order is refused.
    void customerPagesAndReAdd() {
        // The order is written with product1 x 2 and product2 x 1, which the basket checks below
        // add on.
        const qint64 no = makeOrder();
        TProgramUser customer;
        customer.CariKodu = kDemoCustomerCode;
        customer.KullaniciKodu = kDemoCustomerCode;
        customer.TerninalNo = 1;
        CustomerOrderPages pages(contextFor(db_.get(), &customer));
        // Loads orders by state code; "H" must include the order just made.
        const CustomerOrders waiting = pages.load(QStringLiteral("H"));
        bool found = false;
        for (int r = 0; r < waiting.orders.rowCount(); ++r)
            found = found || waiting.orders.value(r, QStringLiteral("siparis_no")).toLongLong() == no;
        QVERIFY(found);
        // Line rows carry kdvnettutar.
        QVERIFY(waiting.lines.columnIndex(QStringLiteral("kdvnettutar")) >= 0);
        const CustomerOrders transferred = pages.load(QStringLiteral("E"));
        QVERIFY(transferred.orders.rowCount() > 0);
        // Transferred orders show their integration number, who approved and who moved them, the
        // approval date and the reply.
        for (const char* column : {"entegre_no", "onaylayan", "AKTARAN", "onay_tarih", "siparis_yanit"})
            QVERIFY(transferred.orders.columnIndex(QLatin1String(column)) >= 0);

        // Sums the basket quantity for one product, giving 0 when the product is not there yet.
        const auto inBasket = [&](const QString& stok) {
            return db_
                ->query(
                    QStringLiteral("SELECT COALESCE(SUM(miktar), 0) AS M FROM tb_sepet WHERE cari_kodu = :K "
                                   "AND stok_kodu = :S"),
                    {{QStringLiteral("K"), kDemoCustomerCode}, {QStringLiteral("S"), stok}})
                .value(0, QStringLiteral("M"))
                .toDouble();
        };
        // Earlier basket contents are read first, so the checks test what is added rather than
        // absolute amounts.
        const double before1 = inBasket(product1_), before2 = inBasket(product2_);
        // The scripted answers are used in turn: the first put-back gets "no" and the second
        // "yes".
        ScriptedPresenter presenter({false, true});
        // A declined confirmation returns false and leaves the basket as it was.
        QVERIFY(!pages.putBackIntoBasket(no));
        QCOMPARE(inBasket(product1_), before1);
        QVERIFY(pages.putBackIntoBasket(no));
        QCOMPARE(presenter.messages().last(), QStringLiteral("Siparişin tüm kalemleri sepete eklendi"));
        // The quantities are added to what the basket already held, not written over it.
        QCOMPARE(inBasket(product1_), before1 + 2);
        QCOMPARE(inBasket(product2_), before2 + 1);

        TProgramUser stranger = customer;
        // A different customer code for both fields, so the order does not belong to this user.
        stranger.CariKodu = stranger.KullaniciKodu = QStringLiteral("120.01.0002");
        CustomerOrderPages strangers(contextFor(db_.get(), &stranger));
        // Queues a "yes", so the stranger's request gets past any confirmation and reaches the
        // database.
        presenter.answer(true);
        // The refusal comes as a DbError, and the basket keeps the earlier addition unchanged.
        QVERIFY_THROWS_EXCEPTION(DbError, strangers.putBackIntoBasket(no));
        QCOMPARE(inBasket(product1_), before1 + 2);
    }
};

// Runs every slot without a GUI application. Because the QObject class is declared in this source
// file, the generated .moc file is included after it.
QTEST_GUILESS_MAIN(TstOrderTracking)
#include "tst_order_tracking.moc"
