/*
 * Counts running instances in an 8-byte shared-memory record, guarded by a system semaphore; both
 * are named from the key. CheckPrevious creates or attaches the record and registers this process
 * while the count is below the limit. A full count whose stored process no longer runs is reset
 * first. Otherwise the process sends "activate" over a local socket named from a digest of the
 * key. A registered instance answers those requests through listenForActivation, and its
 * destructor counts it out again.
 */
#include "util/single_instance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSharedMemory>
#include <QSystemSemaphore>
#include <cstring>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

constexpr int recordSize = 8;

struct Record {
    qint32 identifier;
    qint32 count;
};

Record readRecord(const QSharedMemory& memory) {
    Record r{};
    // The fields are copied byte by byte at offsets 0 and 4, in the machine's byte order, rather
    // than by casting the shared pointer to Record.
    std::memcpy(&r.identifier, static_cast<const char*>(memory.constData()), 4);
    std::memcpy(&r.count, static_cast<const char*>(memory.constData()) + 4, 4);
    return r;
}

void writeRecord(QSharedMemory& memory, const Record& r) {
    std::memcpy(static_cast<char*>(memory.data()), &r.identifier, 4);
    std::memcpy(static_cast<char*>(memory.data()) + 4, &r.count, 4);
}

qint32 ownIdentifier() {
    return qint32(QCoreApplication::applicationPid());
}

// A record left behind by an instance that was killed (the system keeps the segment on
// Linux) names a process that no longer exists; it must not block later starts.
bool processAlive(qint32 pid) {
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
#else
    // Signal 0 only tests that the process exists. EPERM means it exists but belongs to another
    // user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

class Locker {
public:
    // The semaphore starts with one token, so it works as a lock across processes. The destructor
    // gives the token back on every way out of the scope, a throw included.
    explicit Locker(QSystemSemaphore& s) : s_(s) { s_.acquire(); }
    ~Locker() { s_.release(); }
    Locker(const Locker&) = delete;
    Locker& operator=(const Locker&) = delete;

private:
    QSystemSemaphore& s_;
};

} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& key, int limit, QObject* parent)
    : QObject(parent), key_(key), limit_(limit),
      lock_(std::make_unique<QSystemSemaphore>(key + QStringLiteral("_lock"), 1)),
      memory_(std::make_unique<QSharedMemory>(key)) {}

SingleInstanceGuard::~SingleInstanceGuard() {
    if (server_)
        server_->close();
    // Only a registered instance lowers the count, so a refused duplicate leaves the running
    // copies' count alone.
    if (registered_ && memory_->isAttached()) {
        Locker lock(*lock_);
        Record r = readRecord(*memory_);
        if (r.count > 0)
            --r.count;
        writeRecord(*memory_, r);
    }
    Locker lock(*lock_);
    if (memory_->isAttached())
        memory_->detach();
}

QString SingleInstanceGuard::keyForExecutable(const QString& executablePath, const QString& user) {
    QString key = executablePath + QStringLiteral("@") + user;
    // "/opt/app/bin@1000" becomes "optappbin@1000", and a Windows user "DOM\bob" loses its
    // backslash too.
    key.remove(QLatin1Char('\\'));
    key.remove(QLatin1Char('/'));
    return key;
}

QString SingleInstanceGuard::currentUser() {
#ifdef Q_OS_WIN
    const QString domain = qEnvironmentVariable("USERDOMAIN");
    const QString name = qEnvironmentVariable("USERNAME");
    return domain.isEmpty() ? name : domain + QLatin1Char('\\') + name;
#else
    return QString::number(::getuid());
#endif
}

bool SingleInstanceGuard::CheckPrevious() {
    Locker lock(*lock_);
    if (!memory_->isAttached()) {
        // The first process to start creates the segment and registers with a count of 1. Any
        // error other than an existing segment reaches the caller as SingleInstanceError.
        if (memory_->create(recordSize)) {
            writeRecord(*memory_, Record{ownIdentifier(), 1});
            registered_ = true;
            return false;
        }
        if (memory_->error() != QSharedMemory::AlreadyExists)
            throw SingleInstanceError(memory_->errorString().toStdString());
        // Without full access to the record the program counts as a duplicate.
        if (!memory_->attach(QSharedMemory::ReadWrite))
            return true;
    }
    Record r = readRecord(*memory_);
    // Staleness is checked only for a full record, and only against the last process that
    // registered. With limit 1 and record {1234, 1}, a dead 1234 resets the count to 0, and this
    // process then writes {its own pid, 1}.
    if (r.count >= limit_ && !processAlive(r.identifier))
        r.count = 0;
    if (r.count < limit_) {
        writeRecord(*memory_, Record{ownIdentifier(), r.count + 1});
        registered_ = true;
        return false;
    }
    registered_ = false;
    // This runs while the semaphore is still held, so other starts and exits wait through the
    // socket's time-outs as well.
    requestActivation();
    return true;
}

QString SingleInstanceGuard::serverName() const {
    // Socket names are short on some systems: a digest of the key stands in for it.
    const QByteArray digest =
        QCryptographicHash::hash(key_.toUtf8(), QCryptographicHash::Sha1).toHex().left(24);
    return QStringLiteral("korventa-") + QString::fromLatin1(digest);
}

void SingleInstanceGuard::requestActivation() const {
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(2000))
        return;
    socket.write("activate\n");
    socket.waitForBytesWritten(2000);
    socket.disconnectFromServer();
}

void SingleInstanceGuard::listenForActivation(std::function<void()> onActivate) {
    // Only a registered instance listens, and only once; a second call keeps the first server and
    // its callback.
    if (!registered_ || server_)
        return;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a killed instance of this same executable would block listening.
    QLocalServer::removeServer(serverName());
    if (!server_->listen(serverName())) {
        qWarning("Activation channel unavailable: %s", qPrintable(server_->errorString()));
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this, onActivate] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, socket, [socket, onActivate] {
                const QByteArray request = socket->readAll();
                // Each readyRead takes what has arrived so far, and only data that starts with
                // "activate" runs the callback. A socket deletes itself when its peer disconnects.
                if (request.startsWith("activate") && onActivate)
                    onActivate();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

qint32 SingleInstanceGuard::storedIdentifier() const {
    return memory_->isAttached() ? readRecord(*memory_).identifier : 0;
}

qint32 SingleInstanceGuard::storedCount() const {
    return memory_->isAttached() ? readRecord(*memory_).count : 0;
}
