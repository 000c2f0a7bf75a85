// The HTML error report, line by line, and what it does with hostile field texts; the secret
// filter that every report, log line and mail passes.

#include "support/error_report.h"
#include "support/secret_filter.h"

#include <QTest>

class TestErrorReport : public QObject {
    Q_OBJECT
private slots:
    // The expected lines show how fields are placed: the company is followed by " Müşteri
    // Korventa", the code and name are joined with " - ", and the description's line feeds become
    // <br>.
    void linesOfAReport() {
        ErrorReportFields f;
        f.company = QStringLiteral("Tervado");
        f.customerCode = QStringLiteral("120.01.0001");
        f.customerName = QStringLiteral("Şahin Oto");
        f.version = QStringLiteral("1.0.0.1");
        f.time = QStringLiteral("7.03.2026 09:05:04");
        f.title = QStringLiteral("Korventa");
        f.className = QStringLiteral("DbError");
        f.sender = QStringLiteral("QPushButton");
        f.description = QStringLiteral("DİKKAT! Hata Algılandı!\nTespit Edilen hata türü : \nTablo yok");
        // The report is compared as a list of 39 lines, so a change to any single line shows up at
        // its index.
        const QStringList expected = {
            "<html>",
            "<Title>Hata Bildirim Raporu</Title>",
            "<Body style=\"font-family: verdana;\">",
            "<Center>",
            "<H4>Vexa Yazılım",
            "<br>Hata Bildirim Raporu<br><H4>",
            "<HR Style=\"Color: Red;\">",
            "<Table Width=\"100%\">",
            "<TR>",
            "<TD Width='17%'><b>Program Türü",
            "<TD Style=\"Color: Navy;\"><b>Tervado Müşteri Korventa<b>",
            "<TR>",
            "<TR>",
            "<TD Width='17%'><b>Hata Alan Müşteri<b>",
            "<TD Style=\"Color: Navy;\"><b>120.01.0001 - Şahin Oto<b>",
            "<TR>",
            "<TR>",
            "<TD Width='17%'><b>Program Versiyonu",
            "<TD Style=\"Color: Navy;\"><b>1.0.0.1<b>",
            "<TR>",
            "<TD><b>Tarih",
            "<TD Style=\"Color: Navy;\"><B>7.03.2026 09:05:04",
            "<TR>",
            "<TD><b>Başlık<TD>",
            "Korventa",
            "<TR>",
            "<TD><b>Sınf Adı<TD>",
            "DbError",
            "<TR>",
            "<TD><b>Hatayı oluşturan<TD>",
            "QPushButton",
            "<TR>",
            "<TD><b>Hata açıklaması<TD>",
            "DİKKAT! Hata Algılandı!<br>Tespit Edilen hata türü : <br>Tablo yok",
            "</Table>",
            "<BR><HR Style=\"Color: navy;\"> ",
            "</Center>",
            "</Body>",
            "</html>",
        };
        QCOMPARE(HataRaporu(f), expected);
    }

    // The same field positions as in linesOfAReport are checked with markup-laden texts: index 10
    // holds the company, 24 the title and 33 the description.
    void hostileTextsAreEscaped() {
        ErrorReportFields f;
        f.company = QStringLiteral("A&B <Oto>");
        f.title = QStringLiteral("</Table><script>alert(1)</script>");
        QString description;
        while (description.size() < 1024 * 1024)
            description += QStringLiteral("<img src=x onerror=\"y\">Ğüşiöç\r\n");
        f.description = description;
        const QStringList lines = HataRaporu(f);
        QCOMPARE(lines.size(), 39); // line breaks of the texts never make lines of their own
        QCOMPARE(lines[10],
                 QStringLiteral("<TD Style=\"Color: Navy;\"><b>A&amp;B &lt;Oto&gt; Müşteri Korventa<b>"));
        QCOMPARE(lines[24], QStringLiteral("&lt;/Table&gt;&lt;script&gt;alert(1)&lt;/script&gt;"));
        // A CR LF pair becomes one <br>, not two, and quotes, angle brackets and ampersands become
        // entities.
        QVERIFY(lines[33].startsWith(
            QStringLiteral("&lt;img src=x onerror=&quot;y&quot;&gt;Ğüşiöç<br>&lt;img src=x onerror=")));
        // Only the report's own </Table> survives, so the title cannot close the table early and
        // no raw script or img tag appears anywhere.
        const QString text = reportText(lines);
        QVERIFY(!text.contains(QStringLiteral("<script>")));
        QVERIFY(!text.contains(QStringLiteral("<img")));
        QCOMPARE(text.count(QStringLiteral("</Table>")), 1);
    }

    // Known secret values are masked wherever they occur. The values of UID and PWD entries are
    // masked even when braces hide a semicolon, as in {p;w}. The longer of two overlapping secrets
    // is masked whole; masking the shorter first would leave "***9E3B77D04F62".
    void secretsAreMasked_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("known value inside a message")
            << QStringLiteral("Login failed for Kv.Demo-2014! at host")
            << QStringLiteral("Login failed for *** at host");
        QTest::newRow("connection string entries")
            << QStringLiteral("DRIVER={FreeTDS};SERVER=srv;UID=sa;PWD={p;w};DATABASE=X")
            << QStringLiteral("DRIVER={FreeTDS};SERVER=srv;UID=***;PWD=***;DATABASE=X");
        QTest::newRow("password entry of another form")
            << QStringLiteral("Password = hunter22\nnext") << QStringLiteral("Password = ***\nnext");
        QTest::newRow("secret inside a longer secret masked whole")
            << QStringLiteral("key 5A14701DE7905957 end") << QStringLiteral("key *** end");
        QTest::newRow("ordinary text untouched")
            << QStringLiteral("Stok kartı bulunamadı") << QStringLiteral("Stok kartı bulunamadı");
    }
    void secretsAreMasked() {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        SecretFilter filter;
        filter.addSecret(QStringLiteral("Kv.Demo-2014!"));
        filter.addSecret(QStringLiteral("5A1C"));
        filter.addSecret(QStringLiteral("5A14701DE7905957"));
        filter.addSecret(QStringLiteral("ab")); // too short to mask: would blank ordinary words
        QCOMPARE(filter.apply(text), masked);
    }
};

QTEST_GUILESS_MAIN(TestErrorReport)
#include "tst_error_report.moc"
