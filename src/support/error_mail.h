#pragma once
// Where error reports are mailed: deployment values of the installation's Program.ini (section
// [Program]: EmailHost, EmailPort, EmailUser, EmailTo) next to the enciphered password EmailPass
// that the configuration carries. The mail requires TLS; an installation whose mail server cannot
// do it may be allowed to go without with SifrelemesizEposta=1 in Ayarlar.ini [Connect], beside
// the same opt-out of the database link. Nothing here is logged or shown but that opt-out's
// warning.

#include <QString>
#include <atomic>
#include <functional>

class QWidget;

struct ErrorMailSettings {
    QString host;
    int port = 587;
    QString user;      // the support sender account, also the sender address
    QString recipient; // the support mailbox
    bool tlsRequired = true;

    bool isComplete() const { return !host.isEmpty() && !recipient.isEmpty(); }
    static ErrorMailSettings load(const QString& dir);
    static QString unencryptedKey() { return QStringLiteral("SifrelemesizEposta"); }
};

// The log's warning, written once per run, when a report is mailed without required TLS.
QString unencryptedMailWarning();

// Mails a report with TMailSend: display name company + " - Korventa", subject "Hata Kaydı".
// false when the settings are incomplete, the server refused, it could not do TLS while that is
// required, or `abort` was set meanwhile. Blocks while the mail goes.
bool sendErrorReport(const ErrorMailSettings& settings, const QString& company, const QString& password,
                     const QString& report, const std::atomic<bool>* abort = nullptr);

// The error window's "Hata Gönder" of one run. The mail goes on a worker thread while a modal
// progress window ("İptal" stops it) keeps the program's windows answering; the first mail that
// goes without required TLS writes its warning once.
class ErrorMailer {
public:
    // Where the warning goes (the error log); unset: the error stream.
    std::function<void(const QString& warning)> warn;

    bool send(const ErrorMailSettings& settings, const QString& company, const QString& password,
              const QString& report);

private:
    bool warned_ = false;
};
