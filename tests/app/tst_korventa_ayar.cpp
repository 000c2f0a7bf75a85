// The settings-encipher tool, run as a process.
#include "util/build_secrets.h"
#include "util/ciphers.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

QString toolPath() {
    return qEnvironmentVariable("KORVENTA_TEST_BIN") + QStringLiteral("/korventa-ayar");
}

// Starts the tool with the given arguments and feeds `input` on standard input. It allows 10 s to
// start and 30 s to finish. On a failed start or a timeout it returns a Run whose exitCode is
// still -1.
Run runTool(const QStringList& args, const QByteArray& input) {
    QProcess process;
    process.start(toolPath(), args);
    Run run;
    if (!process.waitForStarted(10000))
        return run;
    process.write(input);
    // Closing the write channel gives the tool end of input. A tool that reads to the end would
    // otherwise wait until the 30 s limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(30000)) {
        // On timeout the child is killed and reaped before returning. This way the QProcess is not
        // destroyed while its child still runs.
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash reports -1, not the crash's exit code. A test that expects 0, or a positive code,
    // therefore fails on a crash.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

class TestKorventaAyar : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTripWithLibrary_data();
    void roundTripWithLibrary();
    void passPhraseFromStandardInput();
    void errors_data();
    void errors();

private:
    // The folder that initTestCase saves the demo secrets into. Tests point the tool at it with
    // --dir, so the tool and secrets_ use the same pass phrase.
    QTemporaryDir installation_;
    BuildSecrets secrets_;
};

void TestKorventaAyar::initTestCase() {
    // The variable is checked first: when it is unset, toolPath() would give "/korventa-ayar", and
    // that path could exist by chance.
    if (qEnvironmentVariableIsEmpty("KORVENTA_TEST_BIN") || !QFile::exists(toolPath()))
        QFAIL("korventa-ayar not found; run through ctest after building it");
    secrets_ = BuildSecrets::demo();
    QVERIFY(secrets_.save(installation_.path()));
}

void TestKorventaAyar::roundTripWithLibrary_data() {
    QTest::addColumn<QString>("cipher");
    QTest::addColumn<QString>("value");
    // Each value runs through both ciphers: plain ASCII, UTF-8 Turkish letters, a 16-character
    // value, and the empty string.
    for (const char* cipher : {"aes", "3des"}) {
        QTest::addRow("%s host", cipher) << cipher << "db.example.local";
        QTest::addRow("%s turkish", cipher) << cipher << QString::fromUtf8("Şifre-İğdır 2024");
        QTest::addRow("%s block sized", cipher) << cipher << "1234567890123456";
        QTest::addRow("%s empty", cipher) << cipher << QString();
    }
}

void TestKorventaAyar::roundTripWithLibrary() {
    QFETCH(QString, cipher);
    QFETCH(QString, value);
    const QStringList dir{QStringLiteral("--dir"), installation_.path()};
    const bool aes = cipher == QLatin1String("aes");

    // The tool enciphers one line of input, and the library must decipher the trimmed output back
    // to the same value.
    const Run enc = runTool(QStringList{QStringLiteral("enc"), cipher} + dir, value.toUtf8() + '\n');
    QCOMPARE(enc.exitCode, 0);
    QVERIFY(enc.out.endsWith(QLatin1Char('\n')));
    const QString cipherText = enc.out.trimmed();
    QCOMPARE(aes ? secrets_.decipherAes(cipherText) : secrets_.decipherDes(cipherText), value);

    const QString fromLibrary = aes ? secrets_.encipherAes(value) : secrets_.encipherDes(value);
    // In the other direction, the library's cipher text is sent with a "\r\n" ending, so the tool
    // must also accept CRLF line ends. Its output must be exactly the value plus one '\n'.
    const Run dec = runTool(QStringList{QStringLiteral("dec"), cipher} + dir, fromLibrary.toUtf8() + "\r\n");
    QCOMPARE(dec.exitCode, 0);
    QCOMPARE(dec.out, value + QLatin1Char('\n'));
    // Standard error must never echo the pass phrase read from the installation.
    QVERIFY(!dec.err.contains(secrets_.passPhrase()));
}

void TestKorventaAyar::passPhraseFromStandardInput() {
    const QString passPhrase = QStringLiteral("A11A8242A972E442");
    // With --passphrase-stdin the first input line is the pass phrase and the second is the value.
    const Run enc =
        runTool({QStringLiteral("enc"), QStringLiteral("3des"), QStringLiteral("--passphrase-stdin")},
                passPhrase.toUtf8() + "\nkorventa\n");
    QCOMPARE(enc.exitCode, 0);
    // The tool's 3des output must decipher under the same pass phrase with SifreCoz, giving
    // "korventa".
    QCOMPARE(SifreCoz(enc.out.trimmed(), passPhrase), QStringLiteral("korventa"));
    // No Program.ini is needed when the pass phrase is given.
    QTemporaryDir empty;
    const Run dec =
        runTool({QStringLiteral("dec"), QStringLiteral("aes"), QStringLiteral("--passphrase-stdin"),
                 QStringLiteral("--dir"), empty.path()},
                passPhrase.toUtf8() + "\n" + AesSifrele(QStringLiteral("x"), passPhrase).toUtf8() + "\n");
    QCOMPARE(dec.exitCode, 0);
    QCOMPARE(dec.out, QStringLiteral("x\n"));
}

// Each row gives the arguments, the standard input, a substring expected on standard error, and
// whether --dir names the installation or an empty folder.
void TestKorventaAyar::errors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("usingInstallation");
    // The input line contains '!', which is not in the Base64 alphabet.
    QTest::newRow("bad base64") << QStringList{"dec", "aes"} << QByteArray("HKuAICvH!nViV0IISzEA7g==\n")
                                << "Invalid Base64 Character" << true;
    QTest::newRow("too short") << QStringList{"dec", "3des"} << QByteArray("QUJD\n") << "Invalid file format"
                               << true;
    QTest::newRow("unknown cipher") << QStringList{"enc", "rot13"} << QByteArray("x\n") << "usage" << true;
    QTest::newRow("unknown action") << QStringList{"show", "aes"} << QByteArray("x\n") << "usage" << true;
    // A value given as an argument is rejected with the usage text, even though standard input is
    // empty.
    QTest::newRow("secret on the command line refused")
        << QStringList{"enc", "aes", "secret"} << QByteArray() << "usage" << true;
    QTest::newRow("no settings file")
        << QStringList{"enc", "aes"} << QByteArray("x\n") << "Program.ini" << false;
    // The first line is empty, so the pass phrase read from standard input is empty.
    QTest::newRow("empty pass phrase") << QStringList{"enc", "aes", "--passphrase-stdin"}
                                       << QByteArray("\nx\n") << "empty pass phrase" << true;
    QTest::newRow("more than one value")
        << QStringList{"enc", "aes"} << QByteArray("a\nb\n") << "one value" << true;
    QTest::newRow("outside the code page")
        << QStringList{"enc", "aes"} << QString::fromUtf8("ж\n").toUtf8() << "code page" << true;
}

void TestKorventaAyar::errors() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    QFETCH(bool, usingInstallation);
    QTemporaryDir empty;
    const Run run = runTool(
        args + QStringList{QStringLiteral("--dir"), usingInstallation ? installation_.path() : empty.path()},
        input);
    // "> 0" excludes both success (0) and runTool's -1 for a failed start, a timeout or a crash.
    QVERIFY(run.exitCode > 0);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // A failing run must print nothing on standard output, so no partial result can be mistaken
    // for a value.
    QVERIFY(run.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestKorventaAyar)
#include "tst_korventa_ayar.moc"
