/*
 * Supplies the login tests with a fake keychain and a throwaway demo installation that stand in
 * for a real one. MemoryVault keeps passwords in a hash, and its running flag switches the whole
 * keychain between working and unavailable. LoginInstallation points the program folder at a
 * temporary directory, installs a demo database there and saves an identity for the chosen role.
 * Its baglam builds a LoginContext whose callbacks write into the installation's public fields, so
 * tests can read afterwards what the login opened, loaded and chose.
 */
#pragma once
// Shared pieces of the login tests: an installation in a temporary program folder over a fresh
// small demo database, and an in-memory keychain.

#include "database/sqliteconnection.h"
#include "server/demo_generator.h"
#include "session/login_controller.h"
#include "session/login_installation.h"
#include "session/login_machine.h"
#include "session/login_vault.h"
#include "session/program_user.h"
#include "session/shell_session.h"
#include "support/demo_database.h"
#include "util/utilities.h"

#include <QHash>
#include <QTemporaryDir>
#include <memory>

class MemoryVault final : public PasswordVault {
public:
    // When false, read returns nothing, write stores nothing and reports failure, and available
    // reports false.
    bool running = true;
    QHash<QString, QString> entries;
    bool available() override { return running; }
    std::optional<QString> read(const QString& key) override {
        if (!running || !entries.contains(key))
            return std::nullopt;
        return entries.value(key);
    }
    bool write(const QString& key, const QString& password) override {
        if (running)
            entries.insert(key, password);
        return running;
    }
    bool remove(const QString& key) override {
        // The entry is erased even while the vault is stopped, yet false is still returned in that
        // case.
        entries.remove(key);
        return running;
    }
};

// A demo installation of one role in its own program folder; the folder is the program's for
// the fixture's lifetime.
class LoginInstallation {
public:
    enum Role { Customer, Representative };

    // The identity is filled and saved only after the demo is installed into the folder, so it
    // lands beside the installed data.
    explicit LoginInstallation(Role role = Customer, qint64 products = 40) : demo_(products) {
        setProgramFolder(folder_.path());
        demo_.install(folder_.path());
        identity.fGirisSekli =
            role == Customer ? InstallationIdentity::customerMode : InstallationIdentity::representativeMode;
        const kvserver::DemoLogin& login =
            role == Customer ? kvserver::kDemoCustomer : kvserver::kDemoRepresentative;
        identity.TerminalNo = login.terminal;
        identity.KullaniciKodu = QString::fromUtf8(login.code);
        identity.IlkSifre = QStringLiteral("abc");
        saveIdentity();
    }
    // The program-folder setting is cleared first; the temporary directory itself is removed
    // afterwards, when folder_ is destroyed.
    ~LoginInstallation() { setProgramFolder({}); }

    // Tests that change identity after construction must call this again for the change to reach
    // the folder.
    void saveIdentity() const { identity.save(folder_.path()); }
    QString folder() const { return folder_.path(); }
    const DemoDatabase& demo() const { return demo_; }
    // Opens a separate connection named "check", independent of the one the login context keeps in
    // connection.
    std::unique_ptr<SqliteConnection> open() const { return demo_.open(QStringLiteral("check")); }

    // The login's context over the demo database; the connection it opens is kept here.
    LoginContext baglam() {
        LoginContext b;
        b.user = &user;
        b.session = &session;
        b.environment.vexaHost = true;
        // Each call records the name and replaces connection, releasing the previous one; baglanti
        // returns null until this has run. The lambdas capture this, so the context must not
        // outlive the installation.
        b.environment.baglantiAc = [this](const QString& name) {
            openedNames << name;
            connection = demo_.open(name);
        };
        b.environment.baglanti = [this]() -> Connection* { return connection.get(); };
        b.environment.machineIdentifiers = [] {
            return MachineIds{QStringLiteral("DISK-1"),
                              QStringLiteral("CPU-1"),
                              QStringLiteral("PROD-1"),
                              {},
                              QStringLiteral("10.0.0.5")};
        };
        b.environment.versiyon = QStringLiteral("1.2.3.4");
        b.setLocalConnection = [this](bool local) { localChosen = local; };
        // Records every code asked for and sets it as the user's CariKodu.
        b.musteriYukle = [this](const QString& kod) {
            loadedCustomers << kod;
            user.CariKodu = kod;
        };
        b.kasa = &vault;
        b.programKlasoru = folder_.path();
        return b;
    }

    InstallationIdentity identity;
    TProgramUser user;
    ShellSession session;
    MemoryVault vault;
    std::unique_ptr<SqliteConnection> connection;
    QStringList openedNames;
    QStringList loadedCustomers;
    // Stays -1 until the login calls setLocalConnection; after that it holds 0 or 1.
    int localChosen = -1;

private:
    // Declared before demo_, so it is constructed first and destroyed last, which keeps the folder
    // in place while the demo database exists.
    QTemporaryDir folder_;
    DemoDatabase demo_;
};
