// The ERP through its COM library, driven over a recording library: the calls of a customer
// order's transfer and of a delivery note with every name and argument, the statements the
// query object runs, and the library's failures reaching the transfer's messages.

#include "database/odbcconnection.h"
#include "erp/com_erp.h"
#include "erp/erp_wiring.h"
#include "erp/netsis_helpers.h"
#include "erp_fixture.h"
#include "recording_dispatch.h"
#include "support/scripted_presenter.h"

#include <QtTest>

namespace {

// The expected logs show where these fields go: kayit_carikodu becomes CariKod, kart_plasiyer_kodu
// becomes Plasiyer_Kodu and plasiyer_kodu becomes EKACK11. CARICARPAN multiplies the foreign price
// read back, e.g. 10.0 × 1.5 gives STra_DOVFIAT 15.0.
TransferHeader sampleHeader() {
    TransferHeader h;
    h.siparis_no = 4711;
    h.cari_kodu = QStringLiteral("120.01.0001");
    h.kayit_carikodu = QStringLiteral("120.01.0009");
    h.plasiyermi = QStringLiteral("E");
    h.plasiyer_kodu = QStringLiteral("P01");
    h.kart_plasiyer_kodu = QStringLiteral("P07");
    h.SEVKTIPI = QStringLiteral("BVAR");
    h.SEVKFIRMA = QStringLiteral("ARAS KARGO");
    h.siparis_not = QStringLiteral("Kapıya teslim");
    h.CARICARPAN = 1.5;
    h.SUBE_KODU = 3;
    return h;
}

// The first stock code reaches kalemYeni as "FLT-100", without the part after the underscore. Only
// nonzero discounts are set, so line a logs STra_SatIsk1, 2 and 6 and line b none. sp_not and
// DEGISIKLIK_KODU both end up in Ekalan.
QList<TransferLine> sampleLines() {
    TransferLine a;
    a.STOK_KODU = QStringLiteral("FLT-100_K2");
    a.MIKTAR = 3;
    a.DEPO_KODU = 2;
    a.KDV_ORANI = 20;
    a.isk = {10, 5, 0, 0, 0, 2};
    a.brutfiyat = 120;
    a.netfiyat = 100.25;
    a.sp_not = QStringLiteral("raf 3");
    TransferLine b;
    b.STOK_KODU = QStringLiteral("BRK-7");
    b.MIKTAR = 1;
    b.DEPO_KODU = 2;
    b.KDV_ORANI = 20;
    b.brutfiyat = 40;
    b.netfiyat = 40;
    b.DEGISIKLIK_KODU = QStringLiteral("TE1");
    return {a, b};
}

} // namespace

class ComErpTest : public QObject {
    Q_OBJECT

private slots:
    void customerOrder();
    void conditionPricing();
    void deliveryNote();
    void statements_data();
    void statements();
    void failuresReachMessages_data();
    void failuresReachMessages();
    void singleFailureBeforeTheHeader_data();
    void singleFailureBeforeTheHeader();
    void otherEnginesWithoutTheLibrary();
};

