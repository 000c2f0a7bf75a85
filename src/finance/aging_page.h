#pragma once
// The two aging pages: "Yaşlandırma Hesaplama" (tabYaslandirma) of the finance page, the
// customer's open invoices under a header of its card and limits with the overdue rows painted
// red, and "Bölge Yaşlandırma Listesi" (tabBolgeYaslandirma) of the representative's area,
// every customer of the region with its balance in six age buckets.

#include <QWidget>
#include <functional>

class Connection;
class KvGrid;

// The region list's navigator: the row a step leads to from `current` among `rows` rows, a page
// being `pageRows` rows; -1 without rows.
enum class NavStep { First, PriorPage, Prior, Next, NextPage, Last };
int navigatedRow(NavStep step, int current, int rows, int pageRows);

// The on-screen aging of one customer (YaslandirmaRaporu2).
class TYaslandirmaSayfasi final : public QWidget {
    Q_OBJECT
public:
    explicit TYaslandirmaSayfasi(std::function<Connection*()> connection, QWidget* parent = nullptr);

    // Fills the grid and, when there are rows, the header; returns the first row's red flag.
    // With no rows the header boxes stay as they were.
    bool YaslandirmaRaporu2(const QString& ACariKodu);
    KvGrid* grid() const { return grdYaslandirmaHesapView; }

private:
    std::function<Connection*()> connection_;
    KvGrid* grdYaslandirmaHesapView = nullptr;
};

struct RegionAgingContext {
    std::function<Connection*()> connection;
    // The representative code of the session (CariPlasiyerKodu); empty sends Null.
    std::function<QString()> plasiyerKodu;
    // The session flag GirisBasarili: nothing is read before a log-in.
    std::function<bool()> girisBasarili;
    // The row menu's "Cari Hareket Göster" and "Yaşlandırma Göster" for the row's CARI_KOD.
    std::function<void(const QString&)> cariHareketGoster;
    std::function<void(const QString&)> yaslandirmaGoster;
};

// "Bölge Yaşlandırma Listesi".
class TBolgeYaslandirma final : public QWidget {
    Q_OBJECT
public:
    explicit TBolgeYaslandirma(RegionAgingContext context, QWidget* parent = nullptr);

    void btnYaslandirmaYenileClick();
    void mmCariHareketGsterClick();
    void mmYalandrmaGsterClick();
    // The navigator's buttons: moves the current row of the list.
    void navigate(NavStep step);
    KvGrid* grid() const { return grdYaslandirmaView; }

private:
    QString currentCariKod() const;
    RegionAgingContext c_;
    KvGrid* grdYaslandirmaView = nullptr;
};
