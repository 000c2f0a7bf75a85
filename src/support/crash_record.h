#pragma once
// A short record of a fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL): time, version,
// signal, the active window's name and a backtrace. The handler uses async-signal-safe calls
// only: everything it writes except the time and the backtrace is prepared beforehand. After
// writing it lets the signal end the program as it would have. The next start finds the record
// and offers it through the error window.
//
// Only where glibc's backtrace is available; elsewhere installCrashRecorder() returns false.

#include <QDateTime>
#include <QString>
#include <optional>

class QApplication;

// <program folder>/<program file name without extension>.crash
QString crashRecordPath();

// Installs the handlers of the fatal signals; the record is written to `path`. Once per process;
// a second call only changes the prepared texts.
bool installCrashRecorder(const QString& path, const QString& version);
// The active window's name the record names (kept in a fixed buffer, cut at 127 bytes).
void setCrashWindowName(const QString& name);
// Keeps the crash window name up to date with the application's active window.
void trackActiveWindow(QApplication& app);

struct CrashRecord {
    QDateTime time; // UTC
    QString version;
    QString signalName; // "SIGSEGV"
    QString windowName;
    QString text; // the whole record
};

// The record at `path`; nullopt when there is none or it is not one.
std::optional<CrashRecord> readCrashRecord(const QString& path);
