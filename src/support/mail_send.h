#pragma once
// TMailSend: one HTML mail over SMTP, sent by the mail module (support/smtp_module.h, libcurl),
// loaded on the first mail. The connection must be upgraded to TLS (STARTTLS, certificate
// checked) before the account and the report cross it: a server that does not offer it is
// refused, unless the installation allowed a mail without it (setTlsRequired). The server's AUTH
// is used when it advertises one. The message is text/html in the character set "iso-8859-9",
// base64-encoded; characters outside that set are written as HTML character references.
//
//   TMailSend mail(host, display, password, user);
//   bool ok = mail.SendMesaj(QStringLiteral("destek@example.com"), QStringLiteral("Hata Kaydı"), report);

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <atomic>

class TMailSend {
public:
    static constexpr int defaultPort = 587;

    TMailSend(QString HostName, QString SendUserName, QString Password, QString UserName);
    ~TMailSend();
    TMailSend(const TMailSend&) = delete;
    TMailSend& operator=(const TMailSend&) = delete;

    void setPort(int port) { port_ = port; }
    // Seconds the whole exchange may take.
    void setTimeout(int seconds) { timeout_ = seconds; }
    // false: the mail also goes over a server that cannot do TLS (the explicit opt-out).
    void setTlsRequired(bool required) { tlsRequired_ = required; }
    // A flag another thread may set to stop the exchange; SendMesaj then answers false.
    void setAbortFlag(const std::atomic<bool>* abort) { abort_ = abort; }

    // true when the server took the message; false on any failure (lastError() says why, also
    // when the mail module is missing, and never carries the password).
    bool SendMesaj(const QString& EMailAdres, const QString& Subject, const QString& sMessage);
    const QString& lastError() const { return lastError_; }

    // The message as it goes after DATA (headers and body), for the given time.
    QByteArray message(const QString& EMailAdres, const QString& Subject, const QString& sMessage,
                       const QDateTime& date) const;

private:
    QString host_, sendUserName_, password_, userName_;
    int port_ = defaultPort;
    int timeout_ = 60;
    bool tlsRequired_ = true;
    const std::atomic<bool>* abort_ = nullptr;
    QString lastError_;
};

// Loads the mail module now; false with a message for the user in *problem when it is missing.
bool mailModuleAvailable(QString* problem);

// ISO-8859-9 (Latin-5, Turkish): Latin-1 with Ğ İ Ş ğ ı ş in place of Ð Ý Þ ð ý þ. Characters
// outside the set become `replacement` (empty: an HTML character reference "&#N;").
QByteArray toLatin5(const QString& text, const QByteArray& replacement = {});
