// One amount for one order: baskets of discount chains, pocket discounts, special and campaign
// prices, VAT rates of 1, 10 and 20 %, fractional prices and large quantities, followed from the
// basket's totals through the order written from it, the order detail window (its boxes and the
// line grid's footer) and the ERP document to its printed PDF. Every stage shows the same gross,
// discount, VAT and grand total to the kuruş, the figures the rule gives by hand; the ERP stores
// no unrounded amount, and the print shows each line's stored net amount and the discount rate
// the data gives.

#include "erp_fixture.h"
#include "orders/basket_rows.h"
#include "orders/order_tracking.h"
#include "orders/tfrmsiparisdetay.h"
#include "support/scripted_presenter.h"

#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>
#include <cmath>

namespace {

// Customer TUT01: brand TUT at 10 % and 5 %, condition K7 at 3 %. Products with VAT 20, 10 and 1,
// a fractional list price, a net-price campaign made as 80 % of the list price and a percentage
// campaign of 15 %.
const char* const kFixture[] = {
    "insert into TB_KOSULISKONTO (KOSUL_KODU, ACIKLAMA, ORAN) values ('K7', 'Tutar koşulu', 3)",
    "insert into tb_carisabit (CARI_KOD, CARI_ISIM, PLASIYER_KODU, KOSUL_KODU, CARI_DURUMU, ONODEME) values "
    "('TUT01', 'TUTAR OTO', 'P01', 'K7', '', 0)",
    "insert into TB_STOKSABIT (STOK_KODU, STOK_ADI, MARKA, OLCU_BR1, BR1_PAYDA, BR2_PAYDA, KDV_ORANI, "
    "LISTE_FIAT) values "
    "('TUT-20', 'Fren Diski', 'TUT', 'AD', 1, 1, 20, 41.67), "
    "('TUT-10', 'Şanzıman', 'TUT', 'AD', 1, 1, 10, 1033.37), "
    "('TUT-01', 'Conta', 'TUT', 'AD', 1, 1, 1, 0.35), "
    "('TUT-H', 'Pul', 'TUT', 'AD', 1, 1, 10, 2.954), "
    "('TUT-FR', 'Rulman', 'TUT', 'AD', 1, 1, 20, 12.3456), "
    "('TUT-KN', 'Radyatör', 'TUT', 'AD', 1, 1, 20, 1000.03), "
    "('TUT-KY', 'Amortisör', 'TUT', 'AD', 1, 1, 20, 87.65)",
    "insert into TB_CARIISKONTO (CARI_KOD, MARKA, ORAN1, ORAN2, ORAN3, ORAN4) values "
    "('TUT01', 'TUT', 10, 5, 0, 0)",
    "insert into TB_KAMPANYA (STOK_KODU, KAMPANYA_TIPI, KMP_FIAT, ORAN5, ACIKLAMA, BASLANGIC, BITIS) values "
    "('TUT-KN', 1, 800.02, 0, 'Net fiyat', date('now', '-10 days'), date('now', '+10 days')), "
    "('TUT-KY', 2, 0, 15, 'Yüzde', date('now', '-10 days'), date('now', '+10 days'))",
};

// One basket row as the test plants it: quantity, pocket discount percent and special price go
// into miktar, cep_isk and OZELFIYAT. Rows that give only a code and a quantity plant 0 for the
// other two.
struct BasketLine {
    QString code;
    double miktar = 0, cepIsk = 0, ozelFiyat = 0;
};

// The figures of one stage in kuruş: gross, discount, sub-total, VAT, grand total.
struct Figures {
    // The figures are kept as whole kuruş, so stages compare exactly, with no floating-point
    // tolerance.
    qint64 brut = 0, iskonto = 0, ara = 0, kdv = 0, genel = 0;
    // The comparison is defaulted, so two stages match only if all five figures match.
    bool operator==(const Figures&) const = default;
};

// Turns kuruş back into amounts with two decimals for failure reports; for example, 29030 reads
// 290.30.
QString describe(const Figures& f) {
    return QStringLiteral("brüt %1, iskonto %2, ara %3, KDV %4, genel %5")
        .arg(f.brut / 100.0, 0, 'f', 2)
        .arg(f.iskonto / 100.0, 0, 'f', 2)
        .arg(f.ara / 100.0, 0, 'f', 2)
        .arg(f.kdv / 100.0, 0, 'f', 2)
        .arg(f.genel / 100.0, 0, 'f', 2);
}

// Rounds to the nearest kuruş: 48.384 becomes 4838.4, which rounds to 4838.
qint64 kurus(double v) {
    return qRound64(v * 100.0);
}

// A figure as a box or a print shows it, read back with the locale it was written in.
qint64 kurus(const QString& text, const QLocale& locale) {
    bool ok = false;
    const double v = locale.toDouble(text.trimmed(), &ok);
    return ok ? kurus(v) : std::numeric_limits<qint64>::min();
}

Figures figures(double brut, double iskonto, double ara, double kdv, double genel) {
    return {kurus(brut), kurus(iskonto), kurus(ara), kurus(kdv), kurus(genel)};
}

// True when the amount is within a millionth of a kuruş of a whole kuruş: 48.38 passes, while
// 48.384 is 0.4 kuruş off and fails.
bool wholeKurus(double v) {
    return std::abs(v * 100.0 - std::round(v * 100.0)) < 1e-6;
}

} // namespace

