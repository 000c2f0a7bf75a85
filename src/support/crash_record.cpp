#include "support/crash_record.h"

#include "util/utilities.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <QWidget>

#if defined(__GLIBC__)
#define KORVENTA_CRASH_RECORD 1
#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

QString crashRecordPath() {
    const QString base = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return QDir(programFolder()).filePath(base + QStringLiteral(".crash"));
}

#ifdef KORVENTA_CRASH_RECORD
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr const char* kSignalNames[] = {"SIGSEGV", "SIGABRT", "SIGBUS", "SIGFPE", "SIGILL"};

// Prepared before any signal: the handler only reads them.
char recordPath[4096];
char versionText[64];
char windowName[2][128];           // two buffers, so the handler never reads one being written
std::atomic<int> windowBuffer{0};  // which of the two is current
std::atomic<bool> handling{false}; // a second fatal signal while writing ends the program at once
alignas(16) char alternateStack[64 * 1024];

void copyText(char* dest, size_t size, const QByteArray& text) {
    const size_t n = std::min(size - 1, size_t(text.size()));
    std::memcpy(dest, text.constData(), n);
    dest[n] = '\0';
}

void put(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= size_t(n);
    }
}

// Decimal digits, zero-padded to `width`.
void putNumber(int fd, long long value, int width) {
    char buffer[24];
    int i = sizeof buffer - 1;
    buffer[i] = '\0';
    const bool negative = value < 0;
    unsigned long long v = negative ? 0ULL - (unsigned long long)value : (unsigned long long)value;
    do {
        buffer[--i] = char('0' + v % 10);
        v /= 10;
        --width;
    } while ((v > 0 || width > 0) && i > 1);
    if (negative)
        buffer[--i] = '-';
    put(fd, buffer + i);
}

// Civil date from days since 1970-01-01 (pure arithmetic, no locale or time-zone lookup).
void putUtcTime(int fd, time_t now) {
    long long days = now / 86400;
    long long secs = now % 86400;
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = yoe + era * 400 + (m <= 2);
    putNumber(fd, y, 4);
    put(fd, "-");
    putNumber(fd, m, 2);
    put(fd, "-");
    putNumber(fd, d, 2);
    put(fd, " ");
    putNumber(fd, secs / 3600, 2);
    put(fd, ":");
    putNumber(fd, secs / 60 % 60, 2);
    put(fd, ":");
    putNumber(fd, secs % 60, 2);
    put(fd, " UTC");
}

void onFatalSignal(int sig) {
    if (!handling.exchange(true)) {
        // Owner-only, as the program's other files: the backtrace and the window name are the
        // user's own business. A record left by an older build gets the same mode. A link
        // planted under the record's name is not followed.
        const int fd = ::open(recordPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::fchmod(fd, 0600);
            put(fd, "Korventa crash record\ntime: ");
            putUtcTime(fd, ::time(nullptr));
            put(fd, "\nversion: ");
            put(fd, versionText);
            put(fd, "\nsignal: ");
            const char* name = "unknown";
            for (size_t i = 0; i < std::size(kSignals); ++i)
                if (kSignals[i] == sig)
                    name = kSignalNames[i];
            put(fd, name);
            put(fd, " (");
            putNumber(fd, sig, 1);
            put(fd, ")\nwindow: ");
            put(fd, windowName[windowBuffer.load() & 1]);
            put(fd, "\nbacktrace:\n");
            void* frames[64];
            const int count = ::backtrace(frames, 64);
            ::backtrace_symbols_fd(frames, count, fd);
            ::close(fd);
        }
    }
    // The default action ends the program as the signal would have (and leaves a core where
    // the system keeps them).
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

bool installed = false;

} // namespace

bool installCrashRecorder(const QString& path, const QString& version) {
    copyText(recordPath, sizeof recordPath, QFile::encodeName(path));
    copyText(versionText, sizeof versionText, version.toUtf8());
    if (installed)
        return true;
    // backtrace() loads its unwinder on first use, which is not safe inside a handler.
    void* warmUp[4];
    ::backtrace(warmUp, 4);

    // A stack of its own, so a stack overflow can still be recorded.
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (const int sig : kSignals)
        ::sigaction(sig, &action, nullptr);
    installed = true;
    return true;
}

void setCrashWindowName(const QString& name) {
    const int next = (windowBuffer.load() + 1) & 1;
    copyText(windowName[next], sizeof windowName[next], name.toUtf8());
    windowBuffer.store(next);
}

#else

bool installCrashRecorder(const QString&, const QString&) {
    return false;
}
void setCrashWindowName(const QString&) {}

#endif

namespace {

class ActiveWindowTracker final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow())
                setCrashWindowName(w->objectName().isEmpty()
                                       ? QString::fromLatin1(w->metaObject()->className())
                                       : w->objectName());
        }
        return false;
    }
};

} // namespace

void trackActiveWindow(QApplication& app) {
    static const char* const key = "korventaActiveWindowTracker";
    if (app.property(key).toBool())
        return;
    app.setProperty(key, true);
    app.installEventFilter(new ActiveWindowTracker(&app));
}

std::optional<CrashRecord> readCrashRecord(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(file.read(1024 * 1024));
    if (!text.startsWith(QLatin1String("Korventa crash record\n")))
        return std::nullopt;
    CrashRecord r;
    r.text = text;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("time: ")))
            r.time = QDateTime::fromString(line.mid(6).remove(QStringLiteral(" UTC")),
                                           QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        else if (line.startsWith(QLatin1String("version: ")))
            r.version = line.mid(9);
        else if (line.startsWith(QLatin1String("signal: ")))
            r.signalName = line.mid(8).section(QLatin1Char(' '), 0, 0);
        else if (line.startsWith(QLatin1String("window: ")))
            r.windowName = line.mid(8);
        else if (line == QLatin1String("backtrace:"))
            break;
    }
    if (r.time.isValid())
        r.time.setTimeZone(QTimeZone::utc());
    return r;
}
