// The printed statement as a PDF, read back with pdftotext: two pages with their numbers, the
// customer's card with Turkish letters, money in the Turkish format, the debit and credit
// carried from page one to page two, and the totals on the last page.

#include "finance/invoice_print.h"
#include "finance/statement_print.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

StatementReport twoPageReport() {
    StatementReport r;
    r.firmaUnvan = "Tervado Otomotiv SAN. VE TİC. LTD. ŞTİ";
    r.cariKod = "120.01.0001";
    r.cariIsim = "Güneş Oto Yedek Parça Çağrı Şişman";
    r.cariAdres = "Sanayi Sitesi 1. Cadde No: 5";
    r.cariIl = "İstanbul";
    r.cariIlce = "Ümraniye";
    r.cariTel = "0216 555 12 34";
    double bakiye = 0;
    for (int i = 0; i < 60; ++i) {
        StatementLine l;
        l.tarih = QDateTime(QDate(2026, 1, 1).addDays(i * 5), QTime(0, 0));
        l.vadeTarihi = l.tarih.addDays(60);
        // Each document number is the fixed prefix plus i + 1 padded to eight digits. That makes
        // every number unique, so the test can tell from the text which page a line landed on.
        l.belgeNo = QString("TRV2026%1").arg(i + 1, 8, 10, QChar('0'));
        if (i % 3 == 2) {
            l.aciklama = "Havale / EFT Tahsilatı";
            l.alacak = 1000.5;
        } else {
            l.aciklama = "Satış Faturası";
            l.borc = 1234.56;
        }
        bakiye += l.borc - l.alacak;
        l.bakiye = bakiye;
        r.toplamBorc += l.borc;
        r.toplamAlacak += l.alacak;
        r.lines << l;
    }
    return r;
}

} // namespace

