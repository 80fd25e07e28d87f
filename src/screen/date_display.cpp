#include "screen/date_display.h"

#include "engine/dates/date_arith.h"
#include "engine/dates/holidays.h"
#include "state/value_date.h"
#include "screen/screen.h"
#include "state/calculation_state.h"

// Prints the date of a serial at the cursor in one of the styles 0 to 6.
// A serial of exactly 0 shows as the empty date (year, month and day 0).
// The mark is "*" on a non-business day, else ":" in style 4 and a blank
// in styles 0 and 2.  Any other style prints nothing.
void print_date(double serial, DateStyle style)
{
    char mark = style == date_field ? ':' : ' ';
    CivilDate d{0, 0, 0, 0};
    if (serial != 0.0) d = serial_to_date(serial);
    if (is_holiday(d.year, d.month, d.day) != 0) mark = '*';
    const char* weekday = weekday_name(day_of_week(d.year, d.month, d.day));
    // A date past the holiday list's reach is flagged on the screen, so
    // the corner note can say that it was rolled without the list.
    const bool beyond = beyond_holiday_list(cs.holidays, d.year);
    if (beyond) begin_flagged_output();
    switch (style) {
    case date_long_marked: print_format("%4d/%02d/%02d :%3s %c", d.year, d.month, d.day, weekday, mark); break;
    case date_long: print_format("%4d/%02d/%02d :%3s", d.year, d.month, d.day, weekday); break;
    case date_short_marked: print_format("%2d/%02d/%02d :%3s %c", d.year2, d.month, d.day, weekday, mark); break;
    case date_short: print_format("%2d/%02d/%02d :%3s ", d.year2, d.month, d.day, weekday); break;
    case date_field: print_format("%04d/%02d/%02d%c", d.year, d.month, d.day, mark); break;
    case date_plain: print_format("%04d/%02d/%02d", d.year, d.month, d.day); break;
    case date_compact: print_format("%02d%02d%02d %3s", d.year2, d.month, d.day, weekday); break;
    default: break;
    }
    if (beyond) end_flagged_output();
}
