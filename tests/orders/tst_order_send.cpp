// "Sipariş Gönder" on the basket page of a demo database: the checks in their order and what
// each refusal shows (the basket untouched), the freight and delivery-place questions, the
// overdue warning after which the send goes on, the order written with its message, the note
// cleared and the basket refreshed, failures that leave basket and note, the payment-first path
// in the system's browser (the program has no payment page of its own yet); the
// checks going by the server's total when the basket changed after the page's refresh; on the
// SQL Server path (the recording fake) the parameters as sent and a link lost mid-send; on the
// real engine a link lost after the order was written, where sending again cannot double it.

#include "database/sqldialect.h"
#include "database/sqliteconnection.h"
#include "orders/basket_page.h"
#include "orders/order_send.h"
#include "orders/tfrmsiparisbilgi.h"
#include "session/program_user.h"
#include "settings/properties.h"
#include "settings/settings_panels.h"
#include "support/demo_database.h"
#include "support/fake_connection.h"
#include "support/scripted_presenter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Only TST01 and the pay-first TST04, with two items at 20 % VAT. One OL-1 therefore costs 100 ×
// 1.2 = 120 with VAT, and the tests' totals are multiples of that.
const char* const kFixture[] = {
    "insert into tb_carisabit (CARI_KOD, CARI_ISIM, PLASIYER_KODU, CARI_DURUMU, ONODEME) values "
    "('TST01', 'SINAMA OTO', 'P01', '', 0), ('TST04', 'ÖNÖDEMELİ OTO', 'P01', '', 1)",
    "insert into TB_STOKSABIT (STOK_KODU, STOK_ADI, MARKA, OLCU_BR1, BR1_PAYDA, BR2_PAYDA, KDV_ORANI, "
    "LISTE_FIAT) "
    "values ('OL-1', 'Fren Diski', 'BKM', 'AD', 1, 1, 20, 100), ('OL-2', 'Balata', 'BKM', 'AD', 1, 1, 20, "
    "50)",
};

// ap_Sepet as the server answers it for selected lines that come to this grand total.
ResultSet serverBasket(double genelToplam) {
    // A single OL-1 line whose gross is the given figure, with discounts and VAT at zero. The
    // gross is thus the whole total the server reports.
    return ResultSet({"stok_kodu"}, {{"OL-1"}},
                     {{"BRUTTUTAR", genelToplam}, {"SATIRISK", 0.0}, {"TOPLAMISK", 0.0}, {"KDV", 0.0}});
}

// A connection whose link breaks on the way back from the order call: the server has written
// the order, the client hears only that the link is gone.
class LinkBreaksAfterOrder final : public Connection {
public:
    // Forwards everything to a real SQLite connection, so the order procedure runs for real.
    explicit LinkBreaksAfterOrder(SqliteConnection& inner) : inner_(inner) {}
    // Breaks the link once only. After the first order call the flag is off, and a later send
    // reaches the procedure normally.
    bool armed = true;
    // Counts reconnect attempts. reopen does not touch the inner connection, which stays open with
    // the written order.
    int reopens = 0;
    ResultSet query(const QString& sql, const Params& p, Timeout t) override {
        return inner_.query(sql, p, t);
    }
    int exec(const QString& sql, const Params& p, Timeout t) override { return inner_.exec(sql, p, t); }
    ResultSet call(const QString& procedure, const Params& p, Timeout t) override {
        // The call runs to its end on the inner connection first. The order is written before the
        // exception, which is exactly the case under test.
        ResultSet r = inner_.call(procedure, p, t);
        if (armed && procedure == QLatin1String("ap_SiparisKaydetDepo")) {
            armed = false;
            // The ConnectionLost kind is what separates a lost link from an ordinary refusal for
            // the sender.
            throw DbError(QStringLiteral("Communication link failure"), DbError::Kind::ConnectionLost);
        }
        return r;
    }
    void beginTransaction() override { inner_.beginTransaction(); }
    void commit() override { inner_.commit(); }
    void rollback() override { inner_.rollback(); }
    const SqlDialect& dialect() const override { return inner_.dialect(); }
    QString applicationName() const override { return inner_.applicationName(); }
    bool isOpen() const override { return inner_.isOpen(); }
    void close() override { inner_.close(); }
    void reopen() override { ++reopens; }

private:
    // Not owned; the wrapped connection must outlive this object.
    SqliteConnection& inner_;
};

} // namespace

class OrderSendTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DemoDatabase> demo_;
    std::unique_ptr<SqliteConnection> db_;
    // init points it back at the demo database, and some tests point it at a fake. The context's
    // lambdas read it at each call, so a change made before sending takes effect.
    Connection* connection_ = nullptr; // what the page and the send use
    TProgramUser user_;
    TProperties props_;
    // Rebuilt in every init, so each test starts from a fresh basket page.
    std::unique_ptr<TSepetSayfasi> page_;
    // What the order information dialog returns. An empty value stands for a cancelled dialog.
    std::optional<ShippingInfo> info_;
    // dialogs_ counts the times the order information was asked for, and overdueWarnings_ counts
    // the overdue warnings shown.
    int dialogs_ = 0, overdueWarnings_ = 0;
    // Addresses handed to the system's browser, in order.
    QList<QUrl> opened_;
    QString overdueText_; // shown by the overdue warning; empty: nothing overdue

    // Reads the first column of the first row as a number, and 0.0 when there is no row or the
    // value is null.
    double number(const QString& sql) {
        const ResultSet rs = db_->query(sql);
        return rs.isEmpty() ? 0.0 : rs.value(0, rs.columns().first()).toDouble();
    }
    // Counts only the test customers' orders. init deletes those, so every test starts from zero
    // whatever the demo holds.
    double orders() {
        return number(QStringLiteral("select count(*) from tb_siparis where cari_kodu like 'TST%'"));
    }
    // Adds a line to the current user's customer on terminal 1, written by the customer. selected
    // goes to sp_onay.
    void addLine(const char* code, double miktar, int selected = 1) {
        db_->exec(
            QStringLiteral("insert into tb_sepet (cari_kodu, stok_kodu, miktar, plasiyermi, plasiyer_kodu, "
                           "terminal_no, kayit_id, sp_onay) values (:C, :S, :M, 'H', '', 1, :C, :O)"),
            {{"C", user_.CariKodu}, {"S", QString::fromLatin1(code)}, {"M", miktar}, {"O", selected}});
    }
    // Each basket field is read from the page when the sender asks for it, not when the context is
    // built. A refresh during the send therefore shows up in later reads.
    OrderSendContext context() {
        OrderSendContext c;
        c.connection = [this] { return connection_; };
        c.user = [this] { return &user_; };
        c.properties = [this]() -> const TProperties* { return &props_; };
        c.basket = [this] {
            BasketSendState s;
            s.open = true;
            s.lineCount = page_->lineCount();
            s.genelToplam = page_->totals().GenelToplam;
            s.scope = page_->scope();
            s.note = page_->orderNote();
            s.placeCaption = page_->sevkiyatYeriCaption();
            s.placeValue = page_->sevkiyatYeri();
            s.placeTag = page_->sevkiyatYeriTag();
            s.selectedKeys = page_->selectedLineKeys();
            return s;
        };
        c.refreshBasket = [this] { page_->actSepetOpen(); };
        c.clearNote = [this] { page_->clearOrderNote(); };
        // Counts each time the sender asks for the order information. It returns info_, so a reset
        // info_ acts as a cancelled dialog.
        c.siparisBilgiSor = [this] {
            ++dialogs_;
            return info_;
        };
        // No showPosPage: the program has no payment page to show yet.
        c.openBrowser = [this](const QUrl& url) {
            opened_ << url;
            return true;
        };
        return c;
    }
    // Refreshes the page first so its totals match the database, then sends with a fresh sender.
    // The overdue hook counts each call and shows overdueText_ with the warning icon only when it
    // is not empty.
    SendOutcome send() {
        page_->actSepetOpen();
        OrderSender sender(context());
        sender.setOverdueWarning([this] {
            ++overdueWarnings_;
            if (!overdueText_.isEmpty())
                MesajGoster(overdueText_, ikonDikkat);
        });
        return sender.actHemenSiparis();
    }
    // Types into the page's note field, where the sender takes the note from.
    void setNote(const QString& text) {
        page_->findChild<QLineEdit*>(QStringLiteral("edtNot"))->setText(text);
    }
    // Picks a delivery place on the page's combo box. Its caption, value and tag go into the
    // basket state.
    void choosePlace(int index) {
        page_->findChild<QComboBox*>(QStringLiteral("rdoSevkiyatYeri"))->setCurrentIndex(index);
    }

