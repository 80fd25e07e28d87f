#include "money/amounts.h"

#include <cmath>

#include "frame/screen.h"
#include "frame/status_line.h"
#include "frame/texts.h"
#include "state/calculation_state.h"

namespace {

// The contract amount must stay below this.
constexpr double amount_limit = 999999999999.0;
constexpr int value_column = 65;
constexpr int label_column = 49;

constexpr int status_fee_data_missing = 1;
constexpr int status_calculation_failed = 9;

// Value of an upper row (0 to 6) at the cursor, 15 columns: a price below
// 1000 with seven decimals, everything else grouped with the row's decimals.
void print_upper_value(int row)
{
    const double value = cs.amount_values[row];
    if (row == 0 && std::isfinite(value) && value < 1000.0) {
        print_number("%15.7lf", value, 15);
    } else {
        print_grouped(value, 15, cs.amount_decimals[row]);
    }
}

}  // namespace

double trading_fee(double amount)
{
    const int rows = cs.fee_tier_count;
    for (int i = 0; i < rows && i < 10; ++i) {
        const FeeTier& tier = cs.fee_tiers[i];
        if (tier.threshold < amount) {
            const double fee = tier.rate * amount + tier.fixed;
            return fee < 0.0 ? 0.0 : fee;
        }
    }
    return 0.0;
}

void compute_amounts()
{
    double unit = cs.amount_values[2];
    if (unit == 0.0) unit = 1.0;
    const double amount = cs.amount_values[0] * cs.amount_values[1] * unit;
    // Written as "not below" so that a value that is not a number fails too.
    // The limit holds either way: a negative price (a premium carried over
    // from the option screen) must not give an amount too wide to show.
    if (!(std::fabs(amount) < amount_limit)) {
        cs.amount_values[3] = 0.0;
        show_calc_status(status_calculation_failed);
        return;
    }
    cs.amount_values[3] = amount;
    if (cs.fee_table_present == 0) {
        show_calc_status(status_fee_data_missing);
        return;
    }
    if (amount == 0.0) {
        cs.amount_values[4] = 0.0;
        cs.amount_values[5] = 0.0;
        cs.amount_values[6] = 0.0;
    } else {
        cs.amount_values[4] = trading_fee(amount);
        cs.amount_values[5] = cs.amount_values[4] * cs.CTX;
        cs.amount_values[6] = amount * cs.TTX;
    }
    show_amounts();
}

void show_amounts()
{
    double* v = cs.amount_values;
    v[8] = v[3] + v[4] + v[5] + v[6];
    v[9] = v[3] - v[4] - v[5] - v[6];

    normal_attr();
    for (int row = 0; row <= 6; ++row) {
        move_cursor(value_column, 3 + row);
        print_upper_value(row);
    }
    move_cursor(label_column, 10);
    put_horizontals(31);
    move_cursor(value_column, 11);
    print_grouped(v[8], 15, 0);
    move_cursor(value_column, 12);
    print_grouped(v[9], 15, 0);
}

void draw_amount_screen()
{
    normal_attr();
    move_cursor(48, 2);
    put_box_char(box_top_left);
    put_box_char(box_horizontal);
    put_text("[ Amount/Fee Calc ]");
    put_horizontals(11);
    put_box_char(box_top_right);

    for (int row = 3; row <= 13; ++row) {
        move_cursor(48, row);
        put_box_char(box_vertical);
        move_cursor(80, row);
        put_box_char(box_vertical);
    }
    for (int row = 0; row <= 6; ++row) {
        move_cursor(label_column, 3 + row);
        put_text(cs.amount_labels[row]);
        print_upper_value(row);
    }
    move_cursor(label_column, 10);
    put_horizontals(31);
    for (int row = 8; row <= 10; ++row) {
        move_cursor(label_column, 3 + row);
        put_text(cs.amount_labels[row]);
        print_grouped(cs.amount_values[row], 15, cs.amount_decimals[row]);
    }

    if (cs.help_mode != 0) draw_help_line(2);
}
