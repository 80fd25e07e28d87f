/*
 * Keeps the amount calculator's figures in cs.amount_values and paints them on the panel. A
 * recalculation reads the typed rows, lets the engine work out amount, fee and taxes, stores them
 * and then derives the two totals while redrawing. Drawing the whole panel computes nothing: it
 * shows whatever the rows hold at that moment.
 */
#include "app/panels/amount_panel.h"

#include <cmath>

#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/status_line.h"
#include "screen/texts.h"
#include "engine/money/amounts.h"
#include "state/calculation_state.h"

namespace {

// Value of an upper row (0 to 6) at the cursor, 15 columns: a price below
// 1000 with seven decimals, everything else grouped with the row's decimals.
void print_upper_value(int row)
{
    const double value = cs.amount_values[row];
    // The finite test matters for minus infinity, which would pass the comparison. A price of 99.5
    // prints as 99.5000000, while exactly 1000 already takes the grouped form.
    if (row == amount_price && std::isfinite(value) && value < 1000.0) {
        print_number("%15.7lf", value, 15);
    } else {
        print_grouped(value, 15, cs.amount_decimals[row]);
    }
}

}  // namespace

double trading_fee(double amount)
{
    // The two-argument call selects the engine's overload, so this does not recurse.
    return trading_fee(cs.fees, amount);
}

void compute_amounts()
{
    double* v = cs.amount_values;
    const TradeInputs inputs{v[amount_price], v[amount_contracts], v[amount_unit]};
    const TradeAmounts trade = trade_amounts(inputs, cs.fees);
    // Stored before the status checks, so both early returns leave the new amount beside the
    // previous fee, taxes and totals.
    v[amount_contract_amount] = trade.amount;
    if (trade.status == trade_too_large) {
        show_calc_status(status_failed);
        return;
    }
    if (trade.status == trade_no_fee_data) {
        show_calc_status(status_fee_data_missing);
        return;
    }
    v[amount_fee] = trade.fee;
    v[amount_consumption_tax] = trade.consumption_tax;
    v[amount_trading_tax] = trade.trading_tax;
    show_amounts();
}

void show_amounts()
{
    double* v = cs.amount_values;
    // Totals come from the stored rows, so those must be up to date before the call.
    const TradeTotals totals =
        trade_totals(v[amount_contract_amount], v[amount_fee], v[amount_consumption_tax], v[amount_trading_tax]);
    v[amount_total_buy] = totals.purchase;
    v[amount_total_sell] = totals.sale;

    normal_attr();
    for (int row = amount_price; row <= amount_trading_tax; ++row) {
        move_cursor(amount_value_column, item_row(row));
        print_upper_value(row);
    }
    move_cursor(panel_label_column, status_row);
    put_horizontals(31);
    move_cursor(amount_value_column, item_row(amount_total_buy));
    print_grouped(v[amount_total_buy], 15, 0);
    move_cursor(amount_value_column, item_row(amount_total_sell));
    print_grouped(v[amount_total_sell], 15, 0);
}

void draw_amount_screen()
{
    normal_attr();
    move_cursor(panel_left, top_row);
    put_box_char(box_top_left);
    put_box_char(box_horizontal);
    put_text("[ Amount/Fee Calc ]");
    // Corner, line, 19 title characters, 11 lines and corner make 33 columns, 48 to 80.
    put_horizontals(11);
    put_box_char(box_top_right);

    for (int row = first_row; row <= last_row; ++row) {
        move_cursor(panel_left, row);
        put_box_char(box_vertical);
        move_cursor(panel_right, row);
        put_box_char(box_vertical);
    }
    for (int row = amount_price; row <= amount_trading_tax; ++row) {
        move_cursor(panel_label_column, item_row(row));
        put_text(cs.amount_labels[row]);
        // No cursor move here: the label's width alone must bring the value to
        // amount_value_column, where show_amounts later overwrites it.
        print_upper_value(row);
    }
    move_cursor(panel_label_column, status_row);
    put_horizontals(31);
    for (int row = amount_total_buy; row <= amount_margin; ++row) {
        move_cursor(panel_label_column, item_row(row));
        put_text(cs.amount_labels[row]);
        print_grouped(cs.amount_values[row], 15, cs.amount_decimals[row]);
    }

    if (cs.help_mode != help_off) draw_help_line(help_panel);
}
