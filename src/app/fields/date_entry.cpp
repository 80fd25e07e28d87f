#include "app/fields/date_entry.h"

#include "app/key_table.h"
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

// One date entry under way: where the field is, the digits typed and the
// screen offset of the next one.
struct DateEntry {
    int x = 0, y = 0;
    char buffer[digits_max + 1] = "00000000";
    int count = 1;
    int offset = 1;
    bool accepted = false;  // Enter after the eighth digit
};

// What a key does to the entry: true when the entry ends.
using DateKeyAction = bool (*)(DateEntry& entry, int key);

// A digit goes in, with the dashes after the year and the month; a ninth
// digit rings the bell.  Any other key is ignored.
bool other_key(DateEntry& entry, int key)
{
    if (key < '0' || key > '9') return false;
    if (entry.count < digits_max) {
        put_char(static_cast<char>(key));
        entry.buffer[entry.count] = static_cast<char>(key);
        ++entry.count;
        ++entry.offset;
        if (entry.count == 4 || entry.count == 6) {
            put_char('-');
            ++entry.offset;
        }
    } else {
        ring_bell();
    }
    return false;
}

// A date is digits only.
bool mark_key(DateEntry& /*entry*/, int /*key*/)
{
    ring_bell();
    return false;
}

bool backspace_key(DateEntry& entry, int /*key*/)
{
    if (entry.count > 0) {
        --entry.count;
        entry.buffer[entry.count] = '0';
        entry.offset = offset_of(entry.count);
        move_cursor(entry.x + entry.offset, entry.y);
        put_char(template_letter(entry.count));
        move_cursor(entry.x + entry.offset, entry.y);
    }
    return false;
}

bool enter_key(DateEntry& entry, int /*key*/)
{
    entry.accepted = entry.count == digits_max;
    if (!entry.accepted) ring_bell();  // fewer than eight digits
    return true;
}

bool cancel_key(DateEntry& /*entry*/, int /*key*/)
{
    return true;
}

const KeyBinding<DateKeyAction> date_keys[] = {
    {'.', mark_key},  {'/', mark_key},  {'-', mark_key},
    {key_backspace, backspace_key},     {key_enter, enter_key},
    {key_esc, cancel_key}, {key_esc_char, cancel_key}, {'Q', cancel_key}, {'q', cancel_key},
};

}  // namespace

double enter_date(int first_key, double old_value)
{
    DateEntry entry;
    entry.x = cs.cursor_x;
    entry.y = cs.cursor_y;
    const char first = static_cast<char>(first_key & 0xFF);
    entry.buffer[0] = first;

    highlight_attr();
    move_cursor(entry.x, entry.y);
    print_format("%cYyy-mm-dd:", first);

    for (;;) {
        move_cursor(entry.x + entry.offset, entry.y);
        const int key = wait_key(entry.x + entry.offset, entry.y, 1);
        highlight_attr();
        if (action_of(date_keys, key, &other_key)(entry, key)) break;
    }
    if (!entry.accepted) return old_value;

    const char* buffer = entry.buffer;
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
    if (cs.field_item == term_start_date && cs.side_panel == side_panel_term) {
        CivilDate d = serial_to_date(serial);
        cs.value_year = d.year;
        cs.value_month = d.month;
        cs.value_day = d.day;
    }
    return serial;
}
