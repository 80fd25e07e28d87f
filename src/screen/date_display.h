// The one routine that shows a date, in the program's seven styles.
#pragma once

// The date styles (the mark: "*" on a non-business day, else as given).
enum DateStyle {
    date_long_marked = 0,   // "1999/05/07 :Fri  " and the mark
    date_long = 1,          // "1999/05/07 :Fri"
    date_short_marked = 2,  // "99/05/07 :Fri  " and the mark
    date_short = 3,         // "99/05/07 :Fri "
    date_field = 4,         // "1999/05/07:" a value field, ':' or the mark
    date_plain = 5,         // "1999/05/07"
    date_compact = 6,       // "990507 Fri"
};
void print_date(double serial, DateStyle style);
