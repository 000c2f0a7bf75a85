/*
 * Implements the login window. The constructor lays out the boxes and calls FormCreate, which
 * reads the installation's identity through LoginController. The first showing centres the window
 * and runs FormShow, which loads the logo, fills the boxes from the saved login settings and, when
 * allowed, fills the password from the keychain. Every close goes through done, where
 * FormCloseQuery hands the typed values to the controller, which may refuse; an allowed close then
 * runs FormClose, which saves the boxes and writes or removes the remembered password. armed_ is
 * true from FormShow until a close and gates both the query and the tick handler.
 */
#include "login/tfrmgirisekrani.h"

#include "login/login_port_check.h"
#include "session/login_controller.h"
#include "session/login_vault.h"
#include "session/program_user.h"
#include "settings/login_settings.h"
#include "shell/app_resources.h"
#include "shell/modal_runner.h"
#include "shell/shell_windows.h"
#include "util/network_probes.h"
#include "util/utilities.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

// The picture lives in a static library; its resources are registered before first use
// (outside any namespace, as the registration function is a global one).
static void initLoginResources() {
    Q_INIT_RESOURCE(login_resources);
}

namespace {

// The company's own login picture, kept as Media/Giris.jpg of the program's folder. Any
// failure leaves the picture that was shown before.
bool storeLogo(const QString& folder, const QByteArray& data, QPixmap* picture) {
    // The data must decode as a picture before anything is written, so an empty or non-image
    // download never touches the saved file.
    QPixmap pic;
    if (data.isEmpty() || !pic.loadFromData(data) || !QDir(folder).mkpath(QStringLiteral("Media")))
        return false;
    QFile f(QDir(folder).filePath(QStringLiteral("Media/Giris.jpg")));
    // A short write counts as a failure, and the shown picture stays.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        return false;
    *picture = pic;
    return true;
}

QLabel* linkLabel(const QString& text, const char* name, QWidget* parent) {
    // The caption is HTML-escaped so its characters show literally; the "#" target is never
    // opened, and a click only raises linkActivated.
    auto* l = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    return l;
}

} // namespace

