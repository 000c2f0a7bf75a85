// Network probes against loopback servers only.
#include "util/network_probes.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// A one-answer-per-connection HTTP responder that records the requests it saw.
class LoopbackHttp final : public QObject {
public:
    // Starts listening on a port the system picks on the loopback address and answers every
    // connection with the same fixed status, headers and body given here; `extraHeaders` must end
    // each of its lines in "\r\n", since a blank line follows it directly.
    LoopbackHttp(QByteArray statusLine, QByteArray body, QByteArray extraHeaders = {})
        : statusLine_(std::move(statusLine)), body_(std::move(body)), extraHeaders_(std::move(extraHeaders)) {
        // One newConnection signal can stand for several queued connections, so the loop drains
        // them all rather than taking just one.
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                // Parenting each socket to the responder ties its lifetime to the responder's, so
                // the test needs no cleanup of its own.
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
        // The outcome is kept rather than asserted here, so each test can QVERIFY it before it
        // uses the port.
        listening_ = server_.listen(QHostAddress::LocalHost);
    }
    bool listening() const { return listening_; }
    quint16 port() const { return server_.serverPort(); }
    QString base() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }
    // The raw header block of each request that has been answered, in arrival order; tests read
    // its size to count calls and its contents to check headers.
    QList<QByteArray> requests;

private:
    // A request can arrive over several readyRead signals, so bytes pile up per socket until the
    // blank line that ends the headers appears. Only then is the request recorded and the one
    // answer written.
    void serve(QTcpSocket* socket) {
        QByteArray& pending = buffers_[socket];
        pending += socket->readAll();
        if (!pending.contains("\r\n\r\n"))
            return;
        requests.append(pending);
        // With statusLine "200 OK" and body "ok", this writes "HTTP/1.1 200 OK\r\nContent-Length:
        // 2\r\nConnection: close\r\n\r\nok". Content-Length always matches the body, so the reader
        // knows the whole size before it reads any of the body.
        socket->write("HTTP/1.1 " + statusLine_ + "\r\nContent-Length: " + QByteArray::number(body_.size()) +
                      "\r\nConnection: close\r\n" + extraHeaders_ + "\r\n" + body_);
        // Qt closes only after the queued answer has been written, so the reader gets the full
        // body before the connection ends.
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QByteArray statusLine_;
    QByteArray body_;
    QByteArray extraHeaders_;
    // Partial request bytes, keyed by the socket they came from, so that concurrent connections
    // never mix.
    QHash<QTcpSocket*, QByteArray> buffers_;
    bool listening_ = false;
};

// Serves one answer of `total` bytes without announcing its length, written as fast as the
// reader takes it; `sent` tells how much left before the reader hung up.
class LoopbackStream final : public QObject {
public:
    // After the request headers, writes a status, no Content-Length, an address line, and then 64
    // KiB chunks of 'x'. The answer can end only when the connection closes, so only the reader's
    // own cap can stop it early.
    explicit LoopbackStream(qint64 total) : total_(total) {
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            // Takes a single pending connection per signal, which is enough for a probe that makes
            // one call.
            QTcpSocket* socket = server_.nextPendingConnection();
            socket->setParent(this);
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                // Each readyRead is checked on its own, without buffering. started_ makes sure the
                // answer begins once, even if more request bytes or a second connection arrive.
                if (!socket->readAll().contains("\r\n\r\n") || started_)
                    return;
                started_ = true;
                // Without a Content-Length the reader cannot tell the size ahead of time, which is
                // exactly what the endless-answer test needs.
                socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n203.0.113.45\n");
                more(socket);
            });
            // Each completed write tops up the queue, so the stream keeps going for as long as the
            // reader keeps taking bytes.
            QObject::connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { more(socket); });
        });
        listening_ = server_.listen(QHostAddress::LocalHost);
    }
    bool listening() const { return listening_; }
    QString base() const { return QStringLiteral("127.0.0.1:%1").arg(server_.serverPort()); }
    qint64 sent() const { return sent_; }

