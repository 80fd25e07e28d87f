#include "screen/screen.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "state/calculation_state.h"

namespace {

// The screen is the platform's grid of cells (platform/screen_grid.h): the
// primitives make their changes there.  The record keeps the flagged
// cells (cs.screen).

constexpr int screen_columns = ScreenGrid::columns;
constexpr int screen_rows = ScreenGrid::rows;

static_assert(sizeof cs.screen.flagged == screen_rows * screen_columns * sizeof(bool));

ScreenGrid& grid()
{
    return platform().screen();
}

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

// The number of columns left from the cursor to the right edge.
int columns_left()
{
    return grid().columns_left();
}

// Characters shown on the screen: they move the cursor.  What would pass
// the right edge is not written (the screen line ends there).
void emit_text(const char* text, std::size_t count)
{
    ScreenGrid& g = grid();
    const int left = g.columns_left();
    if (left <= 0) return;
    if (count > static_cast<std::size_t>(left)) count = static_cast<std::size_t>(left);
    // Unflagged text over a screen with no flagged cell changes no flag.
    const bool on = cs.screen.flagging > 0;
    if (on || cs.screen.flagged_count > 0) {
        const int start = screen_columns + 1 - left;
        for (std::size_t i = 0; i < count; ++i) set_flag(start + static_cast<int>(i), g.row, on);
    }
    g.put_text(text, count);
}

void put_stars(int width)
{
    int stars = width > 0 ? width : 1;
    if (stars > 29) stars = 29;
    for (int i = 0; i < stars; ++i) put_char('*');
}

}  // namespace

void move_cursor(int column, int row)
{
    grid().move_to(column, row);
}

void set_attributes(int a, int b, int c)
{
    const int codes[3] = {a, b, c};
    grid().set_sgr(codes, 3);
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
    grid().set_attr(0);
}

void clear_screen()
{
    // The console homes the cursor as it clears.
    grid().clear_screen();
    clear_flags();
}

void clear_line()
{
    grid().clear_line();
    const int row = grid().row;
    for (int column = 1; column <= screen_columns; ++column) set_flag(column, row, false);
}

void ring_bell()
{
    platform().write("\a", 1);
}

void cursor_on()
{
    // Visible, as an underline.
    grid().show_cursor(3);
}

