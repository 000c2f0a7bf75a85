#pragma once
// What ordering asks of the product search: the stock-information record every order line is
// checked against, the colour classes the settings gave the result rows, and the result grid
// whose column visibility and captions the order-line dialog takes over; and what the banners
// ask of it: a search shown for a text and a brand. The catalogue feature provides it; the
// program's assembly hands it to the basket and the content feature.

class QString;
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
    // The search page shown and searched for a quick-search text and a brand.
    virtual void showSearchFor(const QString& aramaText, const QString& marka) = 0;
    // The quick-search text and the brand emptied (nothing when the page was never made).
    virtual void clearQuickCriteria() = 0;
};
