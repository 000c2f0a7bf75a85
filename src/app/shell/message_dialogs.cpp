/*
 * Builds the program's two standard dialogs and the presenter that opens them. DialogPresenter
 * makes a TfrmUyari or TfrmSorgu on the stack over its host window, fills in the text and runs it
 * through runModal, so tests can replace exec(). Both dialogs centre on their host each time they
 * are shown, through centreOnHost in showEvent. System errors skip both dialogs and go to
 * QMessageBox::critical.
 */
#include "shell/message_dialogs.h"

#include "shell/app_resources.h"
#include "shell/modal_runner.h"
#include "util/messages.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A fixed 56 by 56 box around a 48-pixel icon, so the icon panel keeps its size whichever icon is
// visible.
QLabel* makeIconLabel(QWidget* parent, const char* name, const QString& file) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(appIcon(file).pixmap(48, 48));
    label->setFixedSize(56, 56);
    return label;
}

// Bold at the given point size; Qt substitutes another family when Calibri is absent, but the size
// and weight still apply.
QFont messageFont(int pointSize) {
    QFont font(QStringLiteral("Calibri"));
    font.setPointSize(pointSize);
    font.setBold(true);
    return font;
}

} // namespace

void centreOnHost(QWidget* window) {
    // The host is the top-level window of the parent; a parentless window, or one that is its own
    // host, falls through to the screen.
    QWidget* host = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QRect area;
    if (host && host != window && host->isVisible())
        area = host->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // With no visible host and no primary screen the area stays invalid and the window keeps its
    // position. Example: host frame 0,0 1000×800 has centre (500,400), so a 360×257 dialog moves
    // to (320,272).
    if (area.isValid())
        window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

TfrmUyari::TfrmUyari(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("TfrmUyari"));
    setWindowTitle(QString());
    setFixedSize(360, 257);
    setModal(true);

    auto* pnlIkon = new QWidget(this);
    pnlIkon->setObjectName(QStringLiteral("pnlIkon"));
    pnlIkon->setFixedWidth(72);
    auto* iconLayout = new QVBoxLayout(pnlIkon);
    iconLayout->setContentsMargins(8, 8, 8, 8);
    imgOlumlu_ = makeIconLabel(pnlIkon, "imgOlumlu", QStringLiteral("positive.svg"));
    imgDikkat_ = makeIconLabel(pnlIkon, "imgDikkat", QStringLiteral("attention.svg"));
    imgUyari_ = makeIconLabel(pnlIkon, "imgUyari", QStringLiteral("warning.svg"));
    iconLayout->addStretch();
    iconLayout->addWidget(imgOlumlu_, 0, Qt::AlignHCenter);
    iconLayout->addWidget(imgDikkat_, 0, Qt::AlignHCenter);
    iconLayout->addWidget(imgUyari_, 0, Qt::AlignHCenter);
    iconLayout->addStretch();

    lblMesaj_ = new QLabel(this);
    lblMesaj_->setObjectName(QStringLiteral("lblMesaj"));
    lblMesaj_->setWordWrap(true);
    lblMesaj_->setAlignment(Qt::AlignCenter);
    lblMesaj_->setFont(messageFont(11));
    // Plain text, so a message containing "<" is shown as typed rather than read as rich text.
    lblMesaj_->setTextFormat(Qt::PlainText);
    // Mouse selection lets the user copy part of the text; btnKopyala copies all of it.
    lblMesaj_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    btnTamam_ = new QPushButton(QStringLiteral("Tamam"), this);
    btnTamam_->setObjectName(QStringLiteral("btnTamam"));
    btnTamam_->setDefault(true);
    btnTamam_->setAutoDefault(true);
    btnTamam_->setMinimumWidth(90);
    connect(btnTamam_, &QPushButton::clicked, this, &QDialog::accept);

    btnKopyala_ = new QToolButton(this);
    btnKopyala_->setObjectName(QStringLiteral("btnKopyala"));
    btnKopyala_->setIcon(appIcon(QStringLiteral("copy.svg")));
    btnKopyala_->setToolTip(QStringLiteral("Kopyala"));
    btnKopyala_->setAutoRaise(true);
    // NoFocus keeps keyboard focus on "Tamam", so Enter still closes the dialog after the copy
    // button has been clicked.
    btnKopyala_->setFocusPolicy(Qt::NoFocus);
    connect(btnKopyala_, &QToolButton::clicked, this, &TfrmUyari::copyToClipboard);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnKopyala_);
    buttons->addStretch();
    buttons->addWidget(btnTamam_);
    buttons->addStretch();
    // A space as wide as the copy button on the right balances the row, so "Tamam" sits at the
    // centre of the text column.
    buttons->addSpacing(btnKopyala_->sizeHint().width());

    auto* right = new QVBoxLayout;
    right->addWidget(lblMesaj_, 1);
    right->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 10, 10);
    layout->addWidget(pnlIkon);
    layout->addLayout(right, 1);

    // Starts empty with -1, which hides all three icons.
    setMessage(QString(), -1);
}

