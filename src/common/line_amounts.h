#pragma once
// The money of an order line and of a whole basket or order: the one place where amounts are
// rounded. The basket view and its totals, the order written from the basket, the order's
// corrections, the ERP document and every print take their figures from here (or read the
// figures stored from here), so one order shows one amount wherever it is looked at.
//
// The rule: a line's gross, net and discount amounts are rounded to the kuruş, halves away
// from zero; its VAT is taken on the rounded net (after the order's general discounts) and
// rounded the same way; a total is the sum of the rounded line figures, never an amount worked
// out again from prices and rates.

#include <array>
#include <initializer_list>

// Two decimals, halves away from zero, for the decimal figure the value stands for: 1.005 is
// held as 1.00499999999999989... and still gives 1.01; -0.125 gives -0.13.
double roundKurus(double value);

// A discount rate in percent as the screens and prints read it: two decimals, by the same rule.
double roundRate(double percent);

// The net unit price of a gross price after a chain of discount rates in percent, each on what
// the earlier ones left, to the kuruş.
double netUnitPrice(double grossPrice, std::initializer_list<double> rates);
double netUnitPrice(double grossPrice, const std::array<double, 6>& rates);

// The one rate that takes a gross price to a net price given as a price (a special price, a
// net-price campaign): 100 x (1 - net / gross), read to two decimals. 0 without a gross price.
double equivalentRate(double grossPrice, double netPrice);

// One line's amounts.
struct LineAmounts {
    double gross = 0;                        // quantity x gross unit price
    double net = 0;                          // quantity x net unit price: after the line's discounts
    std::array<double, 3> generalDiscount{}; // the order's three general discounts on this line
    double vat = 0;                          // on the net less the general discounts

    double lineDiscount() const; // gross - net
    double discount() const;     // the line's and the general discounts
    double taxBase() const;      // net - general discounts
    double total() const;        // taxBase + vat
};

// quantity x price to the kuruş for gross and net; the general rates (percent, each on what the
// earlier left) apply to the rounded net; VAT in percent on what is left.
LineAmounts lineAmounts(double quantity, double grossUnitPrice, double netUnitPrice, double vatRate,
                        const std::array<double, 3>& generalRates = {});

// Sums of rounded line figures.
struct OrderTotals {
    double gross = 0;
    double lineDiscount = 0;
    std::array<double, 3> generalDiscount{};
    double discount = 0; // line and general discounts
    double vat = 0;

    void add(const LineAmounts& line);
    double subtotal() const;   // gross - discount ("Ara Toplam")
    double grandTotal() const; // subtotal + vat ("Genel Toplam")
};
