// What vaskor-calc asks of the calculator's engines, in value types of its
// own.  engine_link.cpp is the one file that meets the engines.
#pragma once

#include <string_view>

struct CalcDate {
    int year = 0;  // 0: no date
    int month = 0;
    int day = 0;
};

// One option as the option screen's column holds it.
struct OptionQuery {
    double strike = 0.0;
    double underlying = 0.0;  // spot, or the forward with `forward`
    double domestic = 0.0;    // percent
    double foreign = 0.0;     // percent
    double days = 0.0;
    double vol = 0.0;         // percent; 0 prices from `premium`
    double premium = 0.0;     // the call's, or the put's with `put`
    bool put = false;
    bool forward = false;
    double year_days = 360.0;  // 360 or 365
    int act = 0;               // forward derivation: 0 continuous, 1 simple /360, 2 simple /365
    CalcDate start;            // value date
    bool american = false;
    int steps = 50;
    // Full precision: the closed form from erfc, the American values from the
    // extrapolated Leisen-Reimer trees (steps not read), the implied
    // volatility by Let's Be Rational.
    bool exact = false;
};

// A failure's words are the engine's own (engine/pricing/failure_reason.h),
// nullptr when the calculation succeeded.
struct OptionAnswer {
    const char* failure = nullptr;
    double call = 0, put = 0;
    double call_delta = 0, put_delta = 0;  // times 100, as shown
    double gamma = 0, vega = 0;
    double call_theta = 0, put_theta = 0;          // per year
    double call_theta_day = 0, put_theta_day = 0;  // per year / day count
    double call_rho = 0, put_rho = 0;              // domestic rate
    double call_rho_foreign = 0, put_rho_foreign = 0;
    double call_lambda = 0, put_lambda = 0, call_omega = 0, put_omega = 0;
    double forward = 0, spot = 0, basis = 0;
    double d1 = 0, d2 = 0;
    double vol = 0;    // percent
    CalcDate expiry;
    double american_call = 0, american_put = 0;
    double american_call_delta = 0, american_put_delta = 0;
};

struct BondQuery {
    CalcDate settle, maturity;
    double coupon = 0.0;  // percent
    double price = 0.0;   // per 100; 0 from the yield
    double yield = 0.0;   // simple yield, percent; used when price is 0
    double tax = 0.0;     // withholding tax on interest, fraction
};

struct BondAnswer {
    bool priced = true;              // false: the yield leaves no positive price, nothing is computed
    const char* failure = nullptr;   // why there is no price or no yield to maturity
    double simple_yield = 0, price = 0;
    double accrued_days = 0, accrued_interest = 0;
    double irr = 0, annual_yield = 0, current_yield = 0;
    CalcDate last_coupon;
};

struct AmountQuery {
    double price = 0.0, contracts = 0.0;
    double unit = 0.0;  // 0 counts as 1
};

enum class AmountFailure { none, too_large, no_fee_table };

struct AmountAnswer {
    AmountFailure failure = AmountFailure::none;
    const char* words = nullptr;  // the failure's
    double amount = 0, fee = 0, consumption_tax = 0, trading_tax = 0;
    double buy_total = 0, sell_total = 0;
};

// The side files' texts.  The holiday list serves every date below; without
// one only weekends and the fixed Monday rules count.
void calc_use_holiday_text(std::string_view text);
void calc_use_fee_text(std::string_view text);
// The fee table's contract unit (CNT) and interest tax (ITX); 0 without one.
double calc_fee_table_unit();
double calc_fee_table_interest_tax();
// The years up to the holiday list's last dated line; 0 when it has none.
int calc_holiday_reach();

// Dates: whether it is a real date on the program's day scale (from 1980).
bool calc_valid_date(CalcDate date);
CalcDate calc_today();
CalcDate calc_spot_date(CalcDate trade_date);
int calc_days_between(CalcDate from, CalcDate to);
constexpr int calc_tenor_count = 11;
int calc_tenor_months(int index);
CalcDate calc_tenor_date(CalcDate value_date, int months);

OptionAnswer calc_option(const OptionQuery& query);
BondAnswer calc_bond(const BondQuery& query);
AmountAnswer calc_amount(const AmountQuery& query);
