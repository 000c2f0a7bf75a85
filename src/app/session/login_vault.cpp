#include "session/login_vault.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("Korventa");
constexpr int kJobTimeoutMs = 5000;

// Runs a job to its end in a local loop. A job that never reports (a keychain daemon that
// hangs) counts as failed; it is then left to delete itself whenever it does finish.
bool runJob(QKeychain::Job* job, QKeychain::Error* error) {
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kJobTimeoutMs, &loop, &QEventLoop::quit);
    job->setAutoDelete(false);
    job->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        QObject::disconnect(job, nullptr, &loop, nullptr);
        job->setAutoDelete(true);
        *error = QKeychain::OtherError;
        return false;
    }
    *error = job->error();
    return true;
}

class KeychainVault final : public PasswordVault {
public:
    bool available() override {
        if (!checked_) {
            checked_ = true;
            auto* job = new QKeychain::ReadPasswordJob(kService);
            job->setInsecureFallback(false);
            job->setKey(QStringLiteral("korventa-keychain-probe"));
            QKeychain::Error e = QKeychain::NoError;
            if (runJob(job, &e)) {
                available_ = e == QKeychain::NoError || e == QKeychain::EntryNotFound;
                delete job;
            }
        }
        return available_;
    }

    std::optional<QString> read(const QString& key) override {
        if (!available())
            return std::nullopt;
        auto* job = new QKeychain::ReadPasswordJob(kService);
        job->setInsecureFallback(false);
        job->setKey(key);
        QKeychain::Error e = QKeychain::NoError;
        std::optional<QString> result;
        if (runJob(job, &e)) {
            if (e == QKeychain::NoError)
                result = job->textData();
            delete job;
        }
        return result;
    }

    bool write(const QString& key, const QString& password) override {
        if (!available())
            return false;
        auto* job = new QKeychain::WritePasswordJob(kService);
        job->setInsecureFallback(false);
        job->setKey(key);
        job->setTextData(password);
        QKeychain::Error e = QKeychain::NoError;
        const bool ran = runJob(job, &e);
        if (ran)
            delete job;
        return ran && e == QKeychain::NoError;
    }

    bool remove(const QString& key) override {
        if (!available())
            return false;
        auto* job = new QKeychain::DeletePasswordJob(kService);
        job->setInsecureFallback(false);
        job->setKey(key);
        QKeychain::Error e = QKeychain::NoError;
        const bool ran = runJob(job, &e);
        if (ran)
            delete job;
        return ran && (e == QKeychain::NoError || e == QKeychain::EntryNotFound);
    }

private:
    bool checked_ = false;
    bool available_ = false;
};

} // namespace

std::unique_ptr<PasswordVault> systemKeychain() {
    return std::make_unique<KeychainVault>();
}

QString keychainEntry(const QString& kullaniciKodu, int terminal) {
    return QStringLiteral("%1.t%2").arg(kullaniciKodu).arg(terminal);
}

QString keychainMissingText() {
    return QStringLiteral("Bu bilgisayarda şifre saklama hizmeti (anahtarlık) çalışmıyor; şifre "
                          "hatırlanamaz.");
}
