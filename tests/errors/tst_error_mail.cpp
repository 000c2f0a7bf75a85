// TMailSend against a loopback SMTP server: what the server receives (sender, recipient,
// credentials, headers, the iso-8859-9 HTML body) and failures reported as false.

#include "smtp_test_server.h"
#include "support/error_mail.h"
#include "support/mail_send.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString fromLatin5(const QByteArray& bytes) {
    QString s;
    for (const char ch : bytes) {
        const auto c = uchar(ch);
        switch (c) {
        case 0xD0:
            s += u'Ğ';
            break;
        case 0xDD:
            s += u'İ';
            break;
        case 0xDE:
            s += u'Ş';
            break;
        case 0xF0:
            s += u'ğ';
            break;
        case 0xFD:
            s += u'ı';
            break;
        case 0xFE:
            s += u'ş';
            break;
        default:
            s += QChar(c);
        }
    }
    return s;
}

// A port nothing listens on: taken from the system, then released.
quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

class TestErrorMail : public QObject {
    Q_OBJECT
private slots:
    void latin5_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("Hata") << QByteArray("Hata");
        QTest::newRow("Turkish letters") << QStringLiteral("ĞİŞğış çÇöÖüÜ")
                                         << QByteArray("\xD0\xDD\xDE\xF0\xFD\xFE \xE7\xC7\xF6\xD6\xFC\xDC");
        QTest::newRow("outside the set") << QStringLiteral("€ ý") << QByteArray("&#8364; &#253;");
        QTest::newRow("astral") << QStringLiteral("a\U0001F600b") << QByteArray("a&#128512;b");
    }
    void latin5() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(toLatin5(text), bytes);
    }

    void serverReceivesTheHtmlMail() {
        SmtpTestServer server("gizli-parola");
        TMailSend mail(QStringLiteral("127.0.0.1"), QStringLiteral("Tervado - Korventa"),
                       QStringLiteral("gizli-parola"), QStringLiteral("hata@tervado.example"));
        mail.setPort(server.port());
        const QString report = QStringLiteral("<html>\n<TD>Şişli Çığ Ödü</TD>\n.\n..dots\n</html>\n");
        QVERIFY2(mail.SendMesaj(QStringLiteral("destek@vexa.example"), QStringLiteral("Hata Kaydı"), report),
                 qPrintable(mail.lastError()));

        const QList<ReceivedMail> mails = server.mails();
        QCOMPARE(mails.size(), 1);
        const ReceivedMail& m = mails[0];
        QCOMPARE(m.from, QByteArray("<hata@tervado.example>"));
        QCOMPARE(m.to, QList<QByteArray>{"<destek@vexa.example>"});
        QCOMPARE(m.authUser, QByteArray("hata@tervado.example"));
        QCOMPARE(m.authPassword, QByteArray("gizli-parola"));
        QCOMPARE(m.header("Content-Type"), QByteArray("text/html; charset=iso-8859-9"));
        QCOMPARE(m.header("Subject"), "=?iso-8859-9?B?" + QByteArray("Hata Kayd\xFD").toBase64() + "?=");
        QCOMPARE(m.header("From"), QByteArray("\"Tervado - Korventa\" <hata@tervado.example>"));
        QVERIFY(!m.header("Date").isEmpty());
        QVERIFY(!m.data.contains("gizli-parola"));
        QString body = fromLatin5(QByteArray::fromBase64(m.body()));
        body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(body, report);
    }

    void refusedPasswordIsFalse() {
        SmtpTestServer server("dogru");
        TMailSend mail(QStringLiteral("127.0.0.1"), QStringLiteral("X"), QStringLiteral("yanlis"),
                       QStringLiteral("hata@tervado.example"));
        mail.setPort(server.port());
        QVERIFY(!mail.SendMesaj(QStringLiteral("destek@vexa.example"), QStringLiteral("Hata Kaydı"),
                                QStringLiteral("x")));
        QVERIFY(server.mails().isEmpty());
        QVERIFY(!mail.lastError().contains(QStringLiteral("yanlis")));
    }

    void noServerIsFalse() {
        TMailSend mail(QStringLiteral("127.0.0.1"), QStringLiteral("X"), QStringLiteral("p"),
                       QStringLiteral("u@x"));
        mail.setPort(closedPort());
        mail.setTimeout(20);
        QVERIFY(!mail.SendMesaj(QStringLiteral("destek@vexa.example"), QStringLiteral("Hata Kaydı"),
                                QStringLiteral("x")));
        QVERIFY(!mail.lastError().isEmpty());
    }

    // The deployment's values of Program.ini choose server, account and mailbox.
    void errorReportGoesWhereTheInstallationSays() {
        SmtpTestServer server;
        QTemporaryDir dir;
        QFile ini(dir.filePath(QStringLiteral("Program.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Program]\nEmailHost=127.0.0.1\nEmailPort=" + QByteArray::number(server.port()) +
                  "\nEmailUser=hata@tervado.example\nEmailTo=destek@vexa.example\n");
        ini.close();
        const ErrorMailSettings settings = ErrorMailSettings::load(dir.path());
        QVERIFY(sendErrorReport(settings, QStringLiteral("Tervado"), QStringLiteral("pw"),
                                QStringLiteral("<html>")));
        const QList<ReceivedMail> mails = server.mails();
        QCOMPARE(mails.size(), 1);
        QCOMPARE(mails[0].to, QList<QByteArray>{"<destek@vexa.example>"});
        QCOMPARE(mails[0].header("From"), QByteArray("\"Tervado - Korventa\" <hata@tervado.example>"));

        // Without a mailbox nothing is attempted.
        QVERIFY(!sendErrorReport(ErrorMailSettings{}, QStringLiteral("Tervado"), QStringLiteral("pw"),
                                 QStringLiteral("<html>")));
    }
};

QTEST_GUILESS_MAIN(TestErrorMail)
#include "tst_error_mail.moc"
