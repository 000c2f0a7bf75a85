#pragma once
// TfrmHata: the error window. Read-only fields of one error, and "Hata Gönder" (mail the
// report), "Kaydet" (save the report as HTML), "Devam" and "Çıkış". The caller sets the inputs,
// the report's company and customer and what mailing and choosing a file do, then shows it
// modally and reads result(): Devam, Cikis, Kaydedildi or Gonderildi.

#include "support/error_report.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmHata final : public QDialog {
    Q_OBJECT
public:
    enum Result { Devam = 1, Cikis, Kaydedildi, Gonderildi };

    explicit TfrmHata(QWidget* parent = nullptr);
    ~TfrmHata() override;

    static constexpr int clientWidth = 432;
    static constexpr int clientHeight = 448;

    // Inputs, set before showing.
    QString fSenderClassName, fClassName, fCaption, fVersion, fHata;
    QString fZaman; // time of the error, as shown

    // The report's company caption and customer.
    QString company, customerCode, customerName;

    // Sends the report's text; true when it went. Unset: sending fails.
    std::function<bool(const QString& report)> sendReport;
    // Asks for the file to save to; empty when cancelled. Unset: the save dialog.
    std::function<QString()> chooseFile;

    // Fills the fields from the inputs (done when the window is shown).
    void FormShow();
    // The report of what the fields show.
    QStringList report() const;

    void btnGonderClick();
    void btnKaydetClick();
    void btnDevamClick();
    void btnCikisClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString askFile();

    QLineEdit* edtZAMAN;
    QLineEdit* edtBASLIK;
    QLineEdit* edtSINIF;
    QLineEdit* edtGONDEREN;
    QLineEdit* edtVersiyon;
    QPlainTextEdit* memHATA;
};