// The batch's calls for one order (Algorithms 1 to 3 of the transfer), through the main window's
// helpers: kernel, company, condition query, number, document, print, close, release.
void ComErpTest::customerOrder() {
    TProperties props;
    props.AktarimSirketi = QStringLiteral("TERVADO2026");
    TProgramUser user;
    user.TicarisetUser = QStringLiteral("NETSIS");
    user.TicarisetPassword = QStringLiteral("gizli");
    ComLog log;
    // Scripted readings: every line reads price type 1 and foreign price 10.0, and the condition
    // query finds one row whose value is "H".
    log.answers["IKalemFiyat.FiyatTipi"] = 1;
    log.answers["IKalemFiyat.DovizFiyat"] = 10.0;
    log.answers["INetsisSorgu.Eof"] = false;
    log.answers["INetsisSorgu.FieldByName"] = QStringLiteral("H");
    NetsisHelpers helpers(comErpFactory(log.kernelFactory()), props, user);
    // Collects what the transfer shows to the user; the test expects nothing shown.
    ScriptedPresenter presenter;
    {
        auto kernel = helpers.KernelCreate();
        QVERIFY(kernel);
        auto company = helpers.SirketCreate(*kernel, 3);
        QVERIFY(company);
        // The query row answers "H", so condition pricing is off and the document uses the normal
        // pricing switch.
        const bool kosul = helpers.KosulKontrol(*kernel, *company, 3);
        QVERIFY(!kosul);
        const QString no = helpers.GetFaturaNo(*kernel, *company, QStringLiteral("A"));
        // The log's counter for serial "A" starts at zero, so this is its first number.
        QCOMPARE(no, QStringLiteral("A00000000000001"));
        auto document = kernel->newDocument(*company, erpMusteriSiparisi);
        DocumentSettings s;
        s.belgeNo = no;
        s.tarih = QDate(2026, 12, 1);
        s.kdvDahil = true;
        s.kosulKontrol = kosul;
        s.projeAktif = true;
        s.projeKodu = QStringLiteral("PRJ");
        TransferHeader h = sampleHeader();
        h.ISNAKLIYE = true;
        h.NAKLIYE_TUTAR = 75.5;
        buildDocument(*document, h, sampleLines(), s);
        QCOMPARE(document->header().belgeNo, no); // read back after saving
        // Lets the document and its header and line objects go before printing, which is why their
        // release lines come before yeniBelgeBasim.
        document.reset();
        helpers.SiparisBas(*kernel, *company, no, QStringLiteral("120.01.0001"));
        helpers.SirketClose(company);
        // The kernel closes without a library failure here, so KernelClose reports true.
        QVERIFY(helpers.KernelClose(kernel));
    }
    QCOMPARE(presenter.messages(), QStringList());
    QCOMPARE(log.errors, QStringList());
    const QStringList expected{
        "CoKernel -> IKernel",
        R"(IKernel.yeniSirket(0, "TERVADO2026", "TEMELSET", "", "NETSIS", "gizli", 3) -> ISirket#1)",
        "IKernel.yeniNetsisSorgu(<ISirket#1>) -> INetsisSorgu#1",
        R"(INetsisSorgu#1.Ac("SELECT COALESCE(C_YEDEK16,'H') AS C_YEDEK16 FROM TBLSFATUPRM WHERE SUBE_KODU = 3"))",
        "INetsisSorgu#1.Eof -> false",
        R"(INetsisSorgu#1.FieldByName("C_YEDEK16") -> "H")",
        "release INetsisSorgu#1",
        "IKernel.yeniFatura(<ISirket#1>, 7) -> IFatura#1",
        R"(IFatura#1.YeniNumara("A") -> "A00000000000001")",
        "release IFatura#1",
        "IKernel.yeniFatura(<ISirket#1>, 7) -> IFatura#2",
        "IFatura#2.Secenek = 0",
        "IFatura#2.Ust -> IFatUst#1",
        // Number, customer, the five dates and the VAT flag go before the pricing.
        R"(IFatUst#1.FATIRS_NO = "A00000000000001")",
        R"(IFatUst#1.CariKod = "120.01.0009")",
        "IFatUst#1.Tarih = 2026-12-01",
        "IFatUst#1.SIPARIS_TEST = 2026-12-01",
        "IFatUst#1.FiyatTarihi = 2026-12-01",
        "IFatUst#1.TeslimTarihi = 2026-12-01",
        "IFatUst#1.ODEMETARIHI = 2026-12-01",
        "IFatUst#1.KDV_DAHILMI = true",
        "IFatura#2.FiyatHesapla = true",
        R"(IFatUst#1.Plasiyer_Kodu = "P07")",
        R"(IFatUst#1.Aciklama = "4711")",
        R"(IFatUst#1.EKACK3 = "BVAR")",
        R"(IFatUst#1.EKACK4 = "ARAS KARGO")",
        R"(IFatUst#1.EKACK8 = "Kapıya teslim")",
        R"(IFatUst#1.EKACK11 = "P01")",
        R"(IFatUst#1.EKACK14 = "NAKLİYE YAZILACAK")",
        "IFatUst#1.NakliyeTutari = 75.5",
        R"(IFatUst#1.PROJE_KODU = "PRJ")",
        R"(IFatura#2.kalemYeni("FLT-100") -> IFatKalem#1)",
        // The quantity is given before the line is read back priced.
        "IFatKalem#1.STra_GCMIK = 3.0",
        "IFatura#2.Kalem(0) -> IKalemFiyat#1",
        "IKalemFiyat#1.FiyatTipi -> 1",
        "IKalemFiyat#1.DovizFiyat -> 10.0",
        "release IKalemFiyat#1",
        "IFatKalem#1.DEPO_KODU = 2",
        "IFatKalem#1.STra_FiyatTipi = 1",
        "IFatKalem#1.STra_FiyatSira = 1",
        "IFatKalem#1.STra_DOVFIAT = 15.0",
        "IFatKalem#1.STra_KDV = 20.0",
        "IFatKalem#1.STra_SatIsk1 = 10.0",
        "IFatKalem#1.STra_SatIsk2 = 5.0",
        "IFatKalem#1.STra_SatIsk6 = 2.0",
        "IFatKalem#1.STra_BF = 120.0",
        "IFatKalem#1.STra_NF = 100.25",
        R"(IFatKalem#1.Ekalan = "raf 3")",
        R"(IFatKalem#1.ProjeKodu = "PRJ")",
        R"(IFatura#2.kalemYeni("BRK-7") -> IFatKalem#2)",
        "IFatKalem#2.STra_GCMIK = 1.0",
        "IFatura#2.Kalem(1) -> IKalemFiyat#2",
        "IKalemFiyat#2.FiyatTipi -> 1",
        "IKalemFiyat#2.DovizFiyat -> 10.0",
        "release IKalemFiyat#2",
        "IFatKalem#2.DEPO_KODU = 2",
        "IFatKalem#2.STra_FiyatTipi = 1",
        "IFatKalem#2.STra_FiyatSira = 1",
        "IFatKalem#2.STra_DOVFIAT = 15.0",
        "IFatKalem#2.STra_KDV = 20.0",
        "IFatKalem#2.STra_BF = 40.0",
        "IFatKalem#2.STra_NF = 40.0",
        R"(IFatKalem#2.Ekalan = "TE1")",
        R"(IFatKalem#2.ProjeKodu = "PRJ")",
        "IFatura#2.kayitYeni()",
        R"(IFatUst#1.FATIRS_NO -> "A00000000000001")",
        "release IFatKalem#2",
        "release IFatKalem#1",
        "release IFatUst#1",
        "release IFatura#2",
        "IKernel.yeniBelgeBasim(<ISirket#1>) -> IBelgeBasim#1",
        R"(IBelgeBasim#1.Yazdir(7, "A00000000000001", "120.01.0001"))",
        "release IBelgeBasim#1",
        "ISirket#1.SirketKapat()",
        "release ISirket#1",
        "IKernel.FreeNetsisLibrary()",
        "release IKernel",
    };
    // The whole log is compared, so any extra, missing or reordered use fails the test.
    QCOMPARE(log.calls, expected);
}

