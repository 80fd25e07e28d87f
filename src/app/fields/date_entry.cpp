#include "app/fields/date_entry.h"

#include "engine/dates/date_arith.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "state/calculation_state.h"

namespace {

constexpr int digits_max = 8;

// Screen offset of buffer position i within "1Yyy-mm-dd:".
int offset_of(int i)
{
    if (i < 4) return i;
    if (i < 6) return i + 1;
    return i + 2;
}

// Template letter shown where the digit at buffer position i was erased.
char template_letter(int i)
{
    if (i < 2) return 'Y';
    if (i < 4) return 'y';
    if (i < 6) return 'm';
    return 'd';
}

// Decimal value of count characters from text, ending at the first non-digit.
int decimal_value(const char* text, int count)
{
    int value = 0;
    for (int i = 0; i < count && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// 1 when the typed triple is refused: before 1980, a day or month out of
// range, or a day the month does not have.  Month 0 and day 0 pass.
int date_refused(int year, int month, int day)
{
    if (year < 1980 || day > 31 || month > 12) return 1;
    if ((month == 4 || month == 6 || month == 9 || month == 11) && day > 30) return 1;
    if (month == 2 && day > 29) return 1;
    if (month == 2 && is_leap_year(year) == 0 && day > 28) return 1;
    return 0;
}

}  // namespace

double enter_date(int first_key, double old_value)
{
    const int x = cs.cursor_x;
    const int y = cs.cursor_y;
    char buffer[digits_max + 1] = "00000000";
    const char first = static_cast<char>(first_key & 0xFF);
    buffer[0] = first;
    int count = 1;
    int offset = 1;

    highlight_attr();
    move_cursor(x, y);
    print_format("%cYyy-mm-dd:", first);

    bool accepted = false;
    for (;;) {
        move_cursor(x + offset, y);
        const int key = wait_key(x + offset, y, 1);
        highlight_attr();
        if (key >= '0' && key <= '9') {
            if (count < digits_max) {
                put_char(static_cast<char>(key));
                buffer[count] = static_cast<char>(key);
                ++count;
                ++offset;
                if (count == 4 || count == 6) {
                    put_char('-');
                    ++offset;
                }
            } else {
                ring_bell();  // a ninth digit
            }
        } else if (key == '.' || key == '/' || key == '-') {
            ring_bell();  // a date is digits only
        } else if (key == key_backspace) {
            if (count > 0) {
                --count;
                buffer[count] = '0';
                offset = offset_of(count);
                move_cursor(x + offset, y);
                put_char(template_letter(count));
                move_cursor(x + offset, y);
            }
        } else if (key == key_enter) {
            accepted = count == digits_max;
            if (!accepted) ring_bell();  // fewer than eight digits
            break;
        } else if (key == key_esc || key == key_esc_char || key == 'Q' || key == 'q') {
            break;
        }
    }
    if (!accepted) return old_value;

    const int year = decimal_value(buffer, 4);
    const int month = decimal_value(buffer + 4, 2);
    const int day = decimal_value(buffer + 6, 2);
    if (date_refused(year, month, day) != 0) {
        ring_bell();
        return old_value;
    }

    const double serial = date_to_serial(year, month, day);
    // A new start date on the term panel becomes the working value date
    // (month 0 or day 0 stored as the calendar date they stand for).
    if (cs.field_item == 3 && cs.side_panel == side_panel_term) {
        CivilDate d = serial_to_date(serial);
        cs.value_year = d.year;
        cs.value_month = d.month;
        cs.value_day = d.day;
    }
    return serial;
}
