#pragma once
// The OEM pages: tabOemNumaralari ("OEM Numaraları") of the search result area, the OEM numbers
// of the current result row; TabOemFiyatlar ("Oem Fiyatlar"), the OEM codes of that product by
// vehicle; and tabOemWeb, the distributor's OEM price site when the setting WebOem is on.

#include "ui/web_link.h"

#include <QWidget>

class Connection;
class KvGrid;
class QLabel;
class QPlainTextEdit;

class TOemNumaralariSayfasi final : public QWidget {
    Q_OBJECT
public:
    explicit TOemNumaralariSayfasi(QWidget* parent = nullptr);

    // Each showing: with result rows, the row's code and name in the header panels and its OEM
    // numbers (ap_GetStokOEM); without, both panels and the lists emptied. Raises DbError.
    void goster(Connection* db, bool hasRows, const QString& stokKodu, const QString& stokAdi);

    QLabel* pnlStokKodu() const { return pnlStokKodu_; }
    QLabel* pnlStokAdi() const { return pnlStokAdi_; }
    QPlainTextEdit* mmOem() const { return mmOem_; }
    KvGrid* grdOem() const { return grdOem_; }

signals:
    // Enter in the grid: the order-line entry for the current result row.
    void siparisEkle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* pnlStokKodu_ = nullptr;
    QLabel* pnlStokAdi_ = nullptr;
    QPlainTextEdit* mmOem_ = nullptr;
    KvGrid* grdOem_ = nullptr;
};

class TOemFiyatlarSayfasi final : public QWidget {
    Q_OBJECT
public:
    explicit TOemFiyatlarSayfasi(QWidget* parent = nullptr);
    // The product's OEM codes by vehicle (OEMLISTE); an empty code empties the grid. Raises DbError.
    void doldur(Connection* db, const QString& stokKodu, const QString& stokAdi);
    KvGrid* grdOemFiyat() const { return grid_; }

private:
    QLabel* baslik_ = nullptr;
    KvGrid* grid_ = nullptr;
};

class TOemWebSayfasi final : public QWidget {
    Q_OBJECT
public:
    // `opener` replaces the system browser (tests).
    explicit TOemWebSayfasi(QWidget* parent = nullptr, UrlOpener opener = {});
    // The address of the OEM price site (WEBADRESI), opened in the user's browser from the
    // page; an address that is not http or https is shown as text only.
    void setAdres(const QString& adres);
    QLabel* link() const { return link_; }

private:
    QLabel* link_ = nullptr;
};
