// The transfer of orders into the ERP through the scripted ERP: the document mapping, the
// batch's skip rules and error pass, the single path's checks and numbering, and every message
// of the ERP helpers.

#include "erp/scripted_erp.h"
#include "erp_fixture.h"
#include "support/faulty_connection.h"
#include "support/scripted_presenter.h"

#include <QtTest>

// Exercises the transfer of orders against ScriptedErp, which keeps the saved documents, the
// logins and a text log of calls, and can be told to fail one kind of call. ErpFixture seeds
// waiting orders in a database and reads their columns back. The mapping tests call buildDocument
// on a document taken through the kernel and company directly. The batch tests drive
// OrderTransfer::mmNetsisAktar with ApprovalRow lists, and the single tests drive actTicari with a
// SingleTransferRequest. ScriptedPresenter answers each question from its list of bools and
// records messages and questions. Across the tests onaylanmis is "H" while an order waits, "E"
// once transferred and "X" after a failed transfer.
Q_DECLARE_METATYPE(ScriptedErp::Call)

namespace {

// The header gives cari_kodu and kayit_carikodu different values, and plasiyer_kodu and
// kart_plasiyer_kodu too, so the checks can tell which one the mapping took. The results are
// kayit_carikodu as cariKod and P07 as plasiyerKodu. CARICARPAN 1.5 scales the reader's price: 80
// × 1.5 = 120.
TransferHeader sampleHeader() {
    TransferHeader h;
    h.siparis_no = 4711;
    h.cari_kodu = QStringLiteral("120.01.0001");
    h.kayit_carikodu = QStringLiteral("120.01.0009");
    h.plasiyermi = QStringLiteral("H");
    h.plasiyer_kodu = QStringLiteral("P01");
    h.kart_plasiyer_kodu = QStringLiteral("P07");
    h.SEVKTIPI = QStringLiteral("BVAR");
    h.SEVKFIRMA = QStringLiteral("ARAS KARGO");
    h.CARICARPAN = 1.5;
    return h;
}

// Line b copies every field of a and changes only STOK_KODU and DEGISIKLIK_KODU. Its note
// therefore shows whether DEGISIKLIK_KODU wins over the inherited sp_not "raf 3". Line a's "_K2"
// suffix tests the code trimming during the mapping.
QList<TransferLine> sampleLines() {
    TransferLine a;
    a.STOK_KODU = QStringLiteral("FLT-100_K2");
    a.MIKTAR = 3;
    a.DEPO_KODU = 2;
    a.KDV_ORANI = 20;
    a.isk = {10, 5, 0, 0, 0, 2};
    a.brutfiyat = 120;
    a.sp_not = QStringLiteral("raf 3");
    TransferLine b = a;
    b.STOK_KODU = QStringLiteral("BRK-7");
    b.DEGISIKLIK_KODU = QStringLiteral("TE1");
    return {a, b};
}

} // namespace

// QtTest runs each slot once per row of the matching _data slot, and once when there is no _data
// slot.
class OrderTransferTest : public QObject {
    Q_OBJECT

private slots:
    void reelCode_data();
    void reelCode();
    void noteAndSender_data();
    void noteAndSender();
    void pricingAndFreight_data();
    void pricingAndFreight();
    void batchSkipsLockedTransferredAndFailed_data();
    void batchSkipsLockedTransferredAndFailed();
    void batchErrorPass_data();
    void batchErrorPass();
    void batchPrintsUnlessSwitchedOff();
    void batchRefusals();
    void batchCancelledBetweenOrders();
    void batchReadErrorClosesTheWaitingWindow_data();
    void batchReadErrorClosesTheWaitingWindow();
    void helperMessages_data();
    void helperMessages();
    void singleNumberRules_data();
    void singleNumberRules();
    void singleRefusals();
    void singleFailureLeavesStateAndShowsNumber();
    void retryAfterFailedWriteBackBuildsNoSecondDocument();
    void singleRefusesLockedOrHeldOrder_data();
    void singleRefusesLockedOrHeldOrder();
    void lostClaimWritesNothing();
};

// The rows show that ReelCode cuts the code at its first "_K", so "A_KB_K3" gives "A" and "BRK_K"
// gives "BRK". A K without an underscore, and a lower-case "_k", leave the code unchanged.
void OrderTransferTest::reelCode_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("erp");
    QTest::newRow("no _K") << "FLT-100"
                           << "FLT-100";
    QTest::newRow("_K and more") << "FLT-100_K2"
                                 << "FLT-100";
    QTest::newRow("two _K") << "A_KB_K3"
                            << "A";
    QTest::newRow("_K at the end") << "BRK_K"
                                   << "BRK";
    QTest::newRow("K without underscore") << "ABK2"
                                          << "ABK2";
    QTest::newRow("lower-case _k kept") << "ab_k1"
                                        << "ab_k1";
}

void OrderTransferTest::reelCode() {
    QFETCH(QString, code);
    QFETCH(QString, erp);
    QCOMPARE(ReelCode(code), erp);
}

// pieces are the expected lengths of ekAcik[7], [8] and [9]: the note is cut into blocks of 100
// characters, so 250 gives 100, 100 and 50. The sender in ekAcik[10] is kayit_carikodu when
// plasiyermi is "H" and plasiyer_kodu when it is "E".
void OrderTransferTest::noteAndSender_data() {
    QTest::addColumn<int>("noteLength");
    QTest::addColumn<QString>("plasiyermi");
    QTest::addColumn<QList<int>>("pieces");
    QTest::addColumn<QString>("sender");
    QTest::newRow("no note, customer") << 0 << "H" << QList<int>{0, 0, 0} << "120.01.0009";
    QTest::newRow("100, representative") << 100 << "E" << QList<int>{100, 0, 0} << "P01";
    QTest::newRow("250, customer") << 250 << "H" << QList<int>{100, 100, 50} << "120.01.0009";
    QTest::newRow("300, representative") << 300 << "E" << QList<int>{100, 100, 100} << "P01";
}

