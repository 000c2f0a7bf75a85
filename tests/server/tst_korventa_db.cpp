// korventa-db as the administrator runs it: a separate process, its output and exit codes.

#include "server/demo_generator.h"

#include <QtTest>
#include <sys/stat.h>

// Runs the korventa-db executable from the KORVENTA_TEST_BIN directory as a child process. It
// checks the exit code, standard output, standard error and the files the tool leaves behind.
class KorventaDbTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString tool_;
    QString demo_; // one small demo database shared by the read-mostly cases

    // The outcome of one run. code stays -1 when the process did not exit normally, for example
    // when it crashed or was killed.
    struct Run {
        int code = -1;
        QString out;
        QString err;
    };

    // Waits up to 120000 ms. On timeout the process is killed and waited for before its output is
    // read, so a hung tool fails the test instead of blocking it.
    Run run(const QStringList& args) {
        QProcess p;
        p.start(tool_, args);
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
        }
        Run r;
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // Rows of a tab-separated result, header first.
    static QList<QStringList> table(const QString& out) {
        // Empty lines are dropped, so a trailing newline adds no row. Rows are split on every tab,
        // which is why the tool must escape tabs inside values.
        QList<QStringList> rows;
        for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            rows << line.split(QLatin1Char('\t'));
        return rows;
    }

