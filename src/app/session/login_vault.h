#pragma once
// Where "Şifremi Hatırla" keeps the password: the operating system's keychain (Windows
// Credential Manager, the Secret Service or KWallet on Linux, the macOS keychain), never a file
// of the installation. Where no keychain service runs, nothing is stored and the box says so.
// The keychain is the module korventa_keychain (session/keychain_module.h), loaded when a vault
// is first asked.

#include <QString>
#include <memory>
#include <optional>

class PasswordVault {
public:
    virtual ~PasswordVault() = default;
    // A keychain service answers on this machine.
    virtual bool available() = 0;
    virtual std::optional<QString> read(const QString& key) = 0;
    virtual bool write(const QString& key, const QString& password) = 0;
    virtual bool remove(const QString& key) = 0;
    // Why nothing can be remembered, when available() is false (the tooltip of the disabled box).
    virtual QString unavailableText() const;
};

// The keychain through its module; each job waits at most a few seconds. Nothing is loaded
// before the first call.
std::unique_ptr<PasswordVault> systemKeychain();

// The entry of one installation's bound user: code and terminal.
QString keychainEntry(const QString& kullaniciKodu, int terminal);

// The tooltip of the disabled box.
QString keychainMissingText();