void OrderTransferTest::noteAndSender() {
    QFETCH(int, noteLength);
    QFETCH(QString, plasiyermi);
    QFETCH(QList<int>, pieces);
    QFETCH(QString, sender);
    ScriptedErp erp;
    auto kernel = erp.factory()();
    auto company = kernel->openCompany({});
    auto doc = kernel->newDocument(*company, erpMusteriSiparisi);
    TransferHeader h = sampleHeader();
    h.plasiyermi = plasiyermi;
    QString note;
    // Each block of 100 characters uses the next letter: 'a' for 0–99, 'b' for 100–199 and so on.
    // A split at the wrong place changes the block lengths checked below.
    for (int i = 0; i < noteLength; ++i)
        note += QChar(u'a' + i / 100);
    h.siparis_not = note;
    DocumentSettings s;
    s.belgeNo = QStringLiteral("A00000000000001");
    s.tarih = QDate(2026, 12, 1);
    // ScriptedErp stores the document when it is saved, so a count of one shows that buildDocument
    // saved it exactly once.
    buildDocument(*doc, h, sampleLines(), s);
    QCOMPARE(erp.documents().size(), 1);
    const ErpHeader& saved = erp.documents().first().header;
    QCOMPARE(saved.ekAcik[7].size(), pieces[0]);
    QCOMPARE(saved.ekAcik[8].size(), pieces[1]);
    QCOMPARE(saved.ekAcik[9].size(), pieces[2]);
    // Joining the three fields must give back the whole note, so no character is lost or reordered
    // at the cuts.
    QCOMPARE(saved.ekAcik[7] + saved.ekAcik[8] + saved.ekAcik[9], note);
    QCOMPARE(saved.ekAcik[10], sender);
    // The document's aciklama carries siparis_no 4711 as text, and cariKod takes kayit_carikodu
    // rather than cari_kodu.
    QCOMPARE(saved.aciklama, QStringLiteral("4711"));
    QCOMPARE(saved.cariKod, QStringLiteral("120.01.0009"));
    // SEVKTIPI goes to ekAcik[2] and SEVKFIRMA to ekAcik[3]. The payment date comes from the
    // settings' tarih.
    QCOMPARE(saved.ekAcik[2], QStringLiteral("BVAR"));
    QCOMPARE(saved.ekAcik[3], QStringLiteral("ARAS KARGO"));
    QCOMPARE(saved.odemeTarihi, QDate(2026, 12, 1));
    QCOMPARE(erp.documents().first().option, 0);
}

// Condition pricing needs both kosulKontrol from the settings and ISKOSUL from the header. In the
// rows only the last has both, and the first and third rows each lack one of them. Freight and the
// project flag vary on their own.
void OrderTransferTest::pricingAndFreight_data() {
    QTest::addColumn<bool>("kosulKontrol");
    QTest::addColumn<bool>("iskosul");
    QTest::addColumn<bool>("freight");
    QTest::addColumn<bool>("projeAktif");
    QTest::newRow("normal, no freight") << false << true << false << false;
    QTest::newRow("branch without conditions") << false << true << true << true;
    QTest::newRow("customer without condition") << true << false << false << true;
    QTest::newRow("condition pricing, freight") << true << true << true << false;
}

void OrderTransferTest::pricingAndFreight() {
    QFETCH(bool, kosulKontrol);
    QFETCH(bool, iskosul);
    QFETCH(bool, freight);
    QFETCH(bool, projeAktif);
    ScriptedErp erp;
    // The reader's values show up in the line checks: 4 in tamsayi1 and tamsayi2, 80 as the base
    // of sayi, and 45 and the date only under condition pricing.
    erp.setReader({4, 80.0, 45, QDate(2027, 1, 15)});
    auto kernel = erp.factory()();
    auto company = kernel->openCompany({});
    auto doc = kernel->newDocument(*company, erpMusteriSiparisi);
    TransferHeader h = sampleHeader();
    h.ISKOSUL = iskosul;
    h.ISNAKLIYE = freight;
    h.NAKLIYE_TUTAR = 75.5;
    DocumentSettings s;
    s.belgeNo = QStringLiteral("A00000000000002");
    s.tarih = QDate(2026, 12, 1);
    s.kosulKontrol = kosulKontrol;
    s.projeAktif = projeAktif;
    s.projeKodu = QStringLiteral("PRJ9");
    buildDocument(*doc, h, sampleLines(), s);
    const auto& saved = erp.documents().first();
    // This is the same rule the code must apply, worked per row: false && true, true && false and
    // false && true give normal pricing, and true && true gives condition pricing.
    const bool kosul = kosulKontrol && iskosul;
    QCOMPARE(saved.conditionPricing, kosul);
    QCOMPARE(saved.header.plasiyerKodu, QStringLiteral("P07"));
    // ekAcik[13] and nakliyeTutar are filled only when ISNAKLIYE is set. Otherwise they are empty
    // and 0, although NAKLIYE_TUTAR is always 75.5 here.
    QCOMPARE(saved.header.ekAcik[13], freight ? QStringLiteral("NAKLİYE YAZILACAK") : QString());
    QCOMPARE(saved.header.nakliyeTutar, freight ? 75.5 : 0.0);
    QCOMPARE(saved.header.projeKodu, projeAktif ? QStringLiteral("PRJ9") : QString());
    // The call log holds two entries of the chosen pricing kind, one for each of the two lines,
    // and none of the other kind is counted here.
    QCOMPARE(erp.calls().filter(kosul ? QStringLiteral(" kosul") : QStringLiteral(" normal")).size(), 2);
    QCOMPARE(saved.lines.size(), 2);
    const ErpLine& a = saved.lines.at(0);
    QCOMPARE(a.stokKodu, QStringLiteral("FLT-100"));
    QCOMPARE(a.miktar, 3.0);
    QCOMPARE(a.depoKodu, 2);
    // Both integer fields of the line take the reader's 4.
    QCOMPARE(a.tamsayi1, 4);
    QCOMPARE(a.tamsayi2, 4);
    QCOMPARE(a.sayi, 120.0); // the reader's 80 times CARICARPAN 1.5
    QCOMPARE(a.iskonto[5], 2.0);
    QCOMPARE(a.brutFiyat, 120.0);
    // Payment days and due date reach the line only under condition pricing. Otherwise they stay 0
    // and a null date.
    QCOMPARE(a.odemeGun, kosul ? 45 : 0);
    QCOMPARE(a.vadeTarihi, kosul ? QDate(2027, 1, 15) : QDate());
    QCOMPARE(a.aciklama, QStringLiteral("raf 3"));
    // The second line's note is its DEGISIKLIK_KODU "TE1", although it copied sp_not "raf 3" from
    // line a.
    QCOMPARE(saved.lines.at(1).aciklama, QStringLiteral("TE1"));
    QCOMPARE(a.projeKodu, projeAktif ? QStringLiteral("PRJ9") : QString());
}

