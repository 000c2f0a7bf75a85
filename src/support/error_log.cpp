/*
 * Turns each ErrorEvent into one escaped log line and appends it to the log beside the program.
 * ErrorLog::append moves the file to its single older copy when the next line would pass the
 * limit, and keeps the file owner-only.
 */
#include "support/error_log.h"

#include "util/utilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

// Works one character at a time. For example, a text holding a, a line break and b becomes the
// four characters a\nb.
QString escapedOneLine(const QString& text) {
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case 0x2028: // line and paragraph separators break lines in many viewers
        case 0x2029:
        case 0x85:
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            break;
        default:
            // Remaining controls below 0x20 and DEL become two hex digits; ESC (0x1b) becomes
            // \x1b.
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

QString errorTimeText(const QDateTime& time) {
    // QLocale() is the default locale, so the date's text follows it; the time is always 24-hour
    // with seconds.
    return QLocale().toString(time.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           time.time().toString(QStringLiteral("HH:mm:ss"));
}

QString errorLogLine(const ErrorEvent& event) {
    const QString time = errorTimeText(event.time);
    const QString sep = QStringLiteral(" : ");
    // The doubled separator leaves an empty field between form and class, and senderClass is not
    // written: "t : frmX :  : E : msg".
    return time + sep + escapedOneLine(event.formName) + sep + sep + escapedOneLine(event.className) + sep +
           escapedOneLine(event.message);
}

QString errorLogPath() {
    const QString base = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QDir(programFolder()).filePath(base + QStringLiteral(".log"));
}

ErrorLog::ErrorLog(QString path, qint64 limit) : path_(std::move(path)), limit_(limit) {}

bool ErrorLog::append(const QString& line) const {
    const QByteArray bytes = line.toUtf8() + '\n';
    const QFileInfo info(path_);
    // A non-empty file rotates when the new line would pass the limit. With the 5 MiB limit
    // (5,242,880 bytes), a 5,242,800-byte file plus a 100-byte line rotates. An empty file never
    // rotates, so an oversized single line still gets written.
    if (info.exists() && info.size() > 0 && info.size() + bytes.size() > limit_) {
        // QFile::rename does not replace an existing target, so the old copy is removed first.
        // Failures of either call are ignored, and the append continues on the current file.
        QFile::remove(olderCopyPath());
        QFile::rename(path_, olderCopyPath());
    }
    // Owner-only, as the settings files: the log names the user's customers and what failed.
    // A log left by an older build gets the same mode at its next line.
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(path_);
    // The permissions passed to open apply only when the file is created here; an existing file
    // keeps its mode until the check below.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, ownerOnly))
        return false;
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Any group or other bit on an existing log narrows the file to owner read and write.
    if (file.permissions() & others)
        file.setPermissions(ownerOnly);
    // Success means every byte of the line was written.
    return file.write(bytes) == bytes.size();
}
