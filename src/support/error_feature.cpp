/*
 * Sets up the program's error handling for the main window's life. The constructor registers two
 * first-showing steps: the HookErrorHandler creation step builds the ErrorHandler, and the Timers
 * show step offers the crash record left by the previous run. HookErrorHandler fills the handler's
 * callbacks from the host window, the program objects and the data module attached later. It then
 * routes KorventaApplication's uncaught exceptions and the program-wide error handler to
 * HataYakala, and installs the crash recorder. Both routes hold a reference to *handler_, so the
 * destructor clears them before handler_ is destroyed with this object.
 */
#include "support/error_feature.h"

#include "session/data_module.h"
#include "session/first_showing.h"
#include "session/program_objects.h"
#include "session/program_user.h"
#include "session/shell_session.h"
#include "settings/properties.h"
#include "shell/feature_host.h"
#include "shell/shell_windows.h"
#include "support/crash_record.h"
#include "support/error_application.h"
#include "support/error_mail.h"
#include "support/hata_yakala.h"
#include "support/mail_send.h"
#include "util/build_secrets.h"
#include "util/error_reporting.h"
#include "util/messages.h"
#include "util/utilities.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

// Empty cipher text, and text that decipherDes throws on, both give an empty string. A bad stored
// value then costs one secret or the password instead of raising a second exception inside error
// handling.
QString decipheredOrEmpty(const BuildSecrets& secrets, const QString& cipherText) {
    if (cipherText.isEmpty())
        return {};
    try {
        return secrets.decipherDes(cipherText);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

ErrorFeature::ErrorFeature(FeatureHost& host, ProgramObjects& objects, QApplication& app)
    : Feature(QStringLiteral("errors")), host_(host), objects_(objects), app_(app),
      mailer_(std::make_unique<ErrorMailer>()) {
    // Both steps capture this, so the feature must stay alive until the host has run them.
    host.firstShowing().add(CreateStep::HookErrorHandler, name(), [this] { HookErrorHandler(); });
    // This goes through the member, which returns false while handler_ is null, that is, when the
    // creation step has not run.
    host.firstShowing().add(ShowStep::Timers, name(), [this] { offerCrashRecord(crashRecordPath()); });
}

ErrorFeature::~ErrorFeature() {
    // qobject_cast gives null for a plain QApplication, and HookErrorHandler set no uncaught
    // handler there either.
    if (auto* korventa = qobject_cast<KorventaApplication*>(&app_))
        korventa->setUncaughtHandler({});
    // handler_ is set only by HookErrorHandler, the one caller of setProgramErrorHandler here, so
    // this check clears exactly what was installed.
    if (handler_)
        setProgramErrorHandler({});
}

void ErrorFeature::attachDataModule(TDataListeModul& data) {
    data_ = &data;
}

void ErrorFeature::HookErrorHandler() {
    handler_ = std::make_unique<ErrorHandler>(ErrorLog(errorLogPath()));
    ErrorHandler& h = *handler_;
    FeatureHost* host = &host_;
    // The QPointer turns null once the main window is destroyed, which is why closeBusy, host,
    // context and quit each test it before use.
    QPointer<QWidget> main = host_.hostWindow();
    ProgramObjects* objects = &objects_;
    // data_ stays null until attachDataModule, so a connection-loss error before then gets no
    // connection check.
    h.connectionCheck = [this] {
        if (data_)
            data_->BaglantiKontrol();
    };
    h.closeBusy = [main] {
        if (TfrmPreloader* busy = main ? TfrmPreloader::of(main) : nullptr)
            busy->hide();
    };
    h.host = [main]() -> QWidget* { return main; };
    h.context = [main, objects] {
        ErrorContext c;
        c.caption = main ? main->windowTitle() : QString();
        c.version = programVersion();
        if (objects->hasProperties())
            c.company = objects->properties().Company;
        if (objects->hasUser()) {
            c.customerCode = objects->user().CariKodu;
            c.customerName = objects->user().Cariisim;
        }
        return c;
    };
    // Each secret is registered in every form it may take in a report: deciphered, as stored
    // cipher text, and keyMix as lower- and upper-case hex.
    h.collectSecrets = [objects](SecretFilter& filter) {
        if (!objects->hasProperties())
            return;
        const BuildSecrets& s = objects->secrets();
        const TProperties& p = objects->properties();
        for (const QString& cipherText : {s.password, s.userName, s.emailPass})
            filter.addSecret(decipheredOrEmpty(s, cipherText));
        for (const QString& value :
             {s.password, s.userName, s.emailPass, s.programKey, s.posKey,
              QString::fromLatin1(s.keyMix.toHex()), QString::fromLatin1(s.keyMix.toHex().toUpper()),
              p.vtPassword, p.FEmailPass})
            filter.addSecret(value);
        // The pass phrase is added only when a program key exists.
        if (!s.programKey.isEmpty())
            filter.addSecret(s.passPhrase());
        if (objects->hasUser())
            filter.addSecret(objects->user().TicarisetPassword);
    };
    // The first mail an installation lets go without TLS leaves its warning in the error log.
    mailer_->warn = [&h](const QString& warning) {
        // The warning is written as an ErrorEvent with a mail class name and no form, so it takes
        // the same line shape as errors.
        ErrorEvent event;
        event.time = QDateTime::currentDateTime();
        event.className = QStringLiteral("TMailSend");
        event.message = warning;
        h.log().append(errorLogLine(event));
    };
    h.sendReport = [this, objects](const QString& report) {
        // Without properties there is no company or stored mail password, so nothing is sent.
        if (!objects->hasProperties())
            return false;
        const ErrorMailSettings settings = ErrorMailSettings::load(programFolder());
        // Without the mail module the user learns why before "Hata gönderilemedi".
        if (QString problem; settings.isComplete() && !mailModuleAvailable(&problem)) {
            MesajGoster(problem, ikonUyari);
            return false;
        }
        // A password that fails to decipher arrives as an empty string, not an exception.
        const QString password = decipheredOrEmpty(objects->secrets(), objects->properties().FEmailPass);
        return mailer_->send(settings, objects->properties().Company, password, report);
    };
    h.quit = [host, main] {
        // GirisBasarili is cleared before the window closes.
        host->session().GirisBasarili = false;
        if (main)
            main->close();
    };

    if (auto* korventa = qobject_cast<KorventaApplication*>(&app_))
        korventa->setUncaughtHandler([&h](QObject* receiver, const std::exception* e) {
            // e is null for exceptions that are not std::exception, so fixed placeholder texts
            // stand in for the class and message.
            if (e)
                h.HataYakala(receiver, *e);
            else
                h.HataYakala(receiver, QStringLiteral("unknown"), QStringLiteral("unknown exception"));
        });
    // The windows' actions whose failures have no handling of their own hand them here too.
    setProgramErrorHandler([&h](QObject* sender, const std::exception& e) { h.HataYakala(sender, e); });
    // After the first call per process, this only updates the path and version. Its false result
    // on systems without glibc is ignored.
    installCrashRecorder(crashRecordPath(), programVersion());
    trackActiveWindow(app_);
}

bool ErrorFeature::offerCrashRecord(const QString& path) {
    return handler_ && ::offerCrashRecord(*handler_, path);
}