// Both rows expect the same result, so the skip rules must hold with and without the claim table.
void OrderTransferTest::batchSkipsLockedTransferredAndFailed_data() {
    QTest::addColumn<bool>("claims");
    QTest::newRow("orders claimed") << true;
    QTest::newRow("without the claim table") << false;
}

// Of four waiting orders, the first is locked (in the database and in the grid row), the second is
// already "E" and the fourth is "X". The batch skips these three and transfers only orders[2].
void OrderTransferTest::batchSkipsLockedTransferredAndFailed() {
    QFETCH(bool, claims);
    ErpFixture f;
    const QList<qint64> orders = f.waitingOrders(4);
    QVERIFY(orders.size() == 4);
    f.set(orders[0], QStringLiteral("kilitli = 'E'"));
    f.set(orders[1], QStringLiteral("onaylanmis = 'E'"));
    f.set(orders[3], QStringLiteral("onaylanmis = 'X'"));
    ScriptedErp erp;
    bool timerOn = true;
    QList<bool> timerStates;
    auto c = f.context(erp.factory());
    c.transferClaims = claims;
    // The approval poll must be stopped when the batch starts and started again at its end, which
    // gives the sequence {false, true} checked below.
    c.approvalTimer = [&](bool on) {
        timerOn = on;
        timerStates << on;
    };
    int refreshed = 0;
    c.refreshApprovalList = [&] { ++refreshed; };
    OrderTransfer transfer(c);
    ScriptedPresenter presenter({true});
    // The grid's lock column is what the batch reads, as the list showed it.
    const BatchResult r =
        transfer.mmNetsisAktar({{orders[0], "E"}, {orders[1], "H"}, {orders[2], "H"}, {orders[3], "H"}});
    QCOMPARE(r.transferred, 1);
    QCOMPARE(r.skipped, 3);
    // Skips are silent: no message is shown for any of the three.
    QCOMPARE(presenter.messages(), QStringList());
    QCOMPARE(erp.documents().size(), 1);
    QCOMPARE(f.column(orders[2], "onaylanmis"), QStringLiteral("E"));
    QCOMPARE(f.column(orders[2], "entegre"), QStringLiteral("E"));
    // After the transfer, aktaran holds kvserver::kDemoSupportCode and entegre_no holds
    // A00000000000001, the first number the scripted ERP hands out.
    QCOMPARE(f.column(orders[2], "aktaran"), QString::fromLatin1(kvserver::kDemoSupportCode));
    QCOMPARE(f.column(orders[2], "entegre_no"), QStringLiteral("A00000000000001"));
    // The failed order keeps "X": the batch neither retries it nor resets it.
    QCOMPARE(f.column(orders[3], "onaylanmis"), QStringLiteral("X"));
    QCOMPARE(erp.documents().first().header.aciklama, QString::number(orders[2]));
    // The login values are those that ErpFixture's context supplies for the company database, the
    // database user and the ERP user.
    QCOMPARE(erp.logins().first().companyDatabase, QStringLiteral("TERVADO2026"));
    QCOMPARE(erp.logins().first().databaseUser, QStringLiteral("TEMELSET"));
    QCOMPARE(erp.logins().first().erpUser, QStringLiteral("NETSIS"));
    QCOMPARE(timerStates, (QList<bool>{false, true}));
    QVERIFY(timerOn);
    // The approval list is read again exactly once, after the whole batch.
    QCOMPARE(refreshed, 1);
    // No claim row is left once the batch is over, whether or not claims were used.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM TB_ORDER_TRANSFER_CLAIM")), 0);
}

void OrderTransferTest::batchErrorPass_data() {
    QTest::addColumn<bool>("hataGec");
    QTest::newRow("errors stop the batch") << false;
    QTest::newRow("errors passed") << true;
}

