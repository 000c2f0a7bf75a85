#include "catalogue/search_row_target.h"

SearchRowTarget searchRowTarget(SearchRowTrigger trigger, const QString& field, const SearchRowValues& row,
                                const SearchRowSettings& settings) {
    if (trigger == SearchRowTrigger::EnterKey)
        return SearchRowTarget::OrderLine;

    const QString column = field.trimmed().toLower();
    // The picture column is IMG in the list view and STOK_IMG in the catalogue view.
    if (column == QLatin1String("img") || column == QLatin1String("stok_img"))
        return row.IMG.trimmed() == QLatin1String("1") ? SearchRowTarget::Picture : SearchRowTarget::Nothing;
    if (column == QLatin1String("muadil")) {
        if (row.muadil <= 0)
            return SearchRowTarget::Nothing;
        return settings.MuadilUygulama ? SearchRowTarget::EquivalentsWindow
                                       : SearchRowTarget::EquivalentsSearch;
    }
    if (column == QLatin1String("tamamlayici"))
        return row.tamamlayici == 1 ? SearchRowTarget::ComplementaryItems : SearchRowTarget::Nothing;

    // Out of stock with an equivalent that is in stock: the equivalents rather than an order
    // line nobody can deliver. An equivalent that is out of stock too (2) changes nothing.
    const bool outOfStock = row.stok_bakiye < 1;
    if (settings.YoksaMuadilGoster && outOfStock && row.muadil > 0 && row.muadil != 2)
        return SearchRowTarget::EquivalentsWindow;
    return SearchRowTarget::OrderLine;
}
