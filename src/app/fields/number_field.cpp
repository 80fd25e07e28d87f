#include "app/fields/number_field.h"

#include <cmath>
#include <cstring>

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
    int max_len = max_chars;
    if (max_len > text_capacity - 1) max_len = text_capacity - 1;
    if (max_len < 1) max_len = 1;

    highlight_attr();
    cs.number_text[0] = static_cast<char>(first_key);
    int pos = 1;
    int len = 1;
    bool point_allowed = first_key != '.';
    bool fraction_allowed = true;

    // The amount / fee fields are 15 columns wide, all others 11.
    bool wide = cs.side_panel == side_panel_amount && cs.field_column == 2;
    move_cursor(cs.cursor_x, cs.cursor_y);
    put_char(cs.number_text[0]);
    put_spaces(wide ? 14 : 10);

    for (;;) {
        // The key wait puts the cursor back only after a key, so it goes to
        // the insertion point, shown, before the wait.
        move_cursor(cs.cursor_x + pos, cs.cursor_y);
        cursor_on();
        int key = wait_key(cs.cursor_x + pos, cs.cursor_y, 1);
        highlight_attr();

        // A character of a number that the text cannot take (past the last
        // place, a second point or fraction mark, a minus after the first
        // place) rings the bell.
        if (is_digit(key)) {
            if (pos < max_len) {
                cs.number_text[pos] = static_cast<char>(key);
                put_char(cs.number_text[pos]);
                ++pos;
            } else {
                ring_bell();
            }
        } else if (key == '.') {
            if (pos < max_len && point_allowed) {
                cs.number_text[pos] = '.';
                put_char('.');
                ++pos;
                point_allowed = false;
            } else {
                ring_bell();
            }
        } else if (key == '/') {
            // Only after a text that reads as a positive number, and not
            // straight after the point.
            if (pos < max_len && fraction_allowed && pos >= 1 && cs.number_text[pos - 1] != '.' &&
                decimal_text_value(cs.number_text, pos) > 0.0) {
                cs.number_text[pos] = '/';
                put_char('/');
                ++pos;
                fraction_allowed = false;
            } else {
                ring_bell();
            }
        } else if (key == '-') {
            // A minus sign is only ever the first character.
            ring_bell();
        } else if (key == key_right) {
            if (pos < len) {
                put_char(cs.number_text[pos]);
                ++pos;
            }
        } else if (key == key_left) {
            if (pos > 0) {
                --pos;
                if (cs.number_text[pos] == '.') point_allowed = true;
                if (cs.number_text[pos] == '/') fraction_allowed = true;
                reprint(pos);
            }
        } else if (key == key_backspace) {
            if (pos > 0) {
                --pos;
                --len;
                char removed = cs.number_text[pos];
                if (removed == '.') point_allowed = true;
                if (removed == '/') fraction_allowed = true;
                move_cursor(cs.cursor_x + pos, cs.cursor_y);
                put_char(' ');
                if (pos < len) {
                    for (int i = pos; i < len; ++i) cs.number_text[i] = cs.number_text[i + 1];
                    move_cursor(cs.cursor_x + pos, cs.cursor_y);
                    for (int i = pos; i < len; ++i) put_char(cs.number_text[i]);
                    put_char(' ');
                }
            }
        } else if (key == key_enter) {
            // The text is read as it stands on the screen: Left re-allows
            // a mark it passes over, so the flags alone cannot tell.
            cs.number_text[len] = '\0';
            const char* slash = std::strchr(cs.number_text, '/');
            if (slash == nullptr) return decimal_text_value(cs.number_text, len);
            const char* point = std::strchr(cs.number_text, '.');
            int point_missing = (point == nullptr || point > slash) ? 1 : 0;
            double value = parse_fraction_text(cs.number_text, point_missing);
            // A fraction with no value leaves the field as it was.
            if (std::isnan(value)) {
                ring_bell();
                return old_value;
            }
            return value;
        } else if (key == key_esc || key == key_esc_char || key == 'Q' || key == 'q') {
            return old_value;
        }
        if (pos > len) len = pos;
    }
}