// Every save fails with "Stok kartı pasif". The first order always ends "X" with that text in
// HATAACK. Without NetsisAktarim_HataGec the batch stops after it, shows one warning and leaves
// the others "H". With it, all three end "X" and no message is shown.
void OrderTransferTest::batchErrorPass() {
    QFETCH(bool, hataGec);
    ErpFixture f;
    f.props.NetsisAktarim_HataGec = hataGec;
    const QList<qint64> orders = f.waitingOrders(3);
    ScriptedErp erp;
    erp.failWith(ScriptedErp::Save, QStringLiteral("Stok kartı pasif"));
    OrderTransfer transfer(f.context(erp.factory()));
    ScriptedPresenter presenter({true});
    const BatchResult r = transfer.mmNetsisAktar({{orders[0], "H"}, {orders[1], "H"}, {orders[2], "H"}});
    QCOMPARE(f.column(orders[0], "onaylanmis"), QStringLiteral("X"));
    QCOMPARE(f.column(orders[0], "HATAACK"), QStringLiteral("Stok kartı pasif"));
    QCOMPARE(f.column(orders[1], "onaylanmis"), hataGec ? QStringLiteral("X") : QStringLiteral("H"));
    QCOMPARE(f.column(orders[2], "onaylanmis"), hataGec ? QStringLiteral("X") : QStringLiteral("H"));
    QCOMPARE(r.failed, hataGec ? 3 : 1);
    QCOMPARE(r.stopped, !hataGec);
    QCOMPARE(presenter.messages(),
             hataGec ? QStringList() : QStringList{QStringLiteral("Netsis Uyari Mesajı: Stok kartı pasif")});
    // The company and the kernel are let go after every order.
    QCOMPARE(erp.calls().count(QStringLiteral("release")), hataGec ? 3 : 1);
    QCOMPARE(erp.calls().count(QStringLiteral("close")), hataGec ? 3 : 1);
}

// Each pass uses a fresh fixture. NetsisAktarim_Yazdirma set to true turns printing off. The
// logged print entry is "print 7 <belgeNo> <customer>", where customer is the order's cari_kodu
// read back from tb_siparis.
void OrderTransferTest::batchPrintsUnlessSwitchedOff() {
    for (bool off : {false, true}) {
        ErpFixture f;
        f.props.NetsisAktarim_Yazdirma = off;
        const QList<qint64> orders = f.waitingOrders(1);
        ScriptedErp erp;
        OrderTransfer transfer(f.context(erp.factory()));
        ScriptedPresenter presenter({true});
        transfer.mmNetsisAktar({{orders[0], "H"}});
        const QString customer =
            f.db->query(QStringLiteral("SELECT cari_kodu FROM tb_siparis WHERE siparis_no = :N"),
                        {{QStringLiteral("N"), orders[0]}})
                .value(0, QStringLiteral("cari_kodu"))
                .toString();
        QCOMPARE(erp.calls().filter(QStringLiteral("print ")),
                 off ? QStringList() : QStringList{QStringLiteral("print 7 A00000000000001 ") + customer});
    }
}

// The presenter answers the confirmation with false. An empty selection is refused with a message
// before any question is asked, which is why questions() ends with exactly one entry.
void OrderTransferTest::batchRefusals() {
    ErpFixture f;
    ScriptedErp erp;
    bool timerOn = true;
    auto c = f.context(erp.factory());
    c.approvalTimer = [&](bool on) { timerOn = on; };
    OrderTransfer transfer(c);
    ScriptedPresenter presenter({false});
    QVERIFY(transfer.mmNetsisAktar(QList<ApprovalRow>{}).refused);
    QCOMPARE(presenter.messages(),
             QStringList{QStringLiteral("Siparişe çevirilecek satırları seçmelisiniz...")});
    QVERIFY(timerOn);
    const qint64 no = f.waitingOrders(1).first();
    // One waiting order reaches the question. With a no it is refused, stays "H" and the ERP is
    // never called. Both refusals leave the approval poll running.
    QVERIFY(transfer.mmNetsisAktar({{no, "H"}}).refused);
    QCOMPARE(presenter.questions(), QStringList{QStringLiteral("Sipariş Netsis'e Aktarılacak. Eminmisiniz")});
    QCOMPARE(f.column(no, "onaylanmis"), QStringLiteral("H"));
    QVERIFY(erp.calls().isEmpty());
    QVERIFY(timerOn);
}

void OrderTransferTest::batchCancelledBetweenOrders() {
    // step records each done count. It answers true only while done is below 1, so the batch is
    // told to stop once the first order is through.
    struct CancelAfterOne : TransferProgress {
        QList<int> steps;
        bool finished = false;
        void start(int) override {}
        bool step(int done, int) override {
            steps << done;
            return done < 1;
        }
        void finish() override { finished = true; }
    } progress;
    ErpFixture f;
    const QList<qint64> orders = f.waitingOrders(3);
    ScriptedErp erp;
    auto c = f.context(erp.factory());
    // progress returns the test's object, so the start, step and finish calls made by the batch
    // land here.
    c.progress = [&]() -> TransferProgress* { return &progress; };
    OrderTransfer transfer(c);
    ScriptedPresenter presenter({true});
    const BatchResult r = transfer.mmNetsisAktar({{orders[0], "H"}, {orders[1], "H"}, {orders[2], "H"}});
    // The cancelled batch reports one transfer, leaves orders[1] "H" and still calls finish.
    QVERIFY(r.cancelled);
    QCOMPARE(r.transferred, 1);
    QCOMPARE(f.column(orders[1], "onaylanmis"), QStringLiteral("H"));
    QVERIFY(progress.finished);
}