private slots:
    void initTestCase() {
        demo_ = std::make_unique<DemoDatabase>(100);
        db_ = demo_->open();
        for (const char* sql : kFixture)
            db_->exec(QString::fromUtf8(sql));
    }

    // Every test starts as customer TST01 on terminal 1, with the right to order and both limits
    // switched off. The tests turn the order limit on through props_.SiparisLimitAktif and the
    // freight limit through user_.KargoLimitAktif. The dialog answers with a shipping type and
    // BYOK.
    void init() {
        connection_ = db_.get();
        db_->exec(QStringLiteral("delete from tb_sepet where cari_kodu like 'TST%'"));
        db_->exec(QStringLiteral("delete from tb_siparisdetay where cari_kodu like 'TST%'"));
        db_->exec(QStringLiteral("delete from tb_siparis where cari_kodu like 'TST%'"));
        user_ = TProgramUser();
        user_.CariKodu = QStringLiteral("TST01");
        user_.TerninalNo = 1;
        user_.SiparisGecebilme = true;
        props_ = TProperties();
        props_.SiparisLimitTutar = 500;
        props_.SiparisLimitMesaj = QStringLiteral("Minimum sipariş tutarı 500 TL'dir.");
        props_.KargoLimitTutar = 2500;
        props_.KargoLimitMesaj = QStringLiteral("Kargo ücreti alıcıya aittir. Devam edilsin mi?");
        props_.FaturaMesaj = QStringLiteral("Fatura işlemleriniz kilitlidir.");
        props_.TumMesaj = QStringLiteral("Hesabınız tüm işlemlere kapatılmıştır.");
        props_.SanalPosUrl = QStringLiteral("https://odeme.tervado.example/pos");
        info_ = ShippingInfo{QStringLiteral("YURTİÇİ KARGO"), QStringLiteral("BYOK")};
        dialogs_ = overdueWarnings_ = 0;
        opened_.clear();
        overdueText_.clear();
        BasketPageContext b;
        b.connection = [this] { return connection_; };
        b.user = [this] { return &user_; };
        page_ = std::make_unique<TSepetSayfasi>(std::move(b));
        // Values give the branch by their first character and tags give the warehouse. "01" with
        // tag 1 is branch 0, warehouse 1, and "12" with tag 2 is branch 1, warehouse 2.
        page_->setShippingPlaces({{QStringLiteral("Merkez Depo"), QStringLiteral("01"), 1},
                                  {QStringLiteral("Ankara Şube"), QStringLiteral("12"), 2}});
    }

    void refusals_data() {
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("representative");
        QTest::addColumn<bool>("limit");
        QTest::addColumn<QString>("durum");
        QTest::addColumn<bool>("faturaKilit");
        QTest::addColumn<bool>("tumKilit");
        QTest::addColumn<int>("selected");
        // A row with an empty message gets past every check. Its send ends at the cancelled
        // dialog.
        QTest::addColumn<QString>("message"); // empty: the send goes on to the order information
        const QString none;
        // A single OL-1 line of 2 pieces comes to 240, below the 500 order limit, so the limit
        // rows do refuse when the limit is active.
        QTest::newRow("no right to order") << false << false << false << none << false << false << 1
                                           << "Terminal Yetkileri Kısıtlanmış Sipariş Gönderme Hakkınız "
                                              "bulunmamaktadır..";
        QTest::newRow("customer below the order limit")
            << true << false << true << none << false << false << 1 << "Minimum sipariş tutarı 500 TL'dir.";
        QTest::newRow("representative is never stopped by the order limit")
            << true << true << true << none << false << false << 1 << none;
        // Each lock state is refused only by its own switch. The row turns the other lock's switch
        // on to show that it does not apply to this state.
        QTest::newRow("invoicing locked, FaturaKilit on")
            << true << false << false << "B" << true << false << 1 << "Fatura işlemleriniz kilitlidir.";
        QTest::newRow("invoicing locked, FaturaKilit off")
            << true << false << false << "B" << false << true << 1 << none;
        QTest::newRow("all locked, TumKilit on") << true << false << false << "C" << false << true << 1
                                                 << "Hesabınız tüm işlemlere kapatılmıştır.";
        QTest::newRow("all locked, TumKilit off")
            << true << false << false << "C" << true << false << 1 << none;
        // The basket has a line, but its sp_onay is 0.
        QTest::newRow("lines but none selected")
            << true << false << false << none << false << false << 0
            << "Sipariş geçmek için en az bir tane stok işaretlemelisiniz...";
    }
    void refusals() {
        QFETCH(bool, right);
        QFETCH(bool, representative);
        QFETCH(bool, limit);
        QFETCH(QString, durum);
        QFETCH(bool, faturaKilit);
        QFETCH(bool, tumKilit);
        QFETCH(int, selected);
        QFETCH(QString, message);
        user_.SiparisGecebilme = right;
        if (representative) {
            user_.Plasiyermi = QStringLiteral("E");
            user_.PlasiyerKodu = QStringLiteral("P01");
        }
        user_.Durumu = durum;
        props_.SiparisLimitAktif = limit;
        props_.FaturaKilit = faturaKilit;
        props_.TumKilit = tumKilit;
        // Without shipping information, a send that passes the checks ends Cancelled without
        // writing anything.
        info_.reset(); // a send that gets past the checks stops at the dialog
        addLine("OL-1", 2, selected);
        ScriptedPresenter presenter;
        const SendOutcome outcome = send();
        QCOMPARE(presenter.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(outcome, message.isEmpty() ? SendOutcome::Cancelled : SendOutcome::Refused);
        QCOMPARE(dialogs_, message.isEmpty() ? 1 : 0);
        QCOMPARE(orders(), 0.0);
        // Quantity times ten plus sp_onay packs both into one number: 2 × 10 + selected, so 20 or
        // 21. Either value changing would break the equation.
        QCOMPARE(number(QStringLiteral(
                     "select sum(miktar * 10 + sp_onay) from tb_sepet where cari_kodu = 'TST01'")),
                 20.0 + selected);
    }

    void freightLimitAsks_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes: sent with freight") << true;
        QTest::newRow("no: nothing sent") << false;
    }
    void freightLimitAsks() {
        QFETCH(bool, yes);
        // 240 is below the 2500 freight limit, so the freight question is asked and the scripted
        // answer decides.
        user_.KargoLimitAktif = true;
        addLine("OL-1", 2);
        ScriptedPresenter presenter{{yes}};
        QCOMPARE(send(), yes ? SendOutcome::Sent : SendOutcome::Refused);
        QCOMPARE(presenter.questions(), QStringList{props_.KargoLimitMesaj});
        QCOMPARE(orders(), yes ? 1.0 : 0.0);
        // A yes writes the order with freight, ISNAKLIYE 1.
        if (yes)
            QCOMPARE(number(QStringLiteral("select ISNAKLIYE from tb_siparis where cari_kodu = 'TST01' "
                                           "order by siparis_no desc limit 1")),
                     1.0);
    }

    // With several branches the user confirms the delivery place; the order goes to the
    // branch of the value's first character and the warehouse of the tag.
    void multiBranchAsksForThePlace() {
        props_.IsCokluSube = true;
        addLine("OL-1", 2);
        // Picks the second place, value "12" with tag 2.
        choosePlace(1);
        {
            // A no to the place question refuses the send. The question names the chosen place's
            // caption.
            ScriptedPresenter presenter{{false}};
            QCOMPARE(send(), SendOutcome::Refused);
            QCOMPARE(presenter.questions(),
                     QStringList{QStringLiteral("Sipariş Ankara Şube geçilecek eminmisiniz?")});
            QCOMPARE(orders(), 0.0);
        }
        ScriptedPresenter presenter{{true}};
        QCOMPARE(send(), SendOutcome::Sent);
        ResultSet h = db_->query(
            QStringLiteral("select SUBE_KODU, DEPO_KODU from tb_siparis where cari_kodu = 'TST01'"));
        QVERIFY(h.next());
        // Branch 1 comes from the "1" of "12", and warehouse 2 from the tag.
        QCOMPARE(h.value(QStringLiteral("SUBE_KODU")).toInt(), 1);
        QCOMPARE(h.value(QStringLiteral("DEPO_KODU")).toInt(), 2);
    }

    // The overdue warning only informs: it is shown once, before the order information, and the
    // order is written after it; without a warning the send goes on the same way.
    void overdueWarningDoesNotStopTheSend() {
        addLine("OL-1", 2);
        overdueText_ = QStringLiteral("Vadesi Geçmiş Ödenmeyen Borç Tutarınız 1.250,00 TL Dir.");
        ScriptedPresenter presenter;
        QCOMPARE(send(), SendOutcome::Sent);
        QCOMPARE(overdueWarnings_, 1);
        QCOMPARE(dialogs_, 1);
        QCOMPARE(orders(), 1.0);
        // Exactly two messages are shown, the overdue text first and the success message last.
        QCOMPARE(presenter.messages().size(), 2);
        QCOMPARE(presenter.messages().first(), overdueText_);
        QVERIFY(presenter.messages().last().startsWith(QStringLiteral("Sipariş Başarıyla Kaydedildi .")));
        addLine("OL-2", 1);
        page_->actSepetOpen();
        // A sender without an overdue hook sends the same way, and a second order is written.
        OrderSender sender(context());
        QCOMPARE(sender.actHemenSiparis(), SendOutcome::Sent);
        QCOMPARE(orders(), 2.0);
    }

    void sentOrderClearsTheNoteAndRefreshes() {
        addLine("OL-1", 2);
        addLine("OL-2", 1);
        // This line is left unselected, so the refreshed page still shows it while the two
        // selected lines are gone.
        addLine("OL-3", 1, 0); // not selected: stays
        setNote(QStringLiteral("Acil"));
        ScriptedPresenter presenter;
        QCOMPARE(send(), SendOutcome::Sent);
        // The newest order is the one just sent; init removed the test customer's earlier orders.
        const qint64 no = qint64(number(QStringLiteral("select max(siparis_no) from tb_siparis")));
        QCOMPARE(
            presenter.messages(),
            QStringList{QStringLiteral("Sipariş Başarıyla Kaydedildi . Sipariş No : %1 (2 kalem)").arg(no)});
        QCOMPARE(presenter.shown().first().icon, int(ikonOlumlu));
        QCOMPARE(page_->orderNote(), QString());
        QCOMPARE(page_->lineCount(), 1);
        ResultSet h =
            db_->query(QStringLiteral("select * from tb_siparis where siparis_no = :N"), {{"N", no}});
        QVERIFY(h.next());
        QCOMPARE(h.text(QStringLiteral("siparis_not")), QStringLiteral("Acil"));
        QCOMPARE(h.text(QStringLiteral("SEVKFIRMA")), QStringLiteral("YURTİÇİ KARGO"));
        QCOMPARE(h.text(QStringLiteral("SEVKTIPI")), QStringLiteral("BYOK"));
        // The freight limit is off, so no question is asked and freight stays 0.
        QCOMPARE(h.value(QStringLiteral("ISNAKLIYE")).toInt(), 0);
        QCOMPARE(h.value(QStringLiteral("genel_toplam")).toDouble(), 300.0); // (2 x 100 + 50) with 20 % VAT
    }

    void failuresKeepBasketAndNote_data() {
        QTest::addColumn<bool>("noPlace");
        QTest::addColumn<bool>("emptiedElsewhere");
        QTest::addColumn<QString>("message");
        QTest::newRow("delivery place without a warehouse")
            << true << false
            << "Sipariş Kaydedilemedi Sevkiyat yerinin deposu belli değil; sevkiyat yerini seçip yeniden "
               "deneyiniz.";
        QTest::newRow("basket sent by another client after the refresh")
            << false << true
            << "Sipariş Kaydedilemedi Sepette siparişe gönderilecek seçili ürün yok; sepet başka bir "
               "kullanıcı "
               "tarafından gönderilmiş ya da boşaltılmış olabilir.";
    }
    void failuresKeepBasketAndNote() {
        QFETCH(bool, noPlace);
        QFETCH(bool, emptiedElsewhere);
        QFETCH(QString, message);
        addLine("OL-1", 2);
        setNote(QStringLiteral("Acil"));
        // Without delivery places no warehouse goes out, and the server's refusal is shown after
        // "Sipariş Kaydedilemedi".
        if (noPlace)
            page_->setShippingPlaces({});
        page_->actSepetOpen();
        OrderSender sender(context());
        // The hook clears every selection in the database while the send is running, after the
        // page's last refresh. The server then finds nothing selected to order.
        if (emptiedElsewhere)
            sender.setOverdueWarning([this] {
                db_->exec(QStringLiteral("update tb_sepet set sp_onay = 0 where cari_kodu = 'TST01'"));
            });
        ScriptedPresenter presenter;
        // A server refusal during the write counts as Failed. It is shown with the warning icon,
        // and the note and the basket line are kept.
        QCOMPARE(sender.actHemenSiparis(), SendOutcome::Failed);
        QCOMPARE(presenter.messages(), QStringList{message});
        QCOMPARE(presenter.shown().first().icon, int(ikonDikkat));
        QCOMPARE(page_->orderNote(), QStringLiteral("Acil"));
        QCOMPARE(orders(), 0.0);
        QCOMPARE(number(QStringLiteral("select count(*) from tb_sepet where cari_kodu = 'TST01'")), 1.0);
    }

    // A pay-first customer: the request is recorded, the payment page opens in the system's
    // browser whatever PosExternal says (the program has no payment page of its own to show
    // it in yet), no dialog is asked and the basket stays.
    void paymentFirst_data() {
        QTest::addColumn<bool>("posExternal");
        QTest::newRow("PosExternal on") << true;
        QTest::newRow("PosExternal off") << false;
    }
    void paymentFirst() {
        QFETCH(bool, posExternal);
        props_.PosExternal = posExternal;
        user_.CariKodu = QStringLiteral("TST04");
        // 5 × 120 = 600, the amount recorded in the request.
        addLine("OL-1", 5);
        ScriptedPresenter presenter;
        // A pay-first customer's send records a payment request instead of an order. The request
        // number goes into the payment address.
        QCOMPARE(send(), SendOutcome::PaymentRequested);
        const qint64 no = qint64(number(QStringLiteral("select max(ODEME_NO) from tb_odemeistek")));
        QCOMPARE(presenter.messages(),
                 QStringList{QStringLiteral("Ödeme için Sanal pos'a yönlendiriliyorsunuz.")});
        QCOMPARE(opened_,
                 QList<QUrl>{
                     QUrl(QStringLiteral("https://odeme.tervado.example/pos/Home/IndexNewLite?SiparisOnNo=%1")
                              .arg(no))});
        // The order information dialog is not asked on the payment path.
        QCOMPARE(dialogs_, 0);
        QCOMPARE(
            number(QStringLiteral("select TUTAR from tb_odemeistek where ODEME_NO = (select max(ODEME_NO) "
                                  "from tb_odemeistek)")),
            600.0);
        // No order is written and the basket line stays for after the payment.
        QCOMPARE(number(QStringLiteral("select count(*) from tb_siparis where cari_kodu = 'TST04'")), 0.0);
        QCOMPARE(number(QStringLiteral("select count(*) from tb_sepet where cari_kodu = 'TST04'")), 1.0);
    }

    // Another user of the customer changes the basket after the page's last refresh: the order
    // limit, the freight question and the order go by the server's total of the lines the order
    // takes, not by the figure the page still shows.
    void checksUseTheServersTotal_data() {
        QTest::addColumn<bool>("orderLimit");
        QTest::addColumn<bool>("freightLimit");
        QTest::addColumn<double>("shown");    // quantity of the page's last refresh (120 TL a piece)
        QTest::addColumn<double>("current");  // quantity in the basket at the send
        QTest::addColumn<QString>("message"); // the first message (a prefix); empty: none
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<int>("nakliye"); // ISNAKLIYE of the order; -1: no order
        const QString sent = QStringLiteral("Sipariş Başarıyla Kaydedildi .");
        const QString limit = QStringLiteral("Minimum sipariş tutarı 500 TL'dir.");
        const QString freight = QStringLiteral("Kargo ücreti alıcıya aittir. Devam edilsin mi?");
        // 2 × 120 = 240 is shown, below 500. The server has 5 × 120 = 600, so the order goes out
        // without a refusal.
        QTest::newRow("shown below the order limit, now above")
            << true << false << 2.0 << 5.0 << sent << QStringList() << 0;
        // 600 is shown, but the server's 240 is below the limit, so the limit message refuses the
        // send.
        QTest::newRow("shown above the order limit, now below")
            << true << false << 5.0 << 2.0 << limit << QStringList() << -1;
        // 240 is shown, but the server's 25 × 120 = 3000 is over the 2500 freight limit, so no
        // question is asked and no freight is set.
        QTest::newRow("shown below the freight limit, now above")
            << false << true << 2.0 << 25.0 << sent << QStringList() << 0;
        // 3000 is shown, but the server's 240 is below the freight limit, so the question is
        // asked. Its yes writes freight 1.
        QTest::newRow("shown above the freight limit, now below")
            << false << true << 25.0 << 2.0 << sent << QStringList{freight} << 1;
    }
    void checksUseTheServersTotal() {
        QFETCH(bool, orderLimit);
        QFETCH(bool, freightLimit);
        QFETCH(double, shown);
        QFETCH(double, current);
        QFETCH(QString, message);
        QFETCH(QStringList, questions);
        QFETCH(int, nakliye);
        props_.SiparisLimitAktif = orderLimit;
        user_.KargoLimitAktif = freightLimit;
        addLine("OL-1", shown);
        page_->actSepetOpen();
        // The page's total after the refresh is the shown quantity times 120.
        QCOMPARE(page_->totals().GenelToplam, shown * 120);
        // Changes the quantity behind the page's back, as another user of the customer would.
        db_->exec(QStringLiteral("update tb_sepet set miktar = :M where cari_kodu = 'TST01'"),
                  {{"M", current}});
        OrderSender sender(context());
        // The single scripted yes answers the freight question in the one row that asks it.
        ScriptedPresenter presenter{{true}};
        sender.actHemenSiparis();
        QCOMPARE(presenter.messages().size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QVERIFY2(presenter.messages().first().startsWith(message),
                     qPrintable(presenter.messages().first()));
        QCOMPARE(presenter.questions(), questions);
        QCOMPARE(orders(), nakliye < 0 ? 0.0 : 1.0);
        if (nakliye >= 0) {
            QCOMPARE(number(QStringLiteral("select ISNAKLIYE from tb_siparis where cari_kodu = 'TST01'")),
                     double(nakliye));
            // The written total is the current quantity's, not the page's figure.
            QCOMPARE(number(QStringLiteral("select genel_toplam from tb_siparis where cari_kodu = 'TST01'")),
                     current * 120);
        }
        // The page shows what the send went by.
        if (nakliye < 0)
            QCOMPARE(page_->totals().GenelToplam, current * 120);
    }

    // The amount a pay-first customer is sent to pay is the server's total of the basket.
    void paymentAmountIsTheServersTotal() {
        user_.CariKodu = QStringLiteral("TST04");
        addLine("OL-1", 5);
        page_->actSepetOpen();
        // The page was refreshed at 5 × 120 = 600. The server now holds 7 × 120 = 840, and that is
        // the amount requested.
        db_->exec(QStringLiteral("update tb_sepet set miktar = 7 where cari_kodu = 'TST04'"));
        OrderSender sender(context());
        ScriptedPresenter presenter;
        QCOMPARE(sender.actHemenSiparis(), SendOutcome::PaymentRequested);
        QCOMPARE(
            number(QStringLiteral("select TUTAR from tb_odemeistek where ODEME_NO = (select max(ODEME_NO) "
                                  "from tb_odemeistek)")),
            840.0);
    }

    // The basket changes while the order information dialog stands open: nothing is sent, the
    // page is refreshed and the user is told.
    void basketChangedWhileTheDialogWasOpen() {
        props_.SiparisLimitAktif = true;
        addLine("OL-1", 5);
        page_->actSepetOpen();
        OrderSendContext c = context();
        // Changes the quantity from 5 to 3 while the dialog is open. The server's total at the
        // write (360) then differs from the one the checks used (600).
        c.siparisBilgiSor = [this]() -> std::optional<ShippingInfo> {
            ++dialogs_;
            db_->exec(QStringLiteral("update tb_sepet set miktar = 3 where cari_kodu = 'TST01'"));
            return info_;
        };
        OrderSender sender(c);
        ScriptedPresenter presenter;
        QCOMPARE(sender.actHemenSiparis(), SendOutcome::Refused);
        QCOMPARE(
            presenter.messages(),
            QStringList{QStringLiteral("Sepetiniz siz sipariş gönderirken değişti; sepet yenilendi. Lütfen "
                                       "tutarları kontrol edip siparişi yeniden gönderiniz.")});
        QCOMPARE(dialogs_, 1);
        QCOMPARE(orders(), 0.0);
        // The page was refreshed to the server's 3 × 120 = 360.
        QCOMPARE(page_->totals().GenelToplam, 360.0);
        QCOMPARE(number(QStringLiteral("select count(*) from tb_sepet where cari_kodu = 'TST01'")), 1.0);
    }

    void paymentAddress_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("address"); // empty: not opened
        // The base gets "Home/IndexNewLite?SiparisOnNo=" and the number. A closing slash on the
        // base is not doubled.
        QTest::newRow("without a closing slash") << "http://odeme.example"
                                                 << "http://odeme.example/Home/IndexNewLite?SiparisOnNo=42";
        QTest::newRow("with a closing slash") << "https://odeme.example/pos/"
                                              << "https://odeme.example/pos/Home/IndexNewLite?SiparisOnNo=42";
        // A base that is not an http or https address gives an invalid URL, which compares as
        // empty.
        QTest::newRow("not a web address") << "file:///etc/"
                                           << "";
        QTest::newRow("a script") << "javascript:alert(1)//"
                                  << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void paymentAddress() {
        QFETCH(QString, base);
        QFETCH(QString, address);
        const QUrl url = OrderSender::paymentAddress(base, 42);
        QCOMPARE(url.isValid() ? url.toString() : QString(), address);
    }

    // The SQL Server path: the parameters as they go to the server.
    void parametersAsSent() {
        // The fake records each statement and answers with the results set on it.
        // ap_OdemeyeYonlendir says no redirect, and ap_Sepet reports a total of 120.
        FakeConnection fake;
        connection_ = &fake;
        user_.Plasiyermi = QStringLiteral("E");
        user_.PlasiyerKodu = QStringLiteral("P01");
        // 120 is below the freight limit, so the freight question comes and the scripted yes sets
        // NAKLIYE.
        user_.KargoLimitAktif = true;
        fake.setResult(QStringLiteral("ap_OdemeyeYonlendir"), ResultSet({"YONLENDIR", "TUTAR"}, {{0, 0.0}}));
        fake.setResult(QStringLiteral("ap_Sepet"), serverBasket(120));
        BasketSendState state;
        state.open = true;
        state.lineCount = 2;
        state.genelToplam = 120;
        // The user-scope basket sends TUMU false.
        state.scope = BasketScope::KullaniciSepeti;
        state.note = QStringLiteral("not");
        state.placeCaption = QStringLiteral("Şube 1");
        // Value "15" gives branch "1" from its first character, and tag 5 gives warehouse "5".
        state.placeValue = QStringLiteral("15");
        state.placeTag = 5;
        OrderSendContext c = context();
        c.basket = [&] { return state; };
        OrderSender sender(c);
        ScriptedPresenter presenter{{true}};
        QCOMPARE(sender.actHemenSiparis(), SendOutcome::Sent);
        const QList<RecordedStatement> calls = fake.calls(QStringLiteral("ap_SiparisKaydetDepo"));
        QCOMPARE(calls.size(), 1);
        QStringList names;
        for (const Param& p : calls.first().params.list())
            names << p.name;
        // The exact names and order of the parameters as the program sends them, with the MESAJ
        // output before GONDERENID.
        QCOMPARE(names, QStringList({"CARIKOD", "PLASIYERMI", "PLASIYERKODU", "TERMINALNO", "TUMU",
                                     "SIPARISNOT", "SEVKTIPI", "SEVKFIRMA", "NAKLIYE", "SUBEKODU", "DEPOKODU",
                                     "MESAJ", "GONDERENID"}));
        const Params& p = calls.first().params;
        QCOMPARE(p.find(QStringLiteral("SUBEKODU"))->value.toString(), QStringLiteral("1"));
        QCOMPARE(p.find(QStringLiteral("DEPOKODU"))->value.toString(), QStringLiteral("5"));
        QCOMPARE(p.find(QStringLiteral("TUMU"))->value.toBool(), false);
        QCOMPARE(p.find(QStringLiteral("NAKLIYE"))->value.toBool(), true);
        // A representative's send names the representative code as sender.
        QCOMPARE(p.find(QStringLiteral("GONDERENID"))->value.toString(), QStringLiteral("P01"));
        QCOMPARE(p.find(QStringLiteral("SEVKFIRMA"))->value.toString(), QStringLiteral("YURTİÇİ KARGO"));
        QCOMPARE(p.find(QStringLiteral("MESAJ"))->direction, ParamDirection::Out);
        const Params redirect = fake.calls(QStringLiteral("ap_OdemeyeYonlendir")).first().params;
        // The payment check gets the server's total and the representative flag as a boolean.
        QCOMPARE(redirect.find(QStringLiteral("TUTAR"))->value.toDouble(), 120.0);
        QCOMPARE(redirect.find(QStringLiteral("PLASIYERMI"))->value.toBool(), true);
    }

    // The link breaks mid-send on the SQL Server path: after reconnecting, lines gone with an
    // order made from them mean the order was written; lines still there mean it was not.
    // A server whose order lines do not keep their basket line cannot name the order: the lines
    // gone from the basket say it was written all the same, never that it was not.
    void linkLostMidSend_data() {
        // written decides whether the lines have left the basket by the time of the refresh.
        // basketKey decides whether the server's order lines have sepet_inckeyno to look the order
        // up by.
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("basketKey");
        QTest::addColumn<QString>("message");
        QTest::addColumn<SendOutcome>("outcome");
        QTest::newRow("written before the link broke")
            << true << true << "Siparişiniz kaydedildi (Sipariş No : 77)." << SendOutcome::SentBeforeLinkLost;
        QTest::newRow("written, no basket key on the server")
            << true << false
            << "Bağlantı koptu; gönderilen satırlar sepetten çıkmış, siparişiniz kaydedilmiş olmalı. Sipariş "
               "sayfasından kontrol ediniz."
            << SendOutcome::SentBeforeLinkLost;
        QTest::newRow("not written") << false << true << "Sipariş Kaydedilemedi Communication link failure"
                                     << SendOutcome::Failed;
        QTest::newRow("not written, no basket key on the server")
            << false << false << "Sipariş Kaydedilemedi Communication link failure" << SendOutcome::Failed;
    }
    void linkLostMidSend() {
        QFETCH(bool, written);
        QFETCH(bool, basketKey);
        QFETCH(QString, message);
        QFETCH(SendOutcome, outcome);
        FakeConnection fake;
        // Such a server lacks the column, and the lookup fails once with the engine's
        // invalid-column error.
        if (!basketKey) {
            // As such a server answers a read of the column.
            fake.lacks(QStringLiteral("tb_siparisdetay.sepet_inckeyno"));
            fake.failOnce(
                QStringLiteral("select siparis_no from tb_siparisdetay where sepet_inckeyno=:inckeyno"),
                QStringLiteral("Invalid column name 'sepet_inckeyno'."));
        }
        connection_ = &fake;
        // The order call fails once with a lost link, and the sender must not call it again.
        fake.failOnce(QStringLiteral("ap_SiparisKaydetDepo"), QStringLiteral("Communication link failure"),
                      DbError::Kind::ConnectionLost);
        // When the lookup can run, it finds order 77 for the sent lines.
        fake.setResult(
            QStringLiteral("select siparis_no from tb_siparisdetay where sepet_inckeyno=:inckeyno"),
            ResultSet({"siparis_no"}, {{77}}));
        fake.setResult(QStringLiteral("ap_Sepet"), serverBasket(700));
        BasketSendState state;
        state.open = true;
        state.lineCount = 2;
        state.genelToplam = 700;
        state.placeValue = QStringLiteral("01");
        state.placeTag = 1;
        // The basket keys of the lines being sent, which the lookup and the check after the
        // refresh use.
        state.selectedKeys = {11, 12};
        int refreshes = 0, cleared = 0;
        OrderSendContext c = context();
        c.basket = [&] { return state; };
        // On refresh a written send's lines are gone from the basket. A send that was not written
        // keeps them.
        c.refreshBasket = [&] {
            ++refreshes;
            if (written)
                state.selectedKeys.clear();
        };
        c.clearNote = [&] { ++cleared; };
        OrderSender sender(c);
        ScriptedPresenter presenter;
        QCOMPARE(sender.actHemenSiparis(), outcome);
        QCOMPARE(presenter.messages(), QStringList{message});
        // After the lost link there is exactly one reconnect and one refresh, and the order call
        // was never made a second time. The note is cleared only when the order was written.
        QCOMPARE(fake.reopens(), 1);
        QCOMPARE(refreshes, 1);
        QCOMPARE(cleared, written ? 1 : 0);
        QCOMPARE(fake.calls(QStringLiteral("ap_SiparisKaydetDepo")).size(), 1);
    }

    // Another sender held the database past the wait: one plain sentence, no engine text, the
    // basket as it was.
    void busyDatabaseSaysSoPlainly() {
        FakeConnection fake;
        connection_ = &fake;
        // A timeout carries the engine's text, but the user sees only the plain sentence.
        fake.failOnce(
            QStringLiteral("ap_SiparisKaydetDepo"),
            QStringLiteral("Sorgu zaman aşımına uğradı: veritabanı başka bir bağlantının işlemini bekliyor "
                           "(database is locked)."),
            DbError::Kind::Timeout);
        fake.setResult(QStringLiteral("ap_Sepet"), serverBasket(700));
        BasketSendState state;
        state.open = true;
        state.lineCount = 1;
        state.genelToplam = 700;
        state.note = QStringLiteral("Acil");
        state.placeValue = QStringLiteral("01");
        state.placeTag = 1;
        int refreshes = 0, cleared = 0;
        OrderSendContext c = context();
        c.basket = [&] { return state; };
        c.refreshBasket = [&] { ++refreshes; };
        c.clearNote = [&] { ++cleared; };
        OrderSender sender(c);
        ScriptedPresenter presenter;
        QCOMPARE(sender.actHemenSiparis(), SendOutcome::Failed);
        QCOMPARE(presenter.messages(),
                 QStringList{QStringLiteral(
                     "Sipariş Kaydedilemedi Veritabanı başka bir kullanıcının işlemini "
                     "bitirmedi; sepetiniz değişmedi. Lütfen biraz sonra yeniden deneyiniz.")});
        // A timeout leaves everything as it was: no reconnect, no refresh and the note kept.
        QCOMPARE(refreshes + cleared + fake.reopens(), 0);
    }

    // On the real engine: the order was written and the answer lost. The client finds the order;
    // pressing "Sipariş Gönder" again cannot write a second one.
    void retryAfterLostLinkNeverDoubles() {
        // Wraps the real database, so the order is really written before the link breaks.
        LinkBreaksAfterOrder broken(*db_);
        connection_ = &broken;
        addLine("OL-1", 2);
        addLine("OL-2", 1);
        ScriptedPresenter presenter;
        // After reconnecting, the sender finds the order from the lines sent and reports its
        // number as written.
        QCOMPARE(send(), SendOutcome::SentBeforeLinkLost);
        const qint64 no = qint64(number(QStringLiteral("select max(siparis_no) from tb_siparis")));
        QCOMPARE(presenter.messages(),
                 QStringList{QStringLiteral("Siparişiniz kaydedildi (Sipariş No : %1).").arg(no)});
        QCOMPARE(broken.reopens, 1);
        QCOMPARE(orders(), 1.0);
        // The refreshed page is empty because both lines went with the order.
        QCOMPARE(page_->lineCount(), 0);
        // The second send finds an empty basket and is refused, so no second order can be written.
        QCOMPARE(send(), SendOutcome::Refused);
        QCOMPARE(orders(), 1.0);
    }

    // The send reads the customer's lock state and right to order as they are now.
    void customerStateIsReloaded() {
        // Locks the customer with state C, turns on its freight limit and takes away its right to
        // order.
        db_->exec(QStringLiteral(
            "update tb_carisabit set CARI_DURUMU = 'C', IS_KARGOLIMIT = 1 where CARI_KOD = 'TST01'"));
        db_->exec(QStringLiteral(
            "insert into TB_CARIYETKI (CARI_KOD, TERMINALNO, SIPARIS_GECME) values ('TST01', 0, 0)"));
        reloadCustomerState(*db_, user_);
        // Undoes the changes in the database right after the reload. user_ still holds the values
        // read at the reload, and later tests get the customer back as it was.
        db_->exec(QStringLiteral(
            "update tb_carisabit set CARI_DURUMU = '', IS_KARGOLIMIT = 0 where CARI_KOD = 'TST01'"));
        db_->exec(QStringLiteral("delete from TB_CARIYETKI where CARI_KOD = 'TST01'"));
        QCOMPARE(user_.Durumu, QStringLiteral("C"));
        QVERIFY(user_.KargoLimitAktif);
        QVERIFY(!user_.SiparisGecebilme);
    }

    // TfrmSiparisBilgi: the first row is "no choice"; choosing a row shows its last order and
    // description; "Tamam" closes only with a choice; the balance follow-up when asked for.
    void orderInfoDialog() {
        QList<ShippingTypeRow> rows{{QStringLiteral("SEÇİNİZ"), QStringLiteral("Seçiniz"), QString()},
                                    {QStringLiteral("ARAS KARGO"), QStringLiteral("Ertesi gün"),
                                     QStringLiteral("Son sipariş: 01.12.2026 - No 5")}};
        ScriptedPresenter presenter;
        // With the second argument true, the dialog shows the balance follow-up, and its value
        // comes back in shippingInfo.
        TfrmSiparisBilgi dialog(rows, true, false);
        dialog.show();
        auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("cmbSevkSekli"));
        QCOMPARE(combo->currentIndex(), 0);
        // "Tamam" on the no-choice row shows the message and keeps the dialog open.
        dialog.findChild<QPushButton*>(QStringLiteral("btnTamam"))->click();
        QCOMPARE(presenter.messages(), QStringList{QStringLiteral("Lüften Sevk Şeklini seçiniz...")});
        QVERIFY(dialog.isVisible());
        combo->setCurrentIndex(1);
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("edtSonSiparis"))->text(),
                 QStringLiteral("Son sipariş: 01.12.2026 - No 5"));
        // The second balance follow-up entry gives BYOK.
        dialog.findChild<QComboBox*>(QStringLiteral("cmbBakiyeTakibi"))->setCurrentIndex(1);
        dialog.findChild<QPushButton*>(QStringLiteral("btnTamam"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.shippingInfo().sevkFirma, QStringLiteral("ARAS KARGO"));
        QCOMPARE(dialog.shippingInfo().bakiyeTakibi, QStringLiteral("BYOK"));
        // Without the balance follow-up the value is empty; without rows the type is typed.
        TfrmSiparisBilgi typed({}, false, false);
        typed.show();
        typed.findChild<QPushButton*>(QStringLiteral("btnTamam"))->click();
        QVERIFY(typed.isVisible());
        typed.findChild<QComboBox*>(QStringLiteral("cmbSevkSekli"))
            ->setEditText(QStringLiteral("Kendi aracımız"));
        typed.findChild<QPushButton*>(QStringLiteral("btnTamam"))->click();
        QCOMPARE(typed.result(), int(QDialog::Accepted));
        QCOMPARE(typed.shippingInfo().sevkFirma, QStringLiteral("Kendi aracımız"));
        QCOMPARE(typed.shippingInfo().bakiyeTakibi, QString());
        QCOMPARE(initialShippingRow(3, true), 1);
        QCOMPARE(initialShippingRow(1, true), 0);
    }
};

// The dialog and the basket page are widgets, so this test needs a full application, unlike the
// procedure test.
QTEST_MAIN(OrderSendTest)
#include "tst_order_send.moc"