// Under condition pricing the document's two condition calls replace the switch, the lines are
// read condition-priced, and their payment days and due date come from the reader.
void ComErpTest::conditionPricing() {
    ComLog log;
    // Price type 2 and foreign price 8.0; with CARICARPAN 1.5 the line's STra_DOVFIAT becomes
    // 12.0.
    log.answers["IKalemFiyat.FiyatTipi"] = 2;
    log.answers["IKalemFiyat.DovizFiyat"] = 8.0;
    log.answers["IKalemFiyat.OdemeGun"] = 45;
    log.answers["IKalemFiyat.VadeTarihi"] = QDate(2027, 1, 15);
    {
        auto kernel = comErpFactory(log.kernelFactory())();
        auto company = kernel->openCompany({});
        auto document = kernel->newDocument(*company, erpMusteriSiparisi);
        DocumentSettings s;
        s.belgeNo = QStringLiteral("A00000000000009");
        s.tarih = QDate(2026, 12, 1);
        s.kosulKontrol = true;
        TransferHeader h = sampleHeader();
        // Condition pricing needs both the order's flag and the setting; with both, KosulluHesapla
        // and HesaplamalariYap appear where the normal run sets FiyatHesapla.
        h.ISKOSUL = true;
        buildDocument(*document, h, sampleLines().mid(0, 1), s);
    }
    QCOMPARE(log.errors, QStringList());
    // The window runs from the VAT flag to the save; from is above zero because the kernel,
    // company and document lines come first.
    const qsizetype from = log.calls.indexOf("IFatUst#1.KDV_DAHILMI = false");
    const qsizetype to = log.calls.indexOf("IFatura#1.kayitYeni()");
    QVERIFY(from > 0 && to > from);
    const QStringList expected{
        "IFatUst#1.KDV_DAHILMI = false",
        "IFatura#1.KosulluHesapla()",
        "IFatura#1.HesaplamalariYap()",
        R"(IFatUst#1.Plasiyer_Kodu = "P07")",
        R"(IFatUst#1.Aciklama = "4711")",
        R"(IFatUst#1.EKACK3 = "BVAR")",
        R"(IFatUst#1.EKACK4 = "ARAS KARGO")",
        R"(IFatUst#1.EKACK8 = "Kapıya teslim")",
        R"(IFatUst#1.EKACK11 = "P01")",
        R"(IFatura#1.kalemYeni("FLT-100") -> IFatKalem#1)",
        "IFatKalem#1.STra_GCMIK = 3.0",
        "IFatura#1.KosulluKalem(0) -> IKalemFiyat#1",
        "IKalemFiyat#1.FiyatTipi -> 2",
        "IKalemFiyat#1.DovizFiyat -> 8.0",
        "IKalemFiyat#1.OdemeGun -> 45",
        "IKalemFiyat#1.VadeTarihi -> 2027-01-15",
        "release IKalemFiyat#1",
        "IFatKalem#1.DEPO_KODU = 2",
        "IFatKalem#1.STra_FiyatTipi = 2",
        "IFatKalem#1.STra_FiyatSira = 2",
        "IFatKalem#1.STra_DOVFIAT = 12.0",
        "IFatKalem#1.STra_KDV = 20.0",
        "IFatKalem#1.STra_SatIsk1 = 10.0",
        "IFatKalem#1.STra_SatIsk2 = 5.0",
        "IFatKalem#1.STra_SatIsk6 = 2.0",
        "IFatKalem#1.STra_BF = 120.0",
        "IFatKalem#1.STra_NF = 100.25",
        "IFatKalem#1.STra_ODEGUN = 45",
        "IFatKalem#1.STra_VADETAR = 2027-01-15",
        R"(IFatKalem#1.Ekalan = "raf 3")",
        "IFatura#1.kayitYeni()",
    };
    // The length is to - from + 1 so the save line itself is part of the comparison.
    QCOMPARE(log.calls.mid(from, to - from + 1), expected);
}

