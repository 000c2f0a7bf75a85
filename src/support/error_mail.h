#pragma once
// Where error reports are mailed: deployment values of the installation's Program.ini (section
// [Program]: EmailHost, EmailPort, EmailUser, EmailTo) next to the enciphered password EmailPass
// that the configuration carries. Nothing here is logged or shown.

#include <QString>

struct ErrorMailSettings {
    QString host;
    int port = 587;
    QString user;      // the support sender account, also the sender address
    QString recipient; // the support mailbox

    bool isComplete() const { return !host.isEmpty() && !recipient.isEmpty(); }
    static ErrorMailSettings load(const QString& dir);
};

// Mails a report with TMailSend: display name company + " - Korventa", subject "Hata Kaydı".
// false when the settings are incomplete or the server refused.
bool sendErrorReport(const ErrorMailSettings& settings, const QString& company, const QString& password,
                     const QString& report);
