#include "engine/bond/bond_yield.h"

#include <cmath>

#include "engine/bond/coupon_schedule.h"
#include "engine/pricing/numerics.h"

namespace {

constexpr int pass_limit = 300;
constexpr double yield_floor = -1.0;
constexpr double yield_ceiling = 4.9999;

// Cuts toward zero to the given power of ten (1000 keeps 3 decimals).
double cut_decimals(double value, double scale)
{
    return std::trunc(value * scale) / scale;
}

}  // namespace

double bond_solver_tolerance()
{
    return tenth_power(10);
}

double solve_bond_yield(double price, double coupon, int count, double accrued, double tolerance)
{
    // With no coupon period left the model value is the accrued interest
    // alone and has no slope: there is no yield to find.
    if (count <= 0) return 0.0;

    double y = 0.1;
    for (int pass = 1;; ++pass) {
        const double y0 = y;
        const double base = 1.0 + y0;
        // Accrued interest plus the discounted coupons and redemption, and
        // its slope in the yield, summed in that order.
        double value = accrued;
        double slope = 0.0;
        for (int i = 1; i <= count; ++i) {
            value += coupon / int_power(base, i);
            slope += (-coupon * i) / int_power(base, i + 1);
        }
        value += 100.0 / int_power(base, count);
        slope += (-100.0 * count) / int_power(base, count + 1);
        const double difference = value - price;
        const bool converged = std::fabs(difference) < tolerance;
        if (!converged) y = y0 - difference / slope;
        // A step that is not a number (a zero or overflowing slope) fails
        // like one that leaves the bounds.
        if (!std::isfinite(y) || y <= yield_floor || y >= yield_ceiling || pass >= pass_limit) {
            return 0.0;
        }
        if (converged) return y0;
    }
}

BondResults bond_calculation(const BondInputs& in)
{
    BondResults out{};
    out.price = in.price;
    out.simple_yield = in.simple_yield;
    const double coupon = in.coupon;
    const double settlement = in.settlement;
    const double maturity = in.maturity;

    out.last_coupon = last_coupon_date(settlement, maturity);
    out.accrued_days = settlement - out.last_coupon;

    out.accrued = cut_decimals((1.0 - in.interest_tax) * coupon * out.accrued_days / 365.0, 100000000.0);
    if (!std::isfinite(out.accrued)) out.accrued = 0.0;

    out.years = years_to_maturity(settlement, maturity);
    out.coupon_count = coupon_count(settlement, maturity, 2);
    const double years = out.years;

    // Fill in the missing one of price and simple yield.  A value that
    // cannot be computed (a zero divisor) stays as it was.
    if (out.price == 0.0) {
        const double filled =
            cut_decimals((100.0 + coupon * years) / (100.0 + out.simple_yield * years) * 100.0, 1000.0);
        if (std::isfinite(filled)) out.price = filled;
    } else if (out.simple_yield == 0.0) {
        const double filled = cut_decimals(((100.0 - out.price) / years + coupon) / out.price * 100.0, 1000.0);
        if (std::isfinite(filled)) out.simple_yield = filled;
    }

    out.solver_tolerance = bond_solver_tolerance();
    const double y = solve_bond_yield(out.price, coupon / 2.0, out.coupon_count, out.accrued, out.solver_tolerance);
    out.period_yield = y;
    out.irr_pct = 2.0 * y * 100.0;
    out.equivalent_pct = (int_power(1.0 + y, 2) - 1.0) * 100.0;
    double current_yield = out.price != 0.0 ? coupon / out.price * 100.0 : 0.0;
    if (!std::isfinite(current_yield)) current_yield = 0.0;
    out.current_yield_pct = current_yield;
    return out;
}

bool simple_yield_has_price(double simple_yield, double settlement, double maturity)
{
    return 100.0 + simple_yield * years_to_maturity(settlement, maturity) > 0.0;
}

FailureReason bond_yield_failure(const BondResults& results)
{
    if (results.period_yield != 0.0) return FailureReason::none;
    return results.coupon_count <= 0 ? FailureReason::no_coupon_period : FailureReason::yield_not_settled;
}