// A delivery note (kind 2) as the delivery-note window builds it: numbered for its serial, the
// customer order's reference and line number on each line, printed as kind 2.
void ComErpTest::deliveryNote() {
    // The login sets no password, so yeniSirket receives an empty one, and its last argument is
    // the branch, 1.
    ComLog log;
    {
        auto kernel = comErpFactory(log.kernelFactory())();
        ErpLogin login;
        login.companyDatabase = QStringLiteral("TERVADO2026");
        login.erpUser = QStringLiteral("NETSIS");
        login.branch = 1;
        auto company = kernel->openCompany(login);
        auto note = kernel->newDocument(*company, erpIrsaliye);
        // A fresh log numbers serial "I" from 1, giving "I00000000000001".
        const QString no = note->nextNumber(QStringLiteral("I"));
        note->setOption(0);
        ErpHeader& h = note->header();
        h.belgeNo = no;
        h.cariKod = QStringLiteral("120.01.0001");
        h.tarih = h.siparisTarihi = h.odemeTarihi = QDate(2026, 12, 2);
        h.fiyatTarihi = h.teslimTarihi = QDate(2026, 12, 3);
        h.kdvDahil = false;
        h.ekAcik[0] = QStringLiteral("ACIK1");
        note->useNormalPricing();
        h.plasiyerKodu = QStringLiteral("P07");
        ErpLine& line = note->newLine(QStringLiteral("FLT-100"));
        line.miktar = 2;
        line.brutFiyat = 120;
        line.siparisRef = QStringLiteral("A00000000000001");
        line.siraNo = 4;
        line.iskonto = {10, 0, 0, 0, 0, 0};
        line.netFiyat = 108;
        line.depoKodu = 1;
        line.vadeTarihi = QDate(2027, 1, 1);
        line.odemeGun = 30;
        // The log shows the number read back from the header right after kayitYeni.
        note->save();
        note.reset();
        // The print job is a temporary, so its release is logged at the end of this statement,
        // before the company closes.
        kernel->newPrintJob(*company)->print(erpIrsaliye, no, QStringLiteral("120.01.0001"));
        // close() only closes the company; its object lives on until the scope ends, so in the log
        // its release comes after FreeNetsisLibrary.
        company->close();
        kernel->release();
    }
    QCOMPARE(log.errors, QStringList());
    const QStringList expected{
        "CoKernel -> IKernel",
        R"(IKernel.yeniSirket(0, "TERVADO2026", "TEMELSET", "", "NETSIS", "", 1) -> ISirket#1)",
        "IKernel.yeniFatura(<ISirket#1>, 2) -> IFatura#1",
        R"(IFatura#1.YeniNumara("I") -> "I00000000000001")",
        "IFatura#1.Secenek = 0",
        "IFatura#1.Ust -> IFatUst#1",
        R"(IFatUst#1.FATIRS_NO = "I00000000000001")",
        R"(IFatUst#1.CariKod = "120.01.0001")",
        "IFatUst#1.Tarih = 2026-12-02",
        "IFatUst#1.SIPARIS_TEST = 2026-12-02",
        "IFatUst#1.FiyatTarihi = 2026-12-03",
        "IFatUst#1.TeslimTarihi = 2026-12-03",
        "IFatUst#1.ODEMETARIHI = 2026-12-02",
        "IFatUst#1.KDV_DAHILMI = false",
        R"(IFatUst#1.EKACK1 = "ACIK1")",
        "IFatura#1.FiyatHesapla = true",
        R"(IFatUst#1.Plasiyer_Kodu = "P07")",
        R"(IFatura#1.kalemYeni("FLT-100") -> IFatKalem#1)",
        "IFatKalem#1.STra_GCMIK = 2.0",
        "IFatKalem#1.DEPO_KODU = 1",
        "IFatKalem#1.STra_SatIsk1 = 10.0",
        "IFatKalem#1.STra_BF = 120.0",
        "IFatKalem#1.STra_NF = 108.0",
        R"(IFatKalem#1.STra_SIPNUM = "A00000000000001")",
        "IFatKalem#1.STra_SIPKONT = 4",
        "IFatKalem#1.STra_ODEGUN = 30",
        "IFatKalem#1.STra_VADETAR = 2027-01-01",
        "IFatura#1.kayitYeni()",
        R"(IFatUst#1.FATIRS_NO -> "I00000000000001")",
        "release IFatKalem#1",
        "release IFatUst#1",
        "release IFatura#1",
        "IKernel.yeniBelgeBasim(<ISirket#1>) -> IBelgeBasim#1",
        R"(IBelgeBasim#1.Yazdir(2, "I00000000000001", "120.01.0001"))",
        "release IBelgeBasim#1",
        "ISirket#1.SirketKapat()",
        "IKernel.FreeNetsisLibrary()",
        "release ISirket#1",
        "release IKernel",
    };
    QCOMPARE(log.calls, expected);
}