// part is a piece of SQL text. FaultyConnection fails the statements that contain it. The rows hit
// the read of the lines, the header join, the claim table, and the "still waiting" check used when
// claims are off.
void OrderTransferTest::batchReadErrorClosesTheWaitingWindow_data() {
    QTest::addColumn<QString>("part"); // the read that fails for the second order
    QTest::addColumn<bool>("claims");
    QTest::newRow("lines") << "ap_SiparisDetayKalem" << true;
    QTest::newRow("header") << "from tb_siparis,tb_carisabit" << true;
    QTest::newRow("claim") << "TB_ORDER_TRANSFER_CLAIM" << true;
    QTest::newRow("still waiting, without the claim table") << "onaylanmis='H'" << false;
}

// A database error while an order of the batch is read ends the batch: the waiting window closes,
// the list is read again and the approval poll runs on; then the error goes on to the program's
// error handling. Nothing of the order it hit is written.
void OrderTransferTest::batchReadErrorClosesTheWaitingWindow() {
    QFETCH(QString, part);
    QFETCH(bool, claims);
    struct Progress : TransferProgress {
        bool open = false;
        void start(int) override { open = true; }
        bool step(int, int) override { return true; }
        void finish() override { open = false; }
    } progress;
    ErpFixture f;
    const QList<qint64> orders = f.waitingOrders(2);
    ScriptedErp erp;
    // The connection getter hands out the faulty wrapper around the fixture's database, so every
    // statement of the transfer passes through it.
    FaultyConnection db(*f.db);
    auto c = f.context(erp.factory());
    c.connection = [&db] { return static_cast<Connection*>(&db); };
    c.transferClaims = claims;
    c.progress = [&]() -> TransferProgress* { return &progress; };
    int refreshed = 0;
    c.refreshApprovalList = [&] { ++refreshed; };
    bool timerOn = true;
    c.approvalTimer = [&](bool on) { timerOn = on; };
    OrderTransfer transfer(c);
    ScriptedPresenter presenter({true});
    // The first order's reads go through, the second's fail.
    const int firstOrdersReads = part.startsWith(QLatin1String("TB_ORDER")) ? 0 : 1;
    // The statement error is meant to leave mmNetsisAktar as a DbError, which the try block
    // catches below.
    db.fail(part, QStringLiteral("disk I/O error"), DbError::Kind::Statement, firstOrdersReads);
    QString raised;
    try {
        transfer.mmNetsisAktar({{orders[0], "H"}, {orders[1], "H"}});
    } catch (const DbError& e) {
        raised = e.message();
    }
    QCOMPARE(raised, QStringLiteral("disk I/O error"));
    // After the error the progress window is closed, the list is read once more, the poll is back
    // on and no message was shown: the error reaches the caller only as the exception.
    QVERIFY(!progress.open);
    QCOMPARE(refreshed, 1);
    QVERIFY(timerOn);
    QVERIFY(presenter.messages().isEmpty());
    // The wrapper is healed before the columns are read, so the checks themselves do not hit the
    // scripted failure.
    db.heal();
    QCOMPARE(f.column(orders[1], "onaylanmis"), QStringLiteral("H"));
    // The failed order stays "H" and no claim row is left behind.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM TB_ORDER_TRANSFER_CLAIM")), 0);
    if (firstOrdersReads)
        QCOMPARE(f.column(orders[0], "onaylanmis"), QStringLiteral("E"));
}

// For each ERP call made to fail with "yok", the columns give the message shown, the HATAACK
// stored and the first order's final state. A kernel failure leaves "H" and stores nothing.
// Company, number, line and save failures mark "X". Print, print job and release failures leave
// "E" because the document was already saved.
void OrderTransferTest::helperMessages_data() {
    QTest::addColumn<ScriptedErp::Call>("call");
    QTest::addColumn<QString>("message"); // shown to the user ("" none)
    QTest::addColumn<QString>("hataack"); // stored on the order
    QTest::addColumn<QString>("state");
    QTest::newRow("kernel") << ScriptedErp::Kernel << "NetopenX ayarları bulunamıyor...yok"
                            << ""
                            << "H";
    QTest::newRow("company") << ScriptedErp::Company << "Netsis Hata : yok"
                             << "yok"
                             << "X";
    QTest::newRow("number") << ScriptedErp::Number << ""
                            << "Numara Alınamadı. Hata mesaji: yok"
                            << "X";
    QTest::newRow("line") << ScriptedErp::Line << ""
                          << "yok"
                          << "X";
    QTest::newRow("save") << ScriptedErp::Save << ""
                          << "yok"
                          << "X";
    QTest::newRow("print") << ScriptedErp::Print << "Hata: yok"
                           << ""
                           << "E";
    QTest::newRow("print job") << ScriptedErp::PrintJob << "Sipariş Basılamadı. Hata mesaji: yok"
                               << ""
                               << "E";
    QTest::newRow("release") << ScriptedErp::Release << "NetopenX Hata...yok"
                             << ""
                             << "E";
}

