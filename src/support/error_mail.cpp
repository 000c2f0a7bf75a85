#include "support/error_mail.h"

#include "support/mail_send.h"
#include "util/build_secrets.h"
#include "util/native_settings.h"

#include <QDir>

ErrorMailSettings ErrorMailSettings::load(const QString& dir) {
    ErrorMailSettings s;
    IniDocument doc;
    if (!doc.load(QDir(dir).filePath(BuildSecrets::fileName())))
        return s;
    const QString section = QStringLiteral("Program");
    s.host = doc.value(section, QStringLiteral("EmailHost")).trimmed();
    s.user = doc.value(section, QStringLiteral("EmailUser")).trimmed();
    s.recipient = doc.value(section, QStringLiteral("EmailTo")).trimmed();
    bool ok = false;
    const int port = doc.value(section, QStringLiteral("EmailPort")).toInt(&ok);
    if (ok && port > 0 && port < 65536)
        s.port = port;
    return s;
}

bool sendErrorReport(const ErrorMailSettings& settings, const QString& company, const QString& password,
                     const QString& report) {
    if (!settings.isComplete())
        return false;
    TMailSend mail(settings.host, company + QStringLiteral(" - Korventa"), password, settings.user);
    mail.setPort(settings.port);
    return mail.SendMesaj(settings.recipient, QStringLiteral("Hata Kaydı"), report);
}
