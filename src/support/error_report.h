#pragma once
// The HTML error report, built line by line; the same text is saved and mailed.

#include <QString>
#include <QStringList>

struct ErrorReportFields {
    QString company;      // the configured company caption
    QString customerCode; // the user record's customer
    QString customerName;
    QString version;
    QString time;
    QString title;
    QString className;
    QString sender;
    QString description; // the window's memo
};

// Every field is HTML-escaped; the description's line breaks become "<br>".
QStringList HataRaporu(const ErrorReportFields& fields);
// The lines joined by line breaks, as the file and the mail carry them.
QString reportText(const QStringList& lines);
