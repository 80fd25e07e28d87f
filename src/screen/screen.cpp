#include "screen/screen.h"

#include <charconv>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "state/calculation_state.h"

namespace {

// What the primitives know of the screen is cs.screen (the record): the
// cursor as far as this program moved it and wrote, the attribute in force
// and the flagged cells.

constexpr int screen_columns = 80;
constexpr int screen_rows = 24;

static_assert(sizeof cs.screen.flagged == screen_rows * screen_columns * sizeof(bool));

void set_flag(int column, int row, bool on)
{
    if (column < 1 || column > screen_columns || row < 1 || row > screen_rows) return;
    bool& cell = cs.screen.flagged[row - 1][column - 1];
    if (cell == on) return;
    cell = on;
    cs.screen.flagged_count += on ? 1 : -1;
}

void clear_flags()
{
    for (auto& row : cs.screen.flagged) {
        for (bool& cell : row) cell = false;
    }
    cs.screen.flagged_count = 0;
}

// Escape sequences: they move nothing unless they say so.
void emit(const char* text, std::size_t count)
{
    platform().write(text, count);
}

void emit(const char* text)
{
    emit(text, std::strlen(text));
}

// The number of columns left from the cursor to the right edge, or a large
// number while the cursor column is not known.
int columns_left()
{
    return cs.screen.cursor_column > 0 ? screen_columns + 1 - cs.screen.cursor_column : 1 << 20;
}

// Characters shown on the screen: they move the cursor.  What would pass
// the right edge is not written (the screen line ends there).
void emit_text(const char* text, std::size_t count)
{
    int left = columns_left();
    if (left <= 0) return;
    if (count > static_cast<std::size_t>(left)) count = static_cast<std::size_t>(left);
    platform().write(text, count);
    if (cs.screen.cursor_column > 0) {
        // Unflagged text over a screen with no flagged cell changes no flag.
        const bool on = cs.screen.flagging > 0;
        if (on || cs.screen.flagged_count > 0) {
            for (std::size_t i = 0; i < count; ++i) {
                set_flag(cs.screen.cursor_column + static_cast<int>(i), cs.screen.cursor_row, on);
            }
        }
        cs.screen.cursor_column += static_cast<int>(count);
    }
}

void put_stars(int width)
{
    int stars = width > 0 ? width : 1;
    if (stars > 29) stars = 29;
    for (int i = 0; i < stars; ++i) put_char('*');
}

}  // namespace

// Appends n in decimal, as "%d" writes it (the key wait moves the cursor
// on every round, so these sequences are built without printf).
static char* put_decimal(char* at, int n)
{
    // Rows, columns and colour codes: one or two digits, the short way.
    if (n >= 0 && n < 100) {
        if (n >= 10) *at++ = static_cast<char>('0' + n / 10);
        *at++ = static_cast<char>('0' + n % 10);
        return at;
    }
    unsigned int u = n < 0 ? 0u - static_cast<unsigned int>(n) : static_cast<unsigned int>(n);
    if (n < 0) *at++ = '-';
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    while (count > 0) *at++ = digits[--count];
    return at;
}

void move_cursor(int column, int row)
{
    char buffer[32] = {'\x1b', '['};
    char* end = put_decimal(buffer + 2, row);
    *end++ = ';';
    end = put_decimal(end, column);
    *end++ = 'H';
    emit(buffer, static_cast<std::size_t>(end - buffer));
    cs.screen.cursor_column = column;
    cs.screen.cursor_row = row;
}

void set_attributes(int a, int b, int c)
{
    char buffer[40] = {'\x1b', '['};
    char* end = put_decimal(buffer + 2, a);
    *end++ = ';';
    end = put_decimal(end, b);
    *end++ = ';';
    end = put_decimal(end, c);
    *end++ = 'm';
    emit(buffer, static_cast<std::size_t>(end - buffer));
    cs.screen.attributes[0] = a;
    cs.screen.attributes[1] = b;
    cs.screen.attributes[2] = c;
    cs.screen.attributes_set = true;
}

void set_colour(int background)
{
    set_attributes(0, 30, background);
}

void highlight_attr()
{
    set_attributes(0, 30, colour_cyan);
}

void normal_attr()
{
    if (cs.COL != 0) {
        set_attributes(0, 30, colour_white);
    } else {
        set_attributes(0, 30, 37);
    }
}