// Needed so that QList<BasketLine> can be used as a QTest data column.
Q_DECLARE_METATYPE(QList<BasketLine>)

class OrderAmountsTest : public QObject {
    Q_OBJECT

private:
    // One fixture is made in initTestCase and shared by all rows, so orders from earlier rows stay
    // in the database and each row must clear the basket first.
    std::unique_ptr<ErpFixture> f_;
    // The program user the basket is opened as; it is filled in initTestCase.
    TProgramUser customer_;

    // Opens the whole basket as the customer and returns its totals; view is handed back so the
    // caller can check its row count.
    Figures basketStage(BasketView& view) {
        BasketWriter w = BasketWriter::of(customer_);
        view = openBasket(*f_->db, w, BasketScope::TumSepet);
        const BasketTotals& t = view.totals;
        return figures(t.BrutTutar, t.Iskonto, t.AraToplam, t.KDV, t.GenelToplam);
    }

    // Sends the basket as an order with an empty note. SIPARISNO reads as 0 when it is missing,
    // which the caller rejects.
    qint64 sendOrder() {
        const ResultSet sent = f_->db->call(QStringLiteral("ap_SiparisKaydetDepo"),
                                            {{QStringLiteral("CARIKOD"), QStringLiteral("TUT01")},
                                             {QStringLiteral("PLASIYERMI"), QStringLiteral("H")},
                                             {QStringLiteral("PLASIYERKODU"), QStringLiteral("")},
                                             {QStringLiteral("TERMINALNO"), 1},
                                             {QStringLiteral("TUMU"), true},
                                             {QStringLiteral("SIPARISNOT"), QStringLiteral("")},
                                             {QStringLiteral("SEVKTIPI"), QStringLiteral("BVAR")},
                                             {QStringLiteral("SEVKFIRMA"), QStringLiteral("ARAS KARGO")},
                                             {QStringLiteral("NAKLIYE"), false},
                                             {QStringLiteral("SUBEKODU"), QStringLiteral("0")},
                                             {QStringLiteral("DEPOKODU"), QStringLiteral("1")},
                                             Param::outText(QStringLiteral("MESAJ"), 100),
                                             {QStringLiteral("GONDERENID"), QStringLiteral("TUT01")}});
        return sent.output(QStringLiteral("SIPARISNO")).toLongLong();
    }

    // The order header is read without a sub-total, so the sub-total is derived as gross less
    // discount, for example 291.69 - 49.77 = 241.92.
    Figures orderStage(qint64 no) {
        ResultSet h = f_->db->query(QStringLiteral("SELECT brut_toplam, iskonto, kdv, genel_toplam FROM "
                                                   "tb_siparis WHERE siparis_no = :N"),
                                    {{QStringLiteral("N"), no}});
        h.next();
        const double brut = h.value(QStringLiteral("brut_toplam")).toDouble();
        const double isk = h.value(QStringLiteral("iskonto")).toDouble();
        return figures(brut, isk, brut - isk, h.value(QStringLiteral("kdv")).toDouble(),
                       h.value(QStringLiteral("genel_toplam")).toDouble());
    }

