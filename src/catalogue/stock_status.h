#pragma once
// How the product grids present a row: the stock-status vocabulary, the marker icons, the
// cell hints, the balance colours and the row colour classes. The search grid, the basket
// and the order balances share these rules; nothing here needs a window, so tests drive the
// rules directly.

#include <QColor>
#include <QString>
#include <QVariant>
#include <optional>

// ---- stock states ----

// "Stok Var", "Stok Kritik Miktarda", ... for a status code; empty for an unknown code.
// "3ARA" reads the caption of lblStokDurumInfoArayiniz, which the profile may change.
QString stockStatusHintText(const QString& kod, const QString& arayinizMetni = QStringLiteral("Arayınız.."));
// Resource name of the status icon (":/catalogue/st_1var.svg"); empty for an unknown code.
QString stockStatusIcon(const QString& kod);

// The lookups some hints make; one database query per request, nothing cached.
class HintLookups {
public:
    virtual ~HintLookups() = default;
    virtual QString BekleyenAlimSatiri(const QString& stokKodu) = 0;
    virtual QString BekleyenMusteriSiparisSatiri(const QString& stokKodu) = 0;
    virtual QString DigerSepetMiktari(const QString& stokKodu) = 0;
    virtual QString StokNotuGetir(const QString& stokKodu) = 0;
    virtual QString TedarikciStokNotu(const QString& stokKodu) = 0;
};

struct HintSettings {
    bool plasiyer = false;            // Plasiyermi = "E"
    bool yoldaSiparisMiktari = false; // YoldaSiparisMiktari
    bool muadilVarYok = false;        // MuadilVarYok
    QString arayinizMetni = QStringLiteral("Arayınız..");
};

// Main status hint (first warehouse; also the basket's status column).
QString mainStockStatusHint(const QString& kod, const QString& stokKodu, const HintSettings& s,
                            HintLookups& l);
// Hint of the other warehouses' status columns: the status text for everyone, none for "3TOP".
QString secondaryStockStatusHint(const QString& kod, const HintSettings& s);

// ---- markers ----

// STOKICON purchase/basket code: icon and hint. The other-basket lookup runs only for codes
// containing 4.
bool isKnownPurchaseMarker(const QString& kod);
QString purchaseMarkerIcon(const QString& kod);
QString purchaseMarkerHint(const QString& kod, const QString& stokKodu, HintLookups& l);

QString campaignHint(int kampanya);
QString equivalentHint(int muadil, bool muadilVarYok);
// The equivalents marker's picture: with MuadilVarYok one for "in stock" (1) and one for "out
// of stock" (2); without it both draw the one picture of "Muadili var", as the hint says.
QString equivalentMarkerIcon(int muadil, bool muadilVarYok);
QString complementaryHint(int tamamlayici);

// The discount breakdown and net prices shown over the list price.
struct ListPriceFigures {
    double oran[7] = {0, 0, 0, 0, 0, 0, 0};
    double netMaliyet = 0;
    double kdvNetMaliyet = 0;
};
QString listPriceHintText(const ListPriceFigures& b);
// "###,##0.00" as the hints write amounts.
QString hintAmount(double value);

// ---- colours ----

struct CellColours {
    QColor background;
    QColor text;
    bool operator==(const CellColours&) const = default;
};
// Platform colour number (low byte red) to a colour: 7995257 -> (121, 255, 121).
QColor platformColour(int value);
// The first warehouse's balance: green when stock, blue when only the supplier has stock,
// red otherwise (empty counts as none).
CellColours threeColourBalance(const QVariant& bakiye, const QVariant& tStokDurum);
// The other warehouses' balances: green when stock, red otherwise.
CellColours twoColourBalance(const QVariant& bakiye);

// The row's colour: campaign style when KAMPANYA > 0, replaced by the colour class RENK1 1-3.
struct RowStyles {
    QColor kampanya;               // FP_GridKmpColor
    std::optional<QColor> renk[3]; // settings RENK1..RENK3; unset: platform default
    bool kampanyaBold = true;
};
struct RowStyle {
    enum Kind { Default, Kampanya, Renk1, Renk2, Renk3 };
    Kind kind = Default;
    std::optional<QColor> background;
    bool bold = false;
};
RowStyle rowStyleOf(const QVariant& kampanya, const QVariant& renk1, const RowStyles& styles);