void cursor_off()
{
    grid().hide_cursor();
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

namespace {

// The texts of the last values shown by a writer of numbers, each under
// what decides it (the value's bits, the field, the room left on the line):
// the same results are shown again and again, with the same text.
template <typename Key, std::size_t Size>
class KeptTexts {
public:
    // The text kept under key, or nullptr.
    const std::string_view* find(const Key& key, std::uint64_t hash)
    {
        Slot& slot = slots_[hash % Size];
        if (slot.length == 0 || std::memcmp(&slot.key, &key, sizeof key) != 0) return nullptr;
        found_ = std::string_view(slot.text, static_cast<std::size_t>(slot.length));
        return &found_;
    }
    void keep(const Key& key, std::uint64_t hash, std::string_view text)
    {
        if (text.empty() || text.size() > sizeof slots_[0].text) return;
        Slot& slot = slots_[hash % Size];
        slot.key = key;
        slot.length = static_cast<int>(text.size());
        std::memcpy(slot.text, text.data(), text.size());
    }

private:
    struct Slot {
        Key key;
        int length = 0;  // 0: nothing kept
        char text[80];
    };
    Slot slots_[Size];
    std::string_view found_;
};

std::uint64_t bits_of(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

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
    // The fields of the last values shown (the room left on the line
    // decides a field too wide for it).
    struct FieldKey {
        std::uint64_t bits;
        int width, decimals, left;
        int spare;  // no padding: keys compare as bytes
    };
    static KeptTexts<FieldKey, 64> kept_fields;
    const FieldKey key{bits_of(value), width, decimals, columns_left(), 0};
    const std::uint64_t hash = key.bits ^ (key.bits >> 31) ^ static_cast<std::uint64_t>(width * 7 + decimals);
    if (const std::string_view* kept = kept_fields.find(key, hash)) {
        put_text(*kept);
        return;
    }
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
    if (spaces <= 80) kept_fields.keep(key, hash, std::string_view(field, static_cast<std::size_t>(at)));
}

// The width and precision of a field format "%W.Plf" (the callers' own);
// false for any other format.
static bool fixed_field_format(const char* format, int& width, int& precision)
{
    auto number = [&format](int& n) {
        if (*format < '0' || *format > '9') return false;
        n = 0;
        while (*format >= '0' && *format <= '9' && n < 100) n = n * 10 + (*format++ - '0');
        return true;
    };
    if (*format++ != '%' || !number(width) || *format++ != '.' || !number(precision)) return false;
    return std::strcmp(format, "lf") == 0;
}

// The text printf gives value with a format: "%W.Plf" by std::to_chars,
// which converts as printf does (the same digits, rounded the same), and
// the spaces before it; any other format, or a value that is not finite,
// by snprintf.  The count of characters, or -1.
static int format_number(const char* format, double value, char* text, std::size_t room);

// The format is one of the callers' literal field formats ("%12.6lf"), of
// one double, which the compiler cannot see through the parameter.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void print_number(const char* format, double value, int width)
{
    char buffer[512];
    if (value == 0.0) value = 0.0;  // minus zero is 0; a value below zero keeps its sign
    // The texts of the last values shown, by the format (up to 15
    // characters), as for print_grouped.
    struct NumberKey {
        char format[16];
        std::uint64_t bits;
        int width, left;
    };
    static KeptTexts<NumberKey, 32> kept_numbers;
    NumberKey key{};
    const std::size_t format_length = std::strlen(format);
    const bool keepable = format_length < sizeof key.format;
    if (keepable) std::memcpy(key.format, format, format_length);
    key.bits = bits_of(value);
    key.width = width;
    key.left = columns_left();
    const std::uint64_t hash = key.bits ^ (key.bits >> 31) ^ static_cast<std::uint64_t>(width);
    if (keepable) {
        if (const std::string_view* kept = kept_numbers.find(key, hash)) {
            put_text(*kept);
            return;
        }
    }
    int n = format_number(format, value, buffer, sizeof buffer);
    // A text wider than its format grows, as printf grows it, as long as it
    // ends at or before the right edge; one that would pass it shows as
    // asterisks over the format's width.
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof buffer || (n > width && n > columns_left())) {
        put_stars(width);
        return;
    }
    put_text(std::string_view(buffer, static_cast<std::size_t>(n)));
    if (keepable) kept_numbers.keep(key, hash, std::string_view(buffer, static_cast<std::size_t>(n)));
}

static int format_number(const char* format, double value, char* text, std::size_t room)
{
    int width = 0, precision = 0;
    if (std::isfinite(value) && fixed_field_format(format, width, precision) && width < 64) {
        char digits[400];
        const auto converted = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
        if (converted.ec == std::errc()) {
            const auto length = static_cast<std::size_t>(converted.ptr - digits);
            const std::size_t spaces = length < static_cast<std::size_t>(width) ? static_cast<std::size_t>(width) - length : 0;
            if (spaces + length >= room) return -1;
            std::memset(text, ' ', spaces);
            std::memcpy(text + spaces, digits, length);
            text[spaces + length] = '\0';
            return static_cast<int>(spaces + length);
        }
    }
    return std::snprintf(text, room, format, value);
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
    const ScreenGrid& g = grid();
    return {g.past_edge ? screen_columns + 1 : g.column, g.row, g.attr};
}

void restore_screen_place(const ScreenPlace& place)
{
    // After a write into column 80 the cursor stands on column 80 and the
    // next text goes nowhere, as before.
    ScreenGrid& g = grid();
    g.set_attr(place.attributes);
    g.place_cursor(place.column > screen_columns ? screen_columns : place.column, place.row,
                   place.column > screen_columns);
}

bool drawing_shown(const KeptDrawing& drawing, std::string_view inputs)
{
    const ScreenGrid& g = grid();
    if (drawing.grid != g.identity || drawing.inputs != inputs) return false;
    for (std::uint32_t rows = drawing.rows; rows != 0; rows &= rows - 1) {
        const int r = __builtin_ctz(rows);
        if (g.row_changes[r] != drawing.row_changes[r]) return false;
    }
    restore_screen_place(drawing.after);
    return true;
}

void keep_drawing(KeptDrawing& drawing, std::string_view inputs, std::uint32_t rows)
{
    const ScreenGrid& g = grid();
    drawing.inputs.assign(inputs);
    drawing.rows = rows & ((1u << screen_rows) - 1);
    drawing.grid = g.identity;
    for (std::uint32_t left = drawing.rows; left != 0; left &= left - 1) {
        const int r = __builtin_ctz(left);
        drawing.row_changes[r] = g.row_changes[r];
    }
    drawing.after = screen_place();
}
