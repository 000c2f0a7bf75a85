/*
 * Derives the order-line dialog's look from the search grid's columns, looked up by field name. A
 * price box or warehouse is shown only when its column exists and is not hidden, and the captions
 * come from the grid's header text.
 */
#include "orders/order_line_look.h"

#include "ui/kv_grid.h"

namespace {

bool shown(const KvGrid& grid, const char* field) {
    const int c = grid.gridModel()->columnOf(QLatin1String(field));
    return c >= 0 && !grid.isColumnHidden(c);
}

// An absent column or a blank header keeps the caption the look already holds.
QString caption(const KvGrid& grid, const char* field, const QString& fallback) {
    const int c = grid.gridModel()->columnOf(QLatin1String(field));
    const QString text =
        c >= 0 ? grid.gridModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().trimmed()
               : QString();
    return text.isEmpty() ? fallback : text;
}

} // namespace

OrderLineLook orderLineLookOf(const KvGrid& grid) {
    OrderLineLook look;
    look.listeFiat = shown(grid, "LISTE_FIAT");
    look.netFiat = shown(grid, "netmaliyet");
    look.kdvliNetFiyat = shown(grid, "KDVNETMALIYET");
    const char* durum[3] = {"stok_durum", "stok_durum1", "stok_durum2"};
    const char* bakiye[3] = {"stok_bakiye", "stok_bakiye1", "stok_bakiye2"};
    for (int i = 0; i < 3; ++i) {
        look.depoCaption[size_t(i)] = caption(grid, durum[i], look.depoCaption[size_t(i)]);
        // The first warehouse is always shown; the others need their status or balance column to
        // be visible.
        look.depoVisible[size_t(i)] = i == 0 || shown(grid, durum[i]) || shown(grid, bakiye[i]);
    }
    look.fabrikaCaption = caption(grid, "TSTOKDURUM", look.fabrikaCaption);
    look.fabrikaVisible = shown(grid, "TSTOKDURUM");
    return look;
}