    // The detail window's "Alt Toplamlar" boxes, and the line grid's footer (gross, discounted
    // and VAT sums of the lines) read as a second set.
    std::pair<Figures, Figures> detailStage(qint64 no) {
        // The context hands the window the fixture's database and user through two lambdas.
        TrackingContext c{[this] { return f_->db.get(); }, [this] { return &f_->user; }};
        TFrmSiparisDetay w(c, no, OrderDetailSettings{});
        w.FormShow();
        // The default locale, which the boxes are read back with.
        const QLocale locale;
        const auto box = [&](const char* name) { return kurus(w.fieldText(QLatin1String(name)), locale); };
        Figures boxes{box("brut_toplam"), box("iskonto"), box("aratoplam"), box("kdv"), box("genel_toplam")};
        // The footer gives only the gross, discounted and VAT sums; discount and grand total are
        // derived from them, so 291.69 and 241.92 give a discount of 49.77. If the text does not
        // match, the footer stays all zero and fails against any nonzero expectation.
        const QString foot = w.findChild<QLabel*>(QStringLiteral("lblSatirToplam"))->text();
        const QRegularExpression re(
            QStringLiteral("Tutar: (\\S+)\\s+İskontolu Tutar: (\\S+)\\s+KDV Tutar: (\\S+)"));
        const QRegularExpressionMatch m = re.match(foot);
        Figures footer;
        if (m.hasMatch()) {
            footer.brut = kurus(m.captured(1), locale);
            footer.ara = kurus(m.captured(2), locale);
            footer.kdv = kurus(m.captured(3), locale);
            footer.iskonto = footer.brut - footer.ara;
            footer.genel = footer.ara + footer.kdv;
        }
        return {boxes, footer};
    }

    // Returns an empty number unless exactly one order was transferred and no message was shown;
    // the caller fails on an empty result.
    QString transfer(qint64 no) {
        OrderTransfer t(f_->context(f_->embedded(true)));
        ScriptedPresenter presenter({true});
        const BatchResult r = t.mmNetsisAktar(QList<ApprovalRow>{{no, QStringLiteral("H")}});
        if (r.transferred != 1 || !presenter.messages().isEmpty())
            return QString();
        return f_->column(no, QStringLiteral("entegre_no"));
    }

    // Any of the four columns stored off a whole kuruş is added to unrounded with 17 significant
    // digits, enough to show the exact double that is stored.
    Figures erpStage(const QString& belgeNo, QStringList* unrounded) {
        ResultSet h = f_->db->query(
            QStringLiteral(
                "SELECT BRUTTUTAR, SAT_ISKT, KDV, GENELTOPLAM FROM TBLSIPAMAS WHERE FATIRS_NO = :N "
                "AND FTIRSIP = '6'"),
            {{QStringLiteral("N"), belgeNo}});
        h.next();
        for (const char* c : {"BRUTTUTAR", "SAT_ISKT", "KDV", "GENELTOPLAM"})
            if (!wholeKurus(h.value(QLatin1String(c)).toDouble()))
                *unrounded << QStringLiteral("%1 = %2")
                                  .arg(QLatin1String(c))
                                  .arg(h.value(QLatin1String(c)).toDouble(), 0, 'g', 17);
        const double brut = h.value(QStringLiteral("BRUTTUTAR")).toDouble();
        const double isk = h.value(QStringLiteral("SAT_ISKT")).toDouble();
        return figures(brut, isk, brut - isk, h.value(QStringLiteral("KDV")).toDouble(),
                       h.value(QStringLiteral("GENELTOPLAM")).toDouble());
    }

