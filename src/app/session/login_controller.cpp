/*
 * Holds the login window's decisions outside the window. readIdentity has to run first: it reads
 * the installation identity, copies its terminal and user code into the session user and only then
 * builds the LoginCheck. Until then loginWindowCloses just lets the window close.
 * loginWindowCloses runs that check, turns the result code into a message and a keep-open decision
 * through loginReaction, and on success marks the shared ShellSession as logged in. remoteHelp
 * starts a helper program found in the program folder.
 */
#include "session/login_controller.h"

#include "session/program_user.h"
#include "session/shell_session.h"
#include "settings/login_settings.h"
#include "util/messages.h"
#include "util/utilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <optional>

QString remoteHelpProgram() {
#ifdef Q_OS_WIN
    return QStringLiteral("vexayazilimCMXD.exe");
#else
    return QStringLiteral("vexayazilimCMXD");
#endif
}

LoginController::LoginController(LoginContext baglam) : baglam_(std::move(baglam)) {}
LoginController::~LoginController() = default;

bool LoginController::readIdentity(QString* messageText) {
    QString problem;
    const std::optional<InstallationIdentity> id =
        baglam_.kimlikOku ? baglam_.kimlikOku(&problem)
                          : InstallationIdentity::loadFromProgramFolder(&problem);
    if (!id) {
        if (messageText)
            *messageText = installationProblemMessage(problem);
        return false;
    }
    kimlik_ = *id;
    baglam_.user->TerninalNo = kimlik_.TerminalNo;
    baglam_.user->KullaniciKodu = kimlik_.KullaniciKodu;
    // LoginCheck keeps references to the session user and to the session's fBaglantiID, so both
    // must outlive this controller. It is built after the identity is copied so the check compares
    // against the bound code.
    kontrol_ = std::make_unique<LoginCheck>(*baglam_.user, baglam_.session->fBaglantiID, baglam_.environment);
    return true;
}

bool LoginController::loginWindowCloses(bool ok, const QString& kod, const QString& sifre, bool local,
                                        const std::function<void()>& checked) {
    ShellSession& session = *baglam_.session;
    // Cleared first so that a cancel, a missing identity or a failed try each leave the session
    // marked as not logged in.
    session.GirisBasarili = false;
    if (baglam_.setLocalConnection)
        baglam_.setLocalConnection(local);
    // true here means the window may close. A cancel, or an identity that was never read, closes
    // it without asking the server.
    if (!ok || !kontrol_)
        return true;
    // After an update has run, the window closes with GirisBasarili still false.
    if (baglam_.guncellemeYapildi && baglam_.guncellemeYapildi())
        return true;

    std::optional<QString> failure;
    try {
        // Kontrol is false, so a typed code other than the bound one returns girisKodFarkli (6).
        // Its reaction does not keep the window open, so the window closes.
        sonSonuc_ = kontrol_->KullaniciGirisTest(kod, sifre, kimlik_.fGirisSekli, false);
    } catch (const std::exception& e) {
        // An answer the client cannot read (a server of another version): the window stays.
        sonSonuc_ = -1;
        failure = QString::fromUtf8(e.what());
    }
    // Runs on both the exception path and the normal path, and before any message is shown.
    if (checked)
        checked();
    if (failure) {
        MesajGoster(QStringLiteral("Hata : ") + *failure, ikonUyari);
        return false;
    }
    // For example, girisSifreYanlis (7) keeps the window open, so false is returned and the user
    // can try again. girisTanimSorunu (2) shows its message and closes the window.
    const LoginReaction tepki = loginReaction(sonSonuc_);
    // A database file the program cannot use says why: the user can do nothing else about it.
    // So does a server that cannot be reached over the encrypted link.
    if ((sonSonuc_ == girisVeritabaniDosyasi || kontrol_->lastFailureWasEncryption()) &&
        !kontrol_->lastFailureCause().isEmpty())
        MesajGoster(tepki.messageText + QLatin1Char('\n') + kontrol_->lastFailureCause(), ikonDikkat);
    else if (!tepki.messageText.isEmpty())
        MesajGoster(tepki.messageText, ikonDikkat);
    if (tepki.basarili) {
        // TerninalNo is read after the check, which sets it to 1 for a representative.
        writeSuccessfulLogin(kod, baglam_.user->TerninalNo);
        session.GirisBasarili = true;
        if (!plasiyerKurulumu() && baglam_.musteriYukle)
            baglam_.musteriYukle(kod);
        // The distributor's initial password of new accounts, compared exactly (by its digest).
        if (kimlik_.isInitialPassword(sifre))
            session.SifreDegismeli = true;
    }
    return !tepki.keepsWindowOpen;
}

void LoginController::remoteHelp() {
    // An empty programKlasoru falls back to the running program's folder.
    const QString folder = baglam_.programKlasoru.isEmpty() ? programFolder() : baglam_.programKlasoru;
    const QString program = QDir(folder).absoluteFilePath(remoteHelpProgram());
    if (!QFileInfo(program).isFile()) {
        MesajGoster(QStringLiteral("Uzaktan yardım programı (%1) programın klasöründe bulunamadı.")
                        .arg(remoteHelpProgram()),
                    ikonDikkat);
        return;
    }
    // The default starts the helper detached, with its own folder as the working directory, so it
    // runs on independently of the login window.
    const auto start = baglam_.programBaslat ? baglam_.programBaslat : [](const QString& p) {
        return QProcess::startDetached(p, QStringList(), QFileInfo(p).absolutePath());
    };
    if (!start(program))
        MesajGoster(QStringLiteral("Uzaktan yardım programı (%1) başlatılamadı.").arg(remoteHelpProgram()),
                    ikonDikkat);
}
