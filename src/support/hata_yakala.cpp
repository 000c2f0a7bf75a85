/*
 * Routes errors that no other handler caught. Each error is stamped with the time, the active
 * window and the sender's class. A connection loss is logged and handed to the connection check;
 * any other error is logged and shown in the error window. Only one window is open at a time:
 * errors that arrive meanwhile wait, up to maxWaiting of them, and are shown afterwards in order.
 * Log lines, the window caption and mailed reports all pass the secret filter.
 */
#include "support/hata_yakala.h"

#include "database/error_kinds.h"
#include "support/crash_record.h"
#include "support/tfrmhata.h"
#include "util/connection_loss.h"

#include <QApplication>
#include <QFile>
#include <QWidget>
#include <typeinfo>

#if defined(__GNUC__)
#include <cstdlib>
#include <cxxabi.h>
#endif

// typeid on the reference gives the thrown object's dynamic type. When __cxa_demangle succeeds,
// the readable name is returned and the buffer it allocated is freed.
QString exceptionClassName(const std::exception& e) {
    const char* raw = typeid(e).name();
#if defined(__GNUC__)
    int status = 0;
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    if (status == 0 && demangled) {
        const QString name = QString::fromUtf8(demangled);
        std::free(demangled);
        return name;
    }
#endif
    // Without demangling, the raw name is used minus a leading "class ", so "class DbError"
    // becomes "DbError".
    QString name = QString::fromUtf8(raw);
    if (name.startsWith(QLatin1String("class ")))
        name.remove(0, 6);
    return name;
}

QString errorWindowText(const QString& message) {
    return QStringLiteral("DİKKAT! Hata Algılandı!\nTespit Edilen hata türü : \n") + message;
}

namespace {

// A modal window is preferred over the active window, and a window with no object name is reported
// by its class name.
QString activeFormName() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w)
        w = QApplication::activeWindow();
    if (!w)
        return {};
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

} // namespace

ErrorHandler::ErrorHandler(ErrorLog log) : log_(std::move(log)) {}

ErrorHandler::~ErrorHandler() = default;

void ErrorHandler::HataYakala(QObject* sender, const std::exception& e) {
    arrive(sender, exceptionClassName(e), QString::fromUtf8(e.what()), isConnectionLoss(e));
}

void ErrorHandler::HataYakala(QObject* sender, const QString& className, const QString& message) {
    arrive(sender, className, message, isConnectionLossMessage(message));
}

void ErrorHandler::arrive(QObject* sender, const QString& className, const QString& message,
                          bool connectionLoss) {
    // The busy indicator is closed first so it does not stay up over the error window or the
    // reconnect.
    if (closeBusy)
        closeBusy();
    ErrorEvent event;
    event.time = QDateTime::currentDateTime();
    event.formName = activeFormName();
    event.senderClass = sender ? QString::fromLatin1(sender->metaObject()->className()) : QString();
    event.className = className;
    event.message = message;
    if (connectionLoss) {
        // Not shown: the connection check reconnects, or says that it cannot and ends the
        // session. The log still keeps it, so that losses can be counted afterwards.
        appendToLog(event);
        if (connectionCheck)
            connectionCheck();
        return;
    }
    handle(std::move(event));
}

void ErrorHandler::report(ErrorEvent event) {
    handle(std::move(event));
}

void ErrorHandler::appendToLog(ErrorEvent& event) {
    if (collectSecrets)
        collectSecrets(secrets_);
    event.message = secrets_.apply(event.message);
    event.formName = secrets_.apply(event.formName);
    log_.append(errorLogLine(event));
}

void ErrorHandler::handle(ErrorEvent event) {
    // One window at a time: an error raised while it is open waits until it closes. The first
    // errors are kept; those beyond the queue's room are dropped, with one line in the log.
    if (showing_ && waiting_.size() >= maxWaiting) {
        ++dropped_;
        if (!overflowNoted_) {
            overflowNoted_ = true;
            ErrorEvent note = event;
            note.message = QStringLiteral("Bekleyen hata sayısı %1'u aştı; bu hata ve hata pencereleri "
                                          "kapanana kadar gelenler gösterilmeden atlandı: %2")
                               .arg(maxWaiting)
                               .arg(event.message);
            appendToLog(note);
        }
        return;
    }
    // Logged on arrival, so the log keeps arrival order even for errors that have to wait.
    appendToLog(event);
    if (showing_) {
        waiting_.append(std::move(event));
        return;
    }
    showing_ = true;
    // Its destructor clears both flags even when a window throws, so the next error opens a window
    // again and may log a new overflow note.
    struct Done {
        ErrorHandler& h;
        ~Done() {
            h.showing_ = false;
            h.overflowNoted_ = false;
        }
    } done{*this};
    show(event);
    while (!waiting_.isEmpty())
        show(waiting_.takeFirst());
}

void ErrorHandler::show(const ErrorEvent& event) {
    // Context is read when the window opens, so a queued error shows the caption and customer of
    // that moment.
    const ErrorContext ctx = context ? context() : ErrorContext{};
    TfrmHata window(host ? host() : nullptr);
    window.fSenderClassName = event.senderClass;
    window.fClassName = event.className;
    window.fCaption = secrets_.apply(ctx.caption);
    window.fVersion = ctx.version;
    window.fHata = errorWindowText(event.message);
    window.fZaman = errorTimeText(event.time);
    window.company = ctx.company;
    window.customerCode = ctx.customerCode;
    window.customerName = ctx.customerName;
    // Reports are filtered before they are mailed; when sendReport is unset, the window gets
    // false.
    window.sendReport = [this](const QString& report) {
        return sendReport && sendReport(secrets_.apply(report));
    };
    QApplication::beep();
    lastResult_ = runWindow ? runWindow(window) : window.exec();
    if (lastResult_ == TfrmHata::Cikis && quit)
        quit();
}

bool offerCrashRecord(ErrorHandler& handler, const QString& path) {
    const std::optional<CrashRecord> record = readCrashRecord(path);
    if (!record) {
        if (QFile::exists(path))
            QFile::remove(path); // not a record of ours; never offer it again
        return false;
    }
    // Moved aside first: a crash while the window is open must not offer it twice.
    const QString old = path + QStringLiteral(".old");
    // The old copy is removed first because QFile::rename does not overwrite an existing file.
    QFile::remove(old);
    QFile::rename(path, old);
    ErrorEvent event;
    // A record without a valid time is dated now.
    event.time = record->time.isValid() ? record->time.toLocalTime() : QDateTime::currentDateTime();
    event.formName = record->windowName;
    event.senderClass = record->windowName;
    event.className = record->signalName;
    event.message = record->text;
    handler.report(std::move(event));
    return true;
}
