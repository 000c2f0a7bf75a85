// The embedded ERP on a demo database: a customer's order sent and transferred end to end into
// the ERP's tables with its printed PDF, the numbering under two transfers at once, condition
// pricing per branch, and a retry after a write-back that failed once the document was saved.

#include "erp/netsis_helpers.h"
#include "erp_fixture.h"
#include "support/scripted_presenter.h"

#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QtTest>
#include <thread>

// Qt Test runs each private slot as a test case; every test slot builds its own ErpFixture, so no
// test sees rows or numbers another one left behind.
class EmbeddedErpTest : public QObject {
    Q_OBJECT

private slots:
    void customerSendsStaffTransfers();
    void numbersNeverTwiceUnderTwoTransfers();
    void numberingContinuesAfterUsedNumbers();
    // A slot named with _data fills a table, and QtTest runs the slot of the same name once per
    // row, as with the three branches here and the three kinds of found document further down.
    void conditionPricingPerBranch_data();
    void conditionPricingPerBranch();
    void retryAfterFailedWriteBackKeepsOneDocument();
    void savedNumberIsNotTakenAgain();
    void existingDocumentByOrderCustomerAndKind_data();
    void existingDocumentByOrderCustomerAndKind();
    void secondDocumentForOneOrderRefused();
};

