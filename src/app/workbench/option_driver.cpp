#include "app/workbench/option_driver.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/status_line.h"
#include "engine/pricing/failure_reason.h"
#include "engine/pricing/option_inputs.h"
#include "state/calculation_state.h"
#include "app/workbench/option_display.h"
#include "app/workbench/option_pricing.h"

namespace {

// The strike / underlying consistency after a change of one of them: when
// the two are far apart (one at most half the other), the other takes the
// typed value and its field is redrawn.
void align_strike_and_underlying(int col)
{
    if (cs.field_column != 0 && cs.field_column != 1) return;
    if (cs.field_item != item_strike && cs.field_item != item_underlying) return;
    double k = cs.calc_strike;
    double s = cs.calc_underlying;
    bool far_apart = (s != 0.0 && k / s <= 0.5) || (k != 0.0 && s / k <= 0.5);
    if (!far_apart) return;

    double* param = cs.option_param[col];
    if (cs.field_item == item_strike) {
        if (cs.forward_basis == 1) {
            cs.forward_price = k;
        } else {
            cs.spot_price = k;
        }
        cs.calc_underlying = k;
        param[item_underlying] = k;
        note_underlying_basis(col);
        move_cursor(cs.cursor_x, cs.cursor_y + 1);
        normal_attr();
        show_field(cs.field_column, item_underlying);
    } else {
        param[item_strike] = s;
        cs.calc_strike = s;
        move_cursor(cs.cursor_x, cs.cursor_y - 1);
        normal_attr();
        show_field(cs.field_column, item_strike);
    }
}

// The column's inputs into the engine's working values, with the time to
// expiry (steps before the forward is derived).
void load_column(int col)
{
    const double* param = cs.option_param[col];
    cs.calc_loaded_column = col;
    cs.calc_premium = 0.0;
    cs.calc_strike = param[item_strike];
    cs.extra_rows[term_barrier] = param[item_strike];
    cs.calc_underlying = param[item_underlying];
    if (cs.forward_basis == 1) {
        cs.forward_price = param[item_underlying];
    } else {
        cs.spot_price = param[item_underlying];
    }
    cs.calc_term_days = param[item_term];
    cs.calc_vol_pct = param[item_vol];
    cs.calc_rate_dom = param[item_rate_dom] / 100.0;
    cs.calc_rate_for = param[item_rate_for] / 100.0;
    cs.calc_carry = cs.calc_rate_dom - cs.calc_rate_for;
    cs.calc_years = option_years_to_expiry();
}

const char* column_name(int col)
{
    return col == 1 ? "Sub " : "Main";
}

}  // namespace

double option_years_to_expiry()
{
    const OptionTerm term = option_term(cs.value_year, cs.value_month, cs.value_day, cs.calc_term_days, cs.YRS);
    if (term.expiry_set != 0) {
        cs.expiry_year = term.expiry_year;
        cs.expiry_month = term.expiry_month;
        cs.expiry_day = term.expiry_day;
    }
    return term.years;
}

void derive_forward_and_basis(int col)
{
    double* param = cs.option_param[col];
    cs.calc_carry = cs.calc_rate_dom - cs.calc_rate_for;
    // The typed price is the underlying; the engine derives the other.
    cs.calc_underlying = cs.forward_basis == 1 ? cs.forward_price : cs.spot_price;
    param[item_underlying] = cs.calc_underlying;
    const UnderlyingPrices prices = derive_underlying(UnderlyingInputs{
        cs.forward_basis, cs.ACT, cs.spot_price, cs.forward_price, cs.calc_carry, cs.calc_years, cs.calc_term_days});
    cs.spot_price = prices.spot;
    cs.forward_price = prices.forward;
    cs.extra_rows[term_basis] = prices.basis;
    double other = cs.forward_basis == 1 ? cs.spot_price : cs.forward_price;
    cs.extra_rows[term_forward] = other;
    param[item_other_price] = other;
}

void prepare_option_column(int col)
{
    if (col != 0 && col != 1) return;
    load_column(col);
    derive_forward_and_basis(col);
}

int last_prepared_column()
{
    return cs.calc_loaded_column;
}

void note_underlying_basis(int col)
{
    if (col == 0 || col == 1) cs.underlying_forward[col] = cs.forward_basis == 1 ? 1 : 0;
}

