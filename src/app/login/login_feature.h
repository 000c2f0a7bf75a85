#pragma once
// The login and the mandatory password change in the main window's first showing:
//
//   LoginFeature login(frmListeMain, programObjects, dataListeModul, {.musteriYukle = ...});

#include "shell/feature.h"

#include <QString>
#include <functional>

class ProgramObjects;
class TDataListeModul;
class FeatureHost;
struct LoginContext;

struct LoginHooks {
    // MusteriYukle(code) of the session user's feature, for a customer after log-in.
    std::function<void(const QString& kod)> musteriYukle;
    // The update check before the log-in; true when the update wizard ran.
    std::function<bool()> guncellemeYapildi;
};

// The login's context over the program's own objects (what ShowStep::Login uses).
LoginContext loginContext(FeatureHost& host, ProgramObjects& objects, TDataListeModul& data,
                          const LoginHooks& hooks);

// Subscribes to ShowStep::Login (TfrmGirisEkrani) and ShowStep::PasswordChange
// (TfrmUserPasswordChange with Zorunlu when the initial password was used).
class LoginFeature final : public Feature {
public:
    LoginFeature(FeatureHost& host, ProgramObjects& objects, TDataListeModul& data, LoginHooks hooks = {});
};
