#pragma once
// A small HTTP server on the loopback address for the tests of everything that fetches over
// HTTP: each path answers as a test scripts it (a picture, an error status, a delay, a cut
// connection, a lying length), honours If-None-Match / If-Modified-Since with 304 when the
// path has validators, and counts what it was asked. It runs on the test's own event loop, so
// the test waits with QTRY_* or QSignalSpy::wait. Nothing here reaches any other address.
//
//   LoopbackHttpServer http;
//   http.set("/a.png", {.body = png, .etag = "\"v1\""});
//   fetcher.fetchPicture(http.url("/a.png"));

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class QTcpServer;
class QTcpSocket;

class LoopbackHttpServer final : public QObject {
    Q_OBJECT
public:
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "image/png";
        QByteArray etag;             // sent as ETag; a matching If-None-Match gets 304
        QByteArray lastModified;     // sent as Last-Modified; a matching If-Modified-Since gets 304
        int delayMs = 0;             // waits this long before answering
        bool dropConnection = false; // closes the connection without an answer
        qint64 claimedLength = -1;   // a Content-Length other than the body's
        bool endless = false;        // no Content-Length, and the body sent again and again until
                                     // the client hangs up, as fast as it takes it
    };
    struct Request {
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // lower-case names
    };

    // A response filled in by the caller: answer([](Response& r) { r.status = 404; }).
    static Response answer(const std::function<void(Response&)>& fill) {
        Response r;
        fill(r);
        return r;
    }

    explicit LoopbackHttpServer(QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    quint16 port() const;
    QString url(const QString& path) const;
    void set(const QString& path, const Response& response);
    int hits(const QString& path) const { return hits_.value(path.toUtf8()); }
    // Bytes of endless bodies the server got written to its sockets for that path, and whether
    // the client has hung up on all of them.
    qint64 bytesSent(const QString& path) const { return sent_.value(path.toUtf8()); }
    bool endlessRunning() const { return endless_ > 0; }
    const QList<Request>& requests() const { return requests_; }

private:
    void serve(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);
    void sendEndless(QTcpSocket* socket, const QByteArray& path, const QByteArray& chunk);

    QTcpServer* server_;
    QHash<QByteArray, Response> responses_;
    QHash<QByteArray, int> hits_;
    QHash<QByteArray, qint64> sent_;
    int endless_ = 0;
    QList<Request> requests_;
};