double column_spot_price(int col)
{
    if (col != 0 && col != 1) return 0.0;
    const double* param = cs.option_param[col];
    // A number never made a forward goes back as it was read or typed.
    if (cs.forward_basis != 1 || cs.underlying_forward[col] == 0) return param[item_underlying];
    // The column's own derivation, worked out aside so that nothing shown or
    // saved moves.  The simple carry starts from the spot the column's last
    // calculation on this basis derived, which it then gives back unchanged.
    const double term_days = param[item_term];
    const OptionTerm term = option_term(cs.value_year, cs.value_month, cs.value_day, term_days, cs.YRS);
    const double carry = param[item_rate_dom] / 100.0 - param[item_rate_for] / 100.0;
    const UnderlyingPrices prices = derive_underlying(UnderlyingInputs{
        cs.forward_basis, cs.ACT, param[item_other_price], param[item_underlying], carry, term.years, term_days});
    return prices.spot;
}

void calculate_option(int col, int side)
{
    if (col != 0 && col != 1) return;
    double* param = cs.option_param[col];

    load_column(col);
    align_strike_and_underlying(col);
    derive_forward_and_basis(col);

    if (cs.calc_vol_pct != 0.0) {
        // Price mode: the premium follows from the volatility.
        cs.calc_vol = cs.calc_vol_pct / 100.0;
        param[item_premium] = 0.0;
        cs.calc_premium = 0.0;
    } else {
        // Implied mode: the volatility follows from the typed premium.
        cs.calc_premium = param[item_premium];
        param[item_vol] = 0.0;
        cs.calc_vol = 0.0;
        cs.calc_vol_pct = 0.0;
    }

    bool inputs_set = cs.calc_strike != 0.0 && cs.calc_underlying != 0.0 && cs.calc_term_days != 0.0;
    bool price_mode = cs.calc_vol_pct != 0.0;
    bool done = false;
    double vol = 0.0;
    if (inputs_set && price_mode) {
        done = price_option() != 0.0;
    } else if (inputs_set && cs.calc_premium != 0.0) {
        vol = solve_implied_vol();
        done = vol != 0.0;
    }
    // Results that are not numbers or out of their bounds (a negative term,
    // an extreme volatility or rates) count as a failure too: they must not
    // reach the columns.
    if (done && !(std::isfinite(vol) && std::isfinite(cs.calc_premium))) done = false;
    if (done && priced_results_failure(working_option_inputs(), cs.engine_results) != FailureReason::none) done = false;
    if (!done) {
        show_calc_status(status_failed);
        return;
    }
    if (price_mode) {
        param[item_premium] = cs.calc_premium;
    } else {
        cs.calc_vol = vol;
        cs.calc_vol_pct = vol * 100.0;
        param[item_vol] = vol * 100.0;
    }
    param[item_premium] = side == 1 ? cs.engine_results.price_put : cs.engine_results.price_call;
    cs.last_calculation = OptionCalculation{cs.engine_results, col, cs.put_selected};
    show_calc_status(status_done);
    show_calc_results();
}

void show_calc_results()
{
    int saved_column = cs.field_column;
    int saved_item = cs.field_item;

    normal_attr();
    const OptionCalculation& last = cs.last_calculation;
    // The column's name and the rule, drawn again only when they or their
    // cells changed: the attribute, the column and side, the line bytes.
    const std::uint32_t attr = screen_place().attributes;
    constexpr std::size_t header_size = 2 + sizeof attr;
    std::uint8_t inputs[header_size + sizeof cs.box_chars];
    inputs[0] = static_cast<std::uint8_t>(last.column);
    inputs[1] = static_cast<std::uint8_t>(last.side);
    std::memcpy(inputs + 2, &attr, sizeof attr);
    std::memcpy(inputs + header_size, cs.box_chars, sizeof cs.box_chars);
    const std::string_view header_inputs(reinterpret_cast<const char*>(inputs), header_size);
    const std::string_view rule_inputs(reinterpret_cast<const char*>(inputs), sizeof inputs);
    static KeptDrawing kept_header, kept_rule;
    draw_unless_shown(kept_header, header_inputs, screen_row_bit(top_row), [&last] {
        move_cursor(value_column(last.column), top_row);
        print_format("[%s/%s]", column_name(last.column), last.side == 1 ? "Put " : "Call");
    });

    for (int row = item_row(item_vol); row <= last_row; ++row) {
        int item = row - first_row;
        if (item == item_other_price) {
            draw_unless_shown(kept_rule, rule_inputs, screen_row_bit(result_rule_row), draw_result_separator);
            continue;
        }
        show_value_row(item, (item == item_vol || item == item_delta) ? " %" : "  ");
    }

    if (cs.side_panel == side_panel_term) {
        for (int i = 0; i < 3; ++i) {
            move_cursor(panel_value_column, item_row(i));
            print_grouped(cs.extra_rows[i], 11, 4);
        }
    }
    if (cs.CAL == 0 && cs.hp_palmtop == 0) show_greeks();

    cs.field_column = saved_column;
    cs.field_item = saved_item;
}
