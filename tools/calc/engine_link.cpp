// vaskor-calc's questions put to the calculator's engines (vaskor_engine),
// on the rules of the option, bond and amount screens.  The one file that
// knows the engines' own types.
#include "calc_engine.h"

#include <cmath>
#include <ctime>

#include "engine/bond/bond_yield.h"
#include "engine/dates/business_days.h"
#include "engine/dates/date_arith.h"
#include "engine/dates/holidays.h"
#include "engine/money/amounts.h"
#include "engine/money/fee_table.h"
#include "engine/pricing/american_tree.h"
#include "engine/pricing/binomial.h"
#include "engine/pricing/closed_form.h"
#include "engine/pricing/exact_closed_form.h"
#include "engine/pricing/failure_reason.h"
#include "engine/pricing/implied_vol.h"
#include "engine/pricing/implied_vol_exact.h"
#include "engine/pricing/option_inputs.h"

namespace {

// The implied-volatility bound of a fresh run of the program (a bond
// calculation on the screen tightens it for the rest of that run).
constexpr double implied_vol_tolerance = 0.00001;

// Both tables serve every thread and are replaced whole, without a lock, by the calc_use_
// functions, so loading has to be finished before rows are priced on several threads.
HolidayTable holidays{};
FeeTable fees{};

CalcDate from_serial(double serial)
{
    const CivilDate d = serial_to_date(serial);
    return {d.year, d.month, d.day};
}

double to_serial(CalcDate d)
{
    return date_to_serial(d.year, d.month, d.day);
}

// The term of the last options asked for, by value date and term: a book
// repeats the same few of them.
struct TermMemo {
    CalcDate start;
    // Marks a slot not yet filled: no query with a term of zero days or more matches it.
    double days = -1.0;
    double year_days = 0.0;
    OptionTerm term{};
};
// One memo a thread: a book's rows may be priced on several.
thread_local TermMemo term_memo[4096];

// Looks the term up in this thread's memo and works it out on a miss. The slot number is just a
// hint, since different terms can share one; the full key is compared before the stored term is
// used, and a miss overwrites whatever the slot held.
OptionTerm term_of(CalcDate start, double days, double year_days)
{
    // For 30 days from 15 January 2024 the sum is 30 + 14655 + 3119 + 62744 = 80548, and the mask
    // leaves slot 2724. The mask works because the table has 4096 entries, a power of two; the two
    // sizes must change together. The fraction of days is cut here, so 30 and 30.5 meet in one
    // slot and are told apart by the comparison below.
    const auto slot = (static_cast<unsigned>(days) + static_cast<unsigned>(start.day) * 977u +
                       static_cast<unsigned>(start.month) * 3119u + static_cast<unsigned>(start.year) * 31u) &
                      4095u;
    TermMemo& memo = term_memo[slot];
    if (memo.days == days && memo.year_days == year_days && memo.start.year == start.year &&
        memo.start.month == start.month && memo.start.day == start.day) {
        return memo.term;
    }
    memo.start = start;
    memo.days = days;
    memo.year_days = year_days;
    memo.term = option_term(start.year, start.month, start.day, days, year_days);
    return memo.term;
}

// The words of the exact implied volatility's outcomes are the engine's
// reasons.
FailureReason exact_vol_failure(ImpliedVolOutcome outcome, bool put)
{
    switch (outcome) {
    case ImpliedVolOutcome::found: return FailureReason::none;
    case ImpliedVolOutcome::below_intrinsic: return FailureReason::premium_below_intrinsic;
    case ImpliedVolOutcome::above_maximum:
        return put ? FailureReason::put_premium_at_bound : FailureReason::call_premium_at_bound;
    case ImpliedVolOutcome::no_time_value: return FailureReason::days_zero;
    // Leaves the switch for the general reason below, as would a value outside the listed
    // outcomes.
    case ImpliedVolOutcome::bad_inputs: break;
    }
    return FailureReason::no_vol_in_bounds;
}

}  // namespace

void calc_use_holiday_text(std::string_view text)
{
    holidays = parse_holiday_list(text);
}

void calc_use_fee_text(std::string_view text)
{
    fees = parse_fee_table(text);
}

double calc_fee_table_unit()
{
    return fees.CNT;
}

double calc_fee_table_interest_tax()
{
    return fees.ITX;
}

int calc_holiday_reach()
{
    return holiday_list_reach(holidays);
}