void OrderTransferTest::helperMessages() {
    QFETCH(ScriptedErp::Call, call);
    QFETCH(QString, message);
    QFETCH(QString, hataack);
    QFETCH(QString, state);
    ErpFixture f;
    // NetsisAktarim_Yazdirma false keeps printing on, so the print and print job calls are
    // reached. NetsisAktarim_HataGec lets the batch go on to the second order.
    f.props.NetsisAktarim_Yazdirma = false;
    f.props.NetsisAktarim_HataGec = true;
    const QList<qint64> orders = f.waitingOrders(2);
    ScriptedErp erp;
    erp.failWith(call, QStringLiteral("yok"));
    OrderTransfer transfer(f.context(erp.factory()));
    ScriptedPresenter presenter({true});
    const BatchResult r = transfer.mmNetsisAktar({{orders[0], "H"}, {orders[1], "H"}});
    QStringList expected;
    if (!message.isEmpty())
        expected << message;
    // The kernel's creation and release stop the whole action after the first order; the
    // others are passed with NetsisAktarim_HataGec and give a message per order.
    const bool stopsAll = call == ScriptedErp::Kernel || call == ScriptedErp::Release;
    // Calls that do not stop the batch fail again on the second order and repeat their message.
    // Save, line and number show nothing either time.
    if (!stopsAll && !message.isEmpty())
        expected << message;
    QCOMPARE(presenter.messages(), expected);
    QCOMPARE(r.stopped, stopsAll);
    QCOMPARE(f.column(orders[0], "onaylanmis"), state);
    QCOMPARE(f.column(orders[0], "HATAACK"), hataack);
    // A stopped batch leaves the second order "H". Otherwise it ends in the same state as the
    // first.
    QCOMPARE(f.column(orders[1], "onaylanmis"), stopsAll ? QStringLiteral("H") : state);
}

// A typed belgeNo must have 15 characters: 14 and 16 give NumberInvalid. When none is typed and
// SeriOtomatik is on, a number is drawn for req.seri "K": "K00000000000001". With nothing typed
// and nothing drawn, the test scripts the save to fail, so the outcome is Failed.
void OrderTransferTest::singleNumberRules_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("seriOtomatik");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("entegreNo");
    QTest::newRow("14 characters") << "B0000000000001" << true << int(SingleOutcome::NumberInvalid) << "";
    QTest::newRow("16 characters") << "B000000000000001" << true << int(SingleOutcome::NumberInvalid) << "";
    QTest::newRow("15 typed") << "B00000000000077" << true << int(SingleOutcome::Transferred)
                              << "B00000000000077";
    QTest::newRow("drawn for the window's serial")
        << "" << true << int(SingleOutcome::Transferred) << "K00000000000001";
    QTest::newRow("none typed, none drawn") << "" << false << int(SingleOutcome::Failed) << "";
}

void OrderTransferTest::singleNumberRules() {
    QFETCH(QString, typed);
    QFETCH(bool, seriOtomatik);
    QFETCH(int, outcome);
    QFETCH(QString, entegreNo);
    ErpFixture f;
    f.props.SeriOtomatik = seriOtomatik;
    const qint64 no = f.waitingOrders(1).first();
    ScriptedErp erp;
    erp.failWith(ScriptedErp::Save, QString()); // set per case below
    erp.clearFailure(ScriptedErp::Save);
    OrderTransfer transfer(f.context(erp.factory()));
    ScriptedPresenter presenter({true});
    SingleTransferRequest req;
    req.siparisNo = no;
    req.belgeNo = typed;
    req.seri = QStringLiteral("K");
    req.tarih = QDate(2026, 11, 30);
    req.cevap = QStringLiteral("Kargoya verildi");
    bool focused = false;
    QStringList shown;
    SingleTransferHooks hooks;
    // focusNumber may run only for NumberInvalid, and showNumber collects every number handed to
    // the window.
    hooks.focusNumber = [&] { focused = true; };
    hooks.showNumber = [&](const QString& n) { shown << n; };
    if (typed.isEmpty() && !seriOtomatik)
        erp.failWith(ScriptedErp::Save, QStringLiteral("Belge numarası boş"));
    QCOMPARE(int(transfer.actTicari(req, hooks)), outcome);
    QCOMPARE(focused, outcome == int(SingleOutcome::NumberInvalid));
    if (outcome == int(SingleOutcome::Transferred)) {
        QCOMPARE(f.column(no, "onaylanmis"), QStringLiteral("E"));
        QCOMPARE(f.column(no, "entegre_no"), entegreNo);
        QCOMPARE(f.column(no, "siparis_yanit"), QStringLiteral("Kargoya verildi"));
        QCOMPARE(erp.documents().first().header.tarih, QDate(2026, 11, 30));
        QCOMPARE(presenter.messages().last(),
                 QStringLiteral("Sipariş hatasız bir şekilde Netsis'e aktarıldı..."));
        // A typed number is not shown back. A drawn number is shown once.
        QCOMPARE(shown, typed.isEmpty() ? QStringList{entegreNo} : QStringList());
    } else {
        // Refused, invalid or failed cases leave the order "H" and save no document.
        QCOMPARE(f.column(no, "onaylanmis"), QStringLiteral("H"));
        QVERIFY(erp.documents().isEmpty());
    }
}

