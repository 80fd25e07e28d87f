#include "app/screens/calendar.h"

#include <cstring>
#include <string_view>

#include "app/key_table.h"
#include "engine/dates/date_arith.h"
#include "screen/date_display.h"
#include "engine/dates/holidays.h"
#include "state/value_date.h"
#include "screen/keyboard.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/texts.h"
#include "state/calculation_state.h"

namespace {

const char* const page_labels[4] = {"[Today = ", "[Start = ", "[Expiry= ", "[        "};
// Background of the highlighted day by slot: green, yellow, red.
const int slot_colours[3] = {colour_green, colour_yellow, colour_red};

int panel_base_row()
{
    return cs.hp_palmtop != 0 ? top_row : lower_top_row;
}

double today_serial()
{
    return date_to_serial(cs.today_year, cs.today_month, cs.today_day);
}

}  // namespace

// One month page at column 6 + 25 * slot.  Slot 0 is today's month with
// today highlighted and, with month_view set, the days to this month's
// expiry; slots 1 and 2 show the month of serial with its day highlighted.
namespace {

void draw_month_page(double serial, int slot, int month_view);

// What a month page shows depends on: drawn again with the same, over rows
// nothing has changed since, it is skipped.
struct MonthPageInputs {
    double serial;
    int slot, month_view;
    int today[3], value[3];
    int market, colours, palmtop, english, flagging;
    HolidayTable holidays;
};

}  // namespace

void draw_month_panel(double serial, int slot, int month_view)
{
    if (slot < 0 || slot > 2) return;
    KeptDrawing (&kept)[3] = cs.kept.month_pages;
    MonthPageInputs in;
    std::memset(&in, 0, sizeof in);
    in.serial = serial;
    in.slot = slot;
    in.month_view = month_view;
    in.today[0] = cs.today_year;
    in.today[1] = cs.today_month;
    in.today[2] = cs.today_day;
    in.value[0] = cs.value_year;
    in.value[1] = cs.value_month;
    in.value[2] = cs.value_day;
    in.market = cs.DSP;
    in.colours = cs.COL;
    in.palmtop = cs.hp_palmtop;
    in.english = cs.english_dos;
    in.flagging = cs.screen.flagging;
    in.holidays = cs.holidays;
    const std::string_view inputs(reinterpret_cast<const char*>(&in), sizeof in);
    if (drawing_shown(kept[slot], inputs)) return;
    draw_month_page(serial, slot, month_view);
    const int base = panel_base_row();
    std::uint32_t rows = 0;
    for (int row = base; row <= base + 8; ++row) rows |= screen_row_bit(row);
    keep_drawing(kept[slot], inputs, rows);
}

namespace {

void draw_month_page(double serial, int slot, int month_view)
{
    const int column = 6 + 25 * slot;
    const int base = panel_base_row();

    int year = 0, month = 0, highlighted = 0, expiry = 0;
    if (slot == 0) {
        year = cs.today_year;
        month = cs.today_month;
        highlighted = cs.today_day;
        expiry = expiry_day_of_month(year, month, cs.DSP);
    } else {
        CivilDate d = serial_to_date(serial);
        year = d.year;
        month = d.month;
        highlighted = d.day;
    }
    const int w1 = day_of_week(year, month, 1);
    const int len = month_length(year, month);

    normal_attr();
    move_cursor(column, base);
    // A month past the holiday list's reach flags its title: the corner
    // note then says that its non-business days were found without the
    // holidays of its year.
    const bool beyond = beyond_holiday_list(cs.holidays, year);
    if (beyond) begin_flagged_output();
    if (slot != 0 && month_view != 0) {
        print_format("[    %s / %4d    ", month_name(month), year);
    } else {
        put_text(page_labels[slot]);
        print_date(serial, date_plain);
    }
    put_text("]");
    if (beyond) end_flagged_output();

    double count = 0.0;
    if (slot == 0) {
        count = expiry - cs.today_day;
    } else if (month_view != 0 || slot == 1) {
        count = serial - today_serial();
    } else {
        count = serial - date_to_serial(cs.value_year, cs.value_month, cs.value_day);
    }
    move_cursor(column + 4, base + 8);
    // A real difference of two dates has at most seven digits; a stored
    // value that is no date shows no count.
    if (count > 0.0 && count < 1e7) {
        print_format("(%5.0lf days )", count);
    } else {
        // No count: the frame's bottom edge again, over an earlier count.
        put_horizontals(13);
    }

    move_cursor(column, base + 1);
    put_text("Sn Mn Tu Wd Th Fr St");
    move_cursor(column, base + 2);
    put_spaces(3 * w1);

    const bool brackets = month_view != 0 && slot == 0 && expiry > cs.today_day;
    int row = base + 2;
    for (int i = 1; i <= len + 11 - w1; ++i) {
        normal_attr();
        if (i == highlighted) set_colour(slot_colours[slot]);
        if (i > len) {
            put_text("  ");
        } else if (is_holiday(year, month, i) != 0) {
            put_text(" *");
        } else {
            print_format("%02d", i);
        }
        normal_attr();
        if (brackets && i == expiry - 1) {
            put_text("(");
        } else if (brackets && i == expiry) {
            put_text(")");
        } else {
            put_text(" ");
        }
        if ((w1 + i) % 7 == 0) {
            ++row;
            move_cursor(column, row);
        }
    }
}

}  // namespace

void draw_calendar(int mode)
{
    normal_attr();
    const int base = panel_base_row();
    draw_box(screen_left, base, screen_right, base + 8);
    for (int row = base + 1; row <= base + 7; ++row) {
        move_cursor(screen_left + 1, row);
        put_spaces(78);
    }

    if (mode != 0) {
        int year = cs.today_year;
        int month = cs.today_month;
        for (int slot = 0; slot < 3; ++slot) {
            int day = slot == 0 ? cs.today_day : expiry_day_of_month(year, month, cs.DSP);
            draw_month_panel(date_to_serial(year, month, day), slot, 1);
            if (month >= 12) {
                month = 1;
                ++year;
            } else {
                ++month;
            }
        }
        return;
    }

    draw_month_panel(today_serial(), 0, 1);
    if (cs.side_panel == side_panel_bond) {
        draw_month_panel(cs.bond_rows[bond_settlement], 1, 0);  // settlement date
        draw_month_panel(cs.bond_rows[bond_maturity], 2, 0);  // maturity date
    } else {
        draw_month_panel(cs.extra_rows[term_start_date], 1, 0);  // start date
        draw_month_panel(cs.extra_rows[term_expiry_date], 2, 0);  // expiry date
    }
}

namespace {

// The keys that leave the full-screen calendar; every other key shows the
// way back.
const KeyBinding<bool> calendar_keys[] = {
    {key_esc, true}, {key_esc_char, true}, {'C', true}, {'c', true}, {'Q', true}, {'q', true},
};

}  // namespace

void run_calendar_screen()
{
    draw_calendar(0);
    if (cs.help_mode != help_off) draw_help_line(help_panel);
    for (;;) {
        const int key = wait_key(cs.cursor_x, cs.cursor_y, 0);
        if (action_of(calendar_keys, key, false)) break;
        cs.help_mode = help_panel;
        draw_help_line(help_panel);
    }
    if (cs.help_mode != help_off) draw_help_line(help_option_screen);
}
