#pragma once
// AyarlariOku: reads the distributor's settings row tb_ayarlar into TProperties once after
// login. The steps that touch windows of later features (catalogue button, footer, banners,
// ticker, POS picture, ...) are subscriber lists that features join under their names; a hook
// nobody joined does nothing.

#include "util/subscribers.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <optional>

class Connection;
class TProperties;

struct SettingsHooks {
    Subscribers<bool, const QString&> catalogueButton; // ISKATALOG, KATALOG_NAME
    Subscribers<const QString&> statusInfoPanel;       // PRG_BILGI -> StBarMain[5]
    Subscribers<bool> suppliableTotals;                // SEPET_KARSILANABILIR
    Subscribers<bool> campaignButton;                  // KampanyaSekmesi
    Subscribers<bool> monthlyDebtPanel;                // AylikBorcGoster
    Subscribers<> catalogueView;                       // KATALOG_GORUNUM
    // RENK1..RENK3; an empty optional sets the style back to the default colour.
    Subscribers<int, std::optional<QColor>> gridStyleColour;
    Subscribers<bool> returnsButton;         // IADE_AKTIF -> btnIade
    Subscribers<> externalPayment;           // PosExternal
    Subscribers<bool> branchList;            // SubeListesiDoldur + rdoSevkiyatYeri
    Subscribers<bool> customerNameBar;       // MUSTERIISIM
    Subscribers<bool> ticker;                // YURUYENYAZI
    Subscribers<const QByteArray&> posImage; // POS_IMAGE
    Subscribers<bool, int> footer;           // ALTBANNER
    Subscribers<bool> pricePanel;            // FIYATSEKMESI
    Subscribers<int> banners;                // USTBANNER
    Subscribers<> roleSteps;                 // session user's page preparation (also without a row)
    Subscribers<> representativeContact;     // TemsilciBilgisi (also without a row)
};

// Reads "select * from tb_ayarlar" on the company connection and applies it. Errors of the
// statement propagate to the caller.
void AyarlariOku(TProperties& properties, Connection& db, const SettingsHooks& hooks);

// E-text columns: exactly "E" is on; "e", "Evet" and everything else is off.
bool isETextOn(const QVariant& value);
