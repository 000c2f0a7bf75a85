#include "shell/settings_feature.h"

#include "database/connection.h"
#include "session/close_logic.h"
#include "session/data_module.h"
#include "session/first_showing.h"
#include "session/presence_client.h"
#include "session/program_objects.h"
#include "session/program_user.h"
#include "session/shell_session.h"
#include "settings/properties.h"
#include "settings/settings_panels.h"
#include "settings/settings_reader.h"
#include "shell/look.h"
#include "shell/shell_windows.h"
#include "shell/tfrmlistemain.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

void setButtonVisible(TfrmListeMain& main, const char* name, bool visible) {
    if (QAction* a = main.toolButton(QString::fromLatin1(name)))
        a->setVisible(visible);
}

template <typename T> T* child(TfrmListeMain& main, const char* name) {
    return main.findChild<T*>(QString::fromLatin1(name));
}

// The currency panel: the euro and dollar rates when the setting DovizVisible is on.
void showCurrencyPanel(TfrmListeMain& main, Connection& db, const TProperties& p) {
    QWidget* panel = child<QWidget>(main, "pnlDoviz");
    if (!panel)
        return;
    panel->setVisible(p.DovizVisible);
    if (!p.DovizVisible)
        return;
    if (auto* euro = child<QLabel>(main, "pnlEuro"))
        euro->setText(QStringLiteral("€ ") + currencyText(DovizKuru(db, p.EuroID)));
    if (auto* dolar = child<QLabel>(main, "pnlDolar"))
        dolar->setText(QStringLiteral("$ ") + currencyText(DovizKuru(db, p.DolarID)));
}

void showSalesContact(TfrmListeMain& main, Connection& db, const TProgramUser& user) {
    const auto contact = TemsilciBilgisi(db, user.CariPlasiyerKodu);
    if (!contact)
        return;
    if (auto* l = child<QLabel>(main, "lblTemsilciAdi"))
        l->setText(contact->ACIKLAMA);
    if (auto* l = child<QLabel>(main, "lblTemsilciCep"))
        l->setText(contact->CEPTEL);
    if (auto* l = child<QLabel>(main, "lblTemsilciMail"))
        l->setText(contact->EMAIL);
    if (auto* box = child<QWidget>(main, "grpTemsilci"))
        box->show(); // after the texts, so the box is laid out at their width
}

} // namespace

SettingsFeature::SettingsFeature(TfrmListeMain& main, ProgramObjects& objects, QApplication& app)
    : Feature(QStringLiteral("settings")), main_(main), objects_(objects),
      featureHooks_(std::make_unique<SettingsHooks>()) {
    FirstShowing& steps = main.firstShowing();
    steps.add(CreateStep::CreateProperties, name(), [&objects] {
        QString problem;
        if (!objects.createProperties(&problem))
            qWarning("Korventa: %s", qPrintable(problem));
    });
    steps.add(CreateStep::PrepareLook, name(),
              [&main, &objects, &app] { applyLook(app, main, objects.properties()); });
    steps.add(CreateStep::CreateSessionUser, name(), [&objects] { objects.createSessionUser(); });
    main.closer().closeSteps().add(CloseStep::FreeSessionObjects, name(),
                                   [&objects] { objects.freeSessionUser(); });
    main.closer().closeSteps().add(CloseStep::FreeProperties, name(),
                                   [&objects] { objects.freeProperties(); });
}

SettingsFeature::~SettingsFeature() = default;

void SettingsFeature::attachDataModule(TDataListeModul& data) {
    TfrmListeMain& main = main_;
    ProgramObjects& objects = objects_;
    SettingsHooks* featureHooks = featureHooks_.get();
    data.setProgramObjects(&objects);
    data.endSession = [&main] {
        main.session().GirisBasarili = false;
        main.close();
    };

    main.firstShowing().add(ShowStep::SettingsRow, name(), [&main, &data, &objects, featureHooks] {
        Connection* db = data.connection();
        if (!db)
            return;
        TProperties& p = objects.properties();
        SettingsHooks hooks = *featureHooks;
        hooks.catalogueButton = [&main](bool visible, const QString& caption) {
            setButtonVisible(main, "btnKataloglar", visible);
            if (QAction* a = main.toolButton(QStringLiteral("btnKataloglar")); a && !caption.isEmpty())
                a->setText(caption);
        };
        hooks.statusInfoPanel = [&main](const QString& text) { main.setStatusPanel(5, text); };
        hooks.campaignButton = [&main](bool visible) { setButtonVisible(main, "btnKampanya", visible); };
        hooks.returnsButton = [&main](bool visible) { setButtonVisible(main, "btnIade", visible); };
        hooks.customerNameBar = [&main](bool visible) {
            if (auto* bar = main.findChild<QLabel*>(QStringLiteral("pnlMusteriAdi")))
                bar->setVisible(visible);
        };
        hooks.representativeContact = [&main, db, &objects] {
            if (objects.hasUser())
                showSalesContact(main, *db, objects.user());
        };
        AyarlariOku(p, *db, hooks);
        main.dimmer().setEkrarKarartma(p.EkrarKarartma);
        main.closer().IsSepetSorgu = p.IsSepetSorgu;
        showCurrencyPanel(main, *db, p);
    });
    // The caption is the distributor's program title (PRG_BASLIK).
    main.firstShowing().add(ShowStep::ColumnSettings, name(), [&main, &objects] {
        if (!objects.properties().Company.isEmpty())
            main.setWindowTitle(objects.properties().Company);
    });
    // With VexaHost off the session is announced to the presence service and kept visible by
    // the watchdog; with it on (this build) no connection is ever made.
    main.firstShowing().add(ShowStep::Watchdog, name(), [&data, &objects] {
        if (objects.properties().VexaHost)
            return;
        data.TCPClient().vexaHost = false;
        data.TCPClient().AppUserKontrol();
        data.tmrKontrol().start();
    });
    main.closer().closeSteps().add(CloseStep::StopWatchdog, name(), [&data] { data.tmrKontrol().stop(); });
    main.closer().closeSteps().add(CloseStep::DisconnectPresence, name(),
                                   [&data] { data.TCPClient().disconnectFromService(); });
}
