#pragma once
// A small SMTP server on the loopback address for the mail tests, running in a thread of its
// own (the client under test blocks while it talks). It speaks EHLO/HELO, AUTH PLAIN, MAIL,
// RCPT, DATA, RSET, NOOP and QUIT, offers no TLS, and keeps every message it took.

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <memory>

struct ReceivedMail {
    QByteArray from;      // the MAIL FROM address
    QList<QByteArray> to; // the RCPT TO addresses
    QByteArray data;      // what came after DATA, dots unstuffed
    QByteArray authUser;  // AUTH PLAIN credentials, when the client authenticated
    QByteArray authPassword;
    QByteArray header(const QByteArray& name) const;
    QByteArray body() const;
};

class SmtpTestServer {
public:
    // `acceptPassword`: AUTH succeeds only with it (empty: any password).
    explicit SmtpTestServer(QByteArray acceptPassword = {});
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    quint16 port() const { return port_; }
    // The answer to the end of a message waits until release() (at most ten seconds, so that a
    // client that never lets the test go on still gets it): the client is kept inside its send.
    void holdMessageReply() { holding_ = true; }
    void release() { released_.release(); }
    QList<ReceivedMail> mails() const;
    // Every command line the clients sent (message contents excluded).
    QList<QByteArray> commands() const;

private:
    friend class SmtpSession;
    void record(const ReceivedMail& mail);
    void recordCommand(const QByteArray& line);

    QByteArray acceptPassword_;
    std::atomic<bool> holding_{false};
    QSemaphore released_;
    QThread thread_;
    quint16 port_ = 0;
    mutable QMutex mutex_;
    QList<ReceivedMail> mails_;
    QList<QByteArray> commands_;
};