void TfrmUyari::setMessage(const QString& text, int icon) {
    lblMesaj_->setText(text);
    // At most one icon is visible: 0, 1 and 2 each show one label, and any other value hides all
    // three.
    imgOlumlu_->setVisible(icon == 0);
    imgDikkat_->setVisible(icon == 1);
    imgUyari_->setVisible(icon == 2);
}

QString TfrmUyari::message() const {
    return lblMesaj_->text();
}

void TfrmUyari::copyToClipboard() {
    QGuiApplication::clipboard()->setText(lblMesaj_->text());
}

// Centres before the base class shows the window, on every showing, because the host may have
// moved since the last one.
void TfrmUyari::showEvent(QShowEvent* event) {
    centreOnHost(this);
    QDialog::showEvent(event);
}

TfrmSorgu::TfrmSorgu(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("TfrmSorgu"));
    setWindowTitle(QStringLiteral("Onay"));
    setFixedSize(326, 220);
    setModal(true);

    auto* imgSoru = makeIconLabel(this, "imgSoru", QStringLiteral("question.svg"));

    lblMesaj_ = new QLabel(this);
    lblMesaj_->setObjectName(QStringLiteral("lblMesaj"));
    lblMesaj_->setWordWrap(true);
    lblMesaj_->setAlignment(Qt::AlignCenter);
    lblMesaj_->setFont(messageFont(13));
    lblMesaj_->setTextFormat(Qt::PlainText);

    btnEvet_ = new QPushButton(QStringLiteral("Evet"), this);
    btnEvet_->setObjectName(QStringLiteral("btnEvet"));
    btnEvet_->setDefault(true);
    btnEvet_->setAutoDefault(true);
    btnEvet_->setMinimumWidth(90);
    connect(btnEvet_, &QPushButton::clicked, this, &QDialog::accept);

    btnHayir_ = new QPushButton(QStringLiteral("Hayır"), this);
    btnHayir_->setObjectName(QStringLiteral("btnHayir"));
    // Only "Evet" is default and "Hayır" is not auto-default, so Enter presses "Evet" even while
    // "Hayır" has focus.
    btnHayir_->setAutoDefault(false);
    btnHayir_->setMinimumWidth(90);
    connect(btnHayir_, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(imgSoru, 0, Qt::AlignVCenter);
    top->addWidget(lblMesaj_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnEvet_);
    buttons->addSpacing(12);
    buttons->addWidget(btnHayir_);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
}

void TfrmSorgu::setMessage(const QString& text) {
    lblMesaj_->setText(text);
}

QString TfrmSorgu::message() const {
    return lblMesaj_->text();
}

void TfrmSorgu::showEvent(QShowEvent* event) {
    centreOnHost(this);
    // Focus goes to "Evet" each time the window opens.
    btnEvet_->setFocus();
    QDialog::showEvent(event);
}

DialogPresenter::~DialogPresenter() {
    // Clears the program's presenter slot for this object, so MesajGoster and SorguOnay cannot
    // reach a freed presenter.
    clearProgramPresenter(this);
}

void DialogPresenter::showMessage(const QString& text, int icon) {
    // host_ is a QPointer, so a freed host gives a null parent and the dialog is centred on the
    // screen instead.
    TfrmUyari dialog(host_);
    dialog.setMessage(text, icon);
    runModal(dialog);
}

bool DialogPresenter::askConfirmation(const QString& text) {
    TfrmSorgu dialog(host_);
    dialog.setMessage(text);
    // Only "Evet" accepts; "Hayır", Escape and closing the window all count as no.
    return runModal(dialog) == QDialog::Accepted;
}

void DialogPresenter::showSystemError(const QString& caption, const QString& text) {
    QMessageBox::critical(host_, caption, text);
}