// The presenter can answer two questions. The same OrderTransfer is reused while the fixture's
// props and rows change between calls.
void OrderTransferTest::singleRefusals() {
    ErpFixture f;
    // With MuhasebeOnay on, an order whose muhasebe_onay is "H" is refused before anything else is
    // checked.
    f.props.MuhasebeOnay = true;
    const QList<qint64> orders = f.waitingOrders(3);
    ScriptedErp erp;
    OrderTransfer transfer(f.context(erp.factory()));
    ScriptedPresenter presenter({true, true});
    SingleTransferRequest req;
    req.siparisNo = orders[0];
    req.belgeNo = QStringLiteral("C00000000000001");
    f.set(orders[0], QStringLiteral("muhasebe_onay = 'H'"));
    QCOMPARE(transfer.actTicari(req), SingleOutcome::Refused);
    QCOMPARE(presenter.messages().last(),
             QStringLiteral("Muhasebe Onayından sonra netsise çevirebilirsiniz...."));

    // The props change after the transfer was built. The next call reaching the empty-lines
    // refusal instead of the approval refusal shows that the change is seen.
    f.props.MuhasebeOnay = false;
    f.db->exec(QStringLiteral("DELETE FROM tb_siparisdetay WHERE siparis_no = :N"),
               {{QStringLiteral("N"), orders[0]}});
    QCOMPARE(transfer.actTicari(req), SingleOutcome::Refused);
    QCOMPARE(presenter.messages().last(), QStringLiteral("Siparişte Kalem Bilgileri Bulunamadı"));

    req.siparisNo = orders[1];
    f.set(orders[1], QStringLiteral("onaylanmis = 'E'"));
    // An order already "E" gives AlreadyTransferred with its own message.
    QCOMPARE(transfer.actTicari(req), SingleOutcome::AlreadyTransferred);
    QCOMPARE(presenter.messages().last(),
             QStringLiteral("Sipariş sisteme aktarılmış tekrar aktaramazsınız.."));

    // A failed order ("X") is transferred from its detail window.
    req.siparisNo = orders[2];
    // Unlike the batch, which skips "X", the single path transfers a failed order and sets it to
    // "E".
    f.set(orders[2], QStringLiteral("onaylanmis = 'X'"));
    QCOMPARE(transfer.actTicari(req), SingleOutcome::Transferred);
    QCOMPARE(f.column(orders[2], "onaylanmis"), QStringLiteral("E"));
    QCOMPARE(erp.documents().size(), 1);
}

// SeriOtomatik draws A00000000000001 for seri "A" and the save fails with "Depo kapalı". The order
// keeps its earlier "X", and the same number is passed to showNumber twice.
void OrderTransferTest::singleFailureLeavesStateAndShowsNumber() {
    ErpFixture f;
    f.props.SeriOtomatik = true;
    const qint64 no = f.waitingOrders(1).first();
    f.set(no, QStringLiteral("onaylanmis = 'X'"));
    ScriptedErp erp;
    erp.failWith(ScriptedErp::Save, QStringLiteral("Depo kapalı"));
    OrderTransfer transfer(f.context(erp.factory()));
    ScriptedPresenter presenter({true});
    SingleTransferRequest req;
    req.siparisNo = no;
    req.seri = QStringLiteral("A");
    QStringList shown;
    SingleTransferHooks hooks;
    hooks.showNumber = [&](const QString& n) { shown << n; };
    QCOMPARE(transfer.actTicari(req, hooks), SingleOutcome::Failed);
    QCOMPARE(presenter.messages(), QStringList{QStringLiteral("Netsis Uyari Mesajı: Depo kapalı")});
    QCOMPARE(f.column(no, "onaylanmis"), QStringLiteral("X"));
    QCOMPARE(shown, (QStringList{QStringLiteral("A00000000000001"), QStringLiteral("A00000000000001")}));
    // The query after the failure must still work on the same connection, which checks that
    // nothing is left hanging.
    QVERIFY(!f.db->isOpen() || f.count(QStringLiteral("SELECT 1")) == 1); // no transaction left open
    // The kernel is released last, also on failure.
    QCOMPARE(erp.calls().last(), QStringLiteral("release"));
}

// The trigger aborts any update of entegre_no, so the order is marked "X" although the ERP already
// holds the saved document.
void OrderTransferTest::retryAfterFailedWriteBackBuildsNoSecondDocument() {
    ErpFixture f;
    const qint64 no = f.waitingOrders(1).first();
    // The write-back fails after the document was saved.
    f.db->exec(QStringLiteral("CREATE TEMP TRIGGER fail_write_back BEFORE UPDATE OF entegre_no ON tb_siparis "
                              "BEGIN SELECT RAISE(ABORT, 'bağlantı koptu'); END"));
    ScriptedErp erp;
    OrderTransfer transfer(f.context(erp.factory()));
    ScriptedPresenter presenter({true, true, true});
    transfer.mmNetsisAktar({{no, "H"}});
    QCOMPARE(erp.documents().size(), 1);
    QCOMPARE(f.column(no, "onaylanmis"), QStringLiteral("X"));
    f.db->exec(QStringLiteral("DROP TRIGGER fail_write_back"));
    // tekrarDene puts the failed order back to "H" for another try.
    transfer.tekrarDene(no);
    QCOMPARE(f.column(no, "onaylanmis"), QStringLiteral("H"));
    // The retry finds the saved document: no second document and no second "number " call.
    // entegre_no is set to the first document's belgeNo.
    const BatchResult r = transfer.mmNetsisAktar({{no, "H"}});
    QCOMPARE(r.transferred, 1);
    QCOMPARE(erp.documents().size(), 1);
    QCOMPARE(f.column(no, "onaylanmis"), QStringLiteral("E"));
    QCOMPARE(f.column(no, "entegre_no"), erp.documents().first().header.belgeNo);
    QCOMPARE(erp.calls().filter(QStringLiteral("number ")).size(), 1);
}