// The sent column is the statement comStatement gives with each parameter written into it: text as
// a hexadecimal literal converted to NVARCHAR, empty text as N'', a null as NULL, true as 1, a
// double as written, and a date-time through CONVERT with style 126.
void ComErpTest::statements_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<Params>("params");
    QTest::addColumn<QString>("sent");
    QTest::newRow("integer") << "SELECT 1 FROM T WHERE SUBE_KODU = :SUBE" << Params{{"SUBE", 3}}
                             << "SELECT 1 FROM T WHERE SUBE_KODU = 3";
    // Text goes in as UTF-16 bytes: a quote in a value never ends a literal.
    QTest::newRow("text with a quote and Turkish letters")
        << "SELECT 1 FROM T WHERE CARI_KODU = :C" << Params{{"C", QStringLiteral("A'ş")}}
        << "SELECT 1 FROM T WHERE CARI_KODU = CONVERT(NVARCHAR(MAX), 0x410027005f01)";
    QTest::newRow("empty text, null, bit, number, date")
        << "UPDATE T SET A = :A, B = :B, C = :C, D = :D, E = :E"
        << Params{{"A", QString()},
                  Param::null("B", ParamType::Integer),
                  {"C", true},
                  {"D", 2.5},
                  {"E", QDateTime(QDate(2026, 12, 1), QTime(9, 30))}}
        << "UPDATE T SET A = N'', B = NULL, C = 1, D = 2.5, E = CONVERT(DATETIME, '2026-12-01T09:30:00.000', "
           "126)";
    // A name after a colon inside a quoted literal, and the literal 'H', are left as they are;
    // only the unquoted :F is filled in.
    QTest::newRow("quoted text of the statement kept")
        << "SELECT ':X' AS A, ISNULL(B,'H') FROM T WHERE FTIRSIP = :F" << Params{{"F", QStringLiteral("6")}}
        << "SELECT ':X' AS A, ISNULL(B,'H') FROM T WHERE FTIRSIP = CONVERT(NVARCHAR(MAX), 0x3600)";
}

