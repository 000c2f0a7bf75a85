#pragma once
// TMailSend: one HTML mail over SMTP, sent by the mail module (support/smtp_module.h, libcurl),
// loaded on the first mail. The connection is upgraded to TLS when the server offers it; the
// server's AUTH is used when it advertises one. The message is text/html in
// the character set "iso-8859-9", base64-encoded; characters outside that set are written as
// HTML character references.
//
//   TMailSend mail(host, display, password, user);
//   bool ok = mail.SendMesaj(QStringLiteral("destek@example.com"), QStringLiteral("Hata Kaydı"), report);

#include <QByteArray>
#include <QDateTime>
#include <QString>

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
    QString lastError_;
};

// Loads the mail module now; false with a message for the user in *problem when it is missing.
bool mailModuleAvailable(QString* problem);

// ISO-8859-9 (Latin-5, Turkish): Latin-1 with Ğ İ Ş ğ ı ş in place of Ð Ý Þ ð ý þ. Characters
// outside the set become `replacement` (empty: an HTML character reference "&#N;").
QByteArray toLatin5(const QString& text, const QByteArray& replacement = {});