// kilitli "E" refuses the order. A claim by 'satis' one minute old makes it HeldElsewhere, with a
// message naming that user. A ten-minute-old claim is taken over and the order is transferred.
void OrderTransferTest::singleRefusesLockedOrHeldOrder_data() {
    QTest::addColumn<QString>("kilitli");
    QTest::addColumn<QString>("claimAge"); // another transfer's claim, "" none
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::newRow("locked while the window was open")
        << "E"
        << "" << int(SingleOutcome::Refused) << "Sipariş Kilitlenmiş işlem yapamazsınız...";
    QTest::newRow("another transfer holds it") << "H"
                                               << "-1 minutes" << int(SingleOutcome::HeldElsewhere)
                                               << "Sipariş şu anda satis tarafından Netsis'e aktarılıyor...";
    QTest::newRow("a transfer that died held it") << "H"
                                                  << "-10 minutes" << int(SingleOutcome::Transferred)
                                                  << "Sipariş hatasız bir şekilde Netsis'e aktarıldı...";
}

void OrderTransferTest::singleRefusesLockedOrHeldOrder() {
    QFETCH(QString, kilitli);
    QFETCH(QString, claimAge);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    ErpFixture f;
    const qint64 no = f.waitingOrders(1).first();
    f.db->exec(QStringLiteral("UPDATE tb_siparis SET kilitli = :K WHERE siparis_no = :N"),
               {{QStringLiteral("K"), kilitli}, {QStringLiteral("N"), no}});
    // SQLite's datetime modifiers such as '-1 minutes' date the claim back from the local time
    // now.
    if (!claimAge.isEmpty())
        f.db->exec(
            QStringLiteral("INSERT INTO TB_ORDER_TRANSFER_CLAIM (siparis_no, CLAIM_TOKEN, CLAIMED_BY, "
                           "CLAIMED_AT) VALUES (:N, 'baska', 'satis', datetime('now', 'localtime', :AGE))"),
            {{QStringLiteral("N"), no}, {QStringLiteral("AGE"), claimAge}});
    ScriptedErp erp;
    OrderTransfer transfer(f.context(erp.factory()));
    ScriptedPresenter presenter({true});
    SingleTransferRequest req;
    req.siparisNo = no;
    req.belgeNo = QStringLiteral("C00000000000001");
    QCOMPARE(int(transfer.actTicari(req)), outcome);
    QCOMPARE(presenter.messages(), QStringList{message});
    const bool transferred = outcome == int(SingleOutcome::Transferred);
    QCOMPARE(f.column(no, "onaylanmis"), transferred ? QStringLiteral("E") : QStringLiteral("H"));
    QCOMPARE(erp.documents().size(), transferred ? 1 : 0);
    // Another's claim is left alone; a claim taken over is given up after the write-back.
    QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM TB_ORDER_TRANSFER_CLAIM")),
             !claimAge.isEmpty() && !transferred ? 1 : 0);
}

// Checks that a transfer that loses its claim after the save writes nothing on the order. It also
// checks that a later batch uses the document already saved.
void OrderTransferTest::lostClaimWritesNothing() {
    ErpFixture f;
    const qint64 no = f.waitingOrders(1).first();
    ScriptedErp erp;
    // After the save this transfer stalls so long that another takes its claim over.
    bool takenOver = false;
    HookedErp::Hooks hooks;
    // std::exchange makes the hook change the claim row only the first time it runs. The later
    // batch at the end then saves without the claim being taken again.
    hooks.afterSave = [&](const QString&) {
        if (!std::exchange(takenOver, true))
            f.db->exec(
                QStringLiteral("UPDATE TB_ORDER_TRANSFER_CLAIM SET CLAIM_TOKEN = 'baska', CLAIMED_BY = "
                               "'satis' WHERE siparis_no = :N"),
                {{QStringLiteral("N"), no}});
    };
    // HookedErp::over wraps the scripted factory, so the afterSave hook runs on the documents of
    // this transfer.
    auto c = f.context(HookedErp::over(erp.factory(), hooks));
    OrderTransfer transfer(c);
    ScriptedPresenter presenter({true, true});
    const BatchResult r = transfer.mmNetsisAktar({{no, "H"}});
    // The lost claim counts as a failure, with a warning naming the order number.
    QCOMPARE(r.failed, 1);
    QCOMPARE(presenter.messages(),
             QStringList{QStringLiteral("Netsis Uyari Mesajı: %1 numaralı sipariş güncellenemedi.").arg(no)});
    // Neither the write-back nor the failure was written, and the other's claim stands.
    QCOMPARE(f.column(no, "onaylanmis"), QStringLiteral("H"));
    QCOMPARE(f.column(no, "HATAACK"), QString());
    QCOMPARE(f.column(no, "entegre_no"), QString());
    QCOMPARE(
        f.count(QStringLiteral("SELECT COUNT(*) FROM TB_ORDER_TRANSFER_CLAIM WHERE CLAIM_TOKEN = 'baska'")),
        1);
    QCOMPARE(erp.documents().size(), 1);

    // The other transfer gives the order up; the next one finds the saved document.
    f.db->exec(QStringLiteral("DELETE FROM TB_ORDER_TRANSFER_CLAIM WHERE siparis_no = :N"),
               {{QStringLiteral("N"), no}});
    // Once the other claim is removed, the next batch transfers the order without building a
    // second document and writes the saved document's number.
    QCOMPARE(transfer.mmNetsisAktar({{no, "H"}}).transferred, 1);
    QCOMPARE(erp.documents().size(), 1);
    QCOMPARE(f.column(no, "entegre_no"), erp.documents().first().header.belgeNo);
}

// The runner needs no GUI. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_GUILESS_MAIN(OrderTransferTest)
#include "tst_order_transfer.moc"