// The whole path in one test: the basket is filled, the stored procedure turns it into an order,
// the batch transfer saves the ERP document, and then the header, its two lines, its extra-fields
// row and the printed PDF are each checked against what was sent.
void EmbeddedErpTest::customerSendsStaffTransfers() {
    ErpFixture f;
    // With this flag false the batch prints the transferred order, as the amounts test also notes,
    // and the PDF check at the end depends on that file.
    f.props.NetsisAktarim_Yazdirma = false;
    // Checked below through the header's KDV_DAHILMI column, which must read "E".
    f.props.KdvDahil = true;
    // The customer's basket: two products selected, sent as an order.
    const QString customer = kDemoCustomerCode;
    // Clears any earlier basket rows of the customer, so exactly the two rows inserted next are
    // sent and the line count below can expect 2.
    f.db->exec(QStringLiteral("DELETE FROM tb_sepet WHERE cari_kodu = :C"),
               {{QStringLiteral("C"), customer}});
    // Takes the first two products by code, each with quantity 2 and no pocket discount; kayit_id
    // is set to the customer code.
    f.db->exec(QStringLiteral(
                   "INSERT INTO tb_sepet (cari_kodu, stok_kodu, miktar, plasiyermi, plasiyer_kodu, "
                   "terminal_no, cep_isk, kayit_id, sp_onay) SELECT :C, STOK_KODU, 2, 'H', '', 1, 0, :C, 1 "
                   "FROM TB_STOKSABIT ORDER BY STOK_KODU LIMIT 2"),
               {{QStringLiteral("C"), customer}});
    // SIPARISNOT, SEVKTIPI and SEVKFIRMA come back below in the ACIK8, ACIK3 and ACIK4 fields, and
    // GONDERENID comes back in ACIK11; MESAJ is declared as a text output of length 100.
    const ResultSet sent =
        f.db->call(QStringLiteral("ap_SiparisKaydetDepo"),
                   {{QStringLiteral("CARIKOD"), customer},
                    {QStringLiteral("PLASIYERMI"), QStringLiteral("H")},
                    {QStringLiteral("PLASIYERKODU"), QStringLiteral("")},
                    {QStringLiteral("TERMINALNO"), 1},
                    {QStringLiteral("TUMU"), true},
                    {QStringLiteral("SIPARISNOT"), QStringLiteral("Cumartesi teslim alınamaz.")},
                    {QStringLiteral("SEVKTIPI"), QStringLiteral("BVAR")},
                    {QStringLiteral("SEVKFIRMA"), QStringLiteral("ARAS KARGO")},
                    {QStringLiteral("NAKLIYE"), false},
                    {QStringLiteral("SUBEKODU"), QStringLiteral("0")},
                    {QStringLiteral("DEPOKODU"), QStringLiteral("1")},
                    Param::outText(QStringLiteral("MESAJ"), 100),
                    {QStringLiteral("GONDERENID"), customer}});
    // The new order number is read from the SIPARISNO output; toLongLong gives 0 when the output
    // is missing, so the check below also catches a failed save.
    const qint64 no = sent.output(QStringLiteral("SIPARISNO")).toLongLong();
    QVERIFY(no > 0);

    // The presenter answers the one prompt it may get with true, and it must record no message at
    // all.
    OrderTransfer transfer(f.context(f.embedded(true)));
    ScriptedPresenter presenter({true});
    // One approval row: the order with status "H", handed to the batch.
    const BatchResult r = transfer.mmNetsisAktar({{no, "H"}});
    QCOMPARE(r.transferred, 1);
    QCOMPARE(presenter.messages(), QStringList());
    // The document number is written back into the order's entegre_no column, and onaylanmis
    // becomes "E"; the number has 15 characters and starts with 'A'.
    const QString belgeNo = f.column(no, "entegre_no");
    QCOMPARE(f.column(no, "onaylanmis"), QStringLiteral("E"));
    QCOMPARE(belgeNo.size(), 15);
    QVERIFY(belgeNo.startsWith(QLatin1Char('A')));

    // FTIRSIP '6' selects customer-order headers; ACIKLAMA carries the order number as text, which
    // other tests use to count the documents of one order.
    ResultSet head =
        f.db->query(QStringLiteral("SELECT CARI_KODU, ACIKLAMA, KDV_DAHILMI, TARIH, BRUTTUTAR FROM "
                                   "TBLSIPAMAS WHERE FATIRS_NO = :N AND FTIRSIP = '6'"),
                    {{QStringLiteral("N"), belgeNo}});
    QVERIFY(head.next());
    QCOMPARE(head.text(QStringLiteral("CARI_KODU")), customer);
    QCOMPARE(head.text(QStringLiteral("ACIKLAMA")), QString::number(no));
    QCOMPARE(head.text(QStringLiteral("KDV_DAHILMI")), QStringLiteral("E"));
    QVERIFY(head.value(QStringLiteral("BRUTTUTAR")).toDouble() > 0);
    // One line per basket row, each with STHAR_GCKOD 'C' and STHAR_HTUR 'H'.
    QCOMPARE(
        f.count(QStringLiteral("SELECT COUNT(*) FROM TBLSIPATRA WHERE FISNO = :N AND STHAR_FTIRSIP = '6' "
                               "AND STHAR_GCKOD = 'C' AND STHAR_HTUR = 'H'"),
                {{QStringLiteral("N"), belgeNo}}),
        2);
    ResultSet ek =
        f.db->query(QStringLiteral("SELECT ACIK3, ACIK4, ACIK8, ACIK11 FROM TBLFATUEK WHERE FATIRSNO = :N"),
                    {{QStringLiteral("N"), belgeNo}});
    QVERIFY(ek.next());
    QCOMPARE(ek.text(QStringLiteral("ACIK3")), QStringLiteral("BVAR"));
    QCOMPARE(ek.text(QStringLiteral("ACIK4")), QStringLiteral("ARAS KARGO"));
    QCOMPARE(ek.text(QStringLiteral("ACIK8")), QStringLiteral("Cumartesi teslim alınamaz."));
    QCOMPARE(ek.text(QStringLiteral("ACIK11")), customer);

    // The existence check runs before the skip below, so a missing PDF fails the test even where
    // pdftotext is not installed.
    const QString pdf = QDir(f.printDir.path()).filePath(belgeNo + QStringLiteral(".pdf"));
    QVERIFY(QFile::exists(pdf));
    // QSKIP ends the test as skipped, not failed; every check above has already passed by then.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QProcess p;
    // The "-" argument makes pdftotext write the text to standard output instead of to a file.
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished());
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // On failure the whole extracted text is printed, to show what the PDF held instead of the
    // title.
    QVERIFY2(text.contains(QStringLiteral("MÜŞTERİ SİPARİŞİ")), qPrintable(text));
    QVERIFY(text.contains(belgeNo));
    QVERIFY(text.contains(QStringLiteral("Genel Toplam")));
}