bool calc_valid_date(CalcDate d)
{
    // The month is checked first, so that month_length is asked about months 1 to 12 alone.
    if (d.year < 1980 || d.year > 9999 || d.month < 1 || d.month > 12) return false;
    return d.day >= 1 && d.day <= month_length(d.year, d.month);
}

CalcDate calc_today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    // std::tm counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

CalcDate calc_spot_date(CalcDate trade_date)
{
    // Two business days on, by the holiday list loaded at the time of the call.
    const DayDate spot = add_business_days(holidays, DayDate{trade_date.year, trade_date.month, trade_date.day}, 2);
    return {spot.year, spot.month, spot.day};
}

int calc_days_between(CalcDate from, CalcDate to)
{
    // Negative when `to` is the earlier date.
    return static_cast<int>(to_serial(to) - to_serial(from));
}

int calc_tenor_months(int index)
{
    // Ties the count callers loop over to the engine's table. The index itself is not checked: it
    // must be from 0 to calc_tenor_count - 1.
    static_assert(calc_tenor_count == swap_tenor_count);
    return swap_tenor_months[index];
}

CalcDate calc_tenor_date(CalcDate value_date, int months)
{
    return from_serial(add_months_rolled(holidays, value_date.year, value_date.month, value_date.day, months));
}

// Prices one option in three stages: inputs are turned from percent into fractions, one of four
// ways fills r (exact or screen formula, volatility given or implied), and the results are checked
// and copied out. A volatility of 0 means "not given" and asks for the one implied by the premium.
// Up to the check of r, a failure returns an answer holding its words and no figures.
OptionAnswer calc_option(const OptionQuery& q)
{
    OptionAnswer a;
    const OptionTerm term = term_of(q.start, q.days, q.year_days);
    const double dom = q.domestic / 100.0;
    const double fgn = q.foreign / 100.0;
    const double carry = dom - fgn;
    // On the forward basis the simple-carry derivations start from the
    // forward as the spot so far.
    const UnderlyingPrices prices = derive_underlying(UnderlyingInputs{
        q.forward ? 1 : 0, q.act, q.underlying, q.underlying, carry, term.years, q.days});

    OptionInputs in{q.strike, q.underlying, dom, fgn, carry, term.years, q.vol / 100.0, q.forward ? 1 : 0,
                    q.year_days};
    OptionResults r{};
    double vol_pct = q.vol;
    // Refused ahead of every pricing path, whichever volatility or basis was asked for.
    if (q.days == 0.0) {
        a.failure = failure_words(FailureReason::days_zero);
        return a;
    }
    if (q.exact && q.vol == 0.0) {
        const ExactImpliedVol iv = implied_vol_exact(in, q.put ? 1 : 0, q.premium);
        const FailureReason why = exact_vol_failure(iv.outcome, q.put);
        if (why != FailureReason::none) {
            a.failure = failure_words(why);
            return a;
        }
        in.vol = iv.vol;
        vol_pct = iv.vol * 100.0;
        // The exact search yields a volatility and no prices, so the option is priced again at
        // what it found.
        if (exact_closed_form_price(in, r) == 0) {
            a.failure = failure_words(FailureReason::not_finite);
            return a;
        }
    } else if (q.exact) {
        if (exact_closed_form_price(in, r) == 0) {
            a.failure = failure_words(FailureReason::not_finite);
            return a;
        }
    } else if (q.vol != 0.0) {
        if (closed_form_price(in, r) == 0) {
            a.failure = failure_words(FailureReason::d_below_floor);
            return a;
        }
    } else {
        // Unlike the exact search, this one is handed r, and the figures below are taken from it
        // without another pricing call.
        const ImpliedVolSearch search = implied_vol_search(in, q.put ? 1 : 0, q.premium, implied_vol_tolerance, r);
        if (search.vol == 0.0) {
            a.failure = failure_words(implied_vol_failure(in, q.put ? 1 : 0, q.premium));
            return a;
        }
        // Written back because the result check and the American models below read the volatility
        // from `in`; without it they would work with 0. The answer shows percent: 0.12 found here
        // is reported as 12.
        in.vol = search.vol;
        vol_pct = search.vol * 100.0;
    }
    const FailureReason results = priced_results_failure(in, r);
    if (results != FailureReason::none) {
        a.failure = failure_words(results);
        return a;
    }

    a.call = r.price_call;
    a.put = r.price_put;
    a.call_delta = r.delta_call_pct;
    a.put_delta = r.delta_put_pct;
    a.gamma = r.gamma;
    a.vega = r.vega;
    a.call_theta = r.theta_call;
    a.put_theta = r.theta_put;
    a.call_theta_day = r.theta_call_day;
    a.put_theta_day = r.theta_put_day;
    a.call_rho = r.rho_dom_call;
    a.put_rho = r.rho_dom_put;
    a.call_rho_foreign = r.rho_for_call;
    a.put_rho_foreign = r.rho_for_put;
    a.call_lambda = r.lambda_call;
    a.put_lambda = r.lambda_put;
    a.call_omega = r.omega_call;
    a.put_omega = r.omega_put;
    a.forward = prices.forward;
    a.spot = prices.spot;
    a.basis = prices.basis;
    a.d1 = r.d1;
    a.d2 = r.d2;
    a.vol = vol_pct;
    // Without an expiry from the engine, the answer's date keeps its default.
    if (term.expiry_set != 0) a.expiry = {term.expiry_year, term.expiry_month, term.expiry_day};

    // The American values come on top of the European ones and use the same inputs, an implied
    // volatility included. The steps count matters to the tree alone.
    if (q.american && q.exact) {
        const AmericanValue value = american_exact(in);
        a.american_call = value.call;
        a.american_put = value.put;
        a.american_call_delta = value.delta_call;
        a.american_put_delta = value.delta_put;
    } else if (q.american) {
        const BinomialResult tree = binomial_tree_levels(in, q.steps);
        a.american_call = tree.call;
        a.american_put = tree.put;
        a.american_call_delta = tree.delta_call;
        a.american_put_delta = tree.delta_put;
    }
    if (q.american) {
        if (!std::isfinite(a.american_call) || !std::isfinite(a.american_put) ||
            !std::isfinite(a.american_call_delta) || !std::isfinite(a.american_put_delta)) {
            // The European figures already copied stay in the answer, unlike after the failures
            // above, so a filled call or put does not prove success; the failure has to be looked
            // at.
            a.failure = failure_words(FailureReason::not_finite);
        }
    }
    return a;
}

