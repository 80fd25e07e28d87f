#include "workbench/side_panel.h"

#include <cmath>

#include "bond/bond_panel.h"
#include "dates/date_entry.h"
#include "dates/term_panel.h"
#include "frame/keyboard.h"
#include "frame/screen.h"
#include "frame/texts.h"
#include "money/amount_panel.h"
#include "state/calculation_state.h"
#include "workbench/number_field.h"
#include "workbench/option_display.h"
#include "workbench/option_driver.h"
#include "workbench/option_pricing.h"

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
        return {side_panel_amount, 0, 2, 1, 65};
    case side_panel_bond:
        return {side_panel_bond, 0, 4, 1, 67};
    default:
        // From the main menu only the two date rows can be reached.
        if (cs.from_main_menu != 0) return {side_panel_term, 3, 1, 4, 67};
        return {side_panel_term, 0, 5, 4, 67};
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
    return kind != side_panel_amount && (item == 3 || item == 4);
}

// Simple yields of government bonds have been below zero, so the bond
// panel's simple-yield field takes a minus sign as its first key, as the
// option table does; every other panel field is positive only.
bool takes_minus(int kind, int item)
{
    return kind == side_panel_bond && item == 1;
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

void show_current_field(bool highlighted)
{
    if (highlighted) {
        highlight_attr();
    } else {
        normal_attr();
    }
    move_cursor(cs.cursor_x, cs.cursor_y);
    show_field(cs.field_column, cs.field_item);
    move_cursor(cs.cursor_x, cs.cursor_y);
}

void show_panel_help()
{
    cs.help_mode = 2;
    draw_help_line(2);
}

void apply_bond_value(int item, double old_value, double value)
{
    if (apply_bond_entry(item, old_value, value) == 0) ring_bell();  // above 999.9
    if (cs.from_main_menu != 0) return;

    // On the option screen the bond price is the strike and the underlying
    // of the column being calculated.
    int col = cs.calc_column == 1 ? 1 : 0;
    double price = cs.bond_rows[0];
    cs.option_param[col][item_strike] = price;
    cs.option_param[col][item_underlying] = price;
    normal_attr();
    int x = col == 1 ? 34 : 19;
    move_cursor(x, 3);
    print_grouped(price, 11, 4);
    move_cursor(x, 4);
    print_grouped(price, 11, 4);
    calculate_option(col, col);
}

// Returns false when the panel refuses the value (a start date not before
// the expiry date) and writes the old value back.
bool apply_term_value(int item, double old_value, double value)
{
    if (item == 5) {
        // The iteration count runs the tree; counts outside 2 to 50 become 50.
        cs.ITR = (value >= 0.0 && value <= 1000.0) ? static_cast<int>(value) : 0;
        price_binomial(cs.ITR);
        value = cs.ITR;
    }
    cs.extra_rows[item] = value;
    double start = cs.extra_rows[3];
    double expiry = cs.extra_rows[4];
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

}  // namespace

void side_panel_loop()
{
    int saved_x = cs.cursor_x;
    int saved_y = cs.cursor_y;
    int saved_column = cs.field_column;
    int saved_item = cs.field_item;

    if (cs.help_mode != 0) show_panel_help();

    PanelFields panel = panel_fields();
    cs.field_column = 2;
    cs.field_item = panel.start;
    cs.cursor_x = panel.column;
    cs.cursor_y = panel.start + 3;
    show_current_field(true);

    for (;;) {
        cs.value_changed = 0;
        int key = wait_key(cs.cursor_x, cs.cursor_y, 0);
        highlight_attr();
        int upper = (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key;
        int item = cs.field_item;

        if ((key >= '0' && key <= '9') || key == '.' || (key == '-' && takes_minus(panel.kind, item))) {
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
            cs.value_changed = value != old_value ? 1 : 0;
            // Price and yield recalculate after every entry.
            if (panel.kind == side_panel_bond && item <= 1) cs.value_changed = 1;
            if (cs.value_changed != 0) {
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
        } else if (key == key_up) {
            field_up(panel.first, panel.span);
        } else if (key == key_down || key == key_enter) {
            field_down(panel.first, panel.span);
        } else if (upper == 'A' || upper == 'B' || upper == 'T') {
            if (upper == panel_letter(panel.kind)) break;
            show_panel_help();
        } else if (key == key_esc || key == key_esc_char || key == key_f10 || key == key_left ||
                   upper == 'Q') {
            break;
        } else if (key == '?' || upper == 'H') {
            if (cs.help_mode != 0) {
                cs.help_mode = 0;
                draw_help_line(0);
            } else {
                show_panel_help();
            }
        } else {
            if (key == '-') ring_bell();  // a field that takes no minus sign
            show_panel_help();
        }
        show_current_field(true);
    }

    show_current_field(false);
    cs.field_column = saved_column;
    cs.field_item = saved_item;
    cs.cursor_x = saved_x;
    cs.cursor_y = saved_y;
    int from_option_screen = cs.from_main_menu == 0;
    if (panel.kind == side_panel_bond && from_option_screen) {
        // The bond price went into the underlying: the cursor goes there.
        cs.field_item = item_underlying;
        cs.cursor_y = item_underlying + 3;
    }
    cs.option_screen_active = 1;
    if (from_option_screen) {
        // The option screen's help line again; the mode stays the panel's.
        if (cs.help_mode != 0) draw_help_line(1);
        show_current_field(true);
    }
}