class TestStatementPrint : public QObject {
    Q_OBJECT

private slots:
    void pdfText() {
        // The PDF is checked through the text that pdftotext extracts, so without that tool the
        // test is skipped rather than failed.
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QTemporaryDir dir;
        const QString pdf = dir.filePath("ekstre.pdf");
        const StatementReport report = twoPageReport();
        QVERIFY(writeStatementPdf(report, pdf));

        QStringList pages;
        // Extracts pages one to three one at a time with -f and -l. -layout keeps each row's
        // columns on one line, which the label-and-amount regular expressions depend on.
        for (int page = 1; page <= 3; ++page) {
            QProcess p;
            p.start(pdftotext,
                    {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
            // Thirty seconds per page, so a hung pdftotext fails the test instead of blocking it.
            QVERIFY(p.waitForFinished(30000));
            pages << QString::fromUtf8(p.readAllStandardOutput());
        }
        QVERIFY2(pages[0].contains("Sayfa 1 / 2"), qPrintable(pages[0]));
        QVERIFY(pages[1].contains("Sayfa 2 / 2"));
        // An empty third page is what proves the statement has exactly two pages.
        QVERIFY(pages[2].trimmed().isEmpty());

        // The card and the heads with their Turkish letters.
        QVERIFY(pages[0].contains("Tervado Otomotiv SAN. VE TİC. LTD. ŞTİ"));
        // The whitespace runs absorb whatever spacing -layout puts between a label and its colon.
        QVERIFY2(
            QRegularExpression("Sayın\\s+: Güneş Oto Yedek Parça Çağrı Şişman").match(pages[0]).hasMatch(),
            qPrintable(pages[0]));
        QVERIFY(QRegularExpression("Kod\\s+: 120\\.01\\.0001").match(pages[0]).hasMatch());
        QVERIFY(pages[0].contains("Ümraniye / İstanbul"));
        QVERIFY(pages[0].contains("Fiş No"));
        QVERIFY(pages[0].contains("Açıklama"));
        QVERIFY(pages[0].contains("Vade Tarihi"));
        QVERIFY(pages[0].contains("Havale / EFT Tahsilatı"));
        // Money in Turkish form: a dot between thousands and a comma before the two decimals.
        QVERIFY(pages[0].contains("1.234,56"));
        QVERIFY(pages[0].contains("01.01.2026"));

        // What page one carries over is the sum of its own lines, and page two opens with it.
        int onFirst = 0;
        // Counts page one's lines by their document numbers. The count must be above ten and below
        // sixty, so the lines really split across both pages.
        for (const StatementLine& l : report.lines)
            if (pages[0].contains(l.belgeNo))
                ++onFirst;
        QVERIFY(onFirst > 10 && onFirst < report.lines.size());
        double borc = 0, alacak = 0;
        // Lines print in order, so page one holds exactly the first onFirst lines, and their sums
        // are what it must carry forward.
        for (int i = 0; i < onFirst; ++i) {
            borc += report.lines[i].borc;
            alacak += report.lines[i].alacak;
        }
        // The carried row is debit, credit and balance in statementMoney's format, separated by
        // runs of spaces.
        const QString carried =
            statementMoney(borc) + " +" + statementMoney(alacak) + " +" + statementMoney(borc - alacak);
        // The same three amounts must close page one under Nakli Yekün and open page two under
        // Önceki Sayfadan Devreden.
        const QRegularExpression nakli("Nakli Yekün\\s+" + carried);
        QVERIFY2(nakli.match(pages[0]).hasMatch(), qPrintable(carried + "\n" + pages[0]));
        QVERIFY(QRegularExpression("Önceki Sayfadan Devreden\\s+" + carried).match(pages[1]).hasMatch());
        // Checks the boundary itself: page one's last line does not repeat on page two, and the
        // next line is there.
        QVERIFY(!pages[1].contains(report.lines[onFirst - 1].belgeNo));
        QVERIFY(pages[1].contains(report.lines[onFirst].belgeNo));
        QVERIFY(pages[1].contains(report.lines.last().belgeNo));

        // The totals of the statement on the last page, the balance with its caption.
        const QString totals = statementMoney(report.toplamBorc) + " +" +
                               statementMoney(report.toplamAlacak) + " +" + statementMoney(report.bakiye());
        QVERIFY2(QRegularExpression("Toplam\\s+" + totals).match(pages[1]).hasMatch(),
                 qPrintable(totals + "\n" + pages[1]));
        // The debtor row puts 0,00 in the debit and credit columns and the balance in the last.
        // The balance text is escaped because its dots would otherwise match any character.
        QVERIFY(QRegularExpression("Borç Bakiye\\s+0,00\\s+0,00\\s+" +
                                   QRegularExpression::escape(statementMoney(report.bakiye())))
                    .match(pages[1])
                    .hasMatch());
        // Totals must appear only on the last page.
        QVERIFY(!pages[0].contains("Toplam "));
    }

    // The printed invoice: heads, lines, totals with the amount in words, form code and page.
    void invoicePdf() {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        InvoiceReport r;
        r.cariIsim = "Güneş Oto Yedek Parça";
        r.adres = "Sanayi Sitesi 1. Cadde No: 5";
        r.ilce = "Ümraniye";
        r.il = "İstanbul";
        r.cariKod = "120.01.0001";
        r.fatirsNo = "TRV202600000081";
        r.tarih = QDate(2026, 12, 1);
        // One line given positionally; the expected row below reads 5,00, two 0,00 columns,
        // 2.344,74, 0,00 and the line total 18.757,92.
        r.lines << InvoicePrintLine{"18C2-5722-73FA", 8, "Far Sağ Tuğra", 5, 0, 0, 0, 2344.74, 18757.92};
        // The fixture's totals agree with each other. 18757.92 − 937.90 = 17820.02, and 3% of that
        // is 534.60. 17820.02 − 534.60 = 17285.42 is the ara toplam, 20% of it is 3457.08, and the
        // sum 20742.50 is the genel toplam.
        r.brutToplam = 18757.92;
        r.satirIskonto = 937.90;
        r.genIskOran[0] = 3;
        r.genIskTutar[0] = 534.60;
        r.araToplam = 17285.42;
        r.kdv = 3457.08;
        r.genelToplam = 20742.50;
        // The test expects this text unchanged in the output.
        r.yaziIle = "YALNIZ : YirmiBinYediYüzKırkİkiTL, ElliKr";
        QTemporaryDir dir;
        const QString pdf = dir.filePath("fatura.pdf");
        QVERIFY(writeInvoicePdf(r, pdf));
        QProcess p;
        p.start(pdftotext, {"-layout", pdf, "-"});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains("Güneş Oto Yedek Parça"), qPrintable(text));
        QVERIFY(text.contains("Ümraniye / İstanbul"));
        QVERIFY(text.contains("TRV202600000081"));
        QVERIFY(text.contains("01.12.2026"));
        // One regular expression spans the whole row, so the columns must stay in this order on a
        // single line.
        QVERIFY(QRegularExpression("Far Sağ Tuğra\\s+5,00\\s+0,00\\s+0,00\\s+2.344,74\\s+0,00\\s+18.757,92")
                    .match(text)
                    .hasMatch());
        QVERIFY(QRegularExpression("BRÜT TOPLAM\\s+18.757,92").match(text).hasMatch());
        QVERIFY(QRegularExpression("SATIR İSKONTO\\s+937,90").match(text).hasMatch());
        // The general discount's caption carries its rate from genIskOran[0], printed in the money
        // format as 3,00.
        QVERIFY(QRegularExpression("İSKONTO %3,00\\s+534,60").match(text).hasMatch());
        QVERIFY(QRegularExpression("ARA TOPLAM\\s+17.285,42").match(text).hasMatch());
        QVERIFY(QRegularExpression("K.D.V.\\s+3.457,08").match(text).hasMatch());
        QVERIFY(QRegularExpression("GENEL TOPLAM\\s+20.742,50").match(text).hasMatch());
        QVERIFY(text.contains("YALNIZ : YirmiBinYediYüzKırkİkiTL, ElliKr"));
        // The form code and a one-page footer are expected on this single-page invoice.
        QVERIFY(text.contains("P09-FROI"));
        QVERIFY(text.contains("Sayfa 1 / 1"));
    }

    // A creditor's statement prints its balance with the minus sign and "Alacak Bakiye".
    void creditorBalanceKeepsItsSign() {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        // One collection line: a credit of 2500, a running balance of −2500 and no debits.
        StatementReport r;
        r.cariKod = "120.01.0002";
        StatementLine l;
        l.tarih = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
        l.belgeNo = "TAH00000001";
        l.aciklama = "Nakit Tahsilat";
        l.alacak = 2500;
        l.bakiye = -2500;
        r.lines << l;
        r.toplamAlacak = 2500;
        QTemporaryDir dir;
        const QString pdf = dir.filePath("alacak.pdf");
        QVERIFY(writeStatementPdf(r, pdf));
        QProcess p;
        p.start(pdftotext, {"-layout", pdf, "-"});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // The Toplam row keeps the minus sign on the balance, while the Alacak Bakiye row shows
        // the amount without it.
        QVERIFY2(QRegularExpression("Toplam\\s+0,00\\s+2.500,00\\s+-2.500,00").match(text).hasMatch(),
                 qPrintable(text));
        QVERIFY(QRegularExpression("Alacak Bakiye\\s+0,00\\s+0,00\\s+2.500,00").match(text).hasMatch());
        QVERIFY(text.contains("Sayfa 1 / 1"));
    }
};

QTEST_MAIN(TestStatementPrint)
#include "tst_statement_print.moc"
