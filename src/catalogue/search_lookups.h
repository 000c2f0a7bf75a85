#pragma once
// The database side of the search page: the hint lookups of the result grid, the note of the
// product information panel and the criteria lists. Each runs one parameterised statement on
// the company connection and raises DbError on failure.

#include "catalogue/search_criteria.h"
#include "catalogue/stock_status.h"

#include <QStringList>
#include <functional>

class Connection;

class DbHintLookups final : public HintLookups {
public:
    // The connection, the current customer and the user kind are read at each lookup, so a
    // customer change needs no new object.
    DbHintLookups(std::function<Connection*()> connection, std::function<QString()> cariKodu,
                  std::function<bool()> plasiyer);

    QString BekleyenAlimSatiri(const QString& stokKodu) override;
    QString BekleyenMusteriSiparisSatiri(const QString& stokKodu) override;
    QString DigerSepetMiktari(const QString& stokKodu) override;
    QString StokNotuGetir(const QString& stokKodu) override;
    QString TedarikciStokNotu(const QString& stokKodu) override;

private:
    Connection* db() const;
    std::function<Connection*()> connection_;
    std::function<QString()> cariKodu_;
    std::function<bool()> plasiyer_;
};

// A date as the hints show it (dd.MM.yyyy), from a date-time or its text form.
QString hintTarihi(const QVariant& value);
// A quantity as the hints show it: no decimals when whole.
QString hintMiktar(const QVariant& value);

// The free note of a product for the information panel; empty when there is none. The code is
// passed through TurkceKarakterCevir, as the note table keys its rows in the legacy encoding.
QString stockNoteText(Connection& db, const QString& stokKodu);

// Criteria lists. Suppliers and vehicle makes start with a blank line; models have none.
QStringList supplierList(Connection& db);                           // EXEC ap_Marka
QStringList vehicleMakeList(Connection& db);                        // EXEC ap_AracMarka
QStringList vehicleModelList(Connection& db, const QString& marka); // EXEC ap_AracModel :MARKA
QList<CriterionItem> mainCategoryList(Connection& db);              // EXEC ap_AnaKategori
// EXEC ap_AltKategori :KOD, KOD = the main category's value + "%".
QList<CriterionItem> subCategoryList(Connection& db, const QString& anaDeger);
QList<CriterionItem> subCategory2List(Connection& db); // EXEC ap_AltKategori2
