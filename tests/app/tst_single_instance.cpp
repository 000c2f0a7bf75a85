// CheckPrevious: in-process record keeping, and real korventa processes started twice from
// one folder and once from another.

#include "util/single_instance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

namespace {

// A fresh UUID in 128-bit hex form gives each test row a record that no other run or row shares.
QString uniqueKey() {
    return QStringLiteral("korventa-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

// A running korventa whose messages go to its error stream.
class Instance {
public:
    // KORVENTA_AUTOTEST_MESSAGES=stderr sends the program's messages to its error stream for
    // waitFor to read, and the offscreen platform lets it run without a display.
    explicit Instance(const QString& program) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVENTA_AUTOTEST_MESSAGES"), QStringLiteral("stderr"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setProgram(program);
        process.start();
    }
    // A process still running when the Instance goes out of scope is killed, with up to 5 s to
    // finish, so no copy outlives its test.
    ~Instance() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // Waits until the error stream holds `text`.
    bool waitFor(const QString& text, int ms = 30000) {
        QElapsedTimer timer;
        timer.start();
        // Each pass waits up to 200 ms for output; the loop stops early once the timeout has
        // passed, or once the process has ended with nothing left unread.
        while (!output.contains(text)) {
            if (timer.hasExpired(ms) ||
                (process.state() == QProcess::NotRunning && !process.bytesAvailable()))
                break;
            process.waitForReadyRead(200);
            output += QString::fromUtf8(process.readAllStandardError());
        }
        // One last read picks up output that arrived after the loop's final check, so the result
        // and the failure message use everything seen.
        output += QString::fromUtf8(process.readAllStandardError());
        return output.contains(text);
    }
    // A normal end: closing the input lets the program leave its event loop.
    int quit() {
        // Returns -1 if the process has not ended within 20 s; otherwise it returns the exit code,
        // after reading any last messages.
        process.closeWriteChannel();
        if (!process.waitForFinished(20000))
            return -1;
        output += QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    }

    // Both members are public, so tests can read the collected output and inspect the process
    // state and exit code directly.
    QProcess process;
    QString output;
};

// Copies the korventa binary from KORVENTA_TEST_BIN into dir, keeping the source permissions and
// adding the owner's execute bit. It returns an empty string if the copy fails, or if the demo
// tool fails or takes longer than 60 s; callers test for emptiness.
QString copyProgramTo(const QTemporaryDir& dir) {
    const QString source =
        QDir(qEnvironmentVariable("KORVENTA_TEST_BIN")).filePath(QStringLiteral("korventa"));
    const QString target = QDir(dir.path()).filePath(QStringLiteral("korventa"));
    if (!QFile::copy(source, target))
        return QString();
    QFile::setPermissions(target, QFile::permissions(source) | QFile::ExeOwner);
    // The copy gets a demo installation of its own, so it starts up to its login window.
    QProcess tool;
    tool.start(QDir(qEnvironmentVariable("KORVENTA_TEST_BIN")).filePath(QStringLiteral("korventa-db")),
               {QStringLiteral("demo"), QDir(dir.path()).filePath(QStringLiteral("demo.db")),
                QStringLiteral("--products"), QStringLiteral("20"), QStringLiteral("--install"), dir.path()});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return QString();
    return target;
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void keyDropsPathSeparators_data();
    void keyDropsPathSeparators();
    void otherUserOfTheSameFolderStarts();
    void recordCountsInstances_data();
    void recordCountsInstances();
    void secondStartEndsAndBringsFirstForward();
    void killedInstanceDoesNotBlock();
};

void TestSingleInstance::keyDropsPathSeparators_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("key");
    // The key is the path with every '/' and '\' removed, then '@', then the user with separators
    // removed: "BAYI\ahmet" becomes "BAYIahmet".
    QTest::newRow("linux") << "/opt/korventa/bin/korventa"
                           << "1000"
                           << "optkorventabinkorventa@1000";
    QTest::newRow("linux, another user") << "/opt/korventa/bin/korventa"
                                         << "1001"
                                         << "optkorventabinkorventa@1001";
    QTest::newRow("windows") << "C:\\Program Files\\Korventa\\Korventa.exe"
                             << "BAYI\\ahmet"
                             << "C:Program FilesKorventaKorventa.exe@BAYIahmet";
}

void TestSingleInstance::keyDropsPathSeparators() {
    QFETCH(QString, path);
    QFETCH(QString, user);
    QTEST(SingleInstanceGuard::keyForExecutable(path, user), "key");
}

// Two users of one machine start the same installation: neither is taken for a second copy of
// the other; the same user is.
void TestSingleInstance::otherUserOfTheSameFolderStarts() {
    // The process id in the path gives each test run its own key.
    const QString path = QStringLiteral("/opt/korventa-%1/korventa").arg(QCoreApplication::applicationPid());
    SingleInstanceGuard first(SingleInstanceGuard::keyForExecutable(path, QStringLiteral("ahmet")));
    QVERIFY(!first.CheckPrevious());
    SingleInstanceGuard otherUser(SingleInstanceGuard::keyForExecutable(path, QStringLiteral("mehmet")));
    // Another user's key differs even for the same path, so it finds no earlier instance; the same
    // user's key does find one.
    QVERIFY(!otherUser.CheckPrevious());
    SingleInstanceGuard sameUser(SingleInstanceGuard::keyForExecutable(path, QStringLiteral("ahmet")));
    QVERIFY(sameUser.CheckPrevious());
    QVERIFY(!SingleInstanceGuard::currentUser().isEmpty());
    // The one-argument form must match the form that names the current user.
    QCOMPARE(SingleInstanceGuard::keyForExecutable(path),
             SingleInstanceGuard::keyForExecutable(path, SingleInstanceGuard::currentUser()));
}

void TestSingleInstance::recordCountsInstances_data() {
    QTest::addColumn<int>("limit");
    QTest::newRow("limit 1") << 1;
    QTest::newRow("limit 2") << 2;
}

void TestSingleInstance::recordCountsInstances() {
    QFETCH(int, limit);
    const QString key = uniqueKey();
    std::vector<std::unique_ptr<SingleInstanceGuard>> guards;
    // Each of the first limit guards registers itself; the stored count rises by one each time and
    // holds this process's id.
    for (int i = 0; i < limit; ++i) {
        guards.push_back(std::make_unique<SingleInstanceGuard>(key, limit));
        QVERIFY(!guards.back()->CheckPrevious());
        QVERIFY(guards.back()->registered());
        QCOMPARE(guards.back()->storedCount(), i + 1);
        QCOMPARE(guards.back()->storedIdentifier(), qint32(QCoreApplication::applicationPid()));
    }
    // One guard beyond the limit sees an earlier instance, does not register, and leaves the count
    // at limit.
    SingleInstanceGuard extra(key, limit);
    QVERIFY(extra.CheckPrevious());
    QVERIFY(!extra.registered());
    QCOMPARE(extra.storedCount(), limit);

    // Leaving gives the place back.
    guards.pop_back();
    QCOMPARE(extra.storedCount(), limit - 1);
    SingleInstanceGuard later(key, limit);
    QVERIFY(!later.CheckPrevious());
    QCOMPARE(later.storedCount(), limit);
}

void TestSingleInstance::secondStartEndsAndBringsFirstForward() {
    QTemporaryDir folderA, folderB;
    const QString programA = copyProgramTo(folderA);
    const QString programB = copyProgramTo(folderB);
    QVERIFY(!programA.isEmpty() && !programB.isEmpty());

    Instance first(programA);
    QVERIFY2(first.waitFor(QStringLiteral("korventa: ready")), qPrintable(first.output));

    // Starting the same folder again must end on its own with exit code 0 after showing the
    // "already running" message, must never reach ready, and must make the first instance log an
    // activation request.
    Instance second(programA);
    QVERIFY(second.process.waitForFinished(30000));
    second.output += QString::fromUtf8(second.process.readAllStandardError());
    QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process.exitCode(), 0);
    QVERIFY2(second.output.contains(QStringLiteral("MesajGoster[1]: Program zaten çalışıyor")),
             qPrintable(second.output));
    QVERIFY(!second.output.contains(QStringLiteral("korventa: ready")));
    QVERIFY2(first.waitFor(QStringLiteral("activation request")), qPrintable(first.output));