// Two threads share one kernel factory but each opens its own kernel and company, then draws 40
// numbers with serial "T" from fresh unsaved documents; all 80 numbers must be distinct and well
// formed, and "T00000000000080" must be among them.
void EmbeddedErpTest::numbersNeverTwiceUnderTwoTransfers() {
    ErpFixture f;
    const ErpKernelFactory factory = f.embedded();
    QStringList drawn[2];
    QString errors[2];
    // Errors are caught inside the thread and kept per thread, because an exception leaving a
    // std::thread function calls std::terminate and would end the whole run.
    auto draw = [&](int who) {
        try {
            auto kernel = factory();
            auto company = kernel->openCompany({});
            // Each call makes a new document, so numbers must differ across documents even though
            // none of them is saved.
            for (int i = 0; i < 40; ++i)
                drawn[who]
                    << kernel->newDocument(*company, erpMusteriSiparisi)->nextNumber(QStringLiteral("T"));
            company->close();
        } catch (const std::exception& e) {
            errors[who] = QString::fromUtf8(e.what());
        }
    };
    // Each thread writes only its own slot of drawn and errors, and both threads are joined before
    // either array is read, so the arrays need no lock.
    std::thread a(draw, 0), b(draw, 1);
    a.join();
    b.join();
    QCOMPARE(errors[0], QString());
    QCOMPARE(errors[1], QString());
    const QStringList all = drawn[0] + drawn[1];
    // A set of size 80 means no number appeared twice, either within one thread or across both.
    QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 80);
    for (const QString& n : all)
        QVERIFY(n.size() == 15 && n.startsWith(QLatin1Char('T')));
    // With 'T' plus 14 zero-padded digits, the number 80 reads "T00000000000080".
    QVERIFY(all.contains(QStringLiteral("T00000000000080")));
}

// Numbers for serial "S" continue after the highest one already saved. If the highest is
// S00000000000042, the next two calls give S00000000000043 and S00000000000044, even though
// neither document is saved.
void EmbeddedErpTest::numberingContinuesAfterUsedNumbers() {
    ErpFixture f;
    // The demo's customer orders in the ERP carry serial "S".
    auto rs = f.db->query(QStringLiteral("SELECT MAX(FATIRS_NO) AS M FROM TBLSIPAMAS WHERE FTIRSIP = '6' AND "
                                         "SUBSTR(FATIRS_NO, 1, 1) = 'S'"));
    QVERIFY(rs.next());
    // MAX compares the numbers as text; mid(1) then drops the serial letter, and the rest is read
    // as the last number used.
    const qint64 used = rs.text(QStringLiteral("M")).mid(1).toLongLong();
    QVERIFY(used > 0);
    auto kernel = f.embedded()();
    auto company = kernel->openCompany({});
    // arg pads used + 1 to 14 digits with zeros, giving the 15-character form that includes the
    // serial letter.
    QCOMPARE(kernel->newDocument(*company, erpMusteriSiparisi)->nextNumber(QStringLiteral("S")),
             QStringLiteral("S%1").arg(used + 1, 14, 10, QLatin1Char('0')));
    QCOMPARE(kernel->newDocument(*company, erpMusteriSiparisi)->nextNumber(QStringLiteral("S")),
             QStringLiteral("S%1").arg(used + 2, 14, 10, QLatin1Char('0')));
    // A two-letter serial is refused with ErpError instead of producing a number.
    QVERIFY_THROWS_EXCEPTION(
        ErpError, kernel->newDocument(*company, erpMusteriSiparisi)->nextNumber(QStringLiteral("AB")));
}

// Each row gives a branch and whether KosulKontrol reports condition pricing for it; branch 9 has
// no parameters row and must give false, not an error.
void EmbeddedErpTest::conditionPricingPerBranch_data() {
    QTest::addColumn<int>("branch");
    QTest::addColumn<bool>("kosul");
    QTest::newRow("centre") << 0 << false;
    QTest::newRow("Ankara prices by conditions") << 1 << true;
    QTest::newRow("no parameters row") << 9 << false;
}

void EmbeddedErpTest::conditionPricingPerBranch() {
    QFETCH(int, branch);
    QFETCH(bool, kosul);
    ErpFixture f;
    // The helpers take the kernel factory, the fixture's properties and its user. The kernel is
    // created and checked, the company is opened for the branch, and both are closed in reverse
    // order, with the kernel close reporting success as a bool.
    NetsisHelpers helpers(f.embedded(), f.props, f.user);
    auto kernel = helpers.KernelCreate();
    QVERIFY(kernel);
    auto company = helpers.SirketCreate(*kernel, branch);
    QVERIFY(company);
    QCOMPARE(helpers.KosulKontrol(*kernel, *company, branch), kosul);
    helpers.SirketClose(company);
    QVERIFY(helpers.KernelClose(kernel));
}

