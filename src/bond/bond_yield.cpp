#include "bond/bond_yield.h"

#include <cmath>

#include "bond/bond_panel.h"
#include "bond/coupon_schedule.h"
#include "dates/calendar.h"
#include "frame/screen.h"
#include "pricing/numerics.h"
#include "state/calculation_state.h"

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

double solve_bond_yield(double price, double coupon, int count, double accrued)
{
    cs.solver_tolerance = tenth_power(10);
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
        const bool converged = std::fabs(difference) < cs.solver_tolerance;
        if (!converged) y = y0 - difference / slope;
        // A step that is not a number (a zero or overflowing slope) fails
        // like one that leaves the bounds.
        if (!std::isfinite(y) || y <= yield_floor || y >= yield_ceiling || pass >= pass_limit) {
            return 0.0;
        }
        if (converged) return y0;
    }
}

void bond_calculate(int /*mode*/, int /*frequency*/)
{
    double price = cs.bond_rows[0];
    double simple_yield = cs.bond_rows[1];
    const double coupon = cs.bond_rows[2];
    const double settlement = cs.bond_rows[3];
    const double maturity = cs.bond_rows[4];
    const double tax = cs.ITX;

    const double last_coupon = last_coupon_date(settlement, maturity);
    cs.bond_rows[5] = last_coupon;
    const double accrued_days = settlement - last_coupon;

    double accrued = cut_decimals((1.0 - tax) * coupon * accrued_days / 365.0, 100000000.0);
    if (!std::isfinite(accrued)) accrued = 0.0;
    cs.bond_rows[6] = accrued;

    const double years = years_to_maturity(settlement, maturity);
    const int count = coupon_count(settlement, maturity, 2);
    const double period_coupon = coupon / 2.0;

    // Fill in the missing one of price and simple yield.  A value that
    // cannot be computed (a zero divisor) stays as it was.
    if (price == 0.0) {
        const double filled = cut_decimals((100.0 + coupon * years) / (100.0 + simple_yield * years) * 100.0, 1000.0);
        if (std::isfinite(filled)) {
            price = filled;
            cs.bond_rows[0] = price;
        }
    } else if (simple_yield == 0.0) {
        const double filled = cut_decimals(((100.0 - price) / years + coupon) / price * 100.0, 1000.0);
        if (std::isfinite(filled)) {
            simple_yield = filled;
            cs.bond_rows[1] = simple_yield;
        }
    }

    normal_attr();
    for (int row = 0; row < 3; ++row) {
        move_cursor(67, 3 + row);
        print_bond_value(row);
    }
    move_cursor(49, 8);
    put_text(" CPN Pay ( ");
    print_number("%3.0lf", accrued_days, 3);
    put_text(")=  ");
    move_cursor(49, 9);
    put_text(" INT (TAX ");
    print_number("%3.2lf", tax, 4);
    put_text(")=  ");
    move_cursor(67, 9);
    print_number("%11.7lf", accrued, 11);

    const double y = solve_bond_yield(price, period_coupon, count, accrued);
    move_cursor(49, 11);
    put_text(" IRR (Semi-A)  =  ");
    print_number("%11.5lf", 2.0 * y * 100.0, 11);
    put_text(" %");
    move_cursor(49, 12);
    put_text(" E.BOND Equv.  =  ");
    print_number("%11.5lf", (int_power(1.0 + y, 2) - 1.0) * 100.0, 11);
    put_text(" %");
    double current_yield = price != 0.0 ? coupon / price * 100.0 : 0.0;
    if (!std::isfinite(current_yield)) current_yield = 0.0;
    move_cursor(49, 13);
    put_text(" Current Yield =  ");
    print_number("%11.5lf", current_yield, 11);
    put_text(" %");

    if (cs.CAL != 0 && cs.hp_palmtop == 0) {
        draw_month_panel(settlement, 1, 0);
        draw_month_panel(maturity, 2, 0);
    }
}
