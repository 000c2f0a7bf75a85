#pragma once
// TfrmBildirim: the message window of the log-in message and the advertisement timers. No
// border, always on top, centred on the desktop, 400 × 250; a text message ("M") shows the
// caption line and the text on a panel, a picture ("R") fills the window at the picture's
// size. A click anywhere closes it; closing a periodic showing ("P") writes the display log
// through `onLog`.
//
//   TfrmBildirim w(company, mesajBaslik, host);       // the log-in message: the steps after it
//   w.fTip = row.TIP; ... ; w.showAtLogin();          // wait until it is closed
//
//   auto* w = new TfrmBildirim(company, mesajBaslik, host);  // a timer's: the program runs on,
//   w->fTip = row.TIP; ... ; w->present();                   // it frees itself when closed

#include <QDialog>
#include <QImage>
#include <functional>

class QLabel;

class TfrmBildirim final : public QDialog {
    Q_OBJECT
public:
    TfrmBildirim(const QString& company, const QString& mesajBaslik, QWidget* host = nullptr);
    ~TfrmBildirim() override;

    QString fTip;
    QString fMesaj;
    QString fYeri;  // "A" log-in, "P" periodic
    QString fIslem; // "INSERT" or "UPDATE"
    qint64 finckeyno = 0;

    // Loads RESIM as a PNG; bytes that are not one leave the picture empty.
    void setPicture(const QByteArray& png);
    const QImage& picture() const { return picture_; }

    // Shows the window modally for the whole program, without a nested event loop (the
    // advertisement timers); it frees itself when closed.
    void present();
    // Shows the window through the program's modal runner and returns once it is closed (the
    // log-in message): whatever the log-in shows next opens after it, never behind it.
    void showAtLogin();
    // FormShow's effect: caption, panel or picture, window size.
    void FormShow();

    // Runs for a periodic showing when the window closes (the display log).
    std::function<void(const TfrmBildirim&)> onLog;

signals:
    void closedByUser();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // Escape, Enter and Space close the window as a click does.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QImage picture_;
    QLabel* imgResim_ = nullptr;
    QWidget* pnlMesaj_ = nullptr;
    QLabel* lblCompany_ = nullptr;
    QLabel* lblMesaj_ = nullptr;
    QString company_, mesajBaslik_;
    bool logged_ = false;
};
