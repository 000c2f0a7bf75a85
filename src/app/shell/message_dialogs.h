#pragma once
// The two standard dialogs behind MesajGoster / SorguOnay.

#include <QDialog>

class QLabel;
class QPushButton;
class QToolButton;

#include "util/messages.h"

#include <QPointer>

// The program's presenter of MesajGoster / SorguOnay: TfrmUyari, TfrmSorgu and the system's
// error box, opened over the host window (the main window once it exists). The program makes
// one at start and installs it with setProgramPresenter; it uninstalls itself when freed.
class DialogPresenter final : public MessagePresenter {
public:
    explicit DialogPresenter(QWidget* host = nullptr) : host_(host) {}
    ~DialogPresenter() override;
    void setHost(QWidget* host) { host_ = host; }
    QWidget* host() const { return host_; }

    void showMessage(const QString& text, int icon) override;
    bool askConfirmation(const QString& text) override;
    void showSystemError(const QString& caption, const QString& text) override;

private:
    QPointer<QWidget> host_;
};

// Moves a top-level window to the centre of the window it was opened over (its parent's
// window), or of the screen when it has none or that window is hidden.
void centreOnHost(QWidget* window);

// Message window: icon panel on the left, word-wrapped centred text, "Tamam" and a copy button.
class TfrmUyari final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUyari(QWidget* parent = nullptr);
    // icon: 0 positive, 1 attention, 2 warning; any other value shows none.
    void setMessage(const QString& text, int icon);
    QString message() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void copyToClipboard();

    QLabel* lblMesaj_ = nullptr;
    QLabel* imgOlumlu_ = nullptr;
    QLabel* imgDikkat_ = nullptr;
    QLabel* imgUyari_ = nullptr;
    QPushButton* btnTamam_ = nullptr;
    QToolButton* btnKopyala_ = nullptr;
};

// Question window "Onay": accepted for "Evet"; "Hayır", Escape and closing reject.
class TfrmSorgu final : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSorgu(QWidget* parent = nullptr);
    void setMessage(const QString& text);
    QString message() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* lblMesaj_ = nullptr;
    QPushButton* btnEvet_ = nullptr;
    QPushButton* btnHayir_ = nullptr;
};
