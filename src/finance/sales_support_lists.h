#pragma once
// The finance lists of the sales-support area: "BA - BS" (tabBABSFull) for every customer and
// "İşlemler" (tabIslemler) with the distributor's bank accounts.

#include <QWidget>
#include <functional>

class Connection;
class KvGrid;

// "BA - BS": the BA/BS figures of every customer; "Yenile" reads them again.
class TBABSFull final : public QWidget {
    Q_OBJECT
public:
    explicit TBABSFull(std::function<Connection*()> connection, QWidget* parent = nullptr);
    void btnBABSClick();
    KvGrid* grid() const { return grdBABSFull; }

private:
    std::function<Connection*()> connection_;
    KvGrid* grdBABSFull = nullptr;
};

// "İşlemler": the bank accounts, read each time the page is shown.
class TIslemler final : public QWidget {
    Q_OBJECT
public:
    explicit TIslemler(std::function<Connection*()> connection, QWidget* parent = nullptr);
    void tabBankaHesaplariShow();
    KvGrid* grid() const { return grdIslemler; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::function<Connection*()> connection_;
    KvGrid* grdIslemler = nullptr;
};

// Columns of the BA/BS and bank-account grids, shared with the finance page.
void addBabsColumns(KvGrid* grid);
void addBankColumns(KvGrid* grid);
// The context menu "Excel'e Aktar" of a grid.
void addExcelMenu(KvGrid* grid);