void reset_attributes()
{
    emit("\x1b[m");
    cs.screen.attributes_set = false;
}

void clear_screen()
{
    // The console homes the cursor as it clears.
    emit("\x1b[2J");
    cs.screen.cursor_column = 1;
    cs.screen.cursor_row = 1;
    clear_flags();
}

void clear_line()
{
    emit("\x1b[2K");
    for (int column = 1; column <= screen_columns; ++column) set_flag(column, cs.screen.cursor_row, false);
}

void ring_bell()
{
    emit("\a");
}

void cursor_on()
{
    // Visible, as an underline.
    emit("\x1b[?25h\x1b[3 q");
}

void cursor_off()
{
    emit("\x1b[?25l");
}

void set_background_palette(int value)
{
    platform().set_background_palette(value);
}

void put_char(char c)
{
    emit_text(&c, 1);
}

void put_text(std::string_view text)
{
    emit_text(text.data(), text.size());
}

void put_box_char(int index)
{
    if (index < 0 || index > 10) return;
    put_char(static_cast<char>(cs.box_chars[index]));
}

namespace {

// n copies of a character, written as one text (the edge cuts it as it
// would cut them one by one).
void put_repeated(char c, int n)
{
    char run[128];
    std::memset(run, c, sizeof run);
    while (n > 0) {
        int part = n < static_cast<int>(sizeof run) ? n : static_cast<int>(sizeof run);
        emit_text(run, static_cast<std::size_t>(part));
        n -= part;
    }
}

}  // namespace

void put_horizontals(int n)
{
    put_repeated(static_cast<char>(cs.box_chars[box_horizontal]), n);
}

void put_spaces(int n)
{
    put_repeated(' ', n);
}

namespace {

void draw_frame(int x1, int y1, int x2, int y2, bool bottom_right)
{
    move_cursor(x1, y1);
    put_box_char(box_top_left);
    put_horizontals(x2 - x1 - 1);
    put_box_char(box_top_right);
    for (int r = y1 + 1; r < y2; ++r) {
        move_cursor(x1, r);
        put_box_char(box_vertical);
    }
    for (int r = y1 + 1; r < y2; ++r) {
        move_cursor(x2, r);
        put_box_char(box_vertical);
    }
    move_cursor(x1, y2);
    put_box_char(box_bottom_left);
    put_horizontals(x2 - x1 - 1);
    if (bottom_right) put_box_char(box_bottom_right);
}

}  // namespace

void draw_box(int x1, int y1, int x2, int y2)
{
    draw_frame(x1, y1, x2, y2, true);
}

void draw_box_open(int x1, int y1, int x2, int y2)
{
    draw_frame(x1, y1, x2, y2, cs.hp_palmtop == 0);
}

void print_padded(std::string_view text, int width)
{
    if (width > 81) width = 81;
    if (width < 0) width = 0;
    auto w = static_cast<std::size_t>(width);
    if (text.size() >= w) {
        put_text(text.substr(0, w));
    } else {
        put_text(text);
        put_spaces(static_cast<int>(w - text.size()));
    }
}

void print_key_label(std::string_view text, int slot, int row)
{
    if (cs.hp_palmtop != 0) return;
    if (slot < 0 || slot > 12) return;
    move_cursor(cs.key_bar_columns[slot], row);
    print_padded(text, 5);
}

// The six-decimal text of value ("%f"), without its end mark, in at most
// room characters; -1 when it does not fit.  The last texts are kept by
// the value's bits: the same results are shown again and again, and the
// text is the same each time.
static int fixed_six_text(double value, char* text, std::size_t room)
{
    struct Kept {
        std::uint64_t bits;
        int length;  // 0: nothing kept
        char text[30];
    };
    static Kept kept[32];
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Kept& k = kept[(bits ^ (bits >> 29) ^ (bits >> 43)) % 32];
    if (k.length > 0 && k.bits == bits && static_cast<std::size_t>(k.length) <= room) {
        std::memcpy(text, k.text, static_cast<std::size_t>(k.length));
        return k.length;
    }
    auto converted = std::to_chars(text, text + room, value, std::chars_format::fixed, 6);
    if (converted.ec != std::errc()) return -1;
    int length = static_cast<int>(converted.ptr - text);
    if (length > 0 && static_cast<std::size_t>(length) <= sizeof k.text) {
        k.bits = bits;
        k.length = length;
        std::memcpy(k.text, text, static_cast<std::size_t>(length));
    }
    return length;
}

