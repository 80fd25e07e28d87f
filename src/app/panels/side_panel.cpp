#include "app/panels/side_panel.h"

#include <cmath>

#include "app/panels/bond_panel.h"
#include "app/fields/date_entry.h"
#include "app/panels/term_panel.h"
#include "app/key_table.h"
#include "screen/keyboard.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/texts.h"
#include "app/panels/amount_panel.h"
#include "state/calculation_state.h"
#include "app/fields/current_field.h"
#include "app/fields/number_field.h"
#include "app/workbench/option_display.h"
#include "app/workbench/option_driver.h"
#include "app/workbench/option_pricing.h"

namespace {

constexpr int entry_length = 8;

// The editable rows of the panel being edited.
struct PanelFields {
    int kind;       // SidePanel
    int first;      // first editable item
    int span;       // items first to first + span
    int start;      // item the cursor starts on
    int column;     // screen column of the values
};

PanelFields panel_fields()
{
    switch (active_side_panel()) {
    case side_panel_amount:
        return {side_panel_amount, 0, 2, 1, amount_value_column};
    case side_panel_bond:
        return {side_panel_bond, 0, 4, 1, panel_value_column};
    default:
        // From the main menu only the two date rows can be reached.
        if (cs.from_main_menu != 0) {
            return {side_panel_term, term_start_date, 1, term_expiry_date, panel_value_column};
        }
        return {side_panel_term, 0, 5, term_expiry_date, panel_value_column};
    }
}

// The letter that opens (and so leaves) the panel.
int panel_letter(int kind)
{
    switch (kind) {
    case side_panel_amount:
        return 'A';
    case side_panel_bond:
        return 'B';
    default:
        return 'T';
    }
}

bool is_date_field(int kind, int item)
{
    // The settlement and maturity dates of the bond panel are on the same
    // rows as the start and expiry dates of the term panel.
    return kind != side_panel_amount && (item == term_start_date || item == term_expiry_date);
}

// Simple yields of government bonds have been below zero, so the bond
// panel's simple-yield field takes a minus sign as its first key, as the
// option table does; every other panel field is positive only.
bool takes_minus(int kind, int item)
{
    return kind == side_panel_bond && item == bond_simple_yield;
}

double* panel_values(int kind)
{
    switch (kind) {
    case side_panel_amount:
        return cs.amount_values;
    case side_panel_bond:
        return cs.bond_rows;
    default:
        return cs.extra_rows;
    }
}

void show_panel_help()
{
    cs.help_mode = help_panel;
    draw_help_line(help_panel);
}

void apply_bond_value(int item, double old_value, double value)
{
    if (apply_bond_entry(item, old_value, value) == 0) ring_bell();  // above 999.9
    if (cs.from_main_menu != 0) return;

    // On the option screen the bond price is the strike and the underlying
    // of the column being calculated.
    int col = cs.calc_column == 1 ? 1 : 0;
    double price = cs.bond_rows[bond_price];
    cs.option_param[col][item_strike] = price;
    cs.option_param[col][item_underlying] = price;
    note_underlying_basis(col);
    normal_attr();
    move_cursor(value_column(col), item_row(item_strike));
    print_grouped(price, 11, 4);
    move_cursor(value_column(col), item_row(item_underlying));
    print_grouped(price, 11, 4);
    calculate_option(col, col);
}

// Returns false when the panel refuses the value (a start date not before
// the expiry date) and writes the old value back.
bool apply_term_value(int item, double old_value, double value)
{
    if (item == term_iterations) {
        // The iteration count runs the tree; counts outside 2 to 50 become 50.
        cs.ITR = (value >= 0.0 && value <= 1000.0) ? static_cast<int>(value) : 0;
        price_binomial(cs.ITR);
        value = cs.ITR;
    }
    cs.extra_rows[item] = value;
    double start = cs.extra_rows[term_start_date];
    double expiry = cs.extra_rows[term_expiry_date];
    if (!(start < expiry)) {
        // The start must lie before the expiry: the row keeps its value.
        cs.extra_rows[item] = old_value;
        ring_bell();
        return false;
    }
    int col = cs.calc_column == 1 ? 1 : 0;
    cs.option_param[col][item_term] = expiry - start;
    cs.calc_term_days = expiry - start;
    refresh_term_panel();
    if (cs.from_main_menu != 0) return true;

    // The new term prices the option from its volatility.  The panel stays
    // the active set, so its forward and basis rows show the new values.
    cs.option_screen_active = 1;
    cs.option_param[col][item_premium] = 0.0;
    cs.calc_premium = 0.0;
    calculate_option(col, cs.put_selected);
    return true;
}

// A digit or '.' starts an entry into the current row; a changed value
// (price and yield: every entry) is stored and recalculated.
void enter_panel_value(const PanelFields& panel, int key)
{
    int item = cs.field_item;
    double* values = panel_values(panel.kind);
    double old_value = values[item];
    double value = 0.0;
    // A start date the panel refuses must not stay the value date
    // that the date entry made it.
    int value_year = cs.value_year;
    int value_month = cs.value_month;
    int value_day = cs.value_day;
    if (is_date_field(panel.kind, item)) {
        value = enter_date(key, old_value);
    } else {
        value = read_number_field(key, old_value, entry_length);
        move_cursor(cs.cursor_x, cs.cursor_y);
    }
    // Price and yield recalculate after every entry.
    const bool changed = value != old_value || (panel.kind == side_panel_bond && item <= bond_simple_yield);
    if (!changed) return;
    switch (panel.kind) {
    case side_panel_amount:
        cs.amount_values[item] = value;
        compute_amounts();
        break;
    case side_panel_bond:
        apply_bond_value(item, old_value, value);
        break;
    default:
        if (!apply_term_value(item, old_value, value)) {
            cs.value_year = value_year;
            cs.value_month = value_month;
            cs.value_day = value_day;
        }
        break;
    }
}

// A side panel's key actions: each gets the panel and the key and returns
// true when it leaves the panel.
using PanelKeyAction = bool (*)(const PanelFields& panel, int key);

bool panel_up_key(const PanelFields& panel, int /*key*/)
{
    field_up(panel.first, panel.span);
    return false;
}

bool panel_down_key(const PanelFields& panel, int /*key*/)
{
    field_down(panel.first, panel.span);
    return false;
}

// The letter of the panel leaves it; the other panels' letters show the help.
bool panel_letter_key(const PanelFields& panel, int key)
{
    int upper = (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key;
    if (upper == panel_letter(panel.kind)) return true;
    show_panel_help();
    return false;
}

bool leave_panel_key(const PanelFields& /*panel*/, int /*key*/)
{
    return true;
}

bool panel_help_key(const PanelFields& /*panel*/, int /*key*/)
{
    if (cs.help_mode != help_off) {
        cs.help_mode = help_off;
        draw_help_line(help_off);
    } else {
        show_panel_help();
    }
    return false;
}

// A digit, '.' or (where the field takes one) '-' starts an entry; a minus
// sign elsewhere rings the bell; every other key shows the help.
bool other_panel_key(const PanelFields& panel, int key)
{
    if ((key >= '0' && key <= '9') || key == '.' || (key == '-' && takes_minus(panel.kind, cs.field_item))) {
        enter_panel_value(panel, key);
    } else {
        if (key == '-') ring_bell();  // a field that takes no minus sign
        show_panel_help();
    }
    return false;
}

// The keys of every side panel; letters in upper case stand for both cases.
const KeyBinding<PanelKeyAction> panel_keys[] = {
    {key_up, panel_up_key},
    {key_down, panel_down_key},
    {key_enter, panel_down_key},
    {'A', panel_letter_key},
    {'B', panel_letter_key},
    {'T', panel_letter_key},
    {key_esc, leave_panel_key},
    {key_esc_char, leave_panel_key},
    {key_f10, leave_panel_key},
    {key_left, leave_panel_key},
    {'Q', leave_panel_key},
    {'?', panel_help_key},
    {'H', panel_help_key},
};

}  // namespace

void side_panel_loop()
{
    int saved_x = cs.cursor_x;
    int saved_y = cs.cursor_y;
    int saved_column = cs.field_column;
    int saved_item = cs.field_item;

    if (cs.help_mode != help_off) show_panel_help();

    PanelFields panel = panel_fields();
    cs.field_column = 2;
    cs.field_item = panel.start;
    cs.cursor_x = panel.column;
    cs.cursor_y = item_row(panel.start);
    show_current_field(FieldLook::highlighted);

    for (;;) {
        int key = wait_key(cs.cursor_x, cs.cursor_y, 0);
        highlight_attr();
        int upper = (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key;
        if (action_of(panel_keys, upper, &other_panel_key)(panel, key)) break;
        show_current_field(FieldLook::highlighted);
    }

    show_current_field(FieldLook::normal);
    cs.field_column = saved_column;
    cs.field_item = saved_item;
    cs.cursor_x = saved_x;
    cs.cursor_y = saved_y;
    int from_option_screen = cs.from_main_menu == 0;
    if (panel.kind == side_panel_bond && from_option_screen) {
        // The bond price went into the underlying: the cursor goes there.
        cs.field_item = item_underlying;
        cs.cursor_y = item_row(item_underlying);
    }
    cs.option_screen_active = 1;
    if (from_option_screen) {
        // The option screen's help line again; the mode stays the panel's.
        if (cs.help_mode != help_off) draw_help_line(help_option_screen);
        show_current_field(FieldLook::highlighted);
    }
}
