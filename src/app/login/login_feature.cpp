#include "login/login_feature.h"

#include "login/login_modal.h"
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
#include "shell/tfrmlistemain.h"
#include "util/messages.h"
#include "util/network_probes.h"
#include "util/utilities.h"

#include <memory>

namespace {

// The keychain is asked once per run.
PasswordVault& vault() {
    static std::unique_ptr<PasswordVault> v = systemKeychain();
    return *v;
}

} // namespace

LoginContext loginContext(TfrmListeMain& main, ProgramObjects& objects, TDataListeModul& data,
                          const LoginHooks& hooks) {
    LoginContext b;
    b.user = &objects.user();
    b.session = &main.session();
    const TProperties& p = objects.properties();
    ConnectSettings& cs = objects.connect();
    b.ortam.vexaHost = p.VexaHost;
    b.ortam.servisHostuAcik = [&cs] {
        QString host;
        cs.GetServisHost(host);
        return !host.isEmpty() && PortAcikMi(host, cs.GetPort());
    };
    b.ortam.baglantiAc = [&data](const QString& name) { data.openCompanyConnection(name); };
    b.ortam.baglanti = [&data] { return data.connection(); };
    b.ortam.machineIdentifiers = [] { return machineIdentifiers(externalIpService()); };
    b.ortam.versiyon = programVersion();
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

LoginFeature::LoginFeature(TfrmListeMain& main, ProgramObjects& objects, TDataListeModul& data,
                           LoginHooks hooks)
    : Feature(QStringLiteral("login")) {
    main.firstShowing().add(ShowStep::Login, name(), [&main, &objects, &data, hooks] {
        main.session().GirisBasarili = false;
        LoginController islem(loginContext(main, objects, data, hooks));
        TfrmGirisEkrani frmGirisEkrani(islem, &main);
        if (!frmGirisEkrani.identityRead()) {
            MesajGoster(frmGirisEkrani.identityProblem(), ikonDikkat);
            return;
        }
        runModal(frmGirisEkrani);
    });
    main.firstShowing().add(ShowStep::PasswordChange, name(), [&main, &objects, &data] {
        if (main.session().SifreDegismeli && data.connection())
            forcedPasswordChange(*data.connection(), objects.user(), &main);
    });
}
