#include "app/panels/bond_panel.h"

#include <cmath>
#include <limits>

#include "engine/bond/bond_yield.h"
#include "engine/settings/entry_limits.h"
#include "engine/bond/coupon_schedule.h"
#include "app/screens/calendar.h"
#include "screen/date_display.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/texts.h"
#include "state/calculation_state.h"

namespace {

// Largest price, simple yield or coupon rate the panel accepts.
constexpr double typed_value_limit = bond_entry_limit;

// The result lines under the typed rows.
constexpr int coupon_days_row = 8;     // " CPN Pay ( n)="
constexpr int interest_row = 9;        // " INT (TAX t)=" and the accrued interest
constexpr int irr_row = 11;            // " IRR (Semi-A)  ="
constexpr int equivalent_row = 12;     // " E.BOND Equv.  ="
constexpr int current_yield_row = 13;  // " Current Yield ="

}  // namespace

void print_bond_value(int row)
{
    if (row < bond_price || row > bond_accrued) return;
    const double value = cs.bond_rows[row];
    const int decimals = cs.bond_decimals[row];
    if (decimals < 0) {
        // A date row: "YYYY/MM/DD" and the business-day mark.
        print_date(value, date_field);
    } else if (row == bond_price && std::isfinite(value) && value < 1000.0) {
        print_number("%11.7lf", value, 11);
    } else if (row == bond_simple_yield && value == 0.0 && std::signbit(value)) {
        // A simple yield cut toward zero from a small negative one is minus
        // zero: it shows as the negative yield it came from, "-0.00000"
        // (print_grouped shows minus zero as 0, and any value below zero
        // with its minus).
        print_grouped(-std::numeric_limits<double>::denorm_min(), 11, decimals);
    } else {
        print_grouped(value, 11, decimals);
    }
}

void draw_bond_panel()
{
    normal_attr();
    move_cursor(panel_left, top_row);
    put_box_char(box_top_left);
    put_box_char(box_horizontal);
    put_text("[ Bond Price Calc ]");
    put_horizontals(11);
    put_box_char(box_top_right);

    double* rows = cs.bond_rows;
    rows[bond_last_coupon] = last_coupon_date(rows[bond_settlement], rows[bond_maturity]);
    rows[bond_accrued] = rows[bond_settlement] - rows[bond_last_coupon];

    for (int row = 0; row < 7; ++row) {
        move_cursor(panel_label_column, item_row(row));
        put_text(cs.bond_labels[row]);
        print_bond_value(row);
        put_text(row == bond_simple_yield || row == bond_coupon ? " %" : "  ");
    }
    move_cursor(panel_label_column, status_row);
    put_horizontals(31);

    if (cs.help_mode != help_off) draw_help_line(help_panel);
}

void bond_calculate(int /*mode*/, int /*frequency*/)
{
    const double* rows = cs.bond_rows;
    const BondResults bond = bond_calculation(BondInputs{rows[bond_price], rows[bond_simple_yield], rows[bond_coupon],
                                                         rows[bond_settlement], rows[bond_maturity], cs.fees.ITX});
    cs.bond_rows[bond_price] = bond.price;
    cs.bond_rows[bond_simple_yield] = bond.simple_yield;
    cs.bond_rows[bond_last_coupon] = bond.last_coupon;
    cs.bond_rows[bond_accrued] = bond.accrued;
    cs.solver_tolerance = bond.solver_tolerance;

    normal_attr();
    for (int row = bond_price; row <= bond_coupon; ++row) {
        move_cursor(panel_value_column, item_row(row));
        print_bond_value(row);
    }
    move_cursor(panel_label_column, coupon_days_row);
    put_text(" CPN Pay ( ");
    print_number("%3.0lf", bond.accrued_days, 3);
    put_text(")=  ");
    move_cursor(panel_label_column, interest_row);
    put_text(" INT (TAX ");
    print_number("%3.2lf", cs.fees.ITX, 4);
    put_text(")=  ");
    move_cursor(panel_value_column, interest_row);
    print_number("%11.7lf", bond.accrued, 11);

    move_cursor(panel_label_column, irr_row);
    put_text(" IRR (Semi-A)  =  ");
    print_number("%11.5lf", bond.irr_pct, 11);
    put_text(" %");
    move_cursor(panel_label_column, equivalent_row);
    put_text(" E.BOND Equv.  =  ");
    print_number("%11.5lf", bond.equivalent_pct, 11);
    put_text(" %");
    move_cursor(panel_label_column, current_yield_row);
    put_text(" Current Yield =  ");
    print_number("%11.5lf", bond.current_yield_pct, 11);
    put_text(" %");

    if (cs.CAL != 0 && cs.hp_palmtop == 0) {
        draw_month_panel(cs.bond_rows[bond_settlement], 1, 0);
        draw_month_panel(cs.bond_rows[bond_maturity], 2, 0);
    }
}

void open_bond_calculator()
{
    cs.bond_rows[bond_price] = 100.0;
    cs.bond_rows[bond_simple_yield] = 0.0;
    draw_bond_panel();
    bond_calculate(0, 2);
}

int apply_bond_entry(int item, double old_value, double new_value)
{
    if (item < bond_price || item > bond_maturity) return 0;
    int taken = 1;
    if (item <= bond_coupon && !(new_value <= typed_value_limit)) {
        new_value = old_value;
        taken = 0;
    }
    // A negative simple yield gives a price only while 100 + yield x years
    // to maturity stays above 0; one at or below that has no price.
    if (item == bond_simple_yield && new_value < 0.0 &&
        !simple_yield_has_price(new_value, cs.bond_rows[bond_settlement], cs.bond_rows[bond_maturity])) {
        new_value = old_value;
        taken = 0;
    }
    cs.bond_rows[item] = new_value;
    if (item == bond_price) {
        cs.bond_rows[bond_simple_yield] = 0.0;
    } else {
        cs.bond_rows[bond_price] = 0.0;
    }
    draw_bond_panel();
    bond_calculate(0, 2);
    return taken;
}
