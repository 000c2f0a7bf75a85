/*
 * Holds the eight stock-status filters in one constant table in list order. It answers the list's
 * lookups by returning a view over that table, or by matching a value to its status code.
 */
#include "common/stock_status_filters.h"

#include <array>

namespace {

constexpr std::array<StockStatusFilter, 8> kFilters = {{
    {"S1", "Var", "1VAR"},
    {"S2", "Kritik", "2KRT"},
    {"S3", "Tedarik Sürecinde", "3YOL"},
    {"S4", "Sipariş İle", "4SU"},
    {"S5", "Yok", "5YOK"},
    {"S6", "Arayınız", "3ARA"},
    {"S7", "Mal Kabul Aşamasında", "3MAL"},
    {"S8", "Fabrikada var", "3TOP"},
}};

} // namespace

std::span<const StockStatusFilter> stockStatusFilters() {
    return kFilters;
}

QString statusCodeOfFilter(const QString& value) {
    const QString wanted = value.trimmed();
    // A linear scan in which the first entry whose value matches wins. Because the input is
    // trimmed first, " s3 " also gives "3YOL".
    for (const StockStatusFilter& f : kFilters)
        if (wanted.compare(QLatin1String(f.value), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(f.statusCode);
    return QString();
}
