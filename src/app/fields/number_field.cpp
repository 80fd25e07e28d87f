#include "app/fields/number_field.h"

#include <cmath>
#include <cstring>

#include "app/key_table.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "state/calculation_state.h"

namespace {

// The working text of the field is cs.number_text.  Only the characters
// typed in the current entry are ever read from it.
constexpr int text_capacity = static_cast<int>(sizeof cs.number_text);

bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

// The decimal reading of text[begin, end).
double part_value(const char* begin, const char* end)
{
    return decimal_text_value(begin, static_cast<int>(end - begin));
}

// First occurrence of c in text[begin, end), or end.
const char* find_in(const char* begin, const char* end, char c)
{
    for (const char* p = begin; p < end; ++p) {
        if (*p == c) return p;
    }
    return end;
}

// Prints the character of the text at position i in its place.
void reprint(int i)
{
    move_cursor(cs.cursor_x + i, cs.cursor_y);
    put_char(cs.number_text[i]);
}

// One entry under way: the insertion point and the length of the text in
// cs.number_text, which marks it may still take, and its result once it
// ends.
struct NumberEntry {
    int max_len = 1;
    int pos = 1;
    int len = 1;
    bool point_allowed = true;
    bool fraction_allowed = true;
    double old_value = 0.0;
    double result = 0.0;
};

// What a key does to the entry: true when the entry ends (entry.result
// then holds its value).  A character of a number that the text cannot
// take (past the last place, a second point or fraction mark, a minus
// after the first place) rings the bell.
using EntryKeyAction = bool (*)(NumberEntry& entry, int key);

// A digit goes in at the insertion point; any other key is ignored.
bool other_key(NumberEntry& entry, int key)
{
    if (!is_digit(key)) return false;
    if (entry.pos < entry.max_len) {
        cs.number_text[entry.pos] = static_cast<char>(key);
        put_char(cs.number_text[entry.pos]);
        ++entry.pos;
    } else {
        ring_bell();
    }
    return false;
}

bool point_key(NumberEntry& entry, int /*key*/)
{
    if (entry.pos < entry.max_len && entry.point_allowed) {
        cs.number_text[entry.pos] = '.';
        put_char('.');
        ++entry.pos;
        entry.point_allowed = false;
    } else {
        ring_bell();
    }
    return false;
}

// Only after a text that reads as a positive number, and not straight
// after the point.
bool fraction_key(NumberEntry& entry, int /*key*/)
{
    const int pos = entry.pos;
    if (pos < entry.max_len && entry.fraction_allowed && pos >= 1 && cs.number_text[pos - 1] != '.' &&
        decimal_text_value(cs.number_text, pos) > 0.0) {
        cs.number_text[pos] = '/';
        put_char('/');
        ++entry.pos;
        entry.fraction_allowed = false;
    } else {
        ring_bell();
    }
    return false;
}

// A minus sign is only ever the first character.
bool minus_key(NumberEntry& /*entry*/, int /*key*/)
{
    ring_bell();
    return false;
}

bool right_key(NumberEntry& entry, int /*key*/)
{
    if (entry.pos < entry.len) {
        put_char(cs.number_text[entry.pos]);
        ++entry.pos;
    }
    return false;
}

bool left_key(NumberEntry& entry, int /*key*/)
{
    if (entry.pos > 0) {
        --entry.pos;
        if (cs.number_text[entry.pos] == '.') entry.point_allowed = true;
        if (cs.number_text[entry.pos] == '/') entry.fraction_allowed = true;
        reprint(entry.pos);
    }
    return false;
}

bool backspace_key(NumberEntry& entry, int /*key*/)
{
    if (entry.pos > 0) {
        const int pos = --entry.pos;
        const int len = --entry.len;
        char removed = cs.number_text[pos];
        if (removed == '.') entry.point_allowed = true;
        if (removed == '/') entry.fraction_allowed = true;
        move_cursor(cs.cursor_x + pos, cs.cursor_y);
        put_char(' ');
        if (pos < len) {
            for (int i = pos; i < len; ++i) cs.number_text[i] = cs.number_text[i + 1];
            move_cursor(cs.cursor_x + pos, cs.cursor_y);
            for (int i = pos; i < len; ++i) put_char(cs.number_text[i]);
            put_char(' ');
        }
    }
    return false;
}

// The text is read as it stands on the screen: Left re-allows a mark it
// passes over, so the flags alone cannot tell.
bool enter_key(NumberEntry& entry, int /*key*/)
{
    const int len = entry.len;
    cs.number_text[len] = '\0';
    const char* slash = std::strchr(cs.number_text, '/');
    if (slash == nullptr) {
        entry.result = decimal_text_value(cs.number_text, len);
        return true;
    }
    const char* point = std::strchr(cs.number_text, '.');
    int point_missing = (point == nullptr || point > slash) ? 1 : 0;
    double value = parse_fraction_text(cs.number_text, point_missing);
    // A fraction with no value leaves the field as it was.
    if (std::isnan(value)) {
        ring_bell();
        value = entry.old_value;
    }
    entry.result = value;
    return true;
}

bool cancel_key(NumberEntry& entry, int /*key*/)
{
    entry.result = entry.old_value;
    return true;
}

const KeyBinding<EntryKeyAction> entry_keys[] = {
    {'.', point_key},       {'/', fraction_key},        {'-', minus_key},
    {key_right, right_key}, {key_left, left_key},       {key_backspace, backspace_key},
    {key_enter, enter_key}, {key_esc, cancel_key},      {key_esc_char, cancel_key},
    {'Q', cancel_key},      {'q', cancel_key},
};

}  // namespace

