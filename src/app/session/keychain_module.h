#pragma once
// The operating system's keychain behind "Şifremi Hatırla": the shared module korventa_keychain
// (qtkeychain), loaded when a remembered password is first read or written
// (util/loadable_module.h). Header only: the module implements it, the keychain vault
// (session/login_vault.h) uses it.

#include <QString>
#include <QtPlugin>

constexpr char kKeychainModuleName[] = "korventa_keychain";

class KeychainModule {
public:
    enum class Result {
        Done,     // read, written or removed
        NotFound, // no such entry
        Failed,   // no keychain service answered, or it refused
    };
    virtual ~KeychainModule() = default;
    // Each call waits at most `timeoutMs` for the keychain service; one that never answers
    // counts as Failed. Entries are never kept in a file when the service is missing.
    virtual Result read(const QString& service, const QString& key, QString* password, int timeoutMs) = 0;
    virtual Result write(const QString& service, const QString& key, const QString& password,
                         int timeoutMs) = 0;
    virtual Result remove(const QString& service, const QString& key, int timeoutMs) = 0;
};

#define KorventaKeychainModule_iid "com.korventa.KeychainModule/1"
Q_DECLARE_INTERFACE(KeychainModule, KorventaKeychainModule_iid)
