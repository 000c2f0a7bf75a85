#pragma once
// TFrmFaturaDetay ("Fatura Detay"): one invoice or delivery note of a customer with its header,
// extra texts, lines and totals; opens its electronic document on the e-document portal and,
// where the company profile offers it, the cargo company's tracking page (TfrmKargoNerede).
// The caller sets FaturaNo, CariKodu, fTarih and the customer name, shows it modally and frees it.

#include "finance/account_statement.h"
#include "finance/invoice_print.h"

#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QUrl>
#include <functional>

class Connection;
class KvGrid;
class QLabel;
class QLineEdit;
class QCheckBox;
class QPushButton;

// Opens a web address in the user's browser (QDesktopServices unless a test replaces it).
using OpenAddress = std::function<void(const QUrl&)>;
// The browser opener of the program: only http and https addresses go out.
void openInBrowser(const QUrl& url);

// What the invoice window needs from the program.
struct InvoiceDetailContext {
    FinanceAddresses addresses;
    QString musteriId;            // the setting MusteriID
    bool showCargoButton = false; // the company-profile switch ShowInvoiceCargoButton
    OpenAddress openAddress = openInBrowser;
    // Shows the printed invoice; unset: the print preview.
    std::function<void(const InvoiceReport&)> showReport;
};

// TfrmKargoNerede ("Kargom Nerede"): the cargo company's tracking page of one shipment. The
// program has no browser of its own, so the page opens in the user's browser.
class TfrmKargoNerede final {
public:
    TfrmKargoNerede(const FinanceAddresses& addresses, OpenAddress open);
    QString fKargoNo;
    QUrl address() const;
    void FormShow();

private:
    FinanceAddresses addresses_;
    OpenAddress open_;
};

class TFrmFaturaDetay final : public QDialog {
    Q_OBJECT
public:
    TFrmFaturaDetay(Connection& db, InvoiceDetailContext context, QWidget* parent = nullptr);

    QString FaturaNo;
    QString CariKodu;
    QDateTime fTarih;
    // The customer-name box cxDBTextEdit4 of the header.
    void setCustomerName(const QString& name);

    // Reads the header, lines and extra texts (runs once when the window is first shown).
    void FormShow();
    // "Basım Yap": the printed invoice with its total in words.
    void btnBasimClick();
    // The printed invoice of the document read; raises ConversionError for a total that cannot
    // be written in words.
    InvoiceReport invoiceReport() const;
    void btnEBelgeClick();
    void btnKargoNeredeClick();
    void mmBABSClick();
    void ExceleAktar1Click();
    void btnTamamClick();

    // The header's value of a field as the window shows it (tests).
    QString fieldText(const QString& field) const;
    KvGrid* lineGrid() const { return grdFaturaDetayView; }
    // The document kind FTIRSIP of the header read; empty before or without a header.
    const QString& documentKind() const { return ftirsip_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void openLines(const QVariant& subeKodu);
    void openExtraTexts(const QVariant& subeKodu);

    Connection& db_;
    InvoiceDetailContext context_;
    bool shown_ = false;
    QString ftirsip_;
    QVariantMap head_;
    QHash<QString, QLineEdit*> fields_;
    QLineEdit* cxDBTextEdit4 = nullptr;
    QCheckBox* chkKdvDahil = nullptr;
    KvGrid* grdFaturaDetayView = nullptr;
    QPushButton* btnEBelge = nullptr;
    QPushButton* btnKargoNerede = nullptr;
};