TfrmGirisEkrani::TfrmGirisEkrani(LoginController& islem, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), islem_(islem) {
    setObjectName(QStringLiteral("TfrmGirisEkrani"));
    setWindowTitle(QStringLiteral("Kullanıcı Girişi"));
    setFixedSize(designWidth, designHeight);
    setModal(true);

    ImageLogo = new QLabel(this);
    ImageLogo->setObjectName(QStringLiteral("ImageLogo"));
    ImageLogo->setFixedSize(designWidth, 170);
    ImageLogo->setAlignment(Qt::AlignCenter);
    ImageLogo->setScaledContents(true);
    lblVersiyon = new QLabel(this);
    lblVersiyon->setObjectName(QStringLiteral("lblVersiyon"));
    lblVersiyon->setAlignment(Qt::AlignRight);

    edtKullaniciKodu = new QLineEdit(this);
    edtKullaniciKodu->setObjectName(QStringLiteral("edtKullaniciKodu"));
    edtKullaniciSifre = new QLineEdit(this);
    edtKullaniciSifre->setObjectName(QStringLiteral("edtKullaniciSifre"));
    edtKullaniciSifre->setEchoMode(QLineEdit::Password);
    // "*" as the echo character, as the distributor's users know it.
    edtKullaniciSifre->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    chkLocal = new QCheckBox(QStringLiteral("Local"), this);
    chkLocal->setObjectName(QStringLiteral("chkLocal"));
    // Hidden until FormCreate finds plasiyerKurulumu() true.
    chkLocal->setVisible(false);
    chkSifre = new QCheckBox(QStringLiteral("Şifremi Hatırla"), this);
    chkSifre->setObjectName(QStringLiteral("chkSifre"));
    lblTerminal = new QLabel(this);
    lblTerminal->setObjectName(QStringLiteral("lblTerminal"));

    btnGiris = new QPushButton(QStringLiteral("Giriş"), this);
    btnGiris->setObjectName(QStringLiteral("btnGiris"));
    // Giriş is the default button, so Enter in any widget outside the filtered four accepts the
    // dialog.
    btnGiris->setDefault(true);
    btnHayir = new QPushButton(QStringLiteral("Vazgeç"), this);
    btnHayir->setObjectName(QStringLiteral("btnHayir"));
    btnHayir->setAutoDefault(false);
    connect(btnGiris, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnHayir, &QPushButton::clicked, this, &TfrmGirisEkrani::btnHayirClick);
    connect(chkSifre, &QCheckBox::toggled, this, &TfrmGirisEkrani::chkSifreToggled);

    QLabel* lblPortKontrol = linkLabel(QStringLiteral("Port Kontrol"), "lblPortKontrol", this);
    QLabel* LinkLabel = linkLabel(QStringLiteral("Yardım"), "LinkLabel", this);
    connect(lblPortKontrol, &QLabel::linkActivated, this, &TfrmGirisEkrani::lblPortKontrolClick);
    connect(LinkLabel, &QLabel::linkActivated, this, &TfrmGirisEkrani::LinkLabelClick);
    auto* lblVexa = new QLabel(QStringLiteral("Vexa YAZILIM"), this);
    lblVexa->setObjectName(QStringLiteral("lblVexa"));
    lblVexa->setStyleSheet(QStringLiteral("color: #7a7a7a;"));

    auto* form = new QVBoxLayout;
    form->setContentsMargins(28, 6, 28, 10);
    form->setSpacing(4);
    form->addWidget(lblVersiyon);
    form->addWidget(new QLabel(QStringLiteral("Kullanıcı Kodu"), this));
    form->addWidget(edtKullaniciKodu);
    form->addWidget(new QLabel(QStringLiteral("Kullanıcı Şifresi"), this));
    form->addWidget(edtKullaniciSifre);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(chkSifre);
    boxes->addStretch();
    boxes->addWidget(chkLocal);
    form->addLayout(boxes);
    form->addWidget(lblTerminal);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnGiris);
    buttons->addWidget(btnHayir);
    form->addLayout(buttons);
    form->addStretch();
    auto* links = new QHBoxLayout;
    links->addWidget(lblPortKontrol);
    links->addSpacing(12);
    links->addWidget(LinkLabel);
    links->addStretch();
    links->addWidget(lblVexa);
    form->addLayout(links);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ImageLogo);
    layout->addLayout(form);

    setTabOrder(edtKullaniciKodu, edtKullaniciSifre);
    setTabOrder(edtKullaniciSifre, chkSifre);
    setTabOrder(chkSifre, chkLocal);
    setTabOrder(chkLocal, btnGiris);
    setTabOrder(btnGiris, btnHayir);
    for (QWidget* w : {static_cast<QWidget*>(edtKullaniciKodu), static_cast<QWidget*>(edtKullaniciSifre),
                       static_cast<QWidget*>(chkLocal), static_cast<QWidget*>(chkSifre)})
        w->installEventFilter(this);

    FormCreate();
}

TfrmGirisEkrani::~TfrmGirisEkrani() = default;

void TfrmGirisEkrani::FormCreate() {
    lblVersiyon->setText(QStringLiteral("Versiyon: ") + programVersion());
    // The controller writes the reason into identityProblem_ when the read fails; the caller
    // checks identityRead() before showing the window.
    identityRead_ = islem_.readIdentity(&identityProblem_);
    if (identityRead_)
        chkLocal->setVisible(islem_.plasiyerKurulumu());
}

bool TfrmGirisEkrani::canRemember() const {
    PasswordVault* kasa = islem_.baglam().kasa;
    // A missing vault and a vault that reports itself unavailable both mean no remembering.
    return kasa && kasa->available();
}

