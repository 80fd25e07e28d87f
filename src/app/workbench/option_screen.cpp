#include "app/workbench/option_screen.h"

#include <cmath>

#include "engine/settings/entry_limits.h"
#include "app/panels/bond_panel.h"
#include "app/screens/calendar.h"
#include "app/screens/profile_chart.h"
#include "app/screens/scenario_grid.h"
#include "app/panels/term_panel.h"
#include "app/key_table.h"
#include "screen/keyboard.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/texts.h"
#include "screen/title_frame.h"
#include "app/panels/amount_panel.h"
#include "app/screens/tenor_table.h"
#include "state/calculation_state.h"
#include "app/fields/current_field.h"
#include "app/fields/number_field.h"
#include "app/workbench/option_display.h"
#include "app/workbench/option_driver.h"
#include "app/workbench/option_pricing.h"
#include "app/panels/side_panel.h"

namespace {

// Characters an entry accepts (every caller passes 8).
constexpr int entry_length = 8;

int upper_case(int key)
{
    return (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key;
}

// A digit, '.' or '-' starts an entry into the current field; the value is
// stored and the column recalculated when it changed and passes the limits.
void enter_option_value(int key)
{
    int col = cs.field_column;
    int item = cs.field_item;
    if (col != 0 && col != 1) return;
    if (item < item_strike || item > item_premium) return;
    double old_value = cs.option_param[col][item];
    double value = read_number_field(key, old_value, entry_length);
    move_cursor(cs.cursor_x, cs.cursor_y);
    bool changed = value != old_value;
    if (changed && option_value_accepted(col, item, value) == 0) {
        // Past its input limit: the field keeps its old value.
        ring_bell();
        changed = false;
    }
    if (!changed) return;

    double* param = cs.option_param[col];
    param[item] = value;
    if (item == item_underlying) note_underlying_basis(col);
    if (item == item_premium) {
        param[item_vol] = 0.0;  // the volatility is implied from the premium
    } else {
        param[item_premium] = 0.0;  // the premium is computed
    }
    cs.calc_column = col;
    cs.put_selected = col;
    if (item == item_term) {
        cs.calc_term_days = value;
        refresh_term_panel();
    }
    calculate_option(col, col);
}

void open_amount_panel()
{
    double* param = cs.option_param[cs.field_column == 1 ? 1 : 0];
    double price = std::floor(param[item_premium] * 100.0) / 100.0;
    // A changed premium redraws an open panel too, so that it never shows
    // a contract price other than the one it calculates with.
    bool price_changed = price != cs.amount_values[amount_price];
    cs.amount_values[amount_price] = price;
    show_current_field(FieldLook::normal);  // before a side panel takes the keys
    if (active_side_panel() != side_panel_amount || price_changed) {
        cs.side_panel = side_panel_amount;
        draw_amount_screen();
        const double* amounts = cs.amount_values;
        if (amounts[amount_price] != 0.0 && amounts[amount_contracts] != 0.0) compute_amounts();
    }
    side_panel_loop();
}

void open_bond_panel()
{
    show_current_field(FieldLook::normal);
    if (active_side_panel() != side_panel_bond) {
        cs.side_panel = side_panel_bond;
        open_bond_calculator();
    }
    side_panel_loop();
}

// The term panel in place of the amount or bond panel.
void show_term_panel()
{
    cs.side_panel = side_panel_term;
    draw_term_panel();
    refresh_term_panel();
}

void open_term_panel()
{
    show_current_field(FieldLook::normal);
    if (active_side_panel() != side_panel_term) show_term_panel();
    side_panel_loop();
}

void toggle_clock()
{
    if (cs.TIM == 1) {
        cs.TIM = 0;
        set_colour(colour_green);
        print_key_label("TIME ", 9, key_bar_row);
    } else {
        cs.TIM = 1;
    }
}

void toggle_lower_panel()
{
    if (cs.hp_palmtop != 0) {
        run_calendar_screen();
        redraw_palmtop_screen();
        return;
    }
    if (cs.CAL == 1) {
        cs.CAL = 0;
        draw_option_table(1);
        show_greeks();
    } else {
        cs.CAL = 1;
        draw_calendar(0);
    }
}

void change_market()
{
    cs.DSP = next_market(cs.DSP);
    cs.market_changed = 1;
    build_labels(cs.DSP);
    init_field_formats();
    init_tenor_months();
    draw_title_line();
    relabel_option_table();
}

// Redraws the whole screen with the term panel on the right and the
// current field on the strike of the Main column.
void redraw_option_screen()
{
    draw_option_header();
    cs.option_screen_active = 1;
    // The redraw shows the term panel, so its rows are the panel's fields.
    cs.side_panel = side_panel_term;
    if (cs.hp_palmtop == 0) draw_key_bar(key_bar_row);
    draw_option_table(1);
    draw_term_panel();
    if (cs.hp_palmtop == 0) {
        if (cs.CAL == 1) {
            draw_calendar(1);
        } else {
            show_greeks();
        }
    }
    cs.field_column = 0;
    cs.field_item = 0;
    cs.cursor_x = main_value_column;
    cs.cursor_y = item_row(item_strike);
    if (cs.help_mode != help_off) draw_help_line(help_option_screen);
}

// Reverses the colours and redraws the whole screen.
void reverse_and_redraw()
{
    cs.COL = cs.COL != 0 ? 0 : 1;
    redraw_option_screen();
}

void toggle_help()
{
    if (cs.help_mode != help_off) {
        cs.help_mode = help_off;
        draw_help_line(help_off);
    } else {
        cs.help_mode = help_option_screen;
        draw_help_line(help_option_screen);
    }
}

void show_help()
{
    cs.help_mode = help_option_screen;
    draw_help_line(help_option_screen);
    move_cursor(cs.cursor_x, cs.cursor_y);
}

// The option screen's key actions: each gets the key and returns 1 when it
// leaves the screen.
int move_up(int /*key*/)
{
    field_up(0, 6);
    return 0;
}

int move_down(int /*key*/)
{
    field_down(0, 6);
    return 0;
}

int switch_column(int /*key*/)
{
    field_switch();
    return 0;
}

int amount_panel_key(int /*key*/)
{
    open_amount_panel();
    return 0;
}

int bond_panel_key(int /*key*/)
{
    open_bond_panel();
    return 0;
}

int term_panel_key(int /*key*/)
{
    open_term_panel();
    return 0;
}

int basis_key(int /*key*/)
{
    toggle_option_basis();
    return 0;
}

int day_count_key(int /*key*/)
{
    toggle_day_count();
    return 0;
}

int clock_key(int /*key*/)
{
    toggle_clock();
    return 0;
}

int reverse_key(int /*key*/)
{
    reverse_and_redraw();
    return 0;
}

int lower_panel_key(int /*key*/)
{
    toggle_lower_panel();
    return 0;
}

int market_key(int /*key*/)
{
    change_market();
    return 0;
}

int tree_key(int /*key*/)
{
    // The tree's lines and values go into the term panel's rows: over the
    // amount or bond panel, where those rows hold other values, the term
    // panel is shown first.
    if (active_side_panel() != side_panel_term) show_term_panel();
    price_binomial(cs.ITR);
    cs.binomial_pending = 1;
    return 0;
}

int swap_key(int /*key*/)
{
    run_swap_screen();
    return 0;
}

int chart_key(int /*key*/)
{
    if (!run_profile_chart()) redraw_option_screen();
    return 0;
}

int grid_key(int /*key*/)
{
    if (!run_scenario_grid()) redraw_option_screen();
    return 0;
}

int machine_help_key(int /*key*/)
{
    if (cs.hp_palmtop == 0) {
        cs.help_mode = help_machine;
        draw_help_line(help_machine);
    }
    return 0;
}

int help_key(int /*key*/)
{
    toggle_help();
    return 0;
}

int leave_key(int /*key*/)
{
    return 1;
}

// Any other key: a digit, '.' or '-' starts an entry, the rest shows the help.
int other_key(int key)
{
    if ((key >= '0' && key <= '9') || key == '.' || key == '-') {
        enter_option_value(key);
    } else {
        show_help();
    }
    return 0;
}

using OptionKeyAction = int (*)(int key);

// The option screen's keys; letters in upper case stand for both cases.
const KeyBinding<OptionKeyAction> option_keys[] = {
    {key_up, move_up},
    {key_down, move_down},
    {key_enter, move_down},
    {key_right, switch_column},
    {key_left, switch_column},
    {key_f5, amount_panel_key},
    {'A', amount_panel_key},
    {key_f6, bond_panel_key},
    {'B', bond_panel_key},
    {key_tab, term_panel_key},
    {key_f7, term_panel_key},
    {'T', term_panel_key},
    {key_f1, basis_key},
    {key_f2, basis_key},
    {'V', basis_key},
    {key_f8, day_count_key},
    {'Y', day_count_key},
    {key_f9, clock_key},
    {key_alt_c, reverse_key},
    {key_home, reverse_key},
    {'R', reverse_key},
    {'C', lower_panel_key},
    {'D', market_key},
    {'I', tree_key},
    {'M', swap_key},
    {'G', chart_key},
    {'S', grid_key},
    {'L', machine_help_key},
    {'?', help_key},
    {'H', help_key},
    {key_esc, leave_key},
    {key_esc_char, leave_key},
    {key_f10, leave_key},
    {'Q', leave_key},
};

// Runs the command of one key; returns 1 when the key quits the screen.
int run_command(int key)
{
    return action_of(option_keys, upper_case(key), &other_key)(key);
}

}  // namespace

int option_value_accepted(int col, int item, double value)
{
    if (!std::isfinite(value)) return 0;
    switch (item) {
    case item_strike:
    case item_underlying:
        return value < price_entry_limit ? 1 : 0;
    case item_rate_dom:
    case item_rate_for:
        return value < rate_entry_limit ? 1 : 0;
    case item_vol:
        return value < vol_entry_limit ? 1 : 0;
    case item_premium: {
        // Measured against the strike of the same column; without a strike
        // there is nothing to measure it against, so it is refused.
        double strike = cs.option_param[col == 1 ? 1 : 0][item_strike];
        if (strike == 0.0) return 0;
        return value / strike < 90.0 ? 1 : 0;
    }
    default:
        return 1;
    }
}

int next_market(int dsp)
{
    int next = dsp + 1;
    if (next < 0 || next > 3) next = 0;
    if (next == 0 && cs.english_dos != 0) next = 1;
    return next;
}

void toggle_option_basis()
{
    int col = cs.calc_column == 1 ? 1 : 0;
    // The spot and forward converted are those of this column, also when
    // the last calculation was of the other one.
    if (last_prepared_column() != col) prepare_option_column(col);
    normal_attr();
    int decimals = cs.spot_price >= 10000.0 ? 2 : 4;
    double shown_other = 0.0;
    if (cs.forward_basis == 0) {
        cs.forward_basis = 1;
        build_labels(cs.DSP);
        cs.option_param[col][item_underlying] = cs.forward_price;
        shown_other = cs.spot_price;
    } else {
        cs.forward_basis = 0;
        build_labels(cs.DSP);
        cs.option_param[col][item_underlying] = cs.spot_price;
        shown_other = cs.forward_price;
    }
    note_underlying_basis(col);
    move_cursor(table_label_column, item_row(item_underlying));
    print_padded(cs.option_labels[item_underlying], 15);
    move_cursor(value_column(col), item_row(item_underlying));
    print_grouped(cs.option_param[col][item_underlying], 11, decimals);
    // The other price goes into the term panel's row only while that panel
    // is on the screen; the amount and bond panels keep their rows.
    if (cs.side_panel == side_panel_term) {
        move_cursor(panel_label_column, item_row(term_forward));
        put_text(cs.option_extra_labels[term_forward]);
        move_cursor(panel_value_column, item_row(term_forward));
        print_grouped(shown_other, 11, 4);
    }
    move_cursor(basis_column, top_row);
    print_format("[  %-6s  ]", basis_label());
    calculate_option(cs.calc_column, cs.put_selected);
    highlight_attr();
}

void toggle_day_count()
{
    // Slot 8 takes the attribute in force (the loop's highlight).
    if (cs.YRS == 365.0) {
        cs.YRS = 360.0;
        print_key_label(" /360", 8, key_bar_row);
    } else if (cs.YRS == 360.0) {
        cs.YRS = 365.0;
        print_key_label(" /365", 8, key_bar_row);
    }
    if (cs.side_panel == side_panel_term) {
        normal_attr();
        draw_term_panel_title();
    }
    calculate_option(cs.calc_column, cs.put_selected);
}

void option_screen()
{
    set_option_table_drawer(&draw_option_table);

    cs.option_screen_active = 1;
    cs.side_panel = side_panel_term;
    cs.cursor_y = item_row(item_strike);
    cs.cursor_x = main_value_column;
    cs.field_item = 0;
    cs.field_column = 0;
    cs.CAL = 1;

    draw_option_header();
    draw_option_table(1);
    draw_term_panel();

    // Sub first, then Main; each column is priced on its own side, so that
    // a premium typed into Sub is matched by the put.
    cs.calc_column = 1;
    cs.put_selected = 1;
    calculate_option(1, 1);
    cs.calc_column = 0;
    cs.put_selected = 0;
    calculate_option(0, 0);
    refresh_term_panel();
    show_current_field(FieldLook::highlighted);

    int quit = 0;
    while (quit == 0) {
        int key = wait_key(cs.cursor_x, cs.cursor_y, 0);
        highlight_attr();
        quit = run_command(key);
        show_current_field(FieldLook::highlighted);
    }
}
