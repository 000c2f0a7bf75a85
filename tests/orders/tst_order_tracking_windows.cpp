// The order tracking windows on a demo database, driven without a display: the approval page's
// refresh with its sound and desktop alert hooks, the poll's rows never replacing a newer
// opening of the list (held at a gate while the user goes on), the lock window's password loop, the error
// window's "Tekrar Dene" with the transfer hook, the detail window's boxes, its hooks' buttons
// and a line correction through TfrmSepetStokGuncel, the customer's order page with its
// detail level and filter, and the order lists' captions and numbers shown whole.

#include "database/sqliteconnection.h"
#include "orders/order_approval_page.h"
#include "orders/order_pages.h"
#include "orders/tfrmsiparisdetay.h"
#include "orders/tracking_dialogs.h"
#include "session/program_user.h"
#include "support/demo_database.h"
#include "support/scripted_presenter.h"
#include "ui/cut_text_hints.h"
#include "ui/kv_detail_grid.h"
#include "ui/kv_grid.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <condition_variable>
#include <mutex>

namespace {

// Where the poll's reader stops: it has read the list and holds the rows until the test lets
// them go, while the user goes on working on the page.
struct ReadGate {
    std::mutex mutex;
    std::condition_variable changed;
    bool read = false, released = false;

    void waitUntilRead() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return read; });
    }
    void release() {
        const std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

// The poll's connection: the demo database, with every procedure's answer held at the gate.
class HeldReader final : public Connection {
public:
    HeldReader(std::unique_ptr<Connection> inner, std::shared_ptr<ReadGate> gate)
        : inner_(std::move(inner)), gate_(std::move(gate)) {}

    ResultSet call(const QString& procedure, const Params& params, Timeout timeout) override {
        ResultSet rows = inner_->call(procedure, params, timeout);
        std::unique_lock lock(gate_->mutex);
        gate_->read = true;
        gate_->changed.notify_all();
        gate_->changed.wait(lock, [this] { return gate_->released; });
        return rows;
    }
    ResultSet query(const QString& sql, const Params& params, Timeout timeout) override {
        return inner_->query(sql, params, timeout);
    }
    int exec(const QString& sql, const Params& params, Timeout timeout) override {
        return inner_->exec(sql, params, timeout);
    }
    void beginTransaction() override { inner_->beginTransaction(); }
    void commit() override { inner_->commit(); }
    void rollback() override { inner_->rollback(); }
    const SqlDialect& dialect() const override { return inner_->dialect(); }
    QString applicationName() const override { return inner_->applicationName(); }
    bool isOpen() const override { return inner_->isOpen(); }
    void close() override { inner_->close(); }

private:
    std::unique_ptr<Connection> inner_;
    std::shared_ptr<ReadGate> gate_;
};

QList<qint64> listedOrders(const ApprovalList& list) {
    QList<qint64> nos;
    for (int r = 0; r < list.rowCount(); ++r)
        nos << list.siparisNo(r);
    return nos;
}

} // namespace

class TstOrderTrackingWindows : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DemoDatabase> demo_;
    std::unique_ptr<SqliteConnection> db_;
    TProgramUser destek_;

    TrackingContext context(const TProgramUser* user) {
        Connection* db = db_.get();
        return TrackingContext{[db] { return db; }, [user] { return user; }};
    }

    qint64 waitingOrder() {
        return db_
            ->query(QStringLiteral("SELECT MAX(siparis_no) AS N FROM tb_siparis WHERE onaylanmis = 'H' AND "
                                   "kilitli = 'H' AND (SELECT COUNT(*) FROM tb_siparisdetay d WHERE "
                                   "d.siparis_no = tb_siparis.siparis_no) > 1"))
            .value(0, QStringLiteral("N"))
            .toLongLong();
    }

    QVariant orderValue(qint64 no, const QString& column) {
        return db_
            ->query(QStringLiteral("SELECT * FROM tb_siparis WHERE siparis_no = :N"),
                    {{QStringLiteral("N"), no}})
            .value(0, column);
    }

