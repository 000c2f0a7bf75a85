#include "common/line_amounts.h"

#include <cmath>

namespace {

// Beyond this a millionth of a lira no longer fits a double's exact integers.
constexpr double kExactLimit = 9.0e9;

double roundHundredths(double value) {
    if (!std::isfinite(value))
        return value;
    if (std::abs(value) >= kExactLimit)
        return std::round(value * 100.0) / 100.0;
    // First to a millionth (far below any price, rate or amount the program keeps), which takes
    // away the binary error of the figure; then the hundredths, a half away from zero. Every
    // step works on whole numbers a double holds exactly.
    const double millionths = std::round(value * 1.0e6);
    const double hundredths = std::trunc(millionths / 1.0e4);
    const double rest = millionths - hundredths * 1.0e4;
    const double away = std::abs(rest) >= 5.0e3 ? std::copysign(1.0, rest) : 0.0;
    return (hundredths + away) / 100.0 + 0.0; // + 0.0: no "-0" for a figure that rounds to zero
}

} // namespace

double roundKurus(double value) {
    return roundHundredths(value);
}

double roundRate(double percent) {
    return roundHundredths(percent);
}

double netUnitPrice(double grossPrice, std::initializer_list<double> rates) {
    double price = grossPrice;
    for (double r : rates)
        price *= 1.0 - r / 100.0;
    return roundKurus(price);
}

double netUnitPrice(double grossPrice, const std::array<double, 6>& rates) {
    double price = grossPrice;
    for (double r : rates)
        price *= 1.0 - r / 100.0;
    return roundKurus(price);
}

double equivalentRate(double grossPrice, double netPrice) {
    return grossPrice > 0 ? roundRate(100.0 * (1.0 - netPrice / grossPrice)) : 0.0;
}

double LineAmounts::lineDiscount() const {
    return roundKurus(gross - net);
}

double LineAmounts::discount() const {
    return roundKurus(gross - taxBase());
}

double LineAmounts::taxBase() const {
    return roundKurus(net - generalDiscount[0] - generalDiscount[1] - generalDiscount[2]);
}

double LineAmounts::total() const {
    return roundKurus(taxBase() + vat);
}

LineAmounts lineAmounts(double quantity, double grossUnitPrice, double netUnitPrice, double vatRate,
                        const std::array<double, 3>& generalRates) {
    LineAmounts a;
    a.gross = roundKurus(quantity * grossUnitPrice);
    a.net = roundKurus(quantity * netUnitPrice);
    double left = a.net;
    for (size_t i = 0; i < generalRates.size(); ++i) {
        a.generalDiscount[i] = roundKurus(left * generalRates[i] / 100.0);
        left = roundKurus(left - a.generalDiscount[i]);
    }
    a.vat = roundKurus(left * vatRate / 100.0);
    return a;
}

void OrderTotals::add(const LineAmounts& line) {
    gross = roundKurus(gross + line.gross);
    lineDiscount = roundKurus(lineDiscount + line.lineDiscount());
    for (size_t i = 0; i < generalDiscount.size(); ++i)
        generalDiscount[i] = roundKurus(generalDiscount[i] + line.generalDiscount[i]);
    discount = roundKurus(discount + line.discount());
    vat = roundKurus(vat + line.vat);
}

double OrderTotals::subtotal() const {
    return roundKurus(gross - discount);
}

double OrderTotals::grandTotal() const {
    return roundKurus(subtotal() + vat);
}