private:
    // Stops feeding once the reader has hung up, and closes itself once `total_` bytes have been
    // sent. While more than 256 KiB is still queued, it sends nothing, so `sent_` stays close to
    // what the reader actually took. For example, 256 MiB needs 4096 chunks of 64 KiB to finish.
    void more(QTcpSocket* socket) {
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (sent_ >= total_) {
            socket->disconnectFromHost();
            return;
        }
        if (socket->bytesToWrite() > 256 * 1024)
            return;
        const QByteArray chunk(64 * 1024, 'x');
        socket->write(chunk);
        // Counts the chunk bytes only; the status line and the address line are left out.
        sent_ += chunk.size();
    }

    QTcpServer server_;
    qint64 total_;
    qint64 sent_ = 0;
    bool started_ = false;
    bool listening_ = false;
};

// A loopback port on which nobody listens.
quint16 closedPort() {
    // Binds a free port and then closes it at once, so nothing listens on the returned port when a
    // probe tries it.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// Matches the header name without regard to case, and the first matching line wins. Splitting on
// '\n' leaves a '\r' behind, which trimmed() removes. indexOf finds the first colon, so
// "User-Agent: InetURL:/1.0\r" yields "InetURL:/1.0". A missing header gives an empty array.
QByteArray headerValue(const QByteArray& request, const QByteArray& name) {
    for (const QByteArray& line : request.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

} // namespace

// QtTest runs each slot in the order declared, once per row of its matching _data slot.
class TestNetworkProbes : public QObject {
    Q_OBJECT

private slots:
    void portAcikMi();
    void urlVarMiByStatus_data();
    void urlVarMiByStatus();
    void urlVarMiSchemeRule_data();
    void urlVarMiSchemeRule();
    void urlVarMiWithoutServer();
    void disIpAl_data();
    void disIpAl();
    void disIpAlWithoutAddressMakesNoCall();
    void disIpAlStopsAnEndlessAnswer();
    void webAddressScheme_data();
    void webAddressScheme();
    void cappedFetch_data();
    void cappedFetch();
};

// Covers an open port, a port that has just been closed, port 0, 70000 (beyond the 16-bit port
// range) and an empty host; only the first counts as open.
void TestNetworkProbes::portAcikMi() {
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QVERIFY(PortAcikMi(QStringLiteral("127.0.0.1"), server.serverPort()));
    QVERIFY(!PortAcikMi(QStringLiteral("127.0.0.1"), closedPort()));
    QVERIFY(!PortAcikMi(QStringLiteral("127.0.0.1"), 0));
    QVERIFY(!PortAcikMi(QStringLiteral("127.0.0.1"), 70000));
    QVERIFY(!PortAcikMi(QString(), server.serverPort()));
}

// Only 200 and 302 count as the address existing; 301, 204, 404 and 500 do not.
void TestNetworkProbes::urlVarMiByStatus_data() {
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<bool>("expected");
    QTest::newRow("200") << QByteArray("200 OK") << true;
    QTest::newRow("302") << QByteArray("302 Found") << true;
    QTest::newRow("301") << QByteArray("301 Moved Permanently") << false;
    QTest::newRow("204") << QByteArray("204 No Content") << false;
    QTest::newRow("404") << QByteArray("404 Not Found") << false;
    QTest::newRow("500") << QByteArray("500 Internal Server Error") << false;
}

void TestNetworkProbes::urlVarMiByStatus() {
    QFETCH(QByteArray, status);
    QFETCH(bool, expected);
    // A redirect points at a closed port: following it would turn the 302 into a failure.
    LoopbackHttp http(status, "body",
                      "Location: http://127.0.0.1:" + QByteArray::number(closedPort()) + "/\r\n");
    QVERIFY(http.listening());
    // With a redirect that is not followed, the result depends only on the first status.
    QCOMPARE(UrlVarMi(QStringLiteral("http://%1/check").arg(http.base())), expected);
    // Exactly one request shows that the probe does not retry against this server.
    QCOMPARE(http.requests.size(), 1);
    const QByteArray& request = http.requests.first();
    QVERIFY(request.startsWith("GET /check HTTP/1.1\r\n"));
    // The probe must send these two header values exactly as written.
    QCOMPARE(headerValue(request, "User-Agent"), QByteArray("InetURL:/1.0"));
    QCOMPARE(headerValue(request, "Cache-Control"), QByteArray("no-cache"));
}

// An empty prefix means no scheme at all; the others check that the scheme is recognised whatever
// its case.
void TestNetworkProbes::urlVarMiSchemeRule_data() {
    QTest::addColumn<QString>("prefix");
    QTest::newRow("no scheme gets http") << QString();
    QTest::newRow("lower-case http") << "http://";
    QTest::newRow("capital HTTP") << "HTTP://";
    QTest::newRow("mixed case") << "Http://";
}

void TestNetworkProbes::urlVarMiSchemeRule() {
    QFETCH(QString, prefix);
    LoopbackHttp http("200 OK", "ok");
    QVERIFY(http.listening());
    QVERIFY(UrlVarMi(prefix + http.base() + QStringLiteral("/x")));
    QCOMPARE(http.requests.size(), 1);
    // The path reaches the server as "/x" no matter how the scheme was spelled.
    QVERIFY(http.requests.first().startsWith("GET /x "));
}

void TestNetworkProbes::urlVarMiWithoutServer() {
    // A closed port and an empty address both count as absent.
    QVERIFY(!UrlVarMi(QStringLiteral("127.0.0.1:%1/").arg(closedPort())));
    QVERIFY(!UrlVarMi(QString()));
    // A server that accepts but never answers: the time-out ends the wait.
    QTcpServer silent;
    // The server queues the connection but nobody reads it, so no answer ever comes and only the
    // time-out argument of 300 ends the wait.
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QVERIFY(!UrlVarMi(QStringLiteral("127.0.0.1:%1/").arg(silent.serverPort()), 300));
}

// Rows show the rules: trailing whitespace is dropped, at most the first 20 characters are kept,
// and any status other than 200 gives an empty result. An answer longer than 1024 bytes is refused
// as a whole, while exactly 1024 bytes is still accepted.
void TestNetworkProbes::disIpAl_data() {
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");
    QTest::newRow("address with line break")
        << QByteArray("200 OK") << QByteArray("203.0.113.45\n") << "203.0.113.45";
    // "2001:0db8:85a3:0000:" is four groups of four digits, each followed by a colon, which makes
    // exactly 20 characters.
    QTest::newRow("first 20 characters")
        << QByteArray("200 OK") << QByteArray("2001:0db8:85a3:0000:0000:8a2e:0370:7334")
        << "2001:0db8:85a3:0000:";
    QTest::newRow("server error") << QByteArray("500 Internal Server Error") << QByteArray("203.0.113.45")
                                  << QString();
    QTest::newRow("not found") << QByteArray("404 Not Found") << QByteArray("203.0.113.45") << QString();
    // The address on its own would pass, but the 4 MiB of padding after it pushes the answer past
    // the cap, so nothing is returned.
    QTest::newRow("answer beyond 1 KB")
        << QByteArray("200 OK") << QByteArray("203.0.113.45\n") + QByteArray(4 * 1024 * 1024, ' ')
        << QString();
    // leftJustified pads with spaces up to exactly 1024 bytes. That is the largest size still
    // accepted, and the padding is trimmed off.
    QTest::newRow("answer of exactly 1 KB")
        << QByteArray("200 OK") << QByteArray("203.0.113.45").leftJustified(1024, ' ') << "203.0.113.45";
}

void TestNetworkProbes::disIpAl() {
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);
    LoopbackHttp http(status, body);
    QVERIFY(http.listening());
    QCOMPARE(DisIpAl(QStringLiteral("http://%1/ip").arg(http.base())), expected);
    // Even a refused answer comes from a single request.
    QCOMPARE(http.requests.size(), 1);
}

void TestNetworkProbes::disIpAlWithoutAddressMakesNoCall() {
    // An empty address and one made only of blanks both give an empty result.
    QCOMPARE(DisIpAl(QString()), QString());
    QCOMPARE(DisIpAl(QStringLiteral("   ")), QString());
    // An unreachable server also gives an empty result rather than an error.
    QCOMPARE(DisIpAl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort())), QString());
}

