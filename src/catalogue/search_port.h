#pragma once
// What ordering asks of the product search: the stock-information record every order line is
// checked against, the colour classes the settings gave the result rows, and the result grid
// whose column visibility and captions the order-line dialog takes over. The catalogue feature
// provides it; the program's assembly hands it to the basket.

struct RowStyles;
class KvGrid;
class TStokBilgi;

class SearchPort {
public:
    virtual ~SearchPort() = default;
    virtual TStokBilgi& StokBilgi() = 0;
    // The row colour classes of the result grid (defaults until the settings row is read).
    virtual RowStyles rowStyles() const = 0;
    // The result grid; null until the search page is made.
    virtual const KvGrid* resultGrid() const = 0;
};