    // -layout keeps each printed row on one text line, which the per-line checks rely on when they
    // look up a product's line by its code.
    QString printedText(const QString& belgeNo) {
        const QString pdf = QDir(f_->printDir.path()).filePath(belgeNo + QStringLiteral(".pdf"));
        QProcess p;
        p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
                {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Reads each caption's value as Turkish-formatted text, where "5.291,86" is 5291.86 and gives
    // 529186 kuruş; a missing caption gives the lowest qint64.
    static Figures printStage(const QString& text) {
        const QLocale turkish(QLocale::Turkish);
        const auto value = [&](const QString& caption) {
            // The caption is escaped, a colon and whitespace must follow it, and the next run of
            // non-space characters is taken as the value.
            const QRegularExpression re(QRegularExpression::escape(caption) + QStringLiteral(":\\s+(\\S+)"));
            const QRegularExpressionMatch m = re.match(text);
            return m.hasMatch() ? kurus(m.captured(1), turkish) : std::numeric_limits<qint64>::min();
        };
        return {value(QStringLiteral("Brüt Tutar")), value(QStringLiteral("İskonto")),
                value(QStringLiteral("Ara Toplam")), value(QStringLiteral("KDV")),
                value(QStringLiteral("Genel Toplam"))};
    }

private slots:
    // Runs once before all rows; skipping here skips the whole class, since without pdftotext no
    // print stage can be read.
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        f_ = std::make_unique<ErpFixture>();
        f_->props.NetsisAktarim_Yazdirma = false; // the batch prints every transferred order
        // The statements run in order, so condition K7 exists before the customer that refers to
        // it, and the products exist before their discounts and campaigns.
        for (const char* sql : kFixture)
            f_->db->exec(QString::fromUtf8(sql));
        customer_.CariKodu = QStringLiteral("TUT01");
        customer_.Plasiyermi = QStringLiteral("H");
        customer_.TerninalNo = 1;
    }

    void sameAmountsEverywhere_data() {
        QTest::addColumn<QList<BasketLine>>("lines");
        // By hand: net prices from the list price less 10, 5 and 3 % (a campaign's price or
        // rate, a special price, a pocket discount), to the kuruş; per line gross = quantity x
        // list price, net = quantity x net price, VAT on the net, each to the kuruş.
        QTest::addColumn<double>("brut");
        QTest::addColumn<double>("iskonto");
        QTest::addColumn<double>("kdv");
        QTest::addColumn<double>("genel");

        // 7 x 41.67 = 291.69; 7 x 34.56 = 241.92, VAT 48.384.
        QTest::newRow("VAT 20, chain of three")
            << QList<BasketLine>{{"TUT-20", 7}} << 291.69 << 49.77 << 48.38 << 290.30;
        // 8,640.00 + 10,284.36 (12 x 857.03) + 96.57 (333 x 0.29); VAT 1,728.00 + 1,028.436 + 0.9657.
        QTest::newRow("VAT 20, 10 and 1, large quantities")
            << QList<BasketLine>{{"TUT-20", 250}, {"TUT-10", 12}, {"TUT-01", 333}} << 22934.49 << 3913.56
            << 2757.41 << 21778.34;
        // 34.56 less 7.5 % = 31.97; special price 917.35.
        QTest::newRow("pocket discount and special price")
            << QList<BasketLine>{{"TUT-20", 3, 7.5, 0}, {"TUT-10", 5, 0, 917.35}} << 5291.86 << 609.20
            << 477.86 << 5160.52;
        // Campaign price 800.02; 87.65 less 10, 5, 15 and 3 % = 61.79.
        QTest::newRow("net-price and percentage campaigns")
            << QList<BasketLine>{{"TUT-KN", 11}, {"TUT-KY", 9}} << 11789.18 << 2432.85 << 1871.26 << 11227.59;
        // 2.954 less the chain = 2.45, VAT 3 x 0.245 = 0.735: halves of a kuruş.
        QTest::newRow("halves of a kuruş, fractional prices")
            << QList<BasketLine>{{"TUT-H", 3}, {"TUT-01", 7}, {"TUT-FR", 9}} << 122.42 << 20.88 << 19.19
            << 120.73;
        // 1000 x 12.3456 = 12,345.60. 12.3456 less 10, 5 and 3 % is 10.2388, which rounds to 10.24
        // and gives a net of 10,240.00. The discount is 2,105.60, VAT at 20 % is 2,048.00 and the
        // grand total is 12,288.00.
        QTest::newRow("fractional price, thousand pieces")
            << QList<BasketLine>{{"TUT-FR", 1000}} << 12345.60 << 2105.60 << 2048.00 << 12288.00;
    }

    // Plants the basket, then reads one set of figures at each stage in order: the basket, the
    // order, the detail window's boxes and footer, the ERP document and the print.
    void sameAmountsEverywhere() {
        QFETCH(QList<BasketLine>, lines);
        QFETCH(double, brut);
        QFETCH(double, iskonto);
        QFETCH(double, kdv);
        QFETCH(double, genel);
        // The fixture is shared by all rows, so the previous row's basket is removed before this
        // row's lines go in.
        f_->db->exec(QStringLiteral("DELETE FROM tb_sepet WHERE cari_kodu = 'TUT01'"));
        for (const BasketLine& l : lines)
            f_->db->exec(
                QStringLiteral("INSERT INTO tb_sepet (cari_kodu, stok_kodu, miktar, plasiyermi, "
                               "plasiyer_kodu, terminal_no, cep_isk, kayit_id, sp_not, OZELFIYAT, "
                               "sp_onay) VALUES ('TUT01', :S, :M, 'H', '', 1, :C, 'TUT01', '', :O, 1)"),
                {{QStringLiteral("S"), l.code},
                 {QStringLiteral("M"), l.miktar},
                 {QStringLiteral("C"), l.cepIsk},
                 {QStringLiteral("O"), l.ozelFiyat}});
        // The sub-total is derived the same way every stage derives it, as gross less discount.
        const Figures expected = figures(brut, iskonto, brut - iskonto, kdv, genel);

        BasketView view;
        const Figures basket = basketStage(view);
        // One basket row is expected per planted line.
        QCOMPARE(view.rows.rowCount(), int(lines.size()));
        const qint64 no = sendOrder();
        QVERIFY(no > 0);
        const Figures order = orderStage(no);
        const auto [detail, detailFooter] = detailStage(no);
        // The transfer also prints, which writes the PDF that printedText reads.
        const QString belgeNo = transfer(no);
        QVERIFY2(!belgeNo.isEmpty(), "the order was not transferred");
        QStringList unrounded;
        const Figures erp = erpStage(belgeNo, &unrounded);
        const QString text = printedText(belgeNo);
        const Figures printed = printStage(text);

        // Every stage is compared, and all mismatching stages are reported together with the
        // expected figures, so one failure shows which stages still agree.
        const QList<std::pair<const char*, Figures>> stages = {
            {"basket", basket},        {"order", order},
            {"detail window", detail}, {"detail lines", detailFooter},
            {"ERP document", erp},     {"print", printed}};
        QStringList report;
        for (const auto& [stage, fig] : stages)
            if (!(fig == expected))
                report << QStringLiteral("%1: %2").arg(QLatin1String(stage), describe(fig));
        QVERIFY2(report.isEmpty(), qPrintable(QStringLiteral("expected %1\n").arg(describe(expected)) +
                                              report.join(QLatin1Char('\n'))));
        // Each stored ERP amount must be a whole kuruş, besides matching the expected total.
        QVERIFY2(unrounded.isEmpty(), qPrintable(unrounded.join(QStringLiteral(", "))));

        // Each printed line shows the line's stored net amount, and its discount rates as the
        // data gives them (a campaign price made as 80 % of the list price reads "20").
        const QLocale turkish(QLocale::Turkish);
        // For each line, the stored net amount in Turkish form, such as 241.92 written "241,92",
        // must appear as a token of the printed line.
        ResultSet stored = f_->db->query(
            QStringLiteral(
                "SELECT stok_kodu, iskonto_yapilmis_tutar FROM tb_siparisdetay WHERE siparis_no = :N"),
            {{QStringLiteral("N"), no}});
        const QStringList printedLines = text.split(QLatin1Char('\n'));
        // Any token with four or more decimals, such as a price printed as "12,3456", fails the
        // line.
        const QRegularExpression overPrecise(QStringLiteral("^\\d+[.,]\\d{4,}$"));
        while (stored.next()) {
            const QString code = stored.text(QStringLiteral("stok_kodu"));
            const QString net =
                turkish.toString(stored.value(QStringLiteral("iskonto_yapilmis_tutar")).toDouble(), 'f', 2);
            QString printedLine;
            // The code followed by a space must appear, so only the whole code matches; when
            // several lines match, the last one is kept.
            for (const QString& l : printedLines)
                if (l.contains(code + QLatin1Char(' ')))
                    printedLine = l;
            const QStringList tokens = printedLine.simplified().split(QLatin1Char(' '));
            QVERIFY2(
                tokens.contains(net),
                qPrintable(QStringLiteral("%1: %2 not in \"%3\"").arg(code, net, printedLine.simplified())));
            for (const QString& t : tokens)
                QVERIFY2(!overPrecise.match(t).hasMatch(), qPrintable(printedLine.simplified()));
            // TUT-KN's campaign price of 800.02 is 80 % of its list price of 1000.03, to the
            // kuruş, so the line must show the rate 20.
            if (code == QLatin1String("TUT-KN"))
                QVERIFY2(tokens.contains(QStringLiteral("20")), qPrintable(printedLine.simplified()));
        }
    }
};

// QTEST_MAIN supplies main; the .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(OrderAmountsTest)
#include "tst_order_amounts.moc"