// An echo service that never stops talking: the probe hangs up after its kilobyte.
void TestNetworkProbes::disIpAlStopsAnEndlessAnswer() {
    // 256 MiB is far beyond the 1 KiB the probe accepts, so finishing the stream would take far
    // longer than stopping early.
    const qint64 total = 256LL * 1024 * 1024;
    LoopbackStream stream(total);
    QVERIFY(stream.listening());
    QCOMPARE(DisIpAl(QStringLiteral("http://%1/ip").arg(stream.base())), QString());
    // The stream sends only as the reader takes bytes, so a count below the total proves the probe
    // hung up instead of reading everything.
    QVERIFY(stream.sent() < total);
}

// http and https are kept, with the scheme lower-cased; an address without a scheme is trimmed and
// given http. Every other scheme, and an empty address, yields an empty URL.
void TestNetworkProbes::webAddressScheme_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("opened");
    QTest::newRow("http") << "http://www.example.com/vexa/giris.jpg"
                          << "http://www.example.com/vexa/giris.jpg";
    QTest::newRow("HTTPS") << "HTTPS://www.example.com/a"
                           << "https://www.example.com/a";
    QTest::newRow("no scheme") << " www.example.com/a "
                               << "http://www.example.com/a";
    QTest::newRow("file") << "file:///etc/passwd" << QString();
    QTest::newRow("ftp") << "ftp://www.example.com/a" << QString();
    QTest::newRow("javascript") << "javascript:alert(1)" << QString();
    QTest::newRow("smb") << "smb://server/share/x" << QString();
    QTest::newRow("empty") << "" << QString();
}

