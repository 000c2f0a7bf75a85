#pragma once
// The process-wide objects of a run: the configuration record, the installation's secrets
// and connection settings, the company profile and the session user. The main window's
// creation makes them and its close frees them; features get them handed over at start-up.
// Tests build their own.

#include <memory>

class TProperties;
class TProgramUser;
class ConnectSettings;
class CompanyProfile;
struct BuildSecrets;
class QString;

class ProgramObjects {
public:
    ProgramObjects();
    ~ProgramObjects();

    // Creation of Properties: the build's identity and secrets from the installation's
    // secrets file, the host migration of Ayarlar.ini and the SQL client alias. A missing or
    // damaged secrets file leaves the secrets empty; the connection then fails at login with
    // its own message. Returns false (and the reason) in that case.
    bool createProperties(QString* problem = nullptr);
    void createSessionUser();
    void freeSessionUser();
    void freeProperties();

    bool hasProperties() const { return bool(properties_); }
    TProperties& properties() const;
    const BuildSecrets& secrets() const;
    ConnectSettings& connect() const;
    const CompanyProfile& profile() const;
    TProgramUser& user() const;
    bool hasUser() const { return bool(user_); }

private:
    std::unique_ptr<BuildSecrets> secrets_;
    std::unique_ptr<TProperties> properties_;
    std::unique_ptr<ConnectSettings> connect_;
    std::unique_ptr<CompanyProfile> profile_;
    std::unique_ptr<TProgramUser> user_;
};