// The ERP document is saved, but writing its number back to the order fails, leaving the order
// with status "X" and one document. A retry from the detail window must then finish the order with
// that same document.
void EmbeddedErpTest::retryAfterFailedWriteBackKeepsOneDocument() {
    ErpFixture f;
    f.props.NetsisAktarim_HataGec = true;
    const qint64 no = f.waitingOrders(1).first();
    // The TEMP trigger exists only on this connection and aborts every UPDATE of entegre_no on
    // tb_siparis, so the order's write-back fails after the ERP has saved the document.
    f.db->exec(QStringLiteral("CREATE TEMP TRIGGER fail_write_back BEFORE UPDATE OF entegre_no ON tb_siparis "
                              "BEGIN SELECT RAISE(ABORT, 'bağlantı koptu'); END"));
    OrderTransfer transfer(f.context(f.embedded()));
    ScriptedPresenter presenter({true, true});
    // The batch counts the order as failed, yet exactly one header already carries the order
    // number in ACIKLAMA.
    QCOMPARE(transfer.mmNetsisAktar({{no, "H"}}).failed, 1);
    QCOMPARE(f.column(no, "onaylanmis"), QStringLiteral("X"));
    const Params byOrder{{QStringLiteral("A"), QString::number(no)}};
    const QString countSql =
        QStringLiteral("SELECT COUNT(*) FROM TBLSIPAMAS WHERE FTIRSIP = '6' AND ACIKLAMA = :A");
    QCOMPARE(f.count(countSql, byOrder), 1);
    // The trigger is dropped so that the retry's write-back can succeed.
    f.db->exec(QStringLiteral("DROP TRIGGER fail_write_back"));

    // From the detail window, where an "X" order may be transferred again.
    SingleTransferRequest req;
    // The request asks for number Z00000000000009, yet afterwards the count stays at one and
    // entegre_no starts with 'A'. So the retry writes back the document saved in the first attempt
    // instead of saving a second one.
    req.siparisNo = no;
    req.belgeNo = QStringLiteral("Z00000000000009");
    QCOMPARE(transfer.actTicari(req), SingleOutcome::Transferred);
    QCOMPARE(f.count(countSql, byOrder), 1);
    QCOMPARE(f.column(no, "onaylanmis"), QStringLiteral("E"));
    QVERIFY(f.column(no, "entegre_no").startsWith(QLatin1Char('A')));
}

// A document number that is already saved cannot be used again. The first order is saved as
// Y00000000000001; the second request with the same number fails with the ERP's warning and leaves
// the second order at status "H".
void EmbeddedErpTest::savedNumberIsNotTakenAgain() {
    ErpFixture f;
    const QList<qint64> orders = f.waitingOrders(2);
    OrderTransfer transfer(f.context(f.embedded()));
    ScriptedPresenter presenter({true, true});
    SingleTransferRequest req;
    req.siparisNo = orders[0];
    req.belgeNo = QStringLiteral("Y00000000000001");
    QCOMPARE(transfer.actTicari(req), SingleOutcome::Transferred);
    req.siparisNo = orders[1];
    QCOMPARE(transfer.actTicari(req), SingleOutcome::Failed);
    // The warning must be the last message the presenter recorded.
    QCOMPARE(presenter.messages().last(),
             QStringLiteral("Netsis Uyari Mesajı: Y00000000000001 numaralı belge daha önce kaydedilmiş."));
    QCOMPARE(f.column(orders[1], "onaylanmis"), QStringLiteral("H"));
}

// The rows decide which earlier document carrying the order's number in ACIKLAMA the transfer
// takes over. Only a customer order ('6') written for the order's own customer is taken; another
// customer's order or a purchase order ('7') leads to a new document.
void EmbeddedErpTest::existingDocumentByOrderCustomerAndKind_data() {
    QTest::addColumn<QString>("kind");      // the ERP's table code of the document found
    QTest::addColumn<bool>("sameCustomer"); // written for the order's customer
    QTest::addColumn<bool>("taken");        // the order is written back with it, no new document
    QTest::newRow("the order's own document") << "6" << true << true;
    QTest::newRow("another customer's order") << "6" << false << false;
    QTest::newRow("a purchase order") << "7" << true << false;
}

