#pragma once
// AyarlariOku: reads the distributor's settings row tb_ayarlar into TProperties once after
// login. The steps that touch windows of later features (catalogue button, footer, banners,
// ticker, POS picture, ...) are hooks that each feature fills; an unset hook does nothing.

#include <QByteArray>
#include <QColor>
#include <QString>
#include <functional>
#include <optional>

class Connection;
class TProperties;

struct SettingsHooks {
    std::function<void(bool visible, const QString& caption)> catalogueButton; // ISKATALOG, KATALOG_NAME
    std::function<void(const QString& text)> statusInfoPanel;                  // PRG_BILGI -> StBarMain[5]
    std::function<void(bool visible)> suppliableTotals;                        // SEPET_KARSILANABILIR
    std::function<void(bool visible)> campaignButton;                          // KampanyaSekmesi
    std::function<void(bool visible)> monthlyDebtPanel;                        // AylikBorcGoster
    std::function<void()> catalogueView;                                       // KATALOG_GORUNUM
    // RENK1..RENK3; an empty optional sets the style back to the default colour.
    std::function<void(int index, std::optional<QColor> colour)> gridStyleColour;
    std::function<void(bool visible)> returnsButton;     // IADE_AKTIF -> btnIade
    std::function<void()> externalPayment;               // PosExternal
    std::function<void(bool multiBranch)> branchList;    // SubeListesiDoldur + rdoSevkiyatYeri
    std::function<void(bool visible)> customerNameBar;   // MUSTERIISIM
    std::function<void(bool on)> ticker;                 // YURUYENYAZI
    std::function<void(const QByteArray& png)> posImage; // POS_IMAGE
    std::function<void(bool on, int intervalMs)> footer; // ALTBANNER
    std::function<void(bool visible)> pricePanel;        // FIYATSEKMESI
    std::function<void(int intervalMs)> banners;         // USTBANNER
    std::function<void()> roleSteps;             // session user's page preparation (also without a row)
    std::function<void()> representativeContact; // TemsilciBilgisi (also without a row)
};

// Reads "select * from tb_ayarlar" on the company connection and applies it. Errors of the
// statement propagate to the caller.
void AyarlariOku(TProperties& properties, Connection& db, const SettingsHooks& hooks);

// E-text columns: exactly "E" is on; "e", "Evet" and everything else is off.
bool isETextOn(const QVariant& value);