// A price of 0 means that the yield is given and the price is wanted; any other price asks for the
// yields.
BondAnswer calc_bond(const BondQuery& q)
{
    BondAnswer a;
    // A yield that leaves no positive price is refused, as the bond panel
    // refuses it.
    if (q.price == 0.0 && !simple_yield_has_price(q.yield, to_serial(q.settle), to_serial(q.maturity))) {
        a.priced = false;
        a.failure = failure_words(FailureReason::no_positive_price);
        return a;
    }
    // The engine gets one of the two: with a price of 98.5 and a yield of 1.2 in the query, it is
    // passed 98.5 and 0.
    const BondResults r = bond_calculation(BondInputs{q.price, q.price == 0.0 ? q.yield : 0.0, q.coupon,
                                                      to_serial(q.settle), to_serial(q.maturity), q.tax});
    a.price = r.price;
    a.simple_yield = r.simple_yield;
    a.last_coupon = from_serial(r.last_coupon);
    a.accrued_days = r.accrued_days;
    a.accrued_interest = r.accrued;
    a.irr = r.irr_pct;
    a.annual_yield = r.equivalent_pct;
    a.current_yield = r.current_yield_pct;
    const FailureReason yield = bond_yield_failure(r);
    // A yield that could not be found does not clear the rest: price, accrued interest and coupon
    // date remain beside the failure words.
    if (yield != FailureReason::none) a.failure = failure_words(yield);
    return a;
}

// The outcome decides how much is filled in. Too large an amount leaves just the failure, missing
// fee data leaves the amount without fees, taxes or totals, and otherwise everything is set. The
// amount is therefore copied between the two checks.
AmountAnswer calc_amount(const AmountQuery& q)
{
    const TradeAmounts t = trade_amounts(TradeInputs{q.price, q.contracts, q.unit}, fees);
    AmountAnswer a;
    if (t.status == trade_too_large) {
        a.failure = AmountFailure::too_large;
        a.words = failure_words(FailureReason::amount_too_large);
        return a;
    }
    a.amount = t.amount;
    if (t.status == trade_no_fee_data) {
        a.failure = AmountFailure::no_fee_table;
        a.words = failure_words(FailureReason::no_fee_data);
        return a;
    }
    a.fee = t.fee;
    a.consumption_tax = t.consumption_tax;
    a.trading_tax = t.trading_tax;
    const TradeTotals totals = trade_totals(t.amount, t.fee, t.consumption_tax, t.trading_tax);
    a.buy_total = totals.purchase;
    a.sell_total = totals.sale;
    return a;
}