void TestNetworkProbes::webAddressScheme() {
    QFETCH(QString, address);
    QFETCH(QString, opened);
    // A refused address gives a URL whose string form is empty, which is why the rejected rows
    // expect a null QString.
    QCOMPARE(checkedWebAddress(address).toString(), opened);
}

// The login picture's limit: a picture up to 2 MB arrives whole, a larger one not at all.
void TestNetworkProbes::cappedFetch_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("arrives");
    // Exactly the limit still arrives, while a single byte more is refused.
    QTest::newRow("2 MB") << kLoginLogoLimit << true;
    QTest::newRow("a byte more") << kLoginLogoLimit + 1 << false;
    QTest::newRow("16 MB") << qint64(16 * 1024 * 1024) << false;
}

void TestNetworkProbes::cappedFetch() {
    QFETCH(qint64, size);
    QFETCH(bool, arrives);
    // The responder announces the body size in Content-Length before it sends the body.
    LoopbackHttp http("200 OK", QByteArray(size, 'j'));
    QVERIFY(http.listening());
    // The arguments are the URL, the byte cap, and a time-out of 20000 that is generous enough for
    // the 16 MiB row.
    const std::optional<QByteArray> body = fetchCapped(
        QUrl(QStringLiteral("http://%1/vexa/giris.jpg").arg(http.base())), kLoginLogoLimit, 20000);
    QCOMPARE(body.has_value(), arrives);
    // An accepted body must arrive whole, with none of it cut off.
    if (arrives)
        QCOMPARE(body->size(), size);
    // The file scheme is refused before any read, so the result is empty even though the cap and
    // time-out would allow it.
    QVERIFY(!fetchCapped(QUrl(QStringLiteral("file:///etc/hostname")), kLoginLogoLimit, 1000));
}

// A core application without widgets is enough here; it supplies the event loop that the loopback
// sockets depend on.
QTEST_GUILESS_MAIN(TestNetworkProbes)
#include "tst_network_probes.moc"
