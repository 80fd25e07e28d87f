// Simple yield, price, accrued interest and IRR of a Japanese bond with
// semi-annual coupons.  Pure functions of the value types: no screen, no
// shared state.
#pragma once

#include "engine/pricing/failure_reason.h"

// The solver tolerance the yield search uses, 0.1^10; the search leaves it
// for the implied-volatility search as well (BondResults::solver_tolerance).
double bond_solver_tolerance();

// The bond panel's rows that the calculation reads.
struct BondInputs {
    double price;         // per 100; 0 to have it filled in from the simple yield
    double simple_yield;  // percent; 0 to have it filled in from the price
    double coupon;        // coupon rate, percent a year
    double settlement;    // serial day number
    double maturity;      // serial day number
    double interest_tax;  // ITX: withholding tax on the interest, fraction
};

// What the calculation gives.  Every value is a finite number whenever the
// inputs are: what cannot be computed keeps the typed value or is 0.
struct BondResults {
    double price;              // typed, or filled in (cut to 3 decimals)
    double simple_yield;       // typed, or filled in (cut to 3 decimals)
    double last_coupon;        // serial of the last coupon date on or before settlement
    double accrued_days;       // settlement - last_coupon
    double accrued;            // accrued interest after tax per 100, cut to 8 decimals
    double years;              // years to maturity
    int coupon_count;          // coupon periods discounted
    double period_yield;       // IRR per half year, 0.0 when the search failed
    double irr_pct;            // semi-annual IRR, percent a year
    double equivalent_pct;     // its annual equivalent, percent
    double current_yield_pct;  // coupon / price, percent; 0 for a zero price
    double solver_tolerance;   // the tolerance the yield search leaves behind
};

// The calculation of the bond panel:
//  - the last coupon date and the accrued interest after tax;
//  - a price of 0 is filled from the simple yield, else a simple yield of 0
//    from the price (Japanese simple yield), both cut to 3 decimals;
//  - the semi-annual IRR, its annual equivalent and the current yield.
BondResults bond_calculation(const BondInputs& in);

// Yield per coupon period (0.015 for 1.5 % a half year) at which the
// discounted coupons and redemption plus the accrued interest equal the
// price, by Newton's method from 0.1, until the model value is within
// `tolerance` of the price.  0.0 when the iteration fails: it leaves
// (-1, 4.9999), does not settle within 300 passes, or has no coupon to
// discount (count 0 or less).
double solve_bond_yield(double price, double coupon, int count, double accrued, double tolerance);

// Whether a simple yield leaves the bond a positive price: 100 + yield x
// years to maturity above 0 (the price from the yield divides by it).
bool simple_yield_has_price(double simple_yield, double settlement, double maturity);

// Why bond_calculation found no yield to maturity: no coupon period left,
// else an iteration that did not settle; none when it found one.
FailureReason bond_yield_failure(const BondResults& results);
