// HataYakala and TfrmHata: a lost connection (a DbError of that kind, or a connection-loss text)
// is logged and goes only to the connection check; every other error, the embedded engine's disk
// and read-only errors included, is logged and shown with every field; the queue of waiting
// windows is bounded; the window's four buttons; secrets never leave;
// huge hostile texts stay one log line and an escaped report; an exception leaving an event
// handler reaches the handler through KorventaApplication::notify and the program goes on.

#include "database/connection.h"
#include "smtp_test_server.h"
#include "support/error_application.h"
#include "support/hata_yakala.h"
#include "support/mail_send.h"
#include "support/scripted_presenter.h"
#include "support/tfrmhata.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <stdexcept>

namespace {

// This is the only secret registered with the filter (see collectSecrets). The connection string
// contains it as its PWD value. The tests expect neither "Pl4nted" nor "UID=korventa" to appear in
// any output.
const QString plantedPassword = QStringLiteral("Pl4nted-Secret!");
const QString plantedConnection =
    QStringLiteral("DRIVER={FreeTDS};SERVER=db.tervado;UID=korventa;PWD=Pl4nted-Secret!;DATABASE=KORVENTA");

// The helper returns an empty list when the file cannot be opened. It drops one trailing newline,
// so "a\nb\n" gives two entries, "a" and "b". An existing but empty file gives one empty entry.
QStringList fileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// An unreadable or missing file gives an empty string. Checks on it then fail instead of crashing.
QString fileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The helper tries a line edit first, then a plain text edit. If neither exists it returns
// "<missing NAME>", so a comparison failure names the absent field.
QString text(TfrmHata& w, const char* name) {
    if (auto* e = w.findChild<QLineEdit*>(QString::fromLatin1(name)))
        return e->text();
    if (auto* m = w.findChild<QPlainTextEdit*>(QString::fromLatin1(name)))
        return m->toPlainText();
    return QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
}

// When the button is absent, the failure message is the button's object name.
void click(TfrmHata& w, const char* name) {
    auto* b = w.findChild<QPushButton*>(QString::fromLatin1(name));
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// One handler over a fresh log, with the window driven by a script instead of exec().
struct Fixture {
    // The directory is declared before the handler. Members initialize in declaration order, so
    // the directory exists when the log path is built from it.
    QTemporaryDir dir;
    ErrorHandler handler{ErrorLog(dir.filePath(QStringLiteral("korventa.log")))};
    int connectionChecks = 0;
    int quits = 0;
    int windowsShown = 0;
    // There is one map per shown window, in showing order, keyed by object name plus "caption" for
    // the window title.
    QList<QMap<QString, QString>> seen; // the fields of every window shown
    // The default script presses "Devam". runWindow reads script each time it runs, so a test that
    // replaces f.script after construction gets its own script.
    std::function<void(TfrmHata&)> script = [](TfrmHata& w) { click(w, "btnDevam"); };

    Fixture() {
        handler.connectionCheck = [this] { ++connectionChecks; };
        handler.quit = [this] { ++quits; };
        // This fixed context feeds the caption and version fields of the window and the company
        // and customer lines of the saved report checked in buttons().
        handler.context = [] {
            ErrorContext c;
            c.caption = QStringLiteral("Korventa - Tervado Otomotiv");
            c.company = QStringLiteral("Tervado");
            c.customerCode = QStringLiteral("120.01.0001");
            c.customerName = QStringLiteral("Şahin Oto");
            c.version = QStringLiteral("1.0.0.1");
            return c;
        };
        handler.collectSecrets = [](SecretFilter& f) { f.addSecret(plantedPassword); };
        // This takes the place of exec(). The window is shown so that isVisible() and grab()
        // behave as on screen. Its fields are captured before the script can change anything, and
        // the window's result after the script becomes lastResult.
        handler.runWindow = [this](TfrmHata& w) {
            ++windowsShown;
            w.show();
            QMap<QString, QString> fields;
            for (const char* n :
                 {"edtZAMAN", "edtBASLIK", "edtSINIF", "edtGONDEREN", "edtVersiyon", "memHATA"})
                fields[QString::fromLatin1(n)] = text(w, n);
            fields[QStringLiteral("caption")] = w.windowTitle();
            seen.append(fields);
            // KORVENTA_ERROR_SHOTS=DIR keeps a picture of the first window of each test.
            if (const QString shots = qEnvironmentVariable("KORVENTA_ERROR_SHOTS");
                !shots.isEmpty() && seen.size() == 1)
                w.grab().save(
                    QDir(shots).filePath(QString::fromLatin1(QTest::currentTestFunction()) + ".png"));
            script(w);
            return w.result();
        };
    }
    QString logPath() const { return handler.log().path(); }
};

// The class throws only for QEvent::User. Every other event goes to QObject as usual.
class Thrower final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw std::runtime_error("Tablo kilitli");
        return QObject::event(e);
    }
};

} // namespace

