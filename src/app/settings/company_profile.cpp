/*
 * Maps a company code to the profile switches that are on, and lists every switch with a name and
 * a readable effect. Both tables are function-local statics, built once on first use.
 * CompanyProfile copies its company's switch list at construction, and on() then searches that
 * list.
 */
#include "settings/company_profile.h"

#include <QHash>

const QList<ProfileSwitchInfo>& profileSwitches() {
    // Entries appear in this order to callers; a switch left out of this table has no name or
    // effect in the list.
    static const QList<ProfileSwitchInfo> table = {
        {ProfileSwitch::CompactSearchPanel, "CompactSearchPanel", "search panel in the compact layout"},
        {ProfileSwitch::PackQuantityColumn, "PackQuantityColumn",
         "search grid shows the description column as \"KOLİ ADET\", 40 wide, after the minimum-order "
         "column"},
        {ProfileSwitch::RepresentativeStockMenus, "RepresentativeStockMenus",
         "representatives get the stock-movement menu and the search grid's \"Excel'e Aktar\""},
        {ProfileSwitch::GroupCodeSetsAltGroup2, "GroupCodeSetsAltGroup2",
         "a filled group-code box sends \"E\" as ALTGRUP2"},
        {ProfileSwitch::StockMovementPriceColumns, "StockMovementPriceColumns",
         "stock movements keep the VAT price and currency columns"},
        {ProfileSwitch::SpareBoxAsSubGroup2Flag, "SpareBoxAsSubGroup2Flag",
         "a checked spare box sends \"E\" as ALTGRUP2"},
        {ProfileSwitch::SpareBoxAndGroupCodeFlags, "SpareBoxAndGroupCodeFlags",
         "spare box sends \"E\" as ALTGRUP1, group-code box \"E\" as ALTGRUP2"},
        {ProfileSwitch::SearchByOriginalAndGroupCode, "SearchByOriginalAndGroupCode",
         "ANAGRUP and ALTGRUP1 carry the original-code and group-code boxes"},
        {ProfileSwitch::SevkTipiIkinciSecili, "SevkTipiIkinciSecili",
         "order information preselects the second shipping type"},
        {ProfileSwitch::SiparisSilGizli, "SiparisSilGizli", "order detail hides \"Siparişi Sil\""},
        {ProfileSwitch::EkAlanEYaz, "EkAlanEYaz", "ERP transfer writes \"E\" into one more header field"},
        {ProfileSwitch::ShowStatementCargoColumn, "ShowStatementCargoColumn",
         "account statement shows \"Kargo Nerede\""},
        {ProfileSwitch::PosButtonOpensPayment, "PosButtonOpensPayment",
         "\"Sanal Pos\" opens the payment page instead of the receipts page"},
        {ProfileSwitch::ShowInvoiceCargoButton, "ShowInvoiceCargoButton",
         "invoice detail shows \"Kargom Nerede\""},
    };
    return table;
}

namespace {
// The switches each known company has on; every other switch is off.
const QHash<QString, QList<ProfileSwitch>>& profiles() {
    // Only one company code has entries; every switch not in its list is off. Keys compare exactly
    // and case-sensitively.
    static const QHash<QString, QList<ProfileSwitch>> table = {
        {QStringLiteral("Tervado"),
         {ProfileSwitch::CompactSearchPanel, ProfileSwitch::PackQuantityColumn,
          ProfileSwitch::RepresentativeStockMenus, ProfileSwitch::GroupCodeSetsAltGroup2,
          ProfileSwitch::StockMovementPriceColumns}},
    };
    return table;
}
} // namespace

// QHash::value gives an empty list for a missing key, so an unknown or empty code has every switch
// off.
CompanyProfile::CompanyProfile(const QString& companyCode)
    : code_(companyCode), on_(profiles().value(companyCode)) {}

bool CompanyProfile::on(ProfileSwitch s) const {
    // A linear search in the short copied list.
    return on_.contains(s);
}
