/*
 * Remembers passwords through a keychain module loaded at run time. KeychainVault loads the module
 * and probes it only once, on the first call to available(). read, write and remove all go through
 * available(), so they quietly fail when the module is missing or the probe failed. systemKeychain
 * is the factory, and keychainEntry builds the entry name from a user code and a terminal.
 */
#include "session/login_vault.h"

#include "session/keychain_module.h"
#include "util/loadable_module.h"

namespace {

const QString kService = QStringLiteral("Korventa");
constexpr int kJobTimeoutMs = 5000;

class KeychainVault final : public PasswordVault {
public:
    bool available() override {
        // The outcome is cached: a missing module or a failed probe is not retried for this
        // vault's lifetime.
        if (!checked_) {
            checked_ = true;
            module_ = loadModule<KeychainModule>(QLatin1String(kKeychainModuleName),
                                                 QStringLiteral("Şifre hatırlama"), &problem_);
            if (module_) {
                QString ignored;
                const auto probe = module_->read(kService, QStringLiteral("korventa-keychain-probe"),
                                                 &ignored, kJobTimeoutMs);
                // Any result other than Failed counts as working, so a probe entry that does not
                // exist still makes the vault available.
                available_ = probe != KeychainModule::Result::Failed;
            }
        }
        return available_;
    }

    std::optional<QString> read(const QString& key) override {
        if (!available())
            return std::nullopt;
        QString password;
        // Only Done yields a password; every other result reads as nothing remembered.
        if (module_->read(kService, key, &password, kJobTimeoutMs) != KeychainModule::Result::Done)
            return std::nullopt;
        return password;
    }

    bool write(const QString& key, const QString& password) override {
        return available() &&
               module_->write(kService, key, password, kJobTimeoutMs) == KeychainModule::Result::Done;
    }

    bool remove(const QString& key) override {
        // Any result other than Failed counts as removed, so removing an entry that was never
        // stored succeeds.
        return available() && module_->remove(kService, key, kJobTimeoutMs) != KeychainModule::Result::Failed;
    }

    QString unavailableText() const override {
        // Prefers the module loader's own reason, which is set only when the module is missing.
        return problem_.isEmpty() ? PasswordVault::unavailableText() : problem_;
    }

private:
    bool checked_ = false;
    bool available_ = false;
    KeychainModule* module_ = nullptr;
    // Set when the module itself is missing.
    QString problem_;
};

} // namespace

QString PasswordVault::unavailableText() const {
    return keychainMissingText();
}

std::unique_ptr<PasswordVault> systemKeychain() {
    return std::make_unique<KeychainVault>();
}

QString keychainEntry(const QString& kullaniciKodu, int terminal) {
    // For example, code "120.01.0001" on terminal 3 gives "120.01.0001.t3".
    return QStringLiteral("%1.t%2").arg(kullaniciKodu).arg(terminal);
}

QString keychainMissingText() {
    return QStringLiteral("Bu bilgisayarda şifre saklama hizmeti (anahtarlık) çalışmıyor; şifre "
                          "hatırlanamaz.");
}
