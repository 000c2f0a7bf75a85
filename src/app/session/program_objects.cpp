/*
 * Owns the run's objects through unique_ptr. createProperties builds the secrets, the
 * configuration record, the company profile and the connection settings, in that order. Each
 * accessor throws std::logic_error when its object was never created or has already been freed.
 * The session user has its own create and free pair, separate from freeProperties.
 */
#include "session/program_objects.h"

#include "session/program_user.h"
#include "settings/company_profile.h"
#include "settings/connect_settings.h"
#include "settings/properties.h"
#include "util/build_secrets.h"

#include <stdexcept>

ProgramObjects::ProgramObjects() = default;
ProgramObjects::~ProgramObjects() = default;

bool ProgramObjects::createProperties(QString* problem) {
    bool ok = true;
    try {
        secrets_ = std::make_unique<BuildSecrets>(BuildSecrets::loadFromProgramFolder());
    } catch (const std::exception& e) {
        // A failed load still leaves a default secrets object, so the copies below and
        // ConnectSettings always have one to read.
        secrets_ = std::make_unique<BuildSecrets>();
        ok = false;
        if (problem)
            *problem = QString::fromUtf8(e.what());
    }
    properties_ = std::make_unique<TProperties>();
    TProperties& p = *properties_;
    p.FProgramKey = secrets_->programKey;
    p.FUserName = secrets_->userName;
    p.FPassword = secrets_->password;
    p.FDatabase = secrets_->database;
    p.FEmailPass = secrets_->emailPass;
    p.FPOSKey = secrets_->posKey;
    // The profile is built from p.FCompanyBr exactly as the newly made record holds it.
    profile_ = std::make_unique<CompanyProfile>(p.FCompanyBr);
    connect_ = std::make_unique<ConnectSettings>(*secrets_);
    connect_->migrateHost();
    connect_->registerClientAlias();
    connect_->SetLocalConnection(false);
    return ok;
}

void ProgramObjects::createSessionUser() {
    user_ = std::make_unique<TProgramUser>();
}
void ProgramObjects::freeSessionUser() {
    user_.reset();
}

void ProgramObjects::freeProperties() {
    // Frees in exact reverse of creation order; the session user is not touched.
    connect_.reset();
    profile_.reset();
    properties_.reset();
    secrets_.reset();
}

namespace {
template <typename T> T& must(const std::unique_ptr<T>& p, const char* what) {
    if (!p)
        throw std::logic_error(what);
    return *p;
}
} // namespace

TProperties& ProgramObjects::properties() const {
    return must(properties_, "Properties yok");
}
const BuildSecrets& ProgramObjects::secrets() const {
    return must(secrets_, "Program.ini okunmadı");
}
ConnectSettings& ProgramObjects::connect() const {
    return must(connect_, "Ayarlar okunmadı");
}
const CompanyProfile& ProgramObjects::profile() const {
    return must(profile_, "Firma profili yok");
}
TProgramUser& ProgramObjects::user() const {
    return must(user_, "ProgramUser yok");
}
