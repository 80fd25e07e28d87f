#include "app/panels/term_panel.h"

#include "app/screens/calendar.h"
#include "engine/dates/date_arith.h"
#include "screen/date_display.h"
#include "state/value_date.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/texts.h"
#include "state/calculation_state.h"

namespace {

// From the menu the panel shows the term on row 9, under a rule on row 8.
constexpr int term_rule_row = 8;
constexpr int term_days_row = 9;
// The date box under the panel's rule.
constexpr int today_row = 11;
constexpr int start_row = 12;
constexpr int expiry_row = 13;

// One date row of the panel at (49, screen_row): label, date, two blanks.
void draw_date_row(int item, int screen_row)
{
    move_cursor(panel_label_column, screen_row);
    print_padded(cs.option_extra_labels[item], 18);
    print_date(cs.extra_rows[item], date_field);
    put_spaces(2);
}

}  // namespace

void draw_term_panel()
{
    normal_attr();
    draw_term_panel_title();

    for (int item = 0; item < 7; ++item) {
        if (item == term_start_date || item == term_expiry_date) {
            draw_date_row(item, item_row(item));
            continue;
        }
        move_cursor(panel_label_column, item_row(item));
        print_padded(cs.option_extra_labels[item], 18);
        int decimals = cs.extra_decimals[item];
        print_grouped(cs.extra_rows[item], 11, decimals > 0 ? decimals : 0);
        put_spaces(2);
    }
    move_cursor(panel_label_column, status_row);
    put_horizontals(31);

    if (cs.from_main_menu != 0) {
        refresh_term_panel();
    } else {
        draw_date_box();
    }
    if (cs.help_mode != help_off) draw_help_line(cs.option_screen_active != 0 ? help_option_screen : help_panel);
}

// Start date back to the spot date of today, expiry = start + term; then the
// term line (stand-alone) or the column's term cell, the date rows, the date
// box and the calendar months of both dates.
void refresh_term_panel()
{
    read_today();
    set_value_and_expiry_dates(cs.today_year, cs.today_month, cs.today_day, 2);
    cs.extra_rows[term_start_date] = date_to_serial(cs.value_year, cs.value_month, cs.value_day);
    cs.extra_rows[term_expiry_date] = cs.extra_rows[term_start_date] + cs.calc_term_days;

    // The caller may be editing in the highlight attribute; the panel's
    // values are ordinary text.
    normal_attr();
    if (cs.from_main_menu != 0) {
        move_cursor(panel_label_column, term_rule_row);
        put_horizontals(31);
        move_cursor(panel_label_column, term_days_row);
        // A term that does not fit the eleven places shows as asterisks.
        if (cs.calc_term_days > -1e10 && cs.calc_term_days < 1e11) {
            print_format(" Term ( Days ) =  %11.0lf  ", cs.calc_term_days);
        } else {
            put_text(" Term ( Days ) =  ***********  ");
        }
    } else {
        const int column = cs.calc_column == 1 ? 1 : 0;
        move_cursor(value_column(column), item_row(item_term));
        print_grouped(cs.option_param[column][item_term], 11, 0);
    }
    if (cs.side_panel == side_panel_term) {
        draw_date_row(term_start_date, item_row(term_start_date));
        draw_date_row(term_expiry_date, item_row(term_expiry_date));
    }
    draw_date_box();
    if (cs.CAL != 0 && cs.hp_palmtop == 0) {
        draw_month_panel(cs.extra_rows[term_start_date], 1, 0);
        draw_month_panel(cs.extra_rows[term_expiry_date], 2, 0);
    }
}

// Today with the moon age, the start (value) date and the expiry date.
void draw_date_box()
{
    const double today = date_to_serial(cs.today_year, cs.today_month, cs.today_day);
    const double start = date_to_serial(cs.value_year, cs.value_month, cs.value_day);
    const double age = moon_age(cs.today_year, cs.today_month, cs.today_day);
    move_cursor(panel_label_column, status_row);
    put_horizontals(31);
    move_cursor(panel_label_column, today_row);
    print_format(" Today (%3.0lf)  ", age);
    print_date(today, date_long_marked);
    move_cursor(panel_label_column, start_row);
    put_text(" Start  Date  ");
    print_date(start, date_long_marked);
    move_cursor(panel_label_column, expiry_row);
    put_text(" Expiry Date  ");
    print_date(start + cs.calc_term_days, date_long_marked);
}