void print_grouped(double value, int width, int decimals)
{
    // Six-decimal text of the value (as "%f" writes it); it must fit 29
    // characters (22 integer digits).  Anything wider, an infinity or NaN,
    // is shown as a field of asterisks: the width a user reads as "out of
    // range".
    if (!(value == value) || value - value != 0.0) {
        put_stars(width);
        return;
    }
    // Minus zero (a result such as the put delta deep in the money) is 0;
    // every value below zero keeps its sign, also when its shown digits are
    // all zero.
    if (value == 0.0) value = 0.0;
    char text[64];
    int length = fixed_six_text(value, text, sizeof text - 1);
    if (length < 0 || length > 29) {
        put_stars(width);
        return;
    }
    text[length] = '\0';
    if (decimals < 0) decimals = 0;
    if (decimals > 6) decimals = 6;

    const char* point = std::strchr(text, '.');
    int n = point != nullptr ? static_cast<int>(point - text) : length;
    int d = decimals > 0 ? decimals + 1 : 0;
    // The shown width: the field, or the grown field of a wider value.  The
    // count takes the sign for a digit; where that adds a comma too many,
    // the sign's extra space below fills it, so the count is the width.
    int shown = n + (n - 1) / 3 + d;
    if (shown > width && shown > columns_left()) {
        put_stars(width);
        return;
    }

    // The field is written as one text: leading spaces, the sign, the
    // digits in groups of three, the decimals.
    char field[128];
    int at = 0;
    int spaces = width - (n + (n - 1) / 3 + d);
    for (int i = 0; i < spaces && at < 80; ++i) field[at++] = ' ';
    const char* digits = text;
    if (text[0] == '-') {
        if ((n - 1) % 3 == 0) field[at++] = ' ';
        field[at++] = '-';
        ++digits;
        --n;
    }
    for (int i = 0; i < n; ++i) {
        field[at++] = digits[i];
        int remaining = n - i - 1;
        if (remaining > 0 && remaining % 3 == 0) field[at++] = ',';
    }
    if (d > 0 && point != nullptr) {
        std::memcpy(field + at, point, static_cast<std::size_t>(d));
        at += d;
    }
    if (spaces > 80) put_spaces(spaces - 80);  // a width past the screen: the edge cuts them all
    put_text(std::string_view(field, static_cast<std::size_t>(at)));
}

// The format is one of the callers' literal field formats ("%12.6lf"), of
// one double, which the compiler cannot see through the parameter.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void print_number(const char* format, double value, int width)
{
    char buffer[512];
    if (value == 0.0) value = 0.0;  // minus zero is 0; a value below zero keeps its sign
    int n = std::snprintf(buffer, sizeof buffer, format, value);
    // A text wider than its format grows, as printf grows it, as long as it
    // ends at or before the right edge; one that would pass it shows as
    // asterisks over the format's width.
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof buffer || (n > width && n > columns_left())) {
        put_stars(width);
        return;
    }
    put_text(std::string_view(buffer, static_cast<std::size_t>(n)));
}
#pragma GCC diagnostic pop

void print_format(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return;
    if (static_cast<std::size_t>(n) >= sizeof buffer) n = sizeof buffer - 1;
    put_text(std::string_view(buffer, static_cast<std::size_t>(n)));
}

void begin_flagged_output()
{
    ++cs.screen.flagging;
}

void end_flagged_output()
{
    if (cs.screen.flagging > 0) --cs.screen.flagging;
}

bool flagged_cells_shown()
{
    return cs.screen.flagged_count > 0;
}

ScreenPlace screen_place()
{
    const ScreenTracking& s = cs.screen;
    return {s.cursor_column, s.cursor_row, {s.attributes[0], s.attributes[1], s.attributes[2]}, s.attributes_set};
}

void restore_screen_place(const ScreenPlace& place)
{
    if (place.attributes_set) {
        set_attributes(place.attributes[0], place.attributes[1], place.attributes[2]);
    } else {
        reset_attributes();
    }
    // After a write into column 80 the next column is 81, past the edge,
    // but the cursor of the screen stands on column 80: it goes there and
    // the next text is still cut as before.
    if (place.column > 0 && place.row > 0) {
        move_cursor(place.column > screen_columns ? screen_columns : place.column, place.row);
        cs.screen.cursor_column = place.column;
    }
}