double decimal_text_value(const char* text, int length)
{
    if (text == nullptr || length <= 0) return 0.0;
    int i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
    }
    // At most 15 characters reach here, so the digits fit a double exactly
    // and one division gives the correctly rounded value.
    double mantissa = 0.0;
    double scale = 1.0;
    bool point = false;
    for (; i < length; ++i) {
        char c = text[i];
        if (is_digit(c)) {
            mantissa = mantissa * 10.0 + (c - '0');
            if (point) scale *= 10.0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    double value = mantissa / scale;
    // A lone '-' or a signed zero reads as 0, never as -0.
    return negative && value != 0.0 ? -value : value;
}

double parse_fraction_text(const char* text, int point_missing)
{
    const char* end = text + std::strlen(text);
    const char* slash = find_in(text, end, '/');
    if (slash == end) return decimal_text_value(text, static_cast<int>(end - text));

    // "whole.numerator/denominator" when the point stands before the mark;
    // a point typed after the mark belongs to the denominator.
    const char* point = point_missing != 0 ? slash : find_in(text, slash, '.');
    double whole = 0.0;
    double numerator = 0.0;
    if (point < slash) {
        whole = part_value(text, point);
        numerator = part_value(point + 1, slash);
    } else {
        numerator = part_value(text, slash);
    }
    double denominator = part_value(slash + 1, end);
    if (denominator == 0.0) return std::nan("");
    return whole + numerator / denominator;
}

double read_number_field(int first_key, double old_value, int max_chars)
{
    NumberEntry entry;
    entry.max_len = max_chars;
    if (entry.max_len > text_capacity - 1) entry.max_len = text_capacity - 1;
    if (entry.max_len < 1) entry.max_len = 1;
    entry.old_value = old_value;

    highlight_attr();
    cs.number_text[0] = static_cast<char>(first_key);
    entry.point_allowed = first_key != '.';

    // The amount / fee fields are 15 columns wide, all others 11.
    bool wide = cs.side_panel == side_panel_amount && cs.field_column == 2;
    move_cursor(cs.cursor_x, cs.cursor_y);
    put_char(cs.number_text[0]);
    put_spaces(wide ? 14 : 10);

    for (;;) {
        // The key wait puts the cursor back only after a key, so it goes to
        // the insertion point, shown, before the wait.
        move_cursor(cs.cursor_x + entry.pos, cs.cursor_y);
        cursor_on();
        int key = wait_key(cs.cursor_x + entry.pos, cs.cursor_y, 1);
        highlight_attr();
        if (action_of(entry_keys, key, &other_key)(entry, key)) return entry.result;
        if (entry.pos > entry.len) entry.len = entry.pos;
    }
}
