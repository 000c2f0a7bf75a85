/*
 * Wires the login into the main window's first showing. The Login step builds a GirisBaglami from
 * the window, the program objects and the data module, then runs the login screen modally. The
 * PasswordChange step follows with a forced password change. The context's lambdas hold references
 * to the connection settings and the data module, so those objects must outlive every login run.
 */
#include "login_wiring.h"

#include "connect_settings.h"
#include "data_module.h"
#include "first_showing.h"
#include "login_controller.h"
#include "login_machine.h"
#include "login_modal.h"
#include "login_settings.h"
#include "login_vault.h"
#include "messages.h"
#include "network_probes.h"
#include "program_objects.h"
#include "properties.h"
#include "shell_session.h"
#include "tfrmgirisekrani.h"
#include "tfrmlistemain.h"
#include "tfrmuserpasswordchange.h"
#include "utilities.h"

#include <memory>

namespace {

// The keychain is asked once per run.
PasswordVault& vault() {
    // Created on the first call and kept for the rest of the run, so every login context points at
    // this one vault.
    static std::unique_ptr<PasswordVault> v = sistemAnahtarligi();
    return *v;
}

} // namespace

GirisBaglami girisBaglami(TfrmListeMain& main, ProgramObjects& objects, TDataListeModul& data,
                          const LoginHooks& hooks) {
    GirisBaglami b;
    b.user = &objects.user();
    b.session = &main.session();
    const TProperties& p = objects.properties();
    ConnectSettings& cs = objects.connect();
    b.ortam.vexaHost = p.VexaHost;
    // An empty service host counts as closed, and no port is probed for it.
    b.ortam.servisHostuAcik = [&cs] {
        QString host;
        cs.GetServisHost(host);
        return !host.isEmpty() && PortAcikMi(host, cs.GetPort());
    };
    b.ortam.baglantiAc = [&data](const QString& name) { data.openCompanyConnection(name); };
    b.ortam.baglanti = [&data] { return data.connection(); };
    b.ortam.makineKimlikleri = [] { return makineKimlikleri(disIpServisi()); };
    b.ortam.versiyon = programVersion();
    b.setLocalConnection = [&cs](bool local) { cs.SetLocalConnection(local); };
    b.musteriYukle = hooks.musteriYukle;
    b.guncellemeYapildi = hooks.guncellemeYapildi;
    b.kasa = &vault();
    // Host and port are read through lambdas, so each call sees the settings as they stand at that
    // moment.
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

void wireLogin(TfrmListeMain& main, ProgramObjects& objects, TDataListeModul& data, LoginHooks hooks) {
    main.firstShowing().set(ShowStep::Login, [&main, &objects, &data, hooks] {
        // Reset before every attempt, so a login screen that returns early leaves the session not
        // logged in.
        main.session().GirisBasarili = false;
        GirisIslemi islem(girisBaglami(main, objects, data, hooks));
        TfrmGirisEkrani frmGirisEkrani(islem, &main);
        // When the identity cannot be read, the screen is never shown and the user sees only the
        // problem text.
        if (!frmGirisEkrani.identityRead()) {
            MesajGoster(frmGirisEkrani.identityProblem(), ikonDikkat);
            return;
        }
        modalCalistir(frmGirisEkrani);
    });
    main.firstShowing().set(ShowStep::PasswordChange, [&main, &objects, &data] {
        if (main.session().SifreDegismeli && data.connection())
            zorunluSifreDegisimi(*data.connection(), objects.user(), &main);
    });
}
