// TMailSend against a loopback SMTP server: what the server receives (sender, recipient,
// credentials, headers, the iso-8859-9 HTML body), failures reported as false, TLS required
// unless the installation opted out, and the error window's mail going on a worker thread.

#include "smtp_test_server.h"
#include "support/error_mail.h"
#include "support/mail_send.h"

#include <QApplication>
#include <QFile>
#include <QProgressDialog>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Decodes server bytes for comparison. Six byte values get the Turkish letters listed, and every
// other byte becomes the character with the same code, so this only suits texts whose remaining
// bytes are ASCII or match those codes.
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

// An installation's folder: Program.ini naming the loopback server, and Ayarlar.ini with the
// mail's TLS opt-out as given (nothing: no Ayarlar.ini at all).
void writeInstallation(const QTemporaryDir& dir, quint16 port, const QByteArray& optOut) {
    QFile ini(dir.filePath(QStringLiteral("Program.ini")));
    // QVERIFY inside a void helper returns only from the helper, so a failure here surfaces in the
    // calling test's later checks.
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Program]\nEmailHost=127.0.0.1\nEmailPort=" + QByteArray::number(port) +
              "\nEmailUser=hata@tervado.example\nEmailTo=destek@vexa.example\n");
    ini.close();
    // A null array from QByteArray() means no Ayarlar.ini at all. An empty but non-null one would
    // still write the file with only the Connect section and Engine key.
    if (optOut.isNull())
        return;
    QFile local(dir.filePath(QStringLiteral("Ayarlar.ini")));
    QVERIFY(local.open(QIODevice::WriteOnly));
    // The opt-out key sits under [Connect] after an unrelated key, so the loader has to find it
    // among other entries of that section.
    local.write("[Connect]\nEngine=SQLite\n" + optOut + "\n");
}

