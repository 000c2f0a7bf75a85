#pragma once
// The two standard dialogs behind MesajGoster / SorguOnay.

#include <QDialog>

class QLabel;
class QPushButton;
class QToolButton;

// The window dialogs and busy windows centre on: the main window once it exists.
void setDialogHost(QWidget* host);
QWidget* dialogHost();
// Moves a top-level window to the centre of the dialog host (or of the screen without one).
void centreOnDialogHost(QWidget* window);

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
