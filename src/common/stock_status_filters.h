#pragma once
// The stock-status filter of the search: the values S1...S8 the criteria list sends as
// STOKDURUM, the text the list shows for each, and the status code of the first warehouse
// the value selects. The list of the search page, its icons, ap_StokDurumlari and the search
// procedure's filter all read this one table.

#include <QString>
#include <span>

struct StockStatusFilter {
    const char* value;      // "S1"
    const char* caption;    // "Var" (UTF-8)
    const char* statusCode; // "1VAR"
};

// S1...S8 in the list's order.
std::span<const StockStatusFilter> stockStatusFilters();

// The status code a filter value selects ("S3" -> "3YOL"); spaces and letter case are
// ignored. Empty for a blank or unknown value, which filters nothing.
QString statusCodeOfFilter(const QString& value);
