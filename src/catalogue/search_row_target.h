#pragma once
// Where a double-click or the Enter key on a row of the search result grid leads. A rule of
// plain values: the page reads the row and the settings, asks here, and starts the window the
// answer names (the order-line entry through its signal, which the program's assembly connects).

#include <QString>

enum class SearchRowTrigger {
    DoubleClick, // on a cell: the column decides
    EnterKey,    // on the current row: always the order line
};

enum class SearchRowTarget {
    Nothing,            // a marker column without its marker
    Picture,            // the picture window for the row's product
    EquivalentsWindow,  // the equivalents order window for the row's muadil_kod
    EquivalentsSearch,  // the panel cleared and searched again for the row's muadil_kod
    ComplementaryItems, // the complementary products window for the row's product
    OrderLine,          // SiparisEkle for the row's product, calling place "liste"
};

// The row's values the rule reads.
struct SearchRowValues {
    QString IMG;            // "1": the product has a picture
    int muadil = 0;         // 1: an equivalent in stock, 2: an equivalent out of stock, 0: none
    int tamamlayici = 0;    // 1: complementary products exist
    double stok_bakiye = 0; // the first warehouse's balance; null reads as 0
};

// The settings the rule reads (TProperties).
struct SearchRowSettings {
    // Equivalents in their own window rather than a new search.
    bool MuadilUygulama = false;
    // An out-of-stock product with an equivalent in stock opens the equivalents.
    bool YoksaMuadilGoster = false;
};

// field: the grid column's field name (any letter case); ignored for the Enter key.
SearchRowTarget searchRowTarget(SearchRowTrigger trigger, const QString& field, const SearchRowValues& row,
                                const SearchRowSettings& settings);
