#pragma once
// A part list against the catalogue: each line found, ambiguous (the user picks among the
// candidates), not found, or adjusted to the order-line rules (the quantity raised to the
// minimum order's multiple, or to a full carton when at least half of one is asked, as the
// order-line dialog proposes); then every accepted line into the basket in one transaction,
// through the basket's own insert and update statements. Codes match as the search matches
// codes: folded, without blanks, dashes, dots or slashes; a manufacturer's number and a
// product's previous code find the product too (ap_SepetListeEsle). No widgets.

#include "orders/basket_rows.h"
#include "orders/part_list_reader.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Connection;

// How a candidate was found.
enum class PartMatchKind { Code = 1, ManufacturerNumber = 2, PreviousCode = 3 };

struct PartCandidate {
    QString stokKodu;
    QString stokAdi;
    PartMatchKind kind = PartMatchKind::Code;
    QString matched; // the number as the product card writes it
    int minSiparis = 1;
    int koliAdedi = 1;
    QString birim;
    double listeFiat = 0;
};

enum class PartLineState { Found, Adjusted, Ambiguous, NotFound, Invalid };

struct PartLinePreview {
    PartListLine input;
    PartLineState state = PartLineState::NotFound;
    QList<PartCandidate> candidates;
    int chosen = -1;      // index into candidates; -1 while none is chosen
    double requested = 0; // the quantity asked (the minimum when the line gave none)
    double quantity = 0;  // what goes into the basket
    QString note;         // why the line is as it is (previous code, raised quantity, bad quantity)

    const PartCandidate* product() const { return chosen >= 0 ? &candidates.at(chosen) : nullptr; }
    bool accepted() const { return state == PartLineState::Found || state == PartLineState::Adjusted; }
};

struct PartListCounts {
    qsizetype found = 0, adjusted = 0, ambiguous = 0, notFound = 0, invalid = 0;
    qsizetype accepted() const { return found + adjusted; }
};

// The caption of a state in the preview.
QString partLineStateText(PartLineState state);

// The quantity text of a line: empty means none given; otherwise a whole number from 1 to
// 1,000,000 ("12", "12,00", "1.000" as thousands). Sets *error for anything else.
std::optional<double> parsePartQuantity(const QString& text, QString* error);

// The quantity the order-line rules make of a requested one; *note says what changed.
double adjustPartQuantity(double requested, int minSiparis, int koliAdedi, bool completeCartons,
                          QString* note);

struct PartMatchOptions {
    bool completeCartons = true; // raise to a full carton from half a carton on
    qsizetype batchLines = 2000; // lines per server call
};

class PartListPreview {
public:
    QList<PartLinePreview> lines;

    PartListCounts counts() const;
    // The user picks candidate `index` of an ambiguous (or any matched) line.
    void choose(qsizetype line, int index, bool completeCartons);
    // The accepted lines summed per product, in the order of their first line.
    QList<BasketLineValues> basketLines() const;
};

// Progress of matching: lines done of all; answering false stops the matching.
using PartMatchProgress = std::function<bool(qsizetype done, qsizetype total)>;

// Matches the lines; std::nullopt when the progress callback stopped it. Raises DbError.
std::optional<PartListPreview> matchPartList(Connection& db, const QList<PartListLine>& lines,
                                             const PartMatchOptions& options = {},
                                             const PartMatchProgress& progress = {});

// Writes the preview's accepted lines into the writer's current customer's basket in one
// transaction: a product already in the basket gets the quantity added to its line (its note,
// pocket discount and special price stay), any other product a new line. Answers the number of
// basket lines written. A line that would pass 1,000,000 refuses the whole list before anything
// is written (DbError with the message); a failing statement rolls everything back.
int addPartListToBasket(Connection& db, const BasketWriter& writer, const PartListPreview& preview);