    // A copy in another folder is another program.
    Instance other(programB);
    QVERIFY2(other.waitFor(QStringLiteral("korventa: ready")), qPrintable(other.output));
    QCOMPARE(other.process.state(), QProcess::Running);

    // After a normal end the same folder starts again.
    QCOMPARE(first.quit(), 0);
    Instance again(programA);
    QVERIFY2(again.waitFor(QStringLiteral("korventa: ready")), qPrintable(again.output));
    QCOMPARE(again.quit(), 0);
    QCOMPARE(other.quit(), 0);
}

void TestSingleInstance::killedInstanceDoesNotBlock() {
#ifdef Q_OS_WIN
    QSKIP("Windows releases the record with the last handle");
#endif
    QTemporaryDir folder;
    const QString program = copyProgramTo(folder);
    QVERIFY(!program.isEmpty());
    {
        Instance crashed(program);
        QVERIFY2(crashed.waitFor(QStringLiteral("korventa: ready")), qPrintable(crashed.output));
        // The process is killed without a normal shutdown; the next start must still reach ready,
        // which shows the killed instance's record does not block it.
        crashed.process.kill();
        QVERIFY(crashed.process.waitForFinished(10000));
    }
    Instance next(program);
    QVERIFY2(next.waitFor(QStringLiteral("korventa: ready")), qPrintable(next.output));
    QCOMPARE(next.quit(), 0);
}

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