bool TfrmGirisEkrani::keychainAnswers() {
    if (canRemember())
        return true;
    // Blocked so that unticking here does not re-enter chkSifreToggled.
    const QSignalBlocker quiet(chkSifre);
    chkSifre->setChecked(false);
    chkSifre->setEnabled(false);
    PasswordVault* kasa = islem_.baglam().kasa;
    // Without any vault, the tooltip falls back to the generic missing-keychain text.
    chkSifre->setToolTip(kasa ? kasa->unavailableText() : keychainMissingText());
    return false;
}

void TfrmGirisEkrani::chkSifreToggled(bool checked) {
    // Unticking, and any tick before FormShow arms the window, change nothing here.
    if (!checked || !armed_)
        return;
    // From now on FormClose will write or remove the keychain entry; if the keychain cannot
    // answer, the box is unticked and disabled again.
    keychainInUse_ = true;
    keychainAnswers();
}

void TfrmGirisEkrani::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Later showings neither move the window nor reload its contents.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // Centred on the main window; at start-up, before the main window opens, on its screen.
    if (const QWidget* p = parentWidget(); p && p->isVisible())
        move(p->frameGeometry().center() - rect().center());
    else if (const QScreen* where = p ? p->screen() : screen())
        move(where->availableGeometry().center() - rect().center());
    FormShow();
}

// The installation's bound code and terminal, not the session's (a representative's terminal
// becomes 1 at log-in).
QString TfrmGirisEkrani::rememberKey() const {
    return keychainEntry(islem_.kimlik().KullaniciKodu, islem_.kimlik().TerminalNo);
}

void TfrmGirisEkrani::FormShow() {
    armed_ = true;
    loadLogo();

    const LoginSettings ayar = readLoginSettings();
    // The code box is refilled from the saved settings, while the password box always starts
    // empty.
    edtKullaniciKodu->setText(ayar.bayi_kodu);
    chkLocal->setChecked(ayar.local);
    const TProgramUser& user = *islem_.baglam().user;
    lblTerminal->setText(QStringLiteral("Terminal : ") + QString::number(user.TerninalNo));

    edtKullaniciSifre->clear();
    // The keychain is asked when a password may be remembered, else only once the box is
    // ticked: a user who never keeps a password never waits for it.
    keychainInUse_ = ayar.PassChk;
    // The box is reset while blocked, so the programmatic ticks below never reach chkSifreToggled.
    const QSignalBlocker quiet(chkSifre);
    chkSifre->setEnabled(true);
    chkSifre->setToolTip({});
    chkSifre->setChecked(false);
    // The password is filled only when the saved settings ask for it, the keychain answers and it
    // holds an entry under this installation's key.
    if (ayar.PassChk && keychainAnswers()) {
        chkSifre->setChecked(true);
        if (const auto pw = islem_.baglam().kasa->read(rememberKey()))
            edtKullaniciSifre->setText(*pw);
    }
    (edtKullaniciKodu->text().isEmpty() ? edtKullaniciKodu : edtKullaniciSifre)->setFocus();
}

void TfrmGirisEkrani::loadLogo() {
    // The built-in picture first; the company's own replaces it when it has arrived, while the
    // window already takes input.
    initLoginResources();
    // The built-in picture comes from the registered resource; a ResourceError leaves the logo
    // empty instead of stopping the window.
    qint64 size = 0;
    try {
        const void* data = GetResourceAsPointer(QStringLiteral("giris_jpg"), QStringLiteral("JPEG"), size);
        QPixmap pic;
        pic.loadFromData(static_cast<const uchar*>(data), uint(size), "JPG");
        ImageLogo->setPixmap(pic);
    } catch (const ResourceError&) {
        ImageLogo->clear();
    }
    const LoginContext& b = islem_.baglam();
    // The download starts only when the context enables the login picture and names a company web
    // address that checkedWebAddress accepts.
    if (!b.GirisResmi || b.FCompanyWeb.isEmpty())
        return;
    const QUrl address = checkedWebAddress(b.FCompanyWeb + QStringLiteral("/vexa/giris.jpg"));
    if (address.isEmpty())
        return;
    // The picture is stored under the context's program folder, or under programFolder() when that
    // is empty.
    const QString folder = b.programKlasoru.isEmpty() ? programFolder() : b.programKlasoru;
    auto* download = new CappedDownload(address, kLoginLogoLimit, 10000, this);
    connect(download, &CappedDownload::done, this, [this, download, folder](bool ok, const QByteArray& data) {
        download->deleteLater();
        QPixmap pic;
        // Only a successful download that storeLogo could decode and save replaces the built-in
        // picture.
        if (ok && storeLogo(folder, data, &pic))
            ImageLogo->setPixmap(pic);
    });
}

