/*
 * Connects the configuration and the database session to the main window's step lists. The
 * constructor registers creation steps that need no database: building Properties, applying the
 * look, and creating the session user. It also registers close steps that free those objects.
 * attachDataModule adds everything that needs a connection: the settings row, the caption and the
 * watchdog with its close steps. It also subscribes the shell's own reactions to the settings
 * under this feature's name in the SettingsHooks lists that AyarlariOku receives. The steps
 * capture the host, ProgramObjects and the data module by reference, so all three must outlive the
 * host's step and close lists.
 */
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
#include "shell/feature_host.h"
#include "shell/look.h"
#include "shell/shell_windows.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

namespace {

// A button name the host does not find is skipped, so a hook may fire for a button that is absent.
void setButtonVisible(FeatureHost& host, const char* name, bool visible) {
    if (QAction* a = host.toolButton(QString::fromLatin1(name)))
        a->setVisible(visible);
}

// findChild searches the whole tree under the host window, so the widget may sit at any depth;
// pnlEuro, for example, lies inside pnlDoviz inside pnlIsim. The result is nullptr when the name
// is missing or the widget has another type.
template <typename T> T* child(FeatureHost& host, const char* name) {
    return host.hostWindow()->findChild<T*>(QString::fromLatin1(name));
}

// The currency panel: the euro and dollar rates when the setting DovizVisible is on.
void showCurrencyPanel(FeatureHost& host, Connection& db, const TProperties& p) {
    // Without the panel there is nothing to show, and no rate is queried.
    QWidget* panel = child<QWidget>(host, "pnlDoviz");
    if (!panel)
        return;
    // Visibility follows the setting before the early return, so turning DovizVisible off hides a
    // panel shown at an earlier login and skips both rate queries.
    panel->setVisible(p.DovizVisible);
    if (!p.DovizVisible)
        return;
    // Each rate is fetched by the configured currency id only when its label exists, so a missing
    // label also saves its query.
    if (auto* euro = child<QLabel>(host, "pnlEuro"))
        euro->setText(QStringLiteral("€ ") + currencyText(DovizKuru(db, p.EuroID)));
    if (auto* dolar = child<QLabel>(host, "pnlDolar"))
        dolar->setText(QStringLiteral("$ ") + currencyText(DovizKuru(db, p.DolarID)));
}

void showSalesContact(FeatureHost& host, Connection& db, const TProgramUser& user) {
    // When the user's CariPlasiyerKodu has no contact, nothing changes and grpTemsilci keeps the
    // hidden state the window built it with.
    const auto contact = TemsilciBilgisi(db, user.CariPlasiyerKodu);
    if (!contact)
        return;
    if (auto* l = child<QLabel>(host, "lblTemsilciAdi"))
        l->setText(contact->ACIKLAMA);
    if (auto* l = child<QLabel>(host, "lblTemsilciCep"))
        l->setText(contact->CEPTEL);
    if (auto* l = child<QLabel>(host, "lblTemsilciMail"))
        l->setText(contact->EMAIL);
    if (auto* box = child<QWidget>(host, "grpTemsilci"))
        box->show(); // after the texts, so the box is laid out at their width
}

} // namespace

// The creation steps capture this, so the feature must live as long as the host's step lists.
SettingsFeature::SettingsFeature(FeatureHost& host, ProgramObjects& objects, QApplication& app)
    : Feature(QStringLiteral("settings")), host_(host), objects_(objects),
      featureHooks_(std::make_unique<SettingsHooks>()) {
    FirstShowing& steps = host.firstShowing();
    steps.add(CreateStep::CreateProperties, name(), [&objects] {
        // A failure to create Properties is only logged; the later creation steps still run.
        QString problem;
        if (!objects.createProperties(&problem))
            qWarning("Korventa: %s", qPrintable(problem));
    });
    steps.add(CreateStep::PrepareLook, name(), [this, &host, &objects, &app] {
        applyLook(app, *host.hostWindow(), objects.properties());
        // The translator is kept in qtTexts_ and installed only once, so running PrepareLook again
        // does not stack translators.
        if (!qtTexts_)
            qtTexts_ = installQtTranslations(app);
    });
    steps.add(CreateStep::CreateSessionUser, name(), [&objects] { objects.createSessionUser(); });
    host.closer().closeSteps().add(CloseStep::FreeSessionObjects, name(),
                                   [&objects] { objects.freeSessionUser(); });
    host.closer().closeSteps().add(CloseStep::FreeProperties, name(),
                                   [&objects] { objects.freeProperties(); });
}

