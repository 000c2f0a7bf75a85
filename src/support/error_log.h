#pragma once
// The error log beside the program: its own file name with the extension ".log", one line per
// error, appended. The file is kept below a size limit; when an append would pass it, the file
// becomes the one older copy (".log.1", replacing the previous older copy) and a new file starts.

#include <QDateTime>
#include <QString>

// One error as the log, the error window and the report see it.
struct ErrorEvent {
    QDateTime time;
    QString formName;    // the active window's name when the error arrived
    QString senderClass; // class name of the object that raised it
    QString className;   // class name of the exception
    QString message;
};

// Line breaks, backslashes and other control characters written as escapes ("\n", "\r", "\t",
// "\\", "\xNN"), so that one error stays one line whatever its text holds.
QString escapedOneLine(const QString& text);

// The time of an error as the log and the window show it: the locale's short date and the
// time with seconds.
QString errorTimeText(const QDateTime& time);

// Time (the locale's date format and the time with seconds) + " : " + form + " : " + " : " +
// exception class + " : " + message, every part escaped to one line.
QString errorLogLine(const ErrorEvent& event);

// <program folder>/<program file name without extension>.log
QString errorLogPath();

class ErrorLog {
public:
    static constexpr qint64 defaultLimit = 5 * 1024 * 1024;

    explicit ErrorLog(QString path, qint64 limit = defaultLimit);

    const QString& path() const { return path_; }
    QString olderCopyPath() const { return path_ + QStringLiteral(".1"); }

    // Appends one line (a line break is added); creates the file when missing. false when the
    // file cannot be written.
    bool append(const QString& line) const;

private:
    QString path_;
    qint64 limit_;
};