void EmbeddedErpTest::existingDocumentByOrderCustomerAndKind() {
    QFETCH(QString, kind);
    QFETCH(bool, sameCustomer);
    QFETCH(bool, taken);
    ErpFixture f;
    const qint64 no = f.waitingOrders(1).first();
    // value(0, ...) reads the first row. The other customer is the lowest code that differs from
    // the order's customer.
    const QString customer =
        f.db->query(QStringLiteral("SELECT kayit_carikodu FROM tb_siparis WHERE siparis_no = :N"),
                    {{QStringLiteral("N"), no}})
            .value(0, QStringLiteral("kayit_carikodu"))
            .toString();
    const QString other = f.db->query(QStringLiteral("SELECT CARI_KOD FROM tb_carisabit WHERE CARI_KOD <> :C "
                                                     "ORDER BY CARI_KOD LIMIT 1"),
                                      {{QStringLiteral("C"), customer}})
                              .value(0, QStringLiteral("CARI_KOD"))
                              .toString();
    QVERIFY(!customer.isEmpty() && !other.isEmpty());
    // The planted header W00000000000001 has the row's kind and customer, and it carries the order
    // number in ACIKLAMA.
    f.db->exec(QStringLiteral("INSERT INTO TBLSIPAMAS (FATIRS_NO, FTIRSIP, CARI_KODU, TARIH, TIPI, ACIKLAMA) "
                              "VALUES ('W00000000000001', :F, :C, '2026-06-01 00:00:00', 2, :A)"),
               {{QStringLiteral("F"), kind},
                {QStringLiteral("C"), sameCustomer ? customer : other},
                {QStringLiteral("A"), QString::number(no)}});
    OrderTransfer transfer(f.context(f.embedded()));
    ScriptedPresenter presenter({true});
    // Every row transfers the order once and ends with status "E"; the rows differ only in which
    // document the order ends with.
    QCOMPARE(transfer.mmNetsisAktar({{no, "H"}}).transferred, 1);
    const QStringList documents = f.documentsOf(no);
    QCOMPARE(f.column(no, "onaylanmis"), QStringLiteral("E"));
    if (taken) {
        QCOMPARE(documents, QStringList{QStringLiteral("W00000000000001")});
        QCOMPARE(f.column(no, "entegre_no"), QStringLiteral("W00000000000001"));
    } else {
        QCOMPARE(documents.size(), 1);
        QVERIFY(documents.first() != QLatin1String("W00000000000001"));
        QCOMPARE(f.column(no, "entegre_no"), documents.first());
    }
}

// Builds a document for one order twice through the kernel. The first save succeeds; the second,
// under another number, throws ErpError naming the order and the first document, and only the
// first document stays.
void EmbeddedErpTest::secondDocumentForOneOrderRefused() {
    ErpFixture f;
    const qint64 no = f.waitingOrders(1).first();
    OrderTransfer transfer(f.context(f.embedded()));
    // The header and lines are loaded once and reused for both attempts, so the two documents
    // differ only in their number.
    const std::optional<TransferHeader> header = transfer.loadHeader(no);
    QVERIFY(header);
    const QList<TransferLine> lines = transfer.loadLines(no);
    auto kernel = f.embedded()();
    auto company = kernel->openCompany({});
    // Each call makes a fresh document and builds it with the given number and a fixed date.
    auto save = [&](const QString& belgeNo) {
        DocumentSettings s;
        s.belgeNo = belgeNo;
        s.tarih = QDate(2026, 6, 15);
        auto document = kernel->newDocument(*company, erpMusteriSiparisi);
        buildDocument(*document, *header, lines, s);
    };
    save(QStringLiteral("V00000000000001"));
    try {
        save(QStringLiteral("V00000000000002"));
        // Reached only if the second build did not throw.
        QFAIL("a second document for the order was saved");
    } catch (const ErpError& e) {
        QCOMPARE(e.message(),
                 QStringLiteral("%1 numaralı sipariş için V00000000000001 numaralı belge daha önce "
                                "kaydedilmiş.")
                     .arg(no));
    }
    QCOMPARE(f.documentsOf(no), QStringList{QStringLiteral("V00000000000001")});
}

// QTEST_MAIN supplies main; the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(EmbeddedErpTest)
#include "tst_embedded_erp.moc"