class TestErrorHandler : public QObject {
    Q_OBJECT
private slots:
    // The default locale is Turkish for every test that follows.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    // The rows include a marker buried in a multi-line text, to show that matching does not need
    // the whole message.
    void connectionLossGoesOnlyToTheConnectionCheck_data() {
        QTest::addColumn<QString>("message");
        QTest::newRow("exact") << QStringLiteral("Socket Error # 10054");
        QTest::newRow("inside a longer text")
            << QStringLiteral("Read failed.\nSocket Error # 10054\nConnection reset by peer.");
        QTest::newRow("closed dataset")
            << QStringLiteral("cannot perform this operation on a closed dataset");
        QTest::newRow("DBNETLIB") << QStringLiteral(
            "[DBNETLIB][ConnectionRead (recv()).]General network error.");
    }
    // The handler is given a class name and a text rather than an exception object. The rule is
    // exactly one connection check, no window, and one log line that still names the class.
    void connectionLossGoesOnlyToTheConnectionCheck() {
        QFETCH(QString, message);
        Fixture f;
        f.handler.HataYakala(nullptr, QStringLiteral("EOleException"), message);
        QCOMPARE(f.connectionChecks, 1);
        QCOMPARE(f.windowsShown, 0);
        // Not shown, but kept in the log.
        const QStringList lines = fileLines(f.logPath());
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].contains(QStringLiteral(" : EOleException : ")));
    }

    // A database error goes by the kind the database seam gave it: only a lost link is answered
    // with the silent reconnection; the embedded engine's disk and file errors are shown, so the
    // action that failed is never dropped without a word. Either way the log keeps it.
    void databaseErrorsGoByTheirKind_data() {
        // The kind is kept as an int so it can pass through the data table, and it is cast back to
        // DbError::Kind when the error is built.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("lost");
        const int statement = int(DbError::Kind::Statement), lost = int(DbError::Kind::ConnectionLost);
        QTest::newRow("disk I/O error") << statement << "disk I/O error" << false;
        QTest::newRow("read-only database") << statement << "attempt to write a readonly database" << false;
        QTest::newRow("cannot open") << statement << "unable to open database file" << false;
        QTest::newRow("time-out") << int(DbError::Kind::Timeout) << "Sorgu zaman aşımına uğradı." << false;
        // This row has the same text as "read-only database" but is marked as a lost connection.
        // That row is shown while this one is silent, which proves the decision rests on the kind
        // and not on the text.
        QTest::newRow("embedded file gone") << lost << "attempt to write a readonly database" << true;
        QTest::newRow("no connection") << lost << "Veritabanı bağlantısı açık değil." << true;
        QTest::newRow("ODBC link failure")
            << lost << "[FreeTDS][SQL Server]Write to the server failed" << true;
    }
    void databaseErrorsGoByTheirKind() {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(bool, lost);
        Fixture f;
        f.handler.HataYakala(nullptr, DbError(message, DbError::Kind(kind)));
        QCOMPARE(f.connectionChecks, lost ? 1 : 0);
        QCOMPARE(f.windowsShown, lost ? 0 : 1);
        // The memo ends with a line break and then the message, the same format checked in full in
        // the next test.
        if (!lost)
            QVERIFY(f.seen[0]["memHATA"].endsWith(QLatin1Char('\n') + message));
        const QStringList lines = fileLines(f.logPath());
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].endsWith(QStringLiteral(" : DbError : ") + message));
    }

    void otherErrorsAreLoggedAndShownWithEveryField() {
        Fixture f;
        QPushButton sender;
        // The class field comes from the exception's type, and the sender field from the sending
        // object's class, QPushButton here.
        f.handler.HataYakala(&sender, std::invalid_argument("Geçersiz miktar: -3"));
        f.handler.HataYakala(&sender, QStringLiteral("DbError"), QStringLiteral("İkinci hata"));
        QCOMPARE(f.connectionChecks, 0);
        QCOMPARE(f.windowsShown, 2);

        const QMap<QString, QString>& w = f.seen[0];
        QCOMPARE(w["caption"], QStringLiteral("Hata"));
        QCOMPARE(w["edtBASLIK"], QStringLiteral("Korventa - Tervado Otomotiv"));
        QCOMPARE(w["edtSINIF"], QStringLiteral("std::invalid_argument"));
        QCOMPARE(w["edtGONDEREN"], QStringLiteral("QPushButton"));
        QCOMPARE(w["edtVersiyon"], QStringLiteral("1.0.0.1"));
        // The memo is a fixed warning line, a type line with nothing after its colon, and then the
        // message.
        QCOMPARE(w["memHATA"],
                 QStringLiteral("DİKKAT! Hata Algılandı!\nTespit Edilen hata türü : \nGeçersiz miktar: -3"));
        // Day without a leading zero, two-digit month, four-digit year and a 24-hour time.
        QVERIFY(QDateTime::fromString(w["edtZAMAN"], QStringLiteral("d.MM.yyyy HH:mm:ss")).isValid());

        const QStringList lines = fileLines(f.logPath());
        QCOMPARE(lines.size(), 2);
        // The log line starts with the exact time text the window showed, so both come from the
        // same moment.
        QVERIFY(lines[0].startsWith(w["edtZAMAN"] + QStringLiteral(" : ")));
        // In both lines the field between the time and the class is empty, even though this error
        // came with a sender.
        QVERIFY(lines[0].endsWith(QStringLiteral(" :  : std::invalid_argument : Geçersiz miktar: -3")));
        QVERIFY(lines[1].endsWith(QStringLiteral(" :  : DbError : İkinci hata")));
    }

    void buttons_data() {
        QTest::addColumn<QString>("button");
        // The column values mean the following. "-" makes chooseFile return an empty path, as a
        // cancelled dialog would. staysOpen means the window is still visible after the click.
        // quits counts handler.quit calls. messages are the presenter's messages, in order.
        QTest::addColumn<QString>("chosenFile"); // "-": no file chosen
        QTest::addColumn<bool>("mailGoes");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("staysOpen");
        QTest::addColumn<int>("quits");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("Devam") << "btnDevam"
                               << "-" << false << int(TfrmHata::Devam) << false << 0 << QStringList{};
        QTest::newRow("Çıkış") << "btnCikis"
                               << "-" << false << int(TfrmHata::Cikis) << false << 1 << QStringList{};
        // With no file chosen, nothing is saved and the window stays open. The 0 in the result
        // column is unused, because staysOpen rows expect Devam.
        QTest::newRow("Kaydet cancelled") << "btnKaydet"
                                          << "-" << false << 0 << true << 0 << QStringList{};
        QTest::newRow("Kaydet") << "btnKaydet"
                                << "rapor.html" << false << int(TfrmHata::Kaydedildi) << false << 0
                                << QStringList{};
        // A failed send shows the failure message and keeps the window open, so the user can still
        // choose another button.
        QTest::newRow("Hata Gönder fails")
            << "btnGonder"
            << "-" << false << 0 << true << 0 << QStringList{"Hata gönderilemedi"};
        QTest::newRow("Hata Gönder") << "btnGonder"
                                     << "-" << true << int(TfrmHata::Gonderildi) << false << 0
                                     << QStringList{"Hata başarıyla gönderildi"};
    }
    void buttons() {
        QFETCH(QString, button);
        QFETCH(QString, chosenFile);
        QFETCH(bool, mailGoes);
        QFETCH(int, result);
        QFETCH(bool, staysOpen);
        QFETCH(int, quits);
        QFETCH(QStringList, messages);
        ScriptedPresenter presenter;
        Fixture f;
        const QString path = chosenFile == QLatin1String("-") ? QString() : f.dir.filePath(chosenFile);
        QString mailed;
        f.handler.sendReport = [&](const QString& report) {
            mailed = report;
            return mailGoes;
        };
        bool visibleAfter = false;
        // chooseFile is set before the click that needs it. If the window is still open
        // afterwards, "Devam" closes it so runWindow can return. That is why staysOpen rows expect
        // Devam as the last result.
        f.script = [&](TfrmHata& w) {
            w.chooseFile = [&] { return path; };
            click(w, button.toLatin1().constData());
            visibleAfter = w.isVisible();
            if (visibleAfter)
                click(w, "btnDevam");
        };
        f.handler.HataYakala(nullptr, QStringLiteral("DbError"), QStringLiteral("Sipariş yazılamadı"));
        QCOMPARE(visibleAfter, staysOpen);
        QCOMPARE(f.handler.lastResult(), staysOpen ? int(TfrmHata::Devam) : result);
        QCOMPARE(f.quits, quits);
        QCOMPARE(presenter.messages(), messages);
        // A saved report must carry the company line and the "code - name" customer line from the
        // fixture's context, plus the error text.
        if (!path.isEmpty()) {
            const QString saved = fileText(path);
            QVERIFY(
                saved.contains(QStringLiteral("<TD Style=\"Color: Navy;\"><b>Tervado Müşteri Korventa<b>")));
            QVERIFY(
                saved.contains(QStringLiteral("<TD Style=\"Color: Navy;\"><b>120.01.0001 - Şahin Oto<b>")));
            QVERIFY(saved.contains(QStringLiteral("Sipariş yazılamadı")));
        }
        if (button == QLatin1String("btnGonder"))
            QVERIFY(mailed.contains(QStringLiteral("<TD><b>Sınf Adı<TD>\nDbError\n")));
    }

    // "Hata Gönder" through the real mail path to a loopback server.
    void mailReachesTheServer() {
        ScriptedPresenter presenter;
        // The server listens on a loopback port of its own choosing, which is passed to the mailer
        // through port().
        SmtpTestServer server;
        Fixture f;
        f.handler.sendReport = [&](const QString& report) {
            TMailSend mail(QStringLiteral("127.0.0.1"), QStringLiteral("Tervado - Korventa"),
                           QStringLiteral("pw"), QStringLiteral("hata@tervado.example"));
            mail.setPort(server.port());
            mail.setTlsRequired(false); // the loopback server offers no TLS
            return mail.SendMesaj(QStringLiteral("destek@vexa.example"), QStringLiteral("Hata Kaydı"),
                                  report);
        };
        f.script = [](TfrmHata& w) { click(w, "btnGonder"); };
        // The error text contains the whole planted connection string, so the mail is checked for
        // both the password and the UID field.
        f.handler.HataYakala(nullptr, QStringLiteral("DbError"),
                             QStringLiteral("login failed: ") + plantedConnection);
        QCOMPARE(presenter.messages(), QStringList{QStringLiteral("Hata başarıyla gönderildi")});
        const QList<ReceivedMail> mails = server.mails();
        QCOMPARE(mails.size(), 1);
        // The body of the received mail is decoded from base64 before it is searched.
        const QByteArray body = QByteArray::fromBase64(mails[0].body());
        QVERIFY(body.contains("Hata Bildirim Raporu"));
        QVERIFY(!body.contains("Pl4nted"));
        QVERIFY(!body.contains("UID=korventa"));
    }

    // The send is made to fail so that the window stays open, then "Kaydet" saves the report and
    // closes the window. The log, the memo, the mailed text and the saved file are all searched
    // together.
    void secretsNeverLeave() {
        ScriptedPresenter presenter;
        Fixture f;
        const QString saved = f.dir.filePath(QStringLiteral("r.html"));
        QString mailed;
        f.handler.sendReport = [&](const QString& report) {
            mailed = report;
            return false;
        };
        f.script = [&](TfrmHata& w) {
            w.chooseFile = [&] { return saved; };
            click(w, "btnGonder");
            click(w, "btnKaydet");
        };
        f.handler.HataYakala(
            nullptr, QStringLiteral("DbError"),
            QStringLiteral("Bağlanılamadı (%1) parola %2").arg(plantedConnection, plantedPassword));
        const QString everything = fileText(f.logPath()) + f.seen[0]["memHATA"] + mailed + fileText(saved);
        // This proves a report was actually handed to the sender, so the absence checks below are
        // not vacuous.
        QVERIFY(!mailed.isEmpty());
        QVERIFY(everything.contains(QStringLiteral("Bağlanılamadı")));
        QVERIFY2(!everything.contains(QStringLiteral("Pl4nted")), qPrintable(everything.left(2000)));
        QVERIFY(!everything.contains(QStringLiteral("UID=korventa")));
    }

    void aMegabyteOfHostileTextStaysUsable() {
        ScriptedPresenter presenter;
        Fixture f;
        QString message;
        // A chunk with a CRLF, a bare LF, HTML specials and Turkish letters is repeated until the
        // text holds at least 1048576 UTF-16 units.
        while (message.size() < 1024 * 1024)
            message += QStringLiteral("<script>alert('ş')</script>\r\nİğdır & Çorum\n");
        const QString saved = f.dir.filePath(QStringLiteral("big.html"));
        f.script = [&](TfrmHata& w) {
            w.chooseFile = [&] { return saved; };
            click(w, "btnKaydet");
        };
        f.handler.HataYakala(nullptr, QStringLiteral("DbError"), message);
        QCOMPARE(f.handler.lastResult(), int(TfrmHata::Kaydedildi)); // the window answered its buttons
        // The memo shows every line of it (its own line breaks are plain ones).
        QCOMPARE(f.seen[0]["memHATA"],
                 errorWindowText(QString(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
        // Even with thousands of line breaks in the message, the log gains exactly one line.
        QCOMPARE(fileLines(f.logPath()).size(), 1);
        const QString report = fileText(saved);
        // The expected text shows <, > and & escaped, and each CRLF and each LF turned into a
        // single <br>.
        QVERIFY(!report.contains(QStringLiteral("<script>")));
        QVERIFY(report.contains(
            QStringLiteral("&lt;script&gt;alert('ş')&lt;/script&gt;<br>İğdır &amp; Çorum<br>")));
    }

    // A second error while the window is open is handled once it has closed.
    void aSecondErrorWaitsForTheWindow() {
        Fixture f;
        QStringList order;
        f.script = [&](TfrmHata& w) {
            // fHata starts with a warning line and a type line. Section 2 is the message itself.
            order << w.fHata.section(QLatin1Char('\n'), 2);
            // This raises an error from inside the open window. It must wait until the window
            // closes, not open a nested one, so the order reads birinci, closed, ikinci, closed.
            if (order.size() == 1)
                f.handler.HataYakala(nullptr, QStringLiteral("DbError"), QStringLiteral("ikinci"));
            order << QStringLiteral("closed");
            click(w, "btnDevam");
        };
        f.handler.HataYakala(nullptr, QStringLiteral("DbError"), QStringLiteral("birinci"));
        QCOMPARE(order, (QStringList{"birinci", "closed", "ikinci", "closed"}));
        // The waiting error is written to the log too, so there are two lines.
        QCOMPARE(fileLines(f.logPath()).size(), 2);
    }

    // A storm of errors while a window is open (a timer failing over and over) queues only so
    // many windows: the first errors are kept, the rest dropped with one line in the log.
    void waitingWindowsAreBounded() {
        Fixture f;
        // The storm is maxWaiting plus 15 errors. With maxWaiting N, hata 1 to hata N wait and
        // hata N+1 to N+15 are dropped.
        const int storm = ErrorHandler::maxWaiting + 15;
        QStringList shown;
        f.script = [&](TfrmHata& w) {
            shown << w.fHata.section(QLatin1Char('\n'), 2);
            // The storm is raised only from the first window, so the queued windows do not add
            // more errors.
            if (shown.size() == 1)
                for (int i = 1; i <= storm; ++i)
                    f.handler.HataYakala(nullptr, QStringLiteral("DbError"),
                                         QStringLiteral("hata %1").arg(i));
            click(w, "btnDevam");
        };
        f.handler.HataYakala(nullptr, QStringLiteral("DbError"), QStringLiteral("birinci"));
        QStringList expected{QStringLiteral("birinci")};
        for (int i = 1; i <= ErrorHandler::maxWaiting; ++i)
            expected << QStringLiteral("hata %1").arg(i);
        QCOMPARE(shown, expected);
        QCOMPARE(f.handler.droppedErrors(), storm - ErrorHandler::maxWaiting);
        const QStringList lines = fileLines(f.logPath());
        // The log holds one line for birinci, one for each waiting error, and a single closing
        // line. That last line says errors were skipped and ends with the first dropped one, hata
        // N+1. None of the other 14 dropped errors gets a line of its own.
        QCOMPARE(lines.size(), 1 + ErrorHandler::maxWaiting + 1);
        QVERIFY(lines[0].endsWith(QStringLiteral(" : DbError : birinci")));
        QVERIFY(lines.last().contains(QStringLiteral("gösterilmeden atlandı")));
        QVERIFY(lines.last().endsWith(QStringLiteral("hata %1").arg(ErrorHandler::maxWaiting + 1)));

        // Once the windows are closed, the next error is shown again.
        f.handler.HataYakala(nullptr, QStringLiteral("DbError"), QStringLiteral("sonraki"));
        // After the queue has drained, the bound no longer applies and a new error is shown.
        QCOMPARE(shown.last(), QStringLiteral("sonraki"));
    }

    // An exception leaving an event handler or a slot ends in the handler; the program goes on.
    void notifyHandsUncaughtExceptionsToTheHandler() {
        // main builds a KorventaApplication. Without it the cast gives null and the test stops
        // here.
        auto* app = qobject_cast<KorventaApplication*>(QCoreApplication::instance());
        QVERIFY(app);
        Fixture f;
        // The exception pointer is null for an exception that is not a std::exception, such as the
        // int thrown below. Such a case is reported under the class name "unknown".
        app->setUncaughtHandler([&f](QObject* receiver, const std::exception* e) {
            if (e)
                f.handler.HataYakala(receiver, *e);
            else
                f.handler.HataYakala(receiver, QStringLiteral("unknown"),
                                     QStringLiteral("unknown exception"));
        });

        Thrower thrower;
        QEvent user(QEvent::User);
        // The throw is caught in notify and the event counts as not handled, so sendEvent returns
        // false and the test goes on.
        QCOMPARE(QCoreApplication::sendEvent(&thrower, &user), false);

        QPushButton button(QStringLiteral("Bul"));
        // The slot's throw leaves through the mouse event that delivered the click, so the
        // receiver reported is the QPushButton.
        QObject::connect(&button, &QPushButton::clicked, [] { throw 42; });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        // The hook captures the fixture by reference. It is cleared before the fixture is
        // destroyed, so later exceptions cannot reach it.
        app->setUncaughtHandler({});

        QCOMPARE(f.windowsShown, 2);
        QCOMPARE(f.seen[0]["edtGONDEREN"], QStringLiteral("Thrower"));
        QCOMPARE(f.seen[0]["edtSINIF"], QStringLiteral("std::runtime_error"));
        QVERIFY(f.seen[0]["memHATA"].endsWith(QStringLiteral("\nTablo kilitli")));
        QCOMPARE(f.seen[1]["edtGONDEREN"], QStringLiteral("QPushButton"));
        QCOMPARE(f.seen[1]["edtSINIF"], QStringLiteral("unknown"));
    }
};

// A KorventaApplication is built by hand because its notify() is what catches the exceptions.
// QTEST_MAIN would create a plain application instead.
int main(int argc, char* argv[]) {
    KorventaApplication app(argc, argv);
    TestErrorHandler test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_error_handler.moc"
