/*
 * Wires the login into the main window's first showing by registering two steps. The first builds
 * a LoginController from a LoginContext and runs the login window modally. The second runs the
 * mandatory password change when the session asks for it. loginContext gathers the program's
 * settings, data module and keychain into that context, mostly as lambdas that read them only when
 * called.
 */
#include "login/login_feature.h"

#include "login/tfrmgirisekrani.h"
#include "login/tfrmuserpasswordchange.h"
#include "session/data_module.h"
#include "session/first_showing.h"
#include "session/login_controller.h"
#include "session/login_machine.h"
#include "session/login_vault.h"
#include "session/program_objects.h"
#include "session/shell_session.h"
#include "settings/connect_settings.h"
#include "settings/login_settings.h"
#include "settings/properties.h"
#include "shell/feature_host.h"
#include "shell/modal_runner.h"

#include "util/messages.h"
#include "util/network_probes.h"
#include "util/utilities.h"
#include <QWidget>

#include <memory>

namespace {

// The keychain is asked once per run.
PasswordVault& vault() {
    // Created on the first call and kept for the rest of the run, so every LoginContext gets a
    // pointer to this same vault.
    static std::unique_ptr<PasswordVault> v = systemKeychain();
    return *v;
}

} // namespace

// The context holds pointers and lambdas that refer to host, objects, data and the connect
// settings, so all of them must outlive the controller that uses it.
LoginContext loginContext(FeatureHost& host, ProgramObjects& objects, TDataListeModul& data,
                          const LoginHooks& hooks) {
    LoginContext b;
    b.user = &objects.user();
    b.session = &host.session();
    const TProperties& p = objects.properties();
    ConnectSettings& cs = objects.connect();
    b.environment.vexaHost = p.VexaHost;
    // An empty service host answers false without any network probe.
    b.environment.servisHostuAcik = [&cs] {
        QString host;
        cs.GetServisHost(host);
        return !host.isEmpty() && PortAcikMi(host, cs.GetPort());
    };
    b.environment.baglantiAc = [&data](const QString& name) { data.openCompanyConnection(name); };
    b.environment.baglanti = [&data] { return data.connection(); };
    b.environment.machineIdentifiers = [] { return machineIdentifiers(externalIpService()); };
    b.environment.versiyon = programVersion();
    b.setLocalConnection = [&cs](bool local) { cs.SetLocalConnection(local); };
    b.musteriYukle = hooks.musteriYukle;
    b.guncellemeYapildi = hooks.guncellemeYapildi;
    b.kasa = &vault();
    b.hostAdi = [&cs] {
        QString host;
        cs.GetHostName(host);
        return host;
    };
    b.veritabaniPortu = [&cs] { return cs.GetPort(); };
    b.GirisResmi = p.GirisResmi;
    b.FCompanyWeb = p.FCompanyWeb;
    return b;
}

LoginFeature::LoginFeature(FeatureHost& host, ProgramObjects& objects, TDataListeModul& data,
                           LoginHooks hooks)
    : Feature(QStringLiteral("login")) {
    // host, objects and data are captured by reference, so they must outlive the first showing;
    // hooks is copied into the step.
    host.firstShowing().add(ShowStep::Login, name(), [&host, &objects, &data, hooks] {
        // Cleared before the window runs, so the flag holds only what this login sets.
        host.session().GirisBasarili = false;
        LoginController islem(loginContext(host, objects, data, hooks));
        TfrmGirisEkrani frmGirisEkrani(islem, host.hostWindow());
        // Without the installation's identity the window is never shown, and the warning is the
        // only outcome of this step.
        if (!frmGirisEkrani.identityRead()) {
            MesajGoster(frmGirisEkrani.identityProblem(), ikonDikkat);
            return;
        }
        runModal(frmGirisEkrani);
    });
    host.firstShowing().add(ShowStep::PasswordChange, name(), [&host, &objects, &data] {
        // Runs only when the session asks for a change and a database connection exists.
        if (host.session().SifreDegismeli && data.connection())
            forcedPasswordChange(*data.connection(), objects.user(), host.hostWindow());
    });
}
