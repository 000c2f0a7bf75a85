// The module korventa_keychain: the operating system's keychain through qtkeychain (Windows
// Credential Manager, the Secret Service or KWallet on Linux, the macOS keychain).

#include "session/keychain_module.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

// Runs a job to its end in a local loop; false when it did not report in time (a keychain daemon
// that hangs): it is then left to delete itself whenever it does finish, and counts as failed.
bool runJob(QKeychain::Job* job, int timeoutMs, KeychainModule::Result* result) {
    job->setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->setAutoDelete(false);
    job->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        QObject::disconnect(job, nullptr, &loop, nullptr);
        job->setAutoDelete(true);
        *result = KeychainModule::Result::Failed;
        return false;
    }
    const QKeychain::Error error = job->error();
    *result = error == QKeychain::NoError         ? KeychainModule::Result::Done
              : error == QKeychain::EntryNotFound ? KeychainModule::Result::NotFound
                                                  : KeychainModule::Result::Failed;
    return true;
}

} // namespace

class QtKeychainModule final : public QObject, public KeychainModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KorventaKeychainModule_iid)
    Q_INTERFACES(KeychainModule)

public:
    Result read(const QString& service, const QString& key, QString* password, int timeoutMs) override {
        auto* job = new QKeychain::ReadPasswordJob(service);
        job->setKey(key);
        Result result = Result::Failed;
        if (runJob(job, timeoutMs, &result)) {
            if (result == Result::Done)
                *password = job->textData();
            delete job;
        }
        return result;
    }

    Result write(const QString& service, const QString& key, const QString& password,
                 int timeoutMs) override {
        auto* job = new QKeychain::WritePasswordJob(service);
        job->setKey(key);
        job->setTextData(password);
        Result result = Result::Failed;
        if (runJob(job, timeoutMs, &result))
            delete job;
        return result;
    }

    Result remove(const QString& service, const QString& key, int timeoutMs) override {
        auto* job = new QKeychain::DeletePasswordJob(service);
        job->setKey(key);
        Result result = Result::Failed;
        if (runJob(job, timeoutMs, &result))
            delete job;
        return result;
    }
};

#include "keychain_module.moc"