private slots:
    void initTestCase() {
        demo_ = std::make_unique<DemoDatabase>(300);
        db_ = demo_->open();
        destek_.KullaniciTipi = 2;
        destek_.KullaniciKodu = QString::fromUtf8(kvserver::kDemoSupport.code);
        destek_.Plasiyermi = QStringLiteral("E");
    }

    // Each refresh sounds and shows the alert with the last row and the count, unless the user
    // is looking at the page; the poll is a 60-second timer.
    void approvalRefreshAlerts() {
        int sounds = 0;
        QList<QPair<QString, int>> alerts;
        bool onPage = false;
        ApprovalPageHooks h;
        h.playSound = [&] { ++sounds; };
        h.desktopAlert = [&](const QString& m, int n) { alerts.append({m, n}); };
        h.onPageAndActive = [&] { return onPage; };
        TSiparisOnaySayfasi page(context(&destek_), h);
        QCOMPARE(page.timer()->interval(), 60000);
        page.tmrSiparisTimer();
        QVERIFY(page.list().rowCount() > 0);
        QCOMPARE(sounds, 1);
        QCOMPARE(alerts.size(), 1);
        const int last = page.list().rowCount() - 1;
        QCOMPARE(alerts[0].second, page.list().rowCount());
        QVERIFY(alerts[0].first.startsWith(page.list().cariKodu(last) + QLatin1Char(' ')));
        QCOMPARE(page.focusedRow(), last);
        QCOMPARE(page.grid()->gridModel()->totalRows(), page.list().rowCount());
        QVERIFY(!page.grid()->summaryText(QStringLiteral("genel_toplam")).isEmpty());
        QVERIFY(page.grid()->isColumnHidden(0));

        page.findChild<QCheckBox*>(QStringLiteral("chkSes"))->setChecked(false);
        page.Yenile();
        QCOMPARE(sounds, 1);
        QCOMPARE(alerts.size(), 2);
        onPage = true;
        page.Yenile();
        QCOMPARE(alerts.size(), 2);
        // Without "Kilitliler Gelmesin" the locked orders come too.
        const int unlocked = page.list().rowCount();
        page.findChild<QCheckBox*>(QStringLiteral("chkKilitliGelmesin"))->setChecked(false);
        QVERIFY(page.list().rowCount() > unlocked);
    }

    // With a reader connection the poll reads on a thread of its own and the window shows the
    // rows and the alert when they arrive; a new order is the list's last row.
    void pollOffTheWindowThread() {
        QList<QPair<QString, int>> alerts;
        QSet<Qt::HANDLE> readers;
        ApprovalPageHooks h;
        h.desktopAlert = [&](const QString& m, int n) { alerts.append({m, n}); };
        const QString file = demo_->path();
        h.readerFactory = [&readers, file]() -> ApprovalPageHooks::ReaderOpener {
            return [&readers, file]() -> std::unique_ptr<Connection> {
                readers.insert(QThread::currentThreadId());
                auto c = std::make_unique<SqliteConnection>();
                c->open(file, QStringLiteral("poll"));
                return c;
            };
        };
        TSiparisOnaySayfasi page(context(&destek_), h);
        page.tmrSiparisTimer();
        QVERIFY(page.pollRunning());
        page.tmrSiparisTimer(); // a tick while one runs is left out
        QTRY_VERIFY(!page.pollRunning());
        QCOMPARE(alerts.size(), 1);
        QVERIFY(!readers.contains(QThread::currentThreadId()));
        const int before = page.list().rowCount();
        QVERIFY(before > 0);
        const qint64 newest = db_->query(QStringLiteral("SELECT MAX(siparis_no) AS N FROM tb_siparis"))
                                  .value(0, QStringLiteral("N"))
                                  .toLongLong();
        db_->exec(
            QStringLiteral("UPDATE tb_siparis SET onaylanmis = 'H', kilitli = 'H' WHERE siparis_no = :N"),
            {{QStringLiteral("N"), newest}});
        page.tmrSiparisTimer();
        QTRY_VERIFY(!page.pollRunning());
        QCOMPARE(page.list().siparisNo(page.list().rowCount() - 1), newest);
        QCOMPARE(alerts.size(), 2);
        QCOMPARE(alerts.last().second, page.list().rowCount());
    }

    // The poll has read the list and its rows are on their way while the user opens the list
    // again, one way or another: what the page shows then is the newer list, and it stays when
    // the poll's rows arrive (no alert for them either). With nothing in between the poll's
    // rows show as usual.
    void pollNeverReplacesNewerRows_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("pollShows");
        QTest::newRow("nothing in between") << "" << true;
        QTest::newRow("Yenile after an order left the list") << "Yenile" << false;
        QTest::newRow("Kilitliler Gelmesin unchecked") << "unlock" << false;
        QTest::newRow("an order opened and deleted") << "open" << false;
    }
    void pollNeverReplacesNewerRows() {
        QFETCH(QString, meanwhile);
        QFETCH(bool, pollShows);
        const qint64 leaving = waitingOrder();
        QVERIFY(leaving > 0);
        const auto setState = [this, leaving](const char* state) {
            db_->exec(QStringLiteral("UPDATE tb_siparis SET onaylanmis = :S WHERE siparis_no = :N"),
                      {{QStringLiteral("S"), QString::fromLatin1(state)}, {QStringLiteral("N"), leaving}});
        };
        const auto restore = qScopeGuard([&] { setState("H"); });
        auto gate = std::make_shared<ReadGate>();
        int alerts = 0;
        ApprovalPageHooks h;
        h.desktopAlert = [&](const QString&, int) { ++alerts; };
        h.openOrder = [&](qint64 no) {
            if (no == leaving)
                setState("S");
        };
        const QString file = demo_->path();
        h.readerFactory = [gate, file]() -> ApprovalPageHooks::ReaderOpener {
            return [gate, file]() -> std::unique_ptr<Connection> {
                auto c = std::make_unique<SqliteConnection>();
                c->open(file, QStringLiteral("poll"));
                return std::make_unique<HeldReader>(std::move(c), gate);
            };
        };
        TSiparisOnaySayfasi page(context(&destek_), h);
        const auto letGo = qScopeGuard([gate] { gate->release(); }); // before the page waits for its poll
        auto* kilitliGelmesin = page.findChild<QCheckBox*>(QStringLiteral("chkKilitliGelmesin"));
        page.Yenile();
        const QList<qint64> polled = listedOrders(page.list()); // what the poll is about to read
        QVERIFY(polled.contains(leaving));

        page.tmrSiparisTimer();
        gate->waitUntilRead();
        if (meanwhile == QLatin1String("Yenile")) {
            setState("S");
            page.Yenile();
        } else if (meanwhile == QLatin1String("unlock")) {
            kilitliGelmesin->setChecked(false);
        } else if (meanwhile == QLatin1String("open")) {
            page.setFocusedRow(int(listedOrders(page.list()).indexOf(leaving)));
            page.btnSiparisAcClick();
        }
        const QList<qint64> newer = listedOrders(page.list());
        const int alertsBefore = alerts;

        gate->release();
        QTRY_VERIFY(!page.pollRunning());
        // The page shows the list as the box says now, the same in the grid.
        ApprovalList fresh(context(&destek_));
        QVERIFY(fresh.refresh(kilitliGelmesin->isChecked()));
        const QList<qint64> now = listedOrders(fresh);
        QCOMPARE(listedOrders(page.list()), now);
        QCOMPARE(page.grid()->gridModel()->totalRows(), int(now.size()));
        if (pollShows) {
            QCOMPARE(now, polled);
            QCOMPARE(alerts, alertsBefore + 1);
        } else {
            QCOMPARE(listedOrders(page.list()), newer);
            QCOMPARE(alerts, alertsBefore);
        }
        if (meanwhile == QLatin1String("unlock"))
            QVERIFY(now.size() > polled.size());
        if (!meanwhile.isEmpty() && meanwhile != QLatin1String("unlock"))
            QVERIFY(!now.contains(leaving));
    }

    // The check boxes come back as the user left them.
    void checksKeptPerUser() {
        QHash<QString, bool> kept{{QStringLiteral("chkSes"), false}};
        TSiparisOnaySayfasi page(context(&destek_), {});
        page.keepChecks([&](const QString& n, bool fallback) { return kept.value(n, fallback); },
                        [&](const QString& n, bool on) { kept[n] = on; });
        QVERIFY(!page.findChild<QCheckBox*>(QStringLiteral("chkSes"))->isChecked());
        QVERIFY(page.findChild<QCheckBox*>(QStringLiteral("chkMesaj"))->isChecked());
        page.findChild<QCheckBox*>(QStringLiteral("chkMesaj"))->setChecked(false);
        QCOMPARE(kept.value(QStringLiteral("chkMesaj"), true), false);
        QCOMPARE(kept.size(), 2);
    }

    // Lock through the window: an empty password keeps it open; then unlock with a wrong and
    // the right password.
    void lockWindow() {
        ScriptedPresenter presenter;
        QString typed;
        ApprovalPageHooks h;
        QList<int> outcomes;
        h.runLock = [&](TfrmSiparisKilit& w) {
            w.findChild<QLineEdit*>(QStringLiteral("edtSifre"))->setText(typed);
            w.findChild<QLineEdit*>(QStringLiteral("edtKilitSebebi"))->setText(QStringLiteral("Kontrol"));
            w.btnTamamClick();
            outcomes << w.result();
            return w.result();
        };
        TSiparisOnaySayfasi page(context(&destek_), h);
        page.findChild<QCheckBox*>(QStringLiteral("chkKilitliGelmesin"))->setChecked(false);
        const qint64 no = waitingOrder();
        int row = -1;
        for (int r = 0; r < page.list().rowCount(); ++r)
            if (page.list().siparisNo(r) == no)
                row = r;
        QVERIFY(row >= 0);
        page.setFocusedRow(row);
        typed.clear();
        page.btnKilitClick();
        QCOMPARE(outcomes.last(), int(QDialog::Rejected)); // still open: nothing accepted
        QCOMPARE(orderValue(no, QStringLiteral("kilitli")).toString(), QStringLiteral("H"));
        typed = QStringLiteral("Abc");
        page.setFocusedRow(row);
        page.btnKilitClick();
        QCOMPARE(orderValue(no, QStringLiteral("kilitli")).toString(), QStringLiteral("E"));
        for (int r = 0; r < page.list().rowCount(); ++r)
            if (page.list().siparisNo(r) == no)
                page.setFocusedRow(r);
        typed = QStringLiteral("abc");
        page.btnKilitClick();
        QCOMPARE(presenter.messages().last(), QStringLiteral("Girdiğiniz şifre hatalı"));
        QCOMPARE(orderValue(no, QStringLiteral("kilitli")).toString(), QStringLiteral("E"));
        page.btnSiparisAcClick();
        QCOMPARE(presenter.messages().last(), QStringLiteral("Sipariş Kilitlenmiş işlem yapamazsınız..."));
        typed = QStringLiteral("Abc");
        page.btnKilitClick();
        QCOMPARE(orderValue(no, QStringLiteral("kilitli")).toString(), QStringLiteral("H"));
    }

    // "Hata  Göster" on a failed order: "Tekrar Dene" sets it back and hands it to the transfer.
    void errorWindowRetries() {
        const qint64 failed =
            db_->query(QStringLiteral("SELECT MAX(siparis_no) AS N FROM tb_siparis WHERE onaylanmis = 'X'"))
                .value(0, QStringLiteral("N"))
                .toLongLong();
        QVERIFY(failed > 0);
        QList<qint64> transferred;
        QString shown;
        ApprovalPageHooks h;
        h.transferAgain = [&](qint64 no) { transferred << no; };
        h.runError = [&](TfrmHataAciklama& w) {
            shown = w.findChild<QPlainTextEdit*>(QStringLiteral("memHataAck"))->toPlainText();
            w.btnTekrarDeneClick();
            return w.result();
        };
        TSiparisOnaySayfasi page(context(&destek_), h);
        page.Yenile();
        for (int r = 0; r < page.list().rowCount(); ++r)
            if (page.list().siparisNo(r) == failed)
                page.setFocusedRow(r);
        page.HataGosterClick();
        QVERIFY(!shown.isEmpty());
        QCOMPARE(transferred, QList<qint64>{failed});
        QCOMPARE(orderValue(failed, QStringLiteral("onaylanmis")).toString(), QStringLiteral("H"));
    }

    // The detail window: its boxes at start, the hooks' buttons, a gross-price correction.
    void detailWindow() {
        const qint64 no = waitingOrder();
        OrderDetailSettings s;
        s.SiparisDegisim = true;
        s.SeriNo = QStringLiteral("AB");
        s.IsPrintCheck = true;
        // Today as the window takes it, between these two readings of the clock.
        const QDate before = QDate::currentDate();
        TFrmSiparisDetay w(context(&destek_), no, s);
        w.FormShow();
        const QDate after = QDate::currentDate();
        QCOMPARE(w.fieldText(QStringLiteral("siparis_no")), QString::number(no));
        QCOMPARE(w.fieldText(QStringLiteral("PUAN")).size(), 1);
        QCOMPARE(w.seriNo(), QStringLiteral("A"));
        QVERIFY(w.basim());
        QVERIFY(w.erpTarih() == before || w.erpTarih() == after);
        QVERIFY(w.cevap().isEmpty());
        QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("btnYaslandirma"))->isVisibleTo(&w));
        QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("btnNetsiseAktar"))->isVisibleTo(&w));
        QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("btnMuhasebeOnay"))->isVisibleTo(&w));
        QString agingFor;
        w.setAgingReport([&](const QString& cari) { agingFor = cari; });
        QVERIFY(w.findChild<QPushButton*>(QStringLiteral("btnYaslandirma"))->isVisibleTo(&w));
        w.btnYaslandirmaClick();
        QCOMPARE(agingFor, w.fieldText(QStringLiteral("cari_kodu")));

        const double brutBefore = w.detail().lineValue(0, QStringLiteral("brutfiyat")).toDouble();
        w.runCorrection = [](TfrmSepetStokGuncel& d) {
            d.findChild<QDoubleSpinBox*>(QStringLiteral("edtBrutFiyat"))->setValue(123.45);
            d.findChild<QDoubleSpinBox*>(QStringLiteral("edtMiktar"))->setValue(4);
            d.btnGuncelleClick();
            return d.result();
        };
        w.grdSatirDblClick(0);
        QCOMPARE(w.detail().lineValue(0, QStringLiteral("brutfiyat")).toDouble(), 123.45);
        QCOMPARE(w.detail().lineValue(0, QStringLiteral("DEGISIKLIK_KODU")).toString(),
                 QStringLiteral("TE1"));
        QVERIFY(brutBefore != 123.45);
        QCOMPARE(w.fieldText(QStringLiteral("genel_toplam")),
                 formatNumberPattern(orderValue(no, QStringLiteral("genel_toplam")).toDouble(), "#,##0.00"));
    }

    // The correction window: only a price change after filling counts; the company switch
    // disables price and discounts.
    void correctionWindow() {
        LineForCorrection l;
        l.inckeyno = 5;
        l.brutFiyat = 10;
        l.miktar = 2;
        l.isk[0] = 15;
        TfrmSepetStokGuncel w(l, false);
        LineCorrection c = w.correction();
        QVERIFY(!c.brutChanged);
        QCOMPARE(c.isk[0], 15.0);
        QCOMPARE(c.inckeyno, qint64(5));
        w.findChild<QDoubleSpinBox*>(QStringLiteral("edtBrutFiyat"))->setValue(11);
        QVERIFY(w.correction().brutChanged);
        TfrmSepetStokGuncel locked(l, true);
        QVERIFY(!locked.findChild<QDoubleSpinBox*>(QStringLiteral("edtBrutFiyat"))->isEnabled());
        QVERIFY(!locked.findChild<QSpinBox*>(QStringLiteral("edtIsk1"))->isEnabled());
        QCOMPARE(locked.windowTitle(), QStringLiteral("Sipariş Güncelleme"));
    }

    // The customer's page: orders with their lines one level down, the filter, the re-add.
    void customerPage() {
        TProgramUser customer;
        customer.CariKodu = customer.KullaniciKodu = kDemoCustomerCode;
        TSiparisSayfasi page(context(&customer));
        page.tabOnaysizShow();
        KvDetailGrid* g = page.waitingGrid();
        QVERIFY(g->masterRowCount() > 0);
        g->setExpanded(0, true);
        QVERIFY(g->detailGrid(0));
        QCOMPARE(g->detailGrid(0)->gridModel()->totalRows(), g->detailRowCount(0));
        QCOMPARE(g->levelCaption(), QStringLiteral("Stok Bilgileri"));
        const QString no = g->masterValue(0, QStringLiteral("siparis_no")).toString();
        page.findChild<QLineEdit*>(QStringLiteral("edtFiltreOnaysiz"))->setText(QStringLiteral("zzzz-yok"));
        QCOMPARE(g->visibleMasterCount(), 0);
        page.findChild<QLineEdit*>(QStringLiteral("edtFiltreOnaysiz"))->clear();
        g->setCurrentMasterRow(0);
        int changed = 0;
        page.basketChanged = [&] { ++changed; };
        ScriptedPresenter presenter({true});
        page.SepeteEkleClick(g);
        QCOMPARE(changed, 1);
        QCOMPARE(presenter.messages().last(), QStringLiteral("Siparişin tüm kalemleri sepete eklendi"));
        page.tabOnayliShow();
        QVERIFY(page.transferredGrid()->masterRowCount() > 0);
        QVERIFY(!no.isEmpty());
    }

    // The order lists' captions are never cut ("Koşul Kodu", "Entegre No"), and neither are the
    // integration numbers of the transferred orders; what a column still cuts (a long product
    // name, a message) shows whole in its hint.
    void orderListsShowTheirCaptionsWhole() {
        const auto cut = [](QTableView* view) {
            QStringList out;
            auto* hints = view->findChild<CutTextHints*>(QString(), Qt::FindDirectChildrenOnly);
            if (!hints)
                return QStringList{QStringLiteral("<no hints>")};
            for (int c = 0; c < view->model()->columnCount(); ++c)
                if (!view->isColumnHidden(c) && !hints->headerHint(c).isEmpty())
                    out << hints->headerHint(c);
            return out;
        };
        TProgramUser customer;
        customer.CariKodu = customer.KullaniciKodu = kDemoCustomerCode;
        TSiparisSayfasi orders(context(&customer));
        orders.tabOnayliShow();
        KvDetailGrid* moved = orders.transferredGrid();
        QVERIFY(moved->masterRowCount() > 0);
        moved->setExpanded(0, true);
        QVERIFY(moved->detailGrid(0));
        ApprovalPageHooks h;
        TSiparisOnaySayfasi approval(context(&destek_), h);
        approval.Yenile();
        for (QTableView* view : std::initializer_list<QTableView*>{orders.waitingGrid(), moved,
                                                                   moved->detailGrid(0), approval.grid()})
            QCOMPARE(cut(view), QStringList());
        auto* hints = moved->findChild<CutTextHints*>(QString(), Qt::FindDirectChildrenOnly);
        const int entegre = 3; // after the detail level's column, "Siparis No" and "Tarih"
        QCOMPARE(moved->model()->headerData(entegre, Qt::Horizontal).toString(),
                 QStringLiteral("Entegre No"));
        for (int r = 0; r < moved->model()->rowCount(); ++r) {
            const QModelIndex cell = moved->model()->index(r, entegre);
            if (!cell.data().toString().isEmpty())
                QCOMPARE(hints->cellHint(cell), QString());
        }
    }
};

QTEST_MAIN(TstOrderTrackingWindows)
#include "tst_order_tracking_windows.moc"