SettingsFeature::~SettingsFeature() = default;

// Hands ProgramObjects to the module, gives the module its endSession, and subscribes this
// feature's hooks and steps. Call it once, after the data module exists.
void SettingsFeature::attachDataModule(TDataListeModul& data) {
    // The members are copied into locals so that the lambdas below capture plain references and a
    // pointer, not this.
    FeatureHost& host = host_;
    ProgramObjects& objects = objects_;
    SettingsHooks* featureHooks = featureHooks_.get();
    data.setProgramObjects(&objects);
    // Clearing GirisBasarili before close() lets the close path see the session as already ended.
    data.endSession = [&host] {
        host.session().GirisBasarili = false;
        host.hostWindow()->close();
    };

    // The shell's own effects of the settings row; higher features join the same lists.
    SettingsHooks& hooks = *featureHooks;
    // An empty caption leaves the button's default text; a non-empty one replaces it.
    hooks.catalogueButton.add(name(), [&host](bool visible, const QString& caption) {
        setButtonVisible(host, "btnKataloglar", visible);
        if (QAction* a = host.toolButton(QStringLiteral("btnKataloglar")); a && !caption.isEmpty())
            a->setText(caption);
    });
    // Panel 5 is the sixth panel of StBarMain, which the window's status-bar comment gives as the
    // distributor's information. setStatusPanel ignores any index out of range.
    hooks.statusInfoPanel.add(name(), [&host](const QString& text) { host.setStatusPanel(5, text); });
    hooks.campaignButton.add(name(),
                             [&host](bool visible) { setButtonVisible(host, "btnKampanya", visible); });
    hooks.returnsButton.add(name(), [&host](bool visible) { setButtonVisible(host, "btnIade", visible); });
    hooks.customerNameBar.add(name(), [&host](bool visible) {
        if (auto* bar = host.hostWindow()->findChild<QLabel*>(QStringLiteral("pnlMusteriAdi")))
            bar->setVisible(visible);
    });
    // Runs only with both a connection and a logged-in user; otherwise the contact box stays as it
    // was.
    hooks.representativeContact.add(name(), [&host, &data, &objects] {
        if (Connection* db = data.connection(); db && objects.hasUser())
            showSalesContact(host, *db, objects.user());
    });

    // Without a connection the whole step is skipped. No settings are read, dimming and the basket
    // query keep their earlier values, and the currency panel stays hidden.
    host.firstShowing().add(ShowStep::SettingsRow, name(), [&host, &data, &objects, featureHooks] {
        Connection* db = data.connection();
        if (!db)
            return;
        TProperties& p = objects.properties();
        AyarlariOku(p, *db, *featureHooks);
        // The dimmer and the closer copy their values after AyarlariOku has filled p, so they
        // reflect this login's settings.
        host.dimmer().setEkrarKarartma(p.EkrarKarartma);
        host.closer().IsSepetSorgu = p.IsSepetSorgu;
        showCurrencyPanel(host, *db, p);
    });
    // The caption is the distributor's program title (PRG_BASLIK).
    host.firstShowing().add(ShowStep::ColumnSettings, name(), [&host, &objects] {
        // An empty Company keeps the title set when the window was built.
        if (!objects.properties().Company.isEmpty())
            host.hostWindow()->setWindowTitle(objects.properties().Company);
    });
    // With VexaHost off the session is announced to the presence service and kept visible by
    // the watchdog; with it on (this build) no connection is ever made.
    host.firstShowing().add(ShowStep::Watchdog, name(), [&data, &objects] {
        if (objects.properties().VexaHost)
            return;
        // The order matters here: the client's flag is cleared first, then the presence check runs
        // once, and only then does the watchdog timer start.
        data.TCPClient().vexaHost = false;
        data.TCPClient().AppUserKontrol();
        data.tmrKontrol().start();
    });
    // The watchdog is stopped and the presence service disconnected by separate close steps, each
    // found under this feature's name.
    host.closer().closeSteps().add(CloseStep::StopWatchdog, name(), [&data] { data.tmrKontrol().stop(); });
    host.closer().closeSteps().add(CloseStep::DisconnectPresence, name(),
                                   [&data] { data.TCPClient().disconnectFromService(); });
}
