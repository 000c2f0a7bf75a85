#pragma once
// TFinansSayfasi: the finance page tabFinans of the main work area with its inner page control
// pgcFinans: the account statement with its totals and monthly debt strip, the printed and the
// previous year's statement, cheques and bills awaiting payment, BA/BS, the distributor's bank
// accounts, loyalty points and the customer's aging (tabYaslandirma). Every grid offers
// "Excel'e Aktar" on its context menu.

#include "finance/account_statement.h"
#include "finance/aging.h"
#include "finance/invoice_detail.h"

#include <QWidget>
#include <functional>

class CompanyProfile;
class Connection;
class KvGrid;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class BalanceChart;
class TYaslandirmaSayfasi;
class TProgramUser;
class TProperties;

// What the page needs from the program; every part is asked when it is used.
struct FinancePageContext {
    std::function<Connection*()> connection;
    std::function<const TProgramUser*()> user;
    std::function<const TProperties*()> properties;
    std::function<const CompanyProfile*()> profile;
    // The text of the main window's customer-name bar pnlMusteriAdi.
    std::function<QString()> customerName;
    // The account-password dialog; true when the user gave the right password.
    std::function<bool()> askAccountPassword;
    // Back to the search page (a refused account password).
    std::function<void()> showSearchPage;
    // Shows the invoice window modally; unset: it is shown with exec().
    std::function<void(TFrmFaturaDetay&)> showInvoice;
    // Shows the printed statement; unset: the print preview.
    std::function<void(const StatementReport&)> showReport;
    // Shows the printed aging report; unset: the print preview.
    std::function<void(const AgingReport&)> showAgingReport;
    FinanceAddresses addresses;
    OpenAddress openAddress = openInBrowser;
};

class TFinansSayfasi final : public QWidget {
    Q_OBJECT
public:
    explicit TFinansSayfasi(FinancePageContext context, QWidget* parent = nullptr);

    // btnFinansClick: the page's own part of opening the finance page.
    void openPage();
    void tabCariHareketShow();
    void tabFinansHide();
    void btnCariHesapClick();
    void btnCariPrintClick();
    void CariHareketDokumuYazdir(const QString& ACariKodu);
    void btnOncekiSeneClick();
    // The double-click on a statement cell, by the clicked column.
    void grdCarihareketViewCellDblClick(int row, int column);
    // The invoice window for one document of a customer, shown modally and freed.
    void openInvoice(const QString& faturaNo, const QString& cariKodu, const QDateTime& tarih,
                     const QString& cariIsim);
    void btnEvrakGetirClick();
    void CekSenetUyari();
    void tabBABSShow();
    void tabBankaHesaplariShow();
    void BtnPuanClick();
    // Empties the statement (a customer change, an empty result).
    void CariHareketTemizle();
    // Settings effects: the monthly debt strip, the points page and the cargo column.
    void applySettings();

    // "Yaşlandırma Hesapla": the printed aging report of the current customer.
    void btnYaslandirmaClick();
    // The printed aging report of a customer, or "Müşterinin borcu bulunmamaktadır.".
    void YaslandirmaRaporu(const QString& ACariKodu);
    // Fills tabYaslandirma for a customer; returns the first row's red flag.
    bool YaslandirmaRaporu2(const QString& ACariKodu);
    void tabYaslandirmaShow();
    // The automatic opening at log-in and customer selection: shows tabYaslandirma, fills it for
    // the current customer and, when its first row is red, makes it the current inner page;
    // returns whether it did (the caller then brings the finance page forward).
    bool openAgingWhenOverdue();
    TYaslandirmaSayfasi* agingPage() const { return tabYaslandirma; }
    BalanceChart* balanceChart() const { return chrBakiyeSeyri; }

    QTabWidget* pages() const { return pgcFinans; }
    KvGrid* statementGrid() const { return grdCarihareketView; }
    // The password-gate flag (the Tag of tabCariHareket): 1 while unlocked for this visit.
    int passwordGate() const { return gate_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    KvGrid* makeGrid(QWidget* parent, const QString& name);
    Connection& db() const;
    QString cariKodu() const;
    void showReport(const StatementReport& report);

    FinancePageContext c_;
    int gate_ = 0;
    QTabWidget* pgcFinans = nullptr;
    QWidget* tabCariHareket = nullptr;
    QWidget* tabEvrakListesi = nullptr;
    QWidget* tabBABS = nullptr;
    QWidget* tabBankaHesaplari = nullptr;
    QWidget* tabPuan = nullptr;
    TYaslandirmaSayfasi* tabYaslandirma = nullptr;
    BalanceChart* chrBakiyeSeyri = nullptr;
    KvGrid* grdCarihareketView = nullptr;
    KvGrid* grdAylikBorc = nullptr;
    KvGrid* grdEvrak = nullptr;
    KvGrid* grdBABS = nullptr;
    KvGrid* grdBanka = nullptr;
    KvGrid* grdPuan = nullptr;
    QLineEdit* numBorcToplami = nullptr;
    QLineEdit* numAlacakToplami = nullptr;
    QLineEdit* numBakiye = nullptr;
    QGroupBox* grpBakiye = nullptr;
};
