/*
 * Loads the error-mail settings and sends a report by mail. ErrorMailSettings::load takes the TLS
 * opt-out from Ayarlar.ini, and the host, user, recipient and port from the build secrets file.
 * sendErrorReport builds one TMailSend from them. ErrorMailer::send runs sendErrorReport on a
 * worker thread behind a modal progress dialog whose cancel button sets a shared abort flag, and
 * warns once per mailer when TLS is off.
 */
#include "support/error_mail.h"

#include "common/bit_value.h"
#include "support/mail_send.h"
#include "util/build_secrets.h"
#include "util/native_settings.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <cstdio>
#include <memory>

ErrorMailSettings ErrorMailSettings::load(const QString& dir) {
    ErrorMailSettings s;
    // The opt-out is the installation's, beside the database link's own (Ayarlar.ini [Connect]).
    IniDocument local;
    // When Ayarlar.ini cannot be loaded, tlsRequired keeps its default; otherwise it is turned off
    // only when the opt-out key's bit is on.
    if (local.load(QDir(dir).filePath(QStringLiteral("Ayarlar.ini"))))
        s.tlsRequired = !bitOn(local.value(QStringLiteral("Connect"), unencryptedKey()));
    IniDocument doc;
    // Without the secrets file, only the TLS choice is filled in.
    if (!doc.load(QDir(dir).filePath(BuildSecrets::fileName())))
        return s;
    const QString section = QStringLiteral("Program");
    s.host = doc.value(section, QStringLiteral("EmailHost")).trimmed();
    s.user = doc.value(section, QStringLiteral("EmailUser")).trimmed();
    s.recipient = doc.value(section, QStringLiteral("EmailTo")).trimmed();
    bool ok = false;
    const int port = doc.value(section, QStringLiteral("EmailPort")).toInt(&ok);
    // A port that is not a number or lies outside 1 to 65535, such as "70000", leaves the default
    // port.
    if (ok && port > 0 && port < 65536)
        s.port = port;
    return s;
}

QString unencryptedMailWarning() {
    return QStringLiteral("Dikkat: Hata raporu e-postası şifresiz gönderiliyor (Ayarlar.ini [Connect] %1). "
                          "E-posta hesabının şifresi ve rapor ağda açık gider.")
        .arg(ErrorMailSettings::unencryptedKey());
}

bool sendErrorReport(const ErrorMailSettings& settings, const QString& company, const QString& password,
                     const QString& report, const std::atomic<bool>* abort) {
    if (!settings.isComplete())
        return false;
    TMailSend mail(settings.host, company + QStringLiteral(" - Korventa"), password, settings.user);
    mail.setPort(settings.port);
    mail.setTlsRequired(settings.tlsRequired);
    mail.setAbortFlag(abort);
    return mail.SendMesaj(settings.recipient, QStringLiteral("Hata Kaydı"), report);
}

bool ErrorMailer::send(const ErrorMailSettings& settings, const QString& company, const QString& password,
                       const QString& report) {
    if (!settings.isComplete())
        return false;
    // warned_ belongs to the mailer, so the warning appears once per mailer object, not once per
    // report.
    if (!settings.tlsRequired && !warned_) {
        warned_ = true;
        if (warn) {
            warn(unencryptedMailWarning());
        } else {
            std::fprintf(stderr, "korventa: %s\n", unencryptedMailWarning().toUtf8().constData());
            std::fflush(stderr);
        }
    }
    // What the worker needs is copied: the window's thread goes on while the mail goes.
    auto abort = std::make_shared<std::atomic<bool>>(false);
    auto sent = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<QThread> worker(QThread::create([settings, company, password, report, abort, sent] {
        sent->store(sendErrorReport(settings, company, password, report, abort.get()));
    }));
    // A range of 0 to 0 makes the dialog a busy indicator with no progress value.
    QProgressDialog progress(QStringLiteral("Hata raporu gönderiliyor, lütfen bekleyin..."),
                             QStringLiteral("İptal"), 0, 0, QApplication::activeModalWidget());
    progress.setObjectName(QStringLiteral("frmHataGonderiliyor"));
    progress.setWindowTitle(QStringLiteral("Hata Gönder"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    // With autoClose and autoReset off, the dialog stays until hide() below.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Cancel only sets the flag; the loop keeps running until the worker itself returns.
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [abort] { abort->store(true); });
    QEventLoop loop;
    // The queued connection delivers quit as an event in this thread, so it takes effect once
    // loop.exec() runs, even when the worker finishes first.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    progress.show();
    loop.exec();
    // The thread is joined before the unique_ptr destroys its QThread.
    worker->wait();
    progress.hide();
    return sent->load();
}
