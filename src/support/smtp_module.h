#pragma once
// The SMTP client behind the error mail: the shared module korventa_mail (libcurl), loaded when a
// user first sends an error report (util/loadable_module.h). Header only: the module implements
// it, TMailSend (support/mail_send.h) uses it.

#include <QByteArray>
#include <QString>
#include <QtPlugin>
#include <atomic>

constexpr char kMailModuleName[] = "korventa_mail";

// One message to one recipient. The connection is upgraded to TLS (certificate checked) and, when
// tlsRequired, refused if the server cannot; the server's AUTH is used when a user is given.
struct SmtpDelivery {
    QByteArray url;      // "smtp://host:port"
    QByteArray from;     // "<address>"
    QByteArray to;       // "<address>"
    QByteArray user;     // empty: no AUTH
    QByteArray password; // cleared by the caller after the sending
    QByteArray message;  // headers and body, as it goes after DATA
    int connectTimeoutSeconds = 15;
    int timeoutSeconds = 60; // the whole exchange
    bool tlsRequired = true;
    const std::atomic<bool>* abort = nullptr; // set by another thread: the exchange stops
};

class SmtpModule {
public:
    virtual ~SmtpModule() = default;
    // Empty when the server took the message; otherwise why not (never with the password).
    virtual QString send(const SmtpDelivery& delivery) = 0;
};

#define KorventaSmtpModule_iid "com.korventa.SmtpModule/2"
Q_DECLARE_INTERFACE(SmtpModule, KorventaSmtpModule_iid)
