// The option inputs the engine derives from the typed ones: the time to
// expiry in years from the value date and term, and the price not typed
// (forward or spot) by the forward derivation ACT.  Pure functions.
#pragma once

// Terms up to this many days get an expiry date of their own; longer ones
// are counted in days over the day-count basis.
constexpr double option_longest_dated_term = 36600.0;

// The time to expiry, and the expiry date when there is one.
struct OptionTerm {
    double years;
    int expiry_set;  // 1 when the expiry date below was worked out
    int expiry_year, expiry_month, expiry_day;
};

// Years of a term of term_days from the value date: the term over
// days_per_year within one year; across year ends whole years count as 1
// each, whatever their number of days, and the rest is the days from the
// value date to the expiry day in the year before.  Without a value date
// (year before 1980), with a term outside 0 to 36600 days or one that ends
// past 9999, simply term_days / days_per_year and no expiry date.
OptionTerm option_term(int value_year, int value_month, int value_day, double term_days,
                       double days_per_year);

// Inputs of the forward derivation.
struct UnderlyingInputs {
    int forward_basis;  // 1: the typed price is the forward
    int act;            // ACT: 0 continuous, 1 simple /360, 2 simple /365
    double spot;        // the spot price so far
    double forward;     // the forward price so far
    double carry;       // b = r - q
    double years;       // T
    double term_days;   // the term in days
};

// The spot and forward prices and the basis between them.
struct UnderlyingPrices {
    double spot;
    double forward;
    double basis;  // forward - spot, each cut to 4 decimals; 0 when not a number
};

// On the forward basis the spot follows from the forward, otherwise the
// forward from the spot: by e^(bT) for ACT 0, by b x S x days / 360 or 365
// for ACT 1 or 2 (S the spot so far, also on the forward basis); another
// ACT leaves both as they are.  A price the carry drives out of range is
// 0, as a price not set.
UnderlyingPrices derive_underlying(const UnderlyingInputs& in);
