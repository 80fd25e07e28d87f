#include "app/screens/tenor_table.h"

#include "app/key_table.h"
#include "engine/dates/date_arith.h"
#include "screen/date_display.h"
#include "state/value_date.h"
#include "screen/keyboard.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/texts.h"
#include "screen/title_frame.h"
#include "state/calculation_state.h"

// The Money/SWAP frame title and one row per tenor: the maturity date from
// the value date, rolled, and its days from the value date.
void draw_tenor_dates()
{
    normal_attr();
    move_cursor(table_left, top_row);
    put_box_char(box_top_left);
    put_horizontals(1);
    put_text("[Money/SWAP]");
    put_horizontals(6);
    put_text("[Date]");
    put_horizontals(7);
    put_text("[Days]");
    put_horizontals(7);
    put_box_char(box_top_right);

    const double s0 = date_to_serial(cs.value_year, cs.value_month, cs.value_day);
    for (int i = 0; i < 11; ++i) {
        const int months = cs.tenor_months[i];
        const double e = add_months_rolled(cs.value_year, cs.value_month, cs.value_day, months);
        // More than a year shows in years: 12 months is 12M, 24 months 2Y.
        const double number = months > 12 ? months / 12.0 : months;
        const char unit = months > 12 ? 'Y' : 'M';
        move_cursor(table_left, item_row(i));
        put_box_char(box_vertical);
        print_format(" %2.0lf%c:   Date: ", number, unit);
        print_date(e, date_long_marked);
        print_format("( %4.0lf days ) ", e - s0);
    }
    if (cs.help_mode != help_off) draw_help_line(help_panel);
}

namespace {

// What a key does on the swap table: true leaves it.
using SwapKeyAction = bool (*)();

bool leave_key()
{
    return true;
}

bool help_key()
{
    cs.help_mode = cs.help_mode != help_off ? help_off : help_panel;
    draw_help_line(cs.help_mode);
    return false;
}

// Reserved: nothing to do on this table.
bool reserved_key()
{
    return false;
}

// Any other key shows the way back.
bool other_key()
{
    cs.help_mode = help_panel;
    draw_help_line(help_panel);
    return false;
}

const KeyBinding<SwapKeyAction> swap_keys[] = {
    {key_esc, leave_key}, {key_esc_char, leave_key}, {'Q', leave_key}, {'q', leave_key},
    {'M', leave_key}, {'m', leave_key},
    {'?', help_key}, {'H', help_key}, {'h', help_key},
    {'A', reserved_key}, {'a', reserved_key}, {'B', reserved_key}, {'b', reserved_key},
};

}  // namespace

void run_swap_screen()
{
    draw_tenor_dates();
    if (cs.help_mode != help_off) draw_help_line(help_panel);
    for (;;) {
        const int key = wait_key(cs.cursor_x, cs.cursor_y, 0);
        if (action_of(swap_keys, key, &other_key)()) break;
    }
    draw_title_frame(cs.from_main_menu != 0 ? 0 : 1);
}
