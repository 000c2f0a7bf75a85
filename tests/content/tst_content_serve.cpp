// korventa-db serve, which gives the demo installation's pictures and pages to the program over
// HTTP on the loopback address: a file of the folder with its validators, 304 for a current
// copy, 404 for anything else, also for a path that tries to leave the folder.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A free loopback port (free a moment ago).
quint16 freePort() {
    // Port 0 lets the system pick a free port; the probe closes when it goes out of scope, so
    // another process could take the port before the server binds it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The raw answer to one GET.
QByteArray get(quint16 port, const QByteArray& path, const QByteArray& extraHeader = {}) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return {};
    // The request ends with the blank line after the headers, so any extra header must bring its
    // own CRLF, as the If-None-Match lines below do.
    socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeader + "\r\n");
    QByteArray answer;
    // Collects until no data comes for five seconds or the server closes the socket; the final
    // readAll picks up bytes left after the last wait.
    while (socket.waitForReadyRead(5000))
        answer += socket.readAll();
    return answer + socket.readAll();
}

QByteArray header(const QByteArray& answer, const QByteArray& name) {
    // Only the header block before the first blank line is searched, and the split on LF leaves a
    // CR on each line. For "ETag: \"x\"\r" the name is matched case-insensitively and mid plus
    // trimmed returns "\"x\"".
    for (const QByteArray& line : answer.left(answer.indexOf("\r\n\r\n")).split('\n'))
        if (line.toLower().startsWith(name.toLower() + ":"))
            return line.mid(name.size() + 1).trimmed();
    return {};
}

} // namespace

class ContentServeTest : public QObject {
    Q_OBJECT

private slots:
    void servesTheFolderByName() {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("content"));
        const QString content = QDir(dir.path()).filePath(QStringLiteral("content"));
        QFile page(QDir(content).filePath(QStringLiteral("kampanya.html")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<h1>Kampanyalar</h1>");
        page.close();
        QFile secret(QDir(dir.path()).filePath(QStringLiteral("Ayarlar.ini")));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("[Connect]");
        secret.close();

        const quint16 port = freePort();
        QProcess serve;
        // The tool is found in the folder named by KORVENTA_TEST_BIN; an empty variable leaves a
        // relative path.
        serve.start(QDir(qEnvironmentVariable("KORVENTA_TEST_BIN")).filePath(QStringLiteral("korventa-db")),
                    {QStringLiteral("serve"), content, QStringLiteral("--port"), QString::number(port)});
        QVERIFY(serve.waitForStarted());
        QByteArray said;
        // QTRY_VERIFY2 re-reads standard output into said until the count appears. A count of one
        // shows the ini file beside the folder was not taken in. On a timeout the message carries
        // stdout and stderr.
        QTRY_VERIFY2((said += serve.readAllStandardOutput()).contains("Serving 1 files"),
                     (said + serve.readAllStandardError()).constData());

        const QByteArray first = get(port, "/kampanya.html");
        QVERIFY2(first.startsWith("HTTP/1.1 200"), first.constData());
        QVERIFY(first.endsWith("<h1>Kampanyalar</h1>"));
        QVERIFY(header(first, "Content-Type").startsWith("text/html"));
        const QByteArray etag = header(first, "ETag");
        QVERIFY(!etag.isEmpty());
        QVERIFY(!header(first, "Last-Modified").isEmpty());

        // The validator sent with the 200 marks the copy as current, so only status 304 comes
        // back.
        QVERIFY(get(port, "/kampanya.html", "If-None-Match: " + etag + "\r\n").startsWith("HTTP/1.1 304"));
        QVERIFY(get(port, "/kampanya.html", "If-None-Match: \"old\"\r\n").startsWith("HTTP/1.1 200"));
        QVERIFY(get(port, "/yok.png").startsWith("HTTP/1.1 404"));
        // Both the plain and the percent-encoded parent step must give 404 although the ini file
        // exists one level up.
        QVERIFY(get(port, "/../Ayarlar.ini").startsWith("HTTP/1.1 404"));
        QVERIFY(get(port, "/%2e%2e/Ayarlar.ini").startsWith("HTTP/1.1 404"));

        serve.kill();
        serve.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(ContentServeTest)
#include "tst_content_serve.moc"
