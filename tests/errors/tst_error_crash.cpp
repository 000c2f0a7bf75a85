// The crash record: a child process that installs the recorder and dies of a fatal signal
// leaves a record with time, version, signal, active window and backtrace; the next start
// offers it once through the error window.

#include "support/crash_record.h"
#include "support/hata_yakala.h"
#include "support/tfrmhata.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// Each test lets a separate process, the error_crash_helper beside the test binary, die of the
// signal, because a fatal signal would end the test run itself. This process then reads back the
// record that was left behind.
class TestErrorCrash : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
#ifndef __GLIBC__
        // A skip in initTestCase skips every test of the class. On other C libraries none of these
        // tests run.
        QSKIP("the crash recorder needs glibc's backtrace");
#endif
    }

    // Each row name is the same text as its column value. That text is compared with the record's
    // signal name and with the class field of the error window.
    void fatalSignalLeavesARecordOfferedOnceAtTheNextStart_data() {
        QTest::addColumn<QString>("signalName");
        QTest::newRow("SIGSEGV") << QStringLiteral("SIGSEGV");
        QTest::newRow("SIGABRT") << QStringLiteral("SIGABRT");
        QTest::newRow("SIGFPE") << QStringLiteral("SIGFPE");
    }
    void fatalSignalLeavesARecordOfferedOnceAtTheNextStart() {
        QFETCH(QString, signalName);
        // The temporary directory and everything in it, both the record and its ".old" copy, are
        // removed when the test ends.
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("korventa.crash"));

        QProcess child;
        // Only stderr is forwarded, so whatever the dying helper prints appears in the test
        // output.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the helper create widgets without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // These options keep AddressSanitizer from taking the three signals itself, so that the
        // program's own recorder sees them. A build without the sanitizer never reads the
        // variable.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   QStringLiteral("handle_segv=0:handle_abort=0:handle_sigfpe=0"));
        child.setProcessEnvironment(env);
        // The helper receives the record path, the signal to die of and the window name to record
        // as active.
        child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/error_crash_helper"),
                    {record, signalName, QStringLiteral("TfrmSepet")});
        // The call returns false if the helper has not ended within sixty seconds.
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit); // the signal still ends the program

        const std::optional<CrashRecord> r = readCrashRecord(record);
        QVERIFY(r);
        QCOMPARE(r->signalName, signalName);
        QCOMPARE(r->version, QStringLiteral("9.8.7.6"));
        QCOMPARE(r->windowName, QStringLiteral("TfrmSepet"));
        // The bound is an hour either way from now in UTC. This only catches a record whose time
        // is missing or badly off.
        QVERIFY(qAbs(r->time.secsTo(QDateTime::currentDateTimeUtc())) < 3600);
        // The text after the first "backtrace:\n" must hold at least three line breaks, for
        // example "a\nb\nc\n". The whole record is printed if it does not.
        const QString backtrace = r->text.section(QStringLiteral("backtrace:\n"), 1);
        QVERIFY2(backtrace.count(QLatin1Char('\n')) >= 3, qPrintable(r->text));

        // The next start: the record is offered through the error window, then moved aside.
        QTemporaryDir logDir;
        // The log lives in a directory of its own, so it cannot be mistaken for, or disturb, the
        // record's directory.
        ErrorHandler handler{ErrorLog(logDir.filePath(QStringLiteral("korventa.log")))};
        QString shownClass, shownMemo, shownSender;
        // This replaces the window's modal run. It shows the window, reads three fields by object
        // name, presses "Devam" and hands back the window's result.
        handler.runWindow = [&](TfrmHata& w) {
            w.show();
            shownClass = w.findChild<QLineEdit*>(QStringLiteral("edtSINIF"))->text();
            shownSender = w.findChild<QLineEdit*>(QStringLiteral("edtGONDEREN"))->text();
            shownMemo = w.findChild<QPlainTextEdit*>(QStringLiteral("memHATA"))->toPlainText();
            QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btnDevam")), Qt::LeftButton);
            return w.result();
        };
        // True means the record was read and shown. The fields captured above are checked against
        // it.
        QVERIFY(offerCrashRecord(handler, record));
        QCOMPARE(shownClass, signalName);
        QCOMPARE(shownSender, QStringLiteral("TfrmSepet"));
        QVERIFY(shownMemo.contains(QStringLiteral("signal: ") + signalName));
        QVERIFY(shownMemo.contains(QStringLiteral("version: 9.8.7.6")));
        // After being offered, the record is moved to the ".old" name. The second offer therefore
        // finds nothing, and lastResult still holds the first window's answer.
        QVERIFY(!QFile::exists(record));
        QVERIFY(QFile::exists(record + QStringLiteral(".old")));
        QVERIFY(!offerCrashRecord(handler, record));
        QCOMPARE(handler.lastResult(), int(TfrmHata::Devam));
    }

    // The record is the user's alone, whatever the umask; a record an older build left readable
    // by others is made owner-only when it is written again.
    void recordIsOwnerOnly() {
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("korventa.crash"));
        // This writes a file that stands for an older record, then gives it mode 0644 so that
        // group and others can read it.
        QFile old(record);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older record");
        old.close();
        QVERIFY(QFile::setPermissions(record, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                  QFile::ReadOther));
        // Umask 022 alone would leave a newly created file at 0644. The child inherits this umask,
        // so an owner-only result must come from the recorder itself.
        const mode_t previous = ::umask(022);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("handle_segv=0"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/error_crash_helper"),
                    {record, QStringLiteral("SIGSEGV"), QStringLiteral("TfrmSepet")});
        // The result is stored before the umask is restored. A failing QVERIFY returns at once,
        // and storing first keeps this process's umask from staying changed.
        const bool finished = child.waitForFinished(60000);
        ::umask(previous);
        QVERIFY(finished);
        QVERIFY(readCrashRecord(record));
        struct stat st {};
        // Only the permission bits are compared: exactly read and write for the owner, and nothing
        // for anyone else.
        QCOMPARE(::stat(QFile::encodeName(record).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }

    // A file whose contents cannot be parsed as a record opens no window and is gone from its path
    // afterwards.
    void aFileThatIsNoRecordIsNotOffered() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("korventa.crash"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("half a record");
        f.close();
        ErrorHandler handler{ErrorLog(dir.filePath(QStringLiteral("korventa.log")))};
        int shown = 0;
        // The window hook counts its calls. Its return value does not matter here.
        handler.runWindow = [&](TfrmHata&) { return ++shown; };
        QVERIFY(!offerCrashRecord(handler, path));
        QCOMPARE(shown, 0);
        QVERIFY(!QFile::exists(path));
    }
};

// This creates the application and runs the slots in declaration order.
QTEST_MAIN(TestErrorCrash)
#include "tst_error_crash.moc"
