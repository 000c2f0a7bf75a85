#pragma once
// CheckPrevious: one running copy per executable path and user.
//
// An 8-byte shared record named after the executable's full path (path separators removed,
// so copies in other folders run side by side) and the user who runs it (the record is
// readable by its owner only, so another user of the same machine needs a record of their own): offset 0, 4
// bytes, the running instance's identifier (its process id here); offset 4, a 4-byte signed count of
// registered instances. A duplicate asks the running instance to come to the front over a local socket named
// from the same key.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

class QLocalServer;
class QSharedMemory;
class QSystemSemaphore;

class SingleInstanceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SingleInstanceGuard final : public QObject {
    Q_OBJECT
public:
    // `key`: see keyForExecutable. `limit`: permitted number of instances.
    explicit SingleInstanceGuard(const QString& key, int limit = 1, QObject* parent = nullptr);
    // Counts this instance out again if it registered.
    ~SingleInstanceGuard() override;

    static QString keyForExecutable(const QString& executablePath, const QString& user = currentUser());
    // The user the program runs as: the numeric user id on Unix, DOMAIN\\name on Windows.
    static QString currentUser();

    // True when this process is a duplicate; the running instance has then been asked to
    // come forward. Raises SingleInstanceError when the shared record cannot be created.
    bool CheckPrevious();
    bool registered() const { return registered_; }

    // Registered instance: answer "come forward" requests of later duplicates.
    void listenForActivation(std::function<void()> onActivate);

    // The record as it is now (for diagnostics and tests).
    qint32 storedIdentifier() const;
    qint32 storedCount() const;

private:
    QString serverName() const;
    void requestActivation() const;

    QString key_;
    int limit_;
    bool registered_ = false;
    std::unique_ptr<QSystemSemaphore> lock_;
    std::unique_ptr<QSharedMemory> memory_;
    QLocalServer* server_ = nullptr;
};