void ComErpTest::statements() {
    QFETCH(QString, sql);
    QFETCH(Params, params);
    QFETCH(QString, sent);
    // The same sql and params must give the same text every time.
    QCOMPARE(comStatement(sql, params), sent);
    bool refused = false;
    try {
        // The added :YOK has no value in params, so comStatement must throw an ErpError instead of
        // sending the statement.
        comStatement(sql + QStringLiteral(" AND Z = :YOK"), params);
    } catch (const ErpError&) {
        refused = true;
    }
    QVERIFY(refused);
}

// state is the first order's expected onaylanmis; rows that expect "E" also check the number
// written back, and hataack is what the failure leaves on the order.
void ComErpTest::failuresReachMessages_data() {
    QTest::addColumn<QString>("member");  // the member that raises "yok" ("" none)
    QTest::addColumn<QString>("message"); // shown to the user ("" none)
    QTest::addColumn<QString>("hataack"); // stored on the order
    QTest::addColumn<QString>("state");
    QTest::newRow("none") << ""
                          << ""
                          << ""
                          << "E";
    // CoKernel is not a member: the test sets kernelMissing so the factory makes no kernel at all.
    QTest::newRow("not installed")
        << "CoKernel"
        << "NetopenX ayarları bulunamıyor... NetOpenX bu bilgisayarda kurulu değil."
        << ""
        << "H";
    QTest::newRow("company") << "IKernel.yeniSirket"
                             << "Netsis Hata : yok"
                             << "yok"
                             << "X";
    QTest::newRow("condition query") << "INetsisSorgu.Ac"
                                     << ""
                                     << "yok"
                                     << "X";
    // A numbering failure is stored with a prefix in front of the library's text.
    QTest::newRow("number") << "IFatura.YeniNumara"
                            << ""
                            << "Numara Alınamadı. Hata mesaji: yok"
                            << "X";
    QTest::newRow("header object") << "IFatura.Ust"
                                   << ""
                                   << "yok"
                                   << "X";
    QTest::newRow("header") << "IFatUst.CariKod"
                            << ""
                            << "yok"
                            << "X";
    QTest::newRow("line") << "IFatura.kalemYeni"
                          << ""
                          << "yok"
                          << "X";
    QTest::newRow("line value") << "IFatKalem.STra_GCMIK"
                                << ""
                                << "yok"
                                << "X";
    QTest::newRow("reader") << "IFatura.Kalem"
                            << ""
                            << "yok"
                            << "X";
    QTest::newRow("save") << "IFatura.kayitYeni"
                          << ""
                          << "yok"
                          << "X";
    // A print failure leaves the order transferred and only shows a message.
    QTest::newRow("print") << "IBelgeBasim.Yazdir"
                           << "Hata: yok"
                           << ""
                           << "E";
    QTest::newRow("print job") << "IKernel.yeniBelgeBasim"
                               << "Sipariş Basılamadı. Hata mesaji: yok"
                               << ""
                               << "E";
    // A failing release of the library stops the whole batch, like a missing library.
    QTest::newRow("release") << "IKernel.FreeNetsisLibrary"
                             << "NetopenX Hata...yok"
                             << ""
                             << "E";
}

