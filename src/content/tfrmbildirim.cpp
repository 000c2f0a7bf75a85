/*
 * Builds a frameless, stay-on-top notice window that contains both a picture label and a message
 * panel, all hidden at first. FormShow reveals one of them according to fTip and sizes and centres
 * the window, so the caller must set fTip, fMesaj and the picture before calling it. present shows
 * the window without waiting and deletes it on close. showAtLogin runs it through runModal
 * instead. Clicks, keys and child-widget presses all end in close(), and closeEvent writes the
 * periodic display log once before emitting closedByUser.
 */
#include "content/tfrmbildirim.h"

#include "shell/modal_runner.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

// The window starts at 400 × 250. Only FormShow changes the size, and only for a picture.
TfrmBildirim::TfrmBildirim(const QString& company, const QString& mesajBaslik, QWidget* host)
    : QDialog(host, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), company_(company),
      mesajBaslik_(mesajBaslik) {
    setObjectName(QStringLiteral("TfrmBildirim"));
    // While the window is open it blocks input to every other window of the program.
    setWindowModality(Qt::ApplicationModal);
    setCursor(Qt::PointingHandCursor);
    resize(400, 250);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    imgResim_ = new QLabel(this);
    imgResim_->setObjectName(QStringLiteral("imgResim"));
    imgResim_->setScaledContents(true);
    imgResim_->hide();
    layout->addWidget(imgResim_);

    pnlMesaj_ = new QWidget(this);
    pnlMesaj_->setObjectName(QStringLiteral("pnlMesaj"));
    pnlMesaj_->setAttribute(Qt::WA_StyledBackground);
    pnlMesaj_->setStyleSheet(QStringLiteral(
        "#pnlMesaj { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e4e8ee);"
        " border: 1px solid #9a9a9a; }"));
    auto* panel = new QVBoxLayout(pnlMesaj_);
    panel->setContentsMargins(0, 0, 0, 12);
    lblCompany_ = new QLabel(pnlMesaj_);
    lblCompany_->setObjectName(QStringLiteral("lblCompany"));
    // Plain text makes the caption and the message show markup characters literally instead of
    // rendering them.
    lblCompany_->setTextFormat(Qt::PlainText);
    lblCompany_->setAlignment(Qt::AlignCenter);
    lblCompany_->setStyleSheet(QStringLiteral("background: #c0392b; color: white; padding: 6px;"));
    QFont captionFont = lblCompany_->font();
    captionFont.setPixelSize(15);
    captionFont.setBold(true);
    lblCompany_->setFont(captionFont);
    lblMesaj_ = new QLabel(pnlMesaj_);
    lblMesaj_->setObjectName(QStringLiteral("lblMesaj"));
    lblMesaj_->setTextFormat(Qt::PlainText);
    lblMesaj_->setAlignment(Qt::AlignCenter);
    lblMesaj_->setWordWrap(true);
    lblMesaj_->setContentsMargins(16, 8, 16, 8);
    QFont textFont = lblMesaj_->font();
    textFont.setPixelSize(13);
    lblMesaj_->setFont(textFont);
    panel->addWidget(lblCompany_);
    panel->addWidget(lblMesaj_, 1);
    // Both parts stay hidden until FormShow. With an fTip other than "M" or "R" the window
    // therefore stays empty at its starting size.
    pnlMesaj_->hide();
    lblCompany_->hide();
    layout->addWidget(pnlMesaj_);

    // A click anywhere closes the window, also on the picture or the panel's labels.
    for (QWidget* w : {static_cast<QWidget*>(imgResim_), pnlMesaj_, static_cast<QWidget*>(lblCompany_),
                       static_cast<QWidget*>(lblMesaj_)})
        w->installEventFilter(this);
}

TfrmBildirim::~TfrmBildirim() = default;

void TfrmBildirim::setPicture(const QByteArray& png) {
    // QImage::fromData gives a null image for bytes that are not a PNG. FormShow relies on that
    // null image to choose its fallback size.
    picture_ = QImage::fromData(png, "PNG");
}

void TfrmBildirim::FormShow() {
    setWindowTitle(company_);
    if (fTip == QLatin1String("M")) {
        pnlMesaj_->show();
        lblCompany_->show();
        lblCompany_->setText(mesajBaslik_);
        lblMesaj_->setText(fMesaj);
    } else if (fTip == QLatin1String("R")) {
        imgResim_->show();
        imgResim_->setPixmap(QPixmap::fromImage(picture_));
        // A picture that could not be read would leave a window of no size that nobody can
        // click away: it gets the fallback size instead.
        if (picture_.isNull())
            resize(408, 371);
        else
            resize(picture_.size().boundedTo(QSize(1600, 1000)));
    }
    // The top-left corner moves by the difference between the centres, so the window's centre
    // lands on the centre of the screen's available area, excluding taskbars.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmBildirim::present() {
    // Delete-on-close is set only on this path. The object used by showAtLogin on the stack is
    // therefore never deleted by Qt.
    setAttribute(Qt::WA_DeleteOnClose);
    FormShow();
    show();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void TfrmBildirim::showAtLogin() {
    // FormShow runs before the modal run, so the size and position are set before the window first
    // appears.
    FormShow();
    runModal(*this);
}

void TfrmBildirim::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        close();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TfrmBildirim::mousePressEvent(QMouseEvent* event) {
    // The base handler runs first, and then any press on the dialog's own area closes the window.
    QDialog::mousePressEvent(event);
    close();
}

bool TfrmBildirim::eventFilter(QObject* watched, QEvent* event) {
    // A press on a watched child is consumed and closes the window. Every other event goes on to
    // QDialog unchanged.
    if (event->type() == QEvent::MouseButtonPress) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmBildirim::closeEvent(QCloseEvent* event) {
    // logged_ makes the log run at most once, even if close events arrive more than once. Only a
    // periodic showing with an onLog set is logged.
    if (!logged_ && fYeri == QLatin1String("P") && onLog) {
        logged_ = true;
        onLog(*this);
    }
    // Emitted on every close event, whether or not the log ran.
    emit closedByUser();
    // Ends the modal run of a log-in message as its closing.
    QDialog::closeEvent(event);
}