// A port nothing listens on: taken from the system, then released.
quint16 closedPort() {
    // Port 0 lets the system choose a free port; once the probe closes, nothing listens there and
    // a connection is refused.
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
    // Characters outside the encoding become decimal character references. A character beyond the
    // basic plane becomes one reference to its full code point, so U+1F600 gives &#128512; rather
    // than two surrogate references. ý needs a reference because its code 253 is the byte this
    // encoding uses for ı.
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
        // The server only accepts this password, so a successful send also proves the credentials
        // were passed through unchanged.
        SmtpTestServer server("gizli-parola");
        TMailSend mail(QStringLiteral("127.0.0.1"), QStringLiteral("Tervado - Korventa"),
                       QStringLiteral("gizli-parola"), QStringLiteral("hata@tervado.example"));
        mail.setPort(server.port());
        mail.setTlsRequired(false); // the loopback server offers no TLS
        // The report has a line that is a single dot and one that starts with dots. SMTP would
        // read a lone dot as the end of data unless it is dot-stuffed, and the final comparison
        // shows both arrive intact.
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
        // The subject is an RFC 2047 base64 word over the iso-8859-9 bytes, so the expected value
        // is built from the encoded bytes rather than typed in.
        QCOMPARE(m.header("Subject"), "=?iso-8859-9?B?" + QByteArray("Hata Kayd\xFD").toBase64() + "?=");
        QCOMPARE(m.header("From"), QByteArray("\"Tervado - Korventa\" <hata@tervado.example>"));
        QVERIFY(!m.header("Date").isEmpty());
        // The stored message data must not hold the password in plain text anywhere.
        QVERIFY(!m.data.contains("gizli-parola"));
        // The body arrives as base64 of iso-8859-9 bytes. Decoding both layers and turning CRLF
        // back into LF lets it be compared with the report exactly as given.
        QString body = fromLatin5(QByteArray::fromBase64(m.body()));
        body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QCOMPARE(body, report);
    }

    void refusedPasswordIsFalse() {
        SmtpTestServer server("dogru");
        TMailSend mail(QStringLiteral("127.0.0.1"), QStringLiteral("X"), QStringLiteral("yanlis"),
                       QStringLiteral("hata@tervado.example"));
        mail.setPort(server.port());
        mail.setTlsRequired(false);
        QVERIFY(!mail.SendMesaj(QStringLiteral("destek@vexa.example"), QStringLiteral("Hata Kaydı"),
                                QStringLiteral("x")));
        QVERIFY(server.mails().isEmpty());
        // A refused login must not echo the password that was tried into the error text shown to
        // the user.
        QVERIFY(!mail.lastError().contains(QStringLiteral("yanlis")));
    }

    void noServerIsFalse() {
        TMailSend mail(QStringLiteral("127.0.0.1"), QStringLiteral("X"), QStringLiteral("p"),
                       QStringLiteral("u@x"));
        // Nothing listens on this port, so the send fails at connection time and must still leave
        // an error text.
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
        // The opt-out is set because the test server offers no STARTTLS, and this test is about
        // where the mail goes.
        writeInstallation(dir, server.port(), "SifrelemesizEposta=1");
        const ErrorMailSettings settings = ErrorMailSettings::load(dir.path());
        QVERIFY(sendErrorReport(settings, QStringLiteral("Tervado"), QStringLiteral("pw"),
                                QStringLiteral("<html>")));
        const QList<ReceivedMail> mails = server.mails();
        QCOMPARE(mails.size(), 1);
        QCOMPARE(mails[0].to, QList<QByteArray>{"<destek@vexa.example>"});
        // The display name is the company argument followed by " - Korventa", and the address
        // comes from EmailUser in Program.ini.
        QCOMPARE(mails[0].header("From"), QByteArray("\"Tervado - Korventa\" <hata@tervado.example>"));

        // Without a mailbox nothing is attempted.
        QVERIFY(!sendErrorReport(ErrorMailSettings{}, QStringLiteral("Tervado"), QStringLiteral("pw"),
                                 QStringLiteral("<html>")));
    }

    // The account and the report never cross the network in the clear: a server without
    // STARTTLS is refused before the account is sent, unless Ayarlar.ini [Connect] opts out.
    void serverWithoutTlsIsRefusedUnlessOptedOut_data() {
        // Only an explicit SifrelemesizEposta=1 lifts the TLS requirement; a missing file, a
        // missing key and the value 0 all keep it.
        QTest::addColumn<QByteArray>("optOut");
        QTest::addColumn<bool>("sent");
        QTest::newRow("no Ayarlar.ini") << QByteArray() << false;
        QTest::newRow("no key") << QByteArray("Port=1433") << false;
        QTest::newRow("opt-out off") << QByteArray("SifrelemesizEposta=0") << false;
        QTest::newRow("opt-out on") << QByteArray("SifrelemesizEposta=1") << true;
    }
    void serverWithoutTlsIsRefusedUnlessOptedOut() {
        QFETCH(QByteArray, optOut);
        QFETCH(bool, sent);
        SmtpTestServer server("pw");
        QTemporaryDir dir;
        writeInstallation(dir, server.port(), optOut);
        const ErrorMailSettings settings = ErrorMailSettings::load(dir.path());
        QCOMPARE(settings.tlsRequired, !sent);
        QCOMPARE(sendErrorReport(settings, QStringLiteral("Tervado"), QStringLiteral("pw"),
                                 QStringLiteral("<html>")),
                 sent);
        QCOMPARE(server.mails().size(), sent ? 1 : 0);
        // Scanning the command log for AUTH, in any letter case, shows the refusal came before the
        // account was sent, not merely that no mail was stored.
        bool authenticated = false;
        for (const QByteArray& command : server.commands())
            authenticated = authenticated || command.toUpper().startsWith("AUTH");
        QCOMPARE(authenticated, sent);
    }

    // "Hata Gönder" sends on a worker thread behind a progress window: the program's events go
    // on while the server holds its answer.
    void sendingKeepsTheEventLoopRunning() {
        SmtpTestServer server;
        // The server holds its reply to the message until release() is called. The zero-delay
        // timer can only fire if events keep running during send(), and release() happens only in
        // that timer, so a blocking send would never finish.
        server.holdMessageReply();
        QTemporaryDir dir;
        writeInstallation(dir, server.port(), "SifrelemesizEposta=1");
        bool ranWhileSending = false;
        QString shownWhileSending;
        QTimer::singleShot(0, [&] {
            ranWhileSending = true;
            // While the send is running, the modal widget is expected to be the progress dialog;
            // its label is captured for the check after send returns.
            if (auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()))
                shownWhileSending = progress->labelText();
            server.release();
        });
        ErrorMailer mailer;
        QVERIFY(mailer.send(ErrorMailSettings::load(dir.path()), QStringLiteral("Tervado"),
                            QStringLiteral("pw"), QStringLiteral("<html>")));
        QVERIFY(ranWhileSending);
        QCOMPARE(shownWhileSending, QStringLiteral("Hata raporu gönderiliyor, lütfen bekleyin..."));
        QCOMPARE(server.mails().size(), 1);
        // Once send returns, the progress dialog must be closed and no modal widget left behind.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A mail let go without TLS leaves one warning for the run, however many mails follow.
    void unencryptedMailIsWarnedAboutOnce_data() {
        QTest::addColumn<QByteArray>("optOut");
        QTest::addColumn<int>("warnings");
        QTest::newRow("TLS required") << QByteArray("SifrelemesizEposta=0") << 0;
        QTest::newRow("opted out") << QByteArray("SifrelemesizEposta=1") << 1;
    }
    void unencryptedMailIsWarnedAboutOnce() {
        QFETCH(QByteArray, optOut);
        QFETCH(int, warnings);
        SmtpTestServer server;
        QTemporaryDir dir;
        writeInstallation(dir, server.port(), optOut);
        ErrorMailer mailer;
        QStringList warned;
        // Warnings are collected instead of shown, so the test can count them.
        mailer.warn = [&warned](const QString& w) { warned << w; };
        // The same mailer sends twice. With the opt-out both mails go through but only one warning
        // is expected; with TLS required both are refused, so there are no warnings and no mails.
        for (int i = 0; i < 2; ++i)
            mailer.send(ErrorMailSettings::load(dir.path()), QStringLiteral("Tervado"), QStringLiteral("pw"),
                        QStringLiteral("<html>"));
        QCOMPARE(warned.size(), warnings);
        if (warnings)
            QCOMPARE(warned.first(), unencryptedMailWarning());
        QCOMPARE(server.mails().size(), warnings ? 2 : 0);
    }
};

// QTEST_MAIN creates a QApplication, which the progress dialog and activeModalWidget need; the
// other test files run without a GUI.
QTEST_MAIN(TestErrorMail)
#include "tst_error_mail.moc"
