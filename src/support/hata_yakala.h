#pragma once
// The one handler of every error no handler of the program caught. A lost connection (a DbError
// of that kind, or another exception with a connection-loss text) is written to the error log
// and goes silently to the data module's connection check; every other error is written to the
// error log and shown in TfrmHata, from which the user mails or saves the report, goes on or
// quits.
// Everything that leaves the handler passes the secret filter first.
//
//   ErrorHandler handler(ErrorLog(errorLogPath()));
//   handler.connectionCheck = [&data] { data.BaglantiKontrol(); };
//   handler.HataYakala(sender, e);

#include "support/error_log.h"
#include "support/secret_filter.h"

#include <QList>
#include <exception>
#include <functional>

class QObject;
class TfrmHata;

// What the report and the window say about the run, read when an error arrives.
struct ErrorContext {
    QString caption; // the main window's caption
    QString company;
    QString customerCode, customerName;
    QString version;
};

// The class name of an exception as the program spells it ("DbError", "std::runtime_error").
QString exceptionClassName(const std::exception& e);

// "DİKKAT! Hata Algılandı!" / "Tespit Edilen hata türü : " / the message, one per line.
QString errorWindowText(const QString& message);

class ErrorHandler {
public:
    // Errors that wait while a window is open, at most; a storm of errors beyond them (a timer
    // failing over and over) is dropped with one line in the log instead of a queue of windows.
    static constexpr int maxWaiting = 10;

    explicit ErrorHandler(ErrorLog log);
    ~ErrorHandler();
    ErrorHandler(const ErrorHandler&) = delete;
    ErrorHandler& operator=(const ErrorHandler&) = delete;

    // The data module's connection check.
    std::function<void()> connectionCheck;
    // Closes the busy indicator.
    std::function<void()> closeBusy;
    // The run's context at the time of an error.
    std::function<ErrorContext()> context;
    // Adds the run's secrets to the filter before an error is written or shown (they change
    // with the login and the settings).
    std::function<void(SecretFilter&)> collectSecrets;
    // Mails a report; true when it went.
    std::function<bool(const QString& report)> sendReport;
    // "Çıkış": clears the session and closes the main window.
    std::function<void()> quit;
    // The window's parent (the main window).
    std::function<QWidget*()> host;
    // Shows the window modally and returns its result. Unset: exec(). Tests drive the window.
    std::function<int(TfrmHata&)> runWindow;

    SecretFilter& secrets() { return secrets_; }
    const ErrorLog& log() const { return log_; }

    void HataYakala(QObject* sender, const std::exception& e);
    void HataYakala(QObject* sender, const QString& className, const QString& message);

    // An error of another run (a crash record): logged and shown the same way, without the
    // connection check.
    void report(ErrorEvent event);

    // The window's result of the last error shown (0 while none was).
    int lastResult() const { return lastResult_; }
    // Errors dropped because the queue was full, in this run.
    int droppedErrors() const { return dropped_; }

private:
    void arrive(QObject* sender, const QString& className, const QString& message, bool connectionLoss);
    // Filters the event's secrets and appends its line to the log.
    void appendToLog(ErrorEvent& event);
    void handle(ErrorEvent event);
    void show(const ErrorEvent& event);

    ErrorLog log_;
    SecretFilter secrets_;
    bool showing_ = false;
    QList<ErrorEvent> waiting_;
    bool overflowNoted_ = false; // the log has its line for the current run of windows
    int dropped_ = 0;
    int lastResult_ = 0;
};

// Offers the crash record of a previous run at `path` through the handler's window (the
// signal's name as the class, the record as the message), once: the record is then moved aside
// to path + ".old". false when there is none.
bool offerCrashRecord(ErrorHandler& handler, const QString& path);