private slots:
    // Fails at once unless KORVENTA_TEST_BIN names a directory holding an executable korventa-db.
    // It then builds the shared 300-product demo used by the read-only cases and the cases that
    // must fail.
    void initTestCase() {
        const QString bin = qEnvironmentVariable("KORVENTA_TEST_BIN");
        QVERIFY2(!bin.isEmpty(), "KORVENTA_TEST_BIN is not set");
        tool_ = QDir(bin).filePath(QStringLiteral("korventa-db"));
        QVERIFY2(QFileInfo(tool_).isExecutable(), qPrintable(tool_));
        demo_ = dir_.filePath(QStringLiteral("shared.db"));
        const Run r =
            run({QStringLiteral("demo"), demo_, QStringLiteral("--products"), QStringLiteral("300")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
    }

    void createMakesAnEmptyCurrentDatabaseAndNeverOverwrites() {
        const QString path = dir_.filePath(QStringLiteral("new.db"));
        Run r = run({QStringLiteral("create"), path});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        r = run({QStringLiteral("sql"), path, QStringLiteral("SELECT COUNT(*) AS N FROM TB_STOKSABIT")});
        QCOMPARE(r.code, 0);
        QCOMPARE(table(r.out), (QList<QStringList>{{"N"}, {"0"}}));

        // The size is taken before the refused create and demo runs, so the later comparison shows
        // neither of them wrote to the existing file.
        const qint64 size = QFileInfo(demo_).size();
        r = run({QStringLiteral("create"), demo_});
        QVERIFY(r.code != 0);
        QVERIFY(r.err.contains(QLatin1String("already exists")));
        r = run({QStringLiteral("demo"), demo_, QStringLiteral("--products"), QStringLiteral("5")});
        QVERIFY(r.code != 0);
        QCOMPARE(QFileInfo(demo_).size(), size);
    }

    // The tool's databases are their owner's alone, whatever the umask.
    void databasesAreOwnerOnly() {
        // A umask of 022 would leave new files readable by group and others, so a 0600 result
        // shows the tool sets the mode itself. The previous mask is restored before any check can
        // end the test early.
        const mode_t previous = ::umask(022);
        const QString made = dir_.filePath(QStringLiteral("sahibi.db"));
        const QString demo = dir_.filePath(QStringLiteral("sahibi-demo.db"));
        const Run created = run({QStringLiteral("create"), made});
        const Run demoed =
            run({QStringLiteral("demo"), demo, QStringLiteral("--products"), QStringLiteral("20")});
        ::umask(previous);
        QVERIFY2(created.code == 0, qPrintable(created.err));
        QVERIFY2(demoed.code == 0, qPrintable(demoed.err));
        for (const QString& path : {made, demo}) {
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
            // Only the permission bits are compared. 0600 means read and write for the owner
            // alone.
            QCOMPARE(int(st.st_mode & 0777), 0600);
        }
    }

    void demoWritesInstallationAndPrintsLogins() {
        const QString path = dir_.filePath(QStringLiteral("inst.db"));
        const QString inst = dir_.filePath(QStringLiteral("bin"));
        const Run r = run({QStringLiteral("demo"), path, QStringLiteral("--products"), QStringLiteral("40"),
                           QStringLiteral("--seed"), QStringLiteral("7"), QStringLiteral("--install"), inst});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // The progress line goes to standard error, while every login code and password must
        // appear on standard output.
        QVERIFY(r.err.contains(QLatin1String("40 / 40 products"))); // progress line
        for (const kvserver::DemoLogin& l : kvserver::demoLogins()) {
            QVERIFY2(r.out.contains(QString::fromUtf8(l.code)), l.code);
            QVERIFY2(r.out.contains(QString::fromUtf8(l.password)), l.code);
        }
        // Ayarlar.ini must name the SQLite engine and the absolute path of the database.
        QSettings ini(QDir(inst).filePath(QStringLiteral("Ayarlar.ini")), QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("Connect/Engine")).toString(), QStringLiteral("SQLite"));
        QCOMPARE(ini.value(QStringLiteral("Connect/Veritabani")).toString(),
                 QFileInfo(path).absoluteFilePath());
        QVERIFY(QFileInfo::exists(QDir(inst).filePath(QStringLiteral("Program.ini"))));
#ifndef Q_OS_WIN
        // Both files carry the installation's secrets: its user alone reads them.
        for (const char* file : {"Ayarlar.ini", "Program.ini"}) {
            // Built only off Windows. The owner must be able to read each file, and group and
            // others may neither read nor write it.
            const QFileDevice::Permissions mode =
                QFile::permissions(QDir(inst).filePath(QLatin1String(file)));
            QVERIFY2(mode & QFileDevice::ReadOwner, file);
            QVERIFY2(!(mode & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                               QFileDevice::WriteOther)),
                     file);
        }
#endif
    }

    void sqlBindsParametersAsPlainText() {
        const QString path = dir_.filePath(QStringLiteral("inject.db"));
        QCOMPARE(run({QStringLiteral("create"), path}).code, 0);
        // If this text were pasted into the SQL it would end the statement and drop a table.
        // Finding it stored unchanged afterwards shows it was bound as a value.
        const QString evil = QStringLiteral("x'); DROP TABLE TB_MARKA; --");
        Run r = run({QStringLiteral("sql"), path,
                     QStringLiteral("INSERT INTO TB_MARKA (MARKA, ACIKLAMA) VALUES (:M, :A)"),
                     QStringLiteral(":M=") + evil, QStringLiteral(":A=Şimşek\tparça")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QLatin1String("1 row(s) affected")));

        // The text is stored and matched as it is; an always-true condition matches nothing.
        r = run({QStringLiteral("sql"), path,
                 QStringLiteral("SELECT MARKA, ACIKLAMA FROM TB_MARKA WHERE MARKA = :M"),
                 QStringLiteral(":M=") + evil});
        QCOMPARE(r.code, 0);
        // The tab inside the value is printed as a backslash followed by t, so the output row
        // still splits into exactly two columns.
        QCOMPARE(table(r.out), (QList<QStringList>{{"MARKA", "ACIKLAMA"}, {evil, "Şimşek\\tparça"}}));
        r = run({QStringLiteral("sql"), path,
                 QStringLiteral("SELECT COUNT(*) AS N FROM TB_MARKA WHERE MARKA = :M"),
                 QStringLiteral(":M=x' OR '1'='1")});
        // The quoted OR text is compared as a literal brand name, so it matches no row.
        QCOMPARE(table(r.out), (QList<QStringList>{{"N"}, {"0"}}));
    }

    // Typing rules for parameters: plain numbers bind as integer or real, while a leading zero or
    // more than one dot keeps the value as text. :NAME:s= forces text, and :NAME:null binds NULL;
    // typeof reports the bound storage class.
    void parameterTypes_data() {
        QTest::addColumn<QString>("param");
        QTest::addColumn<QString>("type");
        QTest::newRow("whole number") << ":V=42"
                                      << "integer";
        QTest::newRow("decimal") << ":V=2.5"
                                 << "real";
        QTest::newRow("leading zero stays text") << ":V=0012"
                                                 << "text";
        QTest::newRow("code stays text") << ":V=120.01.0001"
                                         << "text";
        QTest::newRow("forced text") << ":V:s=42"
                                     << "text";
        QTest::newRow("null") << ":V:null"
                              << "null";
    }
    void parameterTypes() {
        QFETCH(QString, param);
        QFETCH(QString, type);
        const Run r = run({QStringLiteral("sql"), demo_, QStringLiteral("SELECT typeof(:V) AS T"), param});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        // value(1).value(0) reads the first cell of the first data row, or an empty string when
        // the output is short. A missing row therefore fails the comparison instead of crashing.
        QCOMPARE(table(r.out).value(1).value(0), type);
    }

    // Inserts a login row, calls ap_Logout through the call command with :ID=1, then expects one
    // login row with CIKIS_ZAMANI set.
    void callRunsAProcedure() {
        const QString path = dir_.filePath(QStringLiteral("call.db"));
        QCOMPARE(run({QStringLiteral("create"), path}).code, 0);
        Run r = run({QStringLiteral("sql"), path,
                     QStringLiteral("INSERT INTO TB_LOGIN (KULLANICI_KODU, TERMINALNO) VALUES (:K, 1)"),
                     QStringLiteral(":K=120.01.0001")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        r = run({QStringLiteral("call"), path, QStringLiteral("ap_Logout"), QStringLiteral(":ID=1")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        r = run({QStringLiteral("sql"), path,
                 QStringLiteral("SELECT COUNT(*) AS N FROM TB_LOGIN WHERE CIKIS_ZAMANI IS NOT NULL")});
        QCOMPARE(table(r.out), (QList<QStringList>{{"N"}, {"1"}}));
    }

    // Exit code 1 covers failures from opening the file or running the statement, and 2 covers a
    // malformed command line. Standard error must carry the server's message or the offending
    // name.
    void failuresGiveTheServersTextAndAnExitCode_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("code");
        // The directory does not exist, so opening fails rather than creating a file.
        const QString missing = QDir::temp().filePath(QStringLiteral("korventa-no-such-dir/none.db"));
        QTest::newRow("bad statement")
            << QStringList{"sql", "%DEMO%", "SELECT * FROM YOK_TABLO"} << "no such table: YOK_TABLO" << 1;
        QTest::newRow("unknown procedure") << QStringList{"call", "%DEMO%", "ap_Yok"} << "ap_Yok" << 1;
        QTest::newRow("missing file") << QStringList{"sql", missing, "SELECT 1"} << "none.db" << 1;
        QTest::newRow("unbound parameter") << QStringList{"sql", "%DEMO%", "SELECT :X"} << "X" << 1;
        QTest::newRow("malformed parameter")
            << QStringList{"sql", "%DEMO%", "SELECT 1", "X=1"} << ":NAME=value" << 2;
        QTest::newRow("bad products")
            << QStringList{"demo", "%TMP%", "--products", "many"} << "--products" << 2;
        QTest::newRow("unknown command") << QStringList{"drop", "%DEMO%"} << "unknown command" << 2;
    }
    void failuresGiveTheServersTextAndAnExitCode() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QFETCH(int, code);
        // The paths are known only after initTestCase, so the data rows carry placeholders that
        // are replaced here.
        args.replaceInStrings(QStringLiteral("%DEMO%"), demo_);
        args.replaceInStrings(QStringLiteral("%TMP%"), dir_.filePath(QStringLiteral("never.db")));
        const Run r = run(args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // Checked after every row: in particular, the bad-products case must fail before it
        // creates its file.
        QVERIFY(!QFileInfo::exists(dir_.filePath(QStringLiteral("never.db"))));
    }
};

QTEST_GUILESS_MAIN(KorventaDbTest)
#include "tst_korventa_db.moc"
