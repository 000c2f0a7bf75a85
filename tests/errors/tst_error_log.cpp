// The error log: the line layout, one line per error whatever its text, appending, and the
// size cap with one older copy.

#include "support/error_log.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// Drops one trailing line feed before splitting, so a file ending in a line break gives no empty
// last entry. A file that cannot be opened gives an empty list, which makes the size checks fail
// rather than index out of range.
QStringList fileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// Every field except the message is fixed, so lineLayout can compare a whole line and the other
// tests only need to check how each line ends.
ErrorEvent sampleEvent(const QString& message) {
    ErrorEvent e;
    e.time = QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4));
    e.formName = QStringLiteral("TfrmListeMain");
    e.senderClass = QStringLiteral("QPushButton");
    e.className = QStringLiteral("DbError");
    e.message = message;
    return e;
}

} // namespace

class TestErrorLog : public QObject {
    Q_OBJECT
private slots:
    // The default locale is set once for every test in the class, because lineLayout expects a
    // fixed date text with the day written without a leading zero.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    // The event's sender class does not appear in the expected line. The empty field left between
    // the form name and the class name is what doubles the separator.
    void lineLayout() {
        // Between the form name and the class name the separator stands twice.
        QCOMPARE(
            errorLogLine(sampleEvent(QStringLiteral("Tablo bulunamadı: tb_sepet"))),
            QStringLiteral("7.03.2026 09:05:04 : TfrmListeMain :  : DbError : Tablo bulunamadı: tb_sepet"));
    }

    // Each row pairs a raw message with its one-line form. Control characters and line separators
    // become backslash escapes, and a backslash is doubled so an escape cannot be mistaken for
    // text. For example, the four characters a, CR, LF, b become the six characters a\r\nb.
    void escapes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("line feed") << QStringLiteral("a\nb") << QStringLiteral("a\\nb");
        QTest::newRow("carriage return") << QStringLiteral("a\r\nb") << QStringLiteral("a\\r\\nb");
        QTest::newRow("backslash stays readable") << QStringLiteral("C:\\new") << QStringLiteral("C:\\\\new");
        QTest::newRow("tab and bell") << QStringLiteral("a\tb\x07") << QStringLiteral("a\\tb\\x07");
        QTest::newRow("unicode line separator") << QStringLiteral("a\u2028b") << QStringLiteral("a\\u2028b");
        QTest::newRow("Turkish letters and HTML unchanged")
            << QStringLiteral("<b>Şığ İÇÖÜ</b> & çğüş") << QStringLiteral("<b>Şığ İÇÖÜ</b> & çğüş");
    }
    void escapes() {
        QFETCH(QString, text);
        QFETCH(QString, line);
        QCOMPARE(escapedOneLine(text), line);
    }

    // The first append creates the missing file. The line feed inside the second message is
    // escaped, so two appends give exactly two lines.
    void twoErrorsTwoLinesAndAMissingFileIsCreated() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sub.log"));
        ErrorLog log(path);
        QVERIFY(log.append(errorLogLine(sampleEvent(QStringLiteral("bir")))));
        QVERIFY(log.append(errorLogLine(sampleEvent(QStringLiteral("iki\nüç")))));
        const QStringList lines = fileLines(path);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].endsWith(QStringLiteral(" : bir")));
        QVERIFY(lines[1].endsWith(QStringLiteral(" : iki\\nüç")));
    }

    void aMegabyteErrorIsOneLine() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.log"));
        QString message;
        const QString chunk = QStringLiteral("<td>Şişli\r\nçığ</td>\n");
        // With a 20-character chunk the loop runs 52429 times to pass 1024 * 1024 characters. Each
        // chunk holds two line feeds, so unescaped, this one message would span over a hundred
        // thousand lines.
        while (message.size() < 1024 * 1024)
            message += chunk;
        ErrorLog log(path);
        QVERIFY(log.append(errorLogLine(sampleEvent(message))));
        QVERIFY(log.append(errorLogLine(sampleEvent(QStringLiteral("sonraki")))));
        const QStringList lines = fileLines(path);
        QCOMPARE(lines.size(), 2);
        // The expected text crosses from one chunk into the next, so escaping is checked beyond
        // the start of the message.
        QVERIFY(lines[0].contains(QStringLiteral("<td>Şişli\\r\\nçığ</td>\\n<td>")));
        QVERIFY(lines[1].endsWith(QStringLiteral(" : sonraki")));
    }

    // The log is the user's alone, whatever the umask; a log an older build left readable by
    // others is made owner-only at its next line.
    void logIsOwnerOnly() {
        QTemporaryDir dir;
        const QString fresh = dir.filePath(QStringLiteral("yeni.log"));
        const QString older = dir.filePath(QStringLiteral("eski.log"));
        QFile f(older);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(QFile::setPermissions(older, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                 QFile::ReadOther));
        // Under umask 022 a plainly created file gets 0644, so 0600 on the fresh log must come
        // from the log setting its mode. The old umask is restored before any check can return
        // early.
        const mode_t previous = ::umask(022);
        const bool written =
            ErrorLog(fresh).append(QStringLiteral("bir")) && ErrorLog(older).append(QStringLiteral("iki"));
        ::umask(previous);
        QVERIFY(written);
        for (const QString& path : {fresh, older}) {
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
            // The mask keeps only the permission bits of st_mode and drops the file type bits.
            QCOMPARE(int(st.st_mode & 0777), 0600);
        }
    }

    void capKeepsOneOlderCopy() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cap.log"));
        const qint64 limit = 1000;
        ErrorLog log(path, limit);
        const QString line = QString(99, QLatin1Char('x')); // 100 bytes with the line break
        // Ten 100-byte lines make exactly 1000 bytes, and the next two checks show that reaching
        // the limit exactly does not turn the file over.
        for (int i = 0; i < 10; ++i)
            QVERIFY(log.append(line));
        QVERIFY(!QFile::exists(log.olderCopyPath()));
        QCOMPARE(QFile(path).size(), limit);

        // This 22-byte line would take the file past 1000 bytes, so the full file becomes the
        // older copy and the new file holds only this line.
        QVERIFY(log.append(QStringLiteral("first of the new file")));
        QCOMPARE(QFile(log.olderCopyPath()).size(), limit);
        QCOMPARE(fileLines(path), QStringList{QStringLiteral("first of the new file")});

        // Starting from 22 bytes, nine lines reach 922 and the tenth would make 1022, so the
        // second turn happens inside this loop.
        for (int i = 0; i < 10; ++i)
            QVERIFY(log.append(line));
        // The second turn replaced the older copy: it starts with the first line of its file.
        QCOMPARE(fileLines(log.olderCopyPath()).constFirst(), QStringLiteral("first of the new file"));
        QVERIFY(QFile(path).size() <= limit);
        // Each turn overwrites the single older copy, so no numbered or chained copies appear.
        QVERIFY(!QFile::exists(path + QStringLiteral(".2")));
        QVERIFY(!QFile::exists(log.olderCopyPath() + QStringLiteral(".1")));
    }
};

QTEST_GUILESS_MAIN(TestErrorLog)
#include "tst_error_log.moc"