bool TfrmGirisEkrani::FormKeyPress(QWidget* focused, int key) {
    // Other keys return false and reach the widget as usual.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // The password box is the last box: Enter there is "Giriş".
    if (focused == edtKullaniciSifre) {
        // click() goes through accept, and so through done and the controller's check.
        btnGiris->click();
        return true;
    }
    if (focused == edtKullaniciKodu || focused == chkLocal || focused == chkSifre) {
        // Enter in the code box or on either check box moves to the next widget in the tab order,
        // e.g. from the code box to the password box.
        focusNextChild();
        return true;
    }
    return false;
}

bool TfrmGirisEkrani::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A taken key stops here, so neither the box nor the default button sees it.
        if (FormKeyPress(static_cast<QWidget*>(watched), key->key()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmGirisEkrani::done(int result) {
    // Set before the query so that result() already tells the requested outcome while the
    // controller runs.
    setResult(result);
    // A refused close keeps the window open with its boxes as they were, so the user can correct
    // them and try again.
    if (!FormCloseQuery(result))
        return;
    FormClose();
    QDialog::done(result);
}

bool TfrmGirisEkrani::FormCloseQuery(int result) {
    // Before the first showing, after a close, and while a query runs, a close goes through
    // without asking the controller.
    if (!armed_)
        return true;
    armed_ = false;
    // The busy window goes once the server has answered: the message of the outcome (a wrong
    // password above all) is never shown under it.
    std::optional<BusyScope> busy(std::in_place, this);
    // The controller gets whether Giriş was chosen, the typed code and password, the Local box,
    // and a callback that ends the busy window early.
    const bool allow =
        islem_.loginWindowCloses(result == QDialog::Accepted, edtKullaniciKodu->text(),
                                 edtKullaniciSifre->text(), chkLocal->isChecked(), [&busy] { busy.reset(); });
    // Ends the busy window if the callback did not; resetting an empty optional does nothing.
    busy.reset();
    // Re-armed so that a refused close can be tried again.
    armed_ = true;
    return allow;
}

void TfrmGirisEkrani::FormClose() {
    armed_ = false;
    // A disabled box counts as off, since the keychain could not answer.
    const bool remember = chkSifre->isEnabled() && chkSifre->isChecked();
    writeLoginBoxes(chkLocal->isChecked(), remember);
    // Nothing was remembered when the box was off at the showing and never ticked.
    if (keychainInUse_ && canRemember()) {
        const QString key = rememberKey();
        PasswordVault* kasa = islem_.baglam().kasa;
        // An empty password is never stored: with the box on and the password empty, the old entry
        // is removed.
        if (remember && !edtKullaniciSifre->text().isEmpty())
            kasa->write(key, edtKullaniciSifre->text());
        else
            kasa->remove(key);
    }
}

void TfrmGirisEkrani::btnHayirClick() {
    reject();
}

void TfrmGirisEkrani::lblPortKontrolClick() {
    const LoginContext& b = islem_.baglam();
    // Missing context parts fall back to an empty host, port 0, and PortAcikMi with 3000 as its
    // third argument; with an empty host the dialog marks both ports closed.
    TfrmTransfer frm(
        b.hostAdi ? b.hostAdi() : QString(), b.veritabaniPortu ? b.veritabaniPortu() : 0,
        b.portAcikMi ? b.portAcikMi
                     : [](const QString& host, int port) { return PortAcikMi(host, port, 3000); },
        this);
    runModal(frm);
}

void TfrmGirisEkrani::LinkLabelClick() {
    islem_.remoteHelp();
}