// The batch over the COM ERP with errors passed: each failure the library raises reaches the
// message or the order's HATAACK that the transfer gives it.
void ComErpTest::failuresReachMessages() {
    QFETCH(QString, member);
    QFETCH(QString, message);
    QFETCH(QString, hataack);
    QFETCH(QString, state);
    ErpFixture f;
    // Printing is turned off, so only rows that name a print member make print objects, and errors
    // are passed so the batch carries on to the second order.
    f.props.NetsisAktarim_Yazdirma = false;
    f.props.NetsisAktarim_HataGec = true;
    const QList<qint64> orders = f.waitingOrders(2);
    ComLog log;
    if (member == QLatin1String("CoKernel"))
        log.kernelMissing = true;
    else if (!member.isEmpty())
        log.failures[member] = QStringLiteral("yok");
    OrderTransfer transfer(f.context(comErpFactory(log.kernelFactory())));
    // Scripted with a single answer, true, for what the transfer asks the user.
    ScriptedPresenter presenter({true});
    const BatchResult r = transfer.mmNetsisAktar({{orders[0], "H"}, {orders[1], "H"}});
    QCOMPARE(log.errors, QStringList());
    // A missing library or a failing release stops the batch, so its message shows once and the
    // second order stays "H"; any other message shows once per order, twice in all.
    const bool stopsAll =
        member == QLatin1String("CoKernel") || member == QLatin1String("IKernel.FreeNetsisLibrary");
    QStringList expected;
    if (!message.isEmpty())
        expected << message;
    if (!stopsAll && !message.isEmpty())
        expected << message;
    QCOMPARE(presenter.messages(), expected);
    QCOMPARE(r.stopped, stopsAll);
    QCOMPARE(f.column(orders[0], "onaylanmis"), state);
    QCOMPARE(f.column(orders[0], "HATAACK"), hataack);
    QCOMPARE(f.column(orders[1], "onaylanmis"), stopsAll ? QStringLiteral("H") : state);
    if (state == QLatin1String("E")) {
        // The number written back is the one the header gives after saving.
        QCOMPARE(f.column(orders[0], "entegre_no"), QStringLiteral("A00000000000001"));
        // The log must hold the header's number read after saving, which is the one stored in
        // entegre_no.
        QVERIFY(log.calls.contains(R"(IFatUst#1.FATIRS_NO -> "A00000000000001")"));
    }
    // Whatever failed, every object made was let go.
    QCOMPARE(log.calls.filter(QRegularExpression("^release ")).size(),
             log.calls.filter(QRegularExpression(" -> I[A-Za-z]+(#\\d+)?$")).size());
}

void ComErpTest::singleFailureBeforeTheHeader_data() {
    QTest::addColumn<QStringList>("members"); // each raises "yok"
    // A failure on the first use of the document; the second row also makes the header object
    // fail.
    QTest::newRow("option") << QStringList{"IFatura.Secenek"};
    QTest::newRow("option and header") << QStringList{"IFatura.Secenek", "IFatura.Ust"};
}

// The detail window's transfer failing before the document has a header: the number box is
// asked for the header's number after the failure, which must not raise a second time.
void ComErpTest::singleFailureBeforeTheHeader() {
    QFETCH(QStringList, members);
    ErpFixture f;
    const qint64 no = f.waitingOrders(1).first();
    ComLog log;
    for (const QString& m : members)
        log.failures[m] = QStringLiteral("yok");
    OrderTransfer transfer(f.context(comErpFactory(log.kernelFactory())));
    ScriptedPresenter presenter({true});
    SingleTransferRequest req;
    req.siparisNo = no;
    req.belgeNo = QStringLiteral("A00000000000042");
    QStringList shown;
    SingleTransferHooks hooks;
    hooks.showNumber = [&](const QString& n) { shown << n; };
    QCOMPARE(transfer.actTicari(req, hooks), SingleOutcome::Failed);
    // Only one message is shown: the second look at the header after the failure must not raise
    // again.
    QCOMPARE(presenter.messages(), QStringList{QStringLiteral("Netsis Uyari Mesajı: yok")});
    // showNumber is never called, since the document never got a header number.
    QCOMPARE(shown, QStringList());
    QCOMPARE(f.column(no, "onaylanmis"), QStringLiteral("H"));
    // The kernel is let go last, after every other object made during the failed transfer.
    QCOMPARE(log.calls.last(), QStringLiteral("release IKernel"));
}

// Off the embedded engine the program reaches the library only where the build has ActiveQt
// (Windows); here the transfer says the library is not installed.
void ComErpTest::otherEnginesWithoutTheLibrary() {
    OdbcConnection server;
    // Built over a server connection rather than the embedded engine, with a null second argument
    // and an empty text.
    ErpKernelFactory factory = programErpFactory([&] { return &server; }, nullptr, QString());
    QString raised;
    try {
        // Making a kernel must throw here instead of returning one.
        factory();
    } catch (const ErpError& e) {
        raised = e.message();
    }
    // Compared exactly, including the leading space of the message.
    QCOMPARE(raised, QStringLiteral(" NetOpenX bu bilgisayarda kurulu değil."));
}

QTEST_MAIN(ComErpTest)
#include "tst_com_erp.moc"
