#include "platform/screen_copy.h"

#include <cstdio>
#include <cstdlib>

#include "platform/console_output.h"

namespace {

// Attribute packing: foreground and background 0 for the terminal's
// default, else colour + 1 (0..15, the bright ones from 8); the SGR flags
// above them.
constexpr std::uint32_t fg_mask = 0x1F;
constexpr int bg_shift = 5;
constexpr std::uint32_t bg_mask = 0x1F << bg_shift;
constexpr int flag_shift = 10;

// SGR flags by bit: the code that sets it and the one that clears it.
struct Flag {
    int on, off;
};
constexpr Flag flags[] = {{1, 22}, {2, 22}, {3, 23}, {4, 24}, {5, 25}, {7, 27}, {8, 28}, {9, 29}};
constexpr int flag_count = 8;

std::uint32_t fg_of(std::uint32_t a) { return a & fg_mask; }
std::uint32_t bg_of(std::uint32_t a) { return (a & bg_mask) >> bg_shift; }
std::uint32_t flags_of(std::uint32_t a) { return a >> flag_shift; }

bool is_sjis_lead(std::uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool is_sjis_trail(std::uint8_t c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// The numbers of a CSI parameter text ("" or an empty field counts as 0).
int parse_params(std::string_view text, int* values, int max)
{
    int count = 0;
    int value = 0;
    bool any = false;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') {
            value = value * 10 + (ch - '0');
            if (value > 9999) value = 9999;
            any = true;
        } else if (ch == ';') {
            if (count < max) values[count++] = value;
            value = 0;
            any = true;
        } else {
            return -1;  // an intermediate or private byte
        }
    }
    if (count < max && (any || count == 0)) values[count++] = value;
    return count;
}

// A short control sequence under construction (cursor moves and
// attribute changes are built and compared here, without printf or the
// heap: the difference runs after every key).
struct Sequence {
    char bytes[48];
    int length = 0;

    void add(char c) { bytes[length++] = c; }
    void add(const char* text)
    {
        while (*text != '\0') add(*text++);
    }
    // n >= 0 in decimal.
    void add_number(int n)
    {
        char digits[12];
        int count = 0;
        auto u = static_cast<unsigned int>(n);
        do {
            digits[count++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u != 0);
        while (count > 0) add(digits[--count]);
    }
    void append(const Sequence& other)
    {
        for (int i = 0; i < other.length; ++i) add(other.bytes[i]);
    }
    std::string_view text() const { return {bytes, static_cast<std::size_t>(length)}; }
};

// A move of the cursor along a row, from column from to column to: "" when
// none, else CUF or CUB, or up to three backspaces.
Sequence horizontal_move(int from, int to)
{
    Sequence h;
    if (to == from) return h;
    if (to > from) {
        h.add("\x1b[");
        if (to - from > 1) h.add_number(to - from);
        h.add('C');
    } else if (from - to <= 3) {
        for (int i = 0; i < from - to; ++i) h.add('\b');
    } else {
        h.add("\x1b[");
        h.add_number(from - to);
        h.add('D');
    }
    return h;
}

// A move of the cursor up or down a column: CUU or CUD, or "" when none.
Sequence vertical_move(int from, int to)
{
    Sequence v;
    if (to == from) return v;
    v.add("\x1b[");
    int n = to > from ? to - from : from - to;
    if (n > 1) v.add_number(n);
    v.add(to > from ? 'B' : 'A');
    return v;
}

// Adds an SGR parameter to a sequence begun with ESC [.
void add_code(Sequence& s, int code)
{
    if (s.bytes[s.length - 1] != '[') s.add(';');
    s.add_number(code);
}

// The SGR codes of a colour field (0 default) for base 30 or 40.
int colour_code(std::uint32_t field, int base)
{
    if (field == 0) return base + 9;
    int colour = static_cast<int>(field) - 1;
    return colour < 8 ? base + colour : base + 60 + colour - 8;
}

}  // namespace

ScreenCopy::ScreenCopy(ConsoleOutput& translation) : translation_(translation)
{
    invalidate();
}

void ScreenCopy::write(const char* bytes, std::size_t count)
{
    apply(want_, bytes, count, true);
}

std::string ScreenCopy::drawing() const
{
    ScreenCopy scratch(*this);
    scratch.out_.clear();
    scratch.plain_ = false;
    scratch.held_ = false;
    scratch.absolute_only_ = true;
    scratch.invalidate();
    scratch.sync_now(true);
    return scratch.out_;
}

void ScreenCopy::invalidate()
{
    shown_unknown_ = true;
    shown_.cursor_known = false;
    shown_.attr_known = false;
    shown_.visible_known = false;
    shown_.shape = -1;
}

void ScreenCopy::set_plain(bool plain)
{
    if (plain == plain_) return;
    plain_ = plain;
    invalidate();
}

void ScreenCopy::set_held(bool held)
{
    if (held == held_) return;
    held_ = held;
    invalidate();
}

// ---- Applying output ----------------------------------------------------------

void ScreenCopy::apply(Grid& g, const char* bytes, std::size_t count, bool program)
{
    constexpr std::size_t escape_limit = 512;
    for (std::size_t i = 0; i < count; ++i) {
        auto c = static_cast<std::uint8_t>(bytes[i]);
        switch (g.escape_state) {
        case 0:
            if (c >= 0x20 && c < 0x7F && g.lead == 0 && !(program && plain_)) {
                // The short way for the common case: a run of printable
                // ASCII bytes.
                std::size_t end = i + 1;
                while (end < count && bytes[end] >= 0x20 && bytes[end] < 0x7F) ++end;
                put_ascii_run(g, bytes + i, end - i);
                i = end - 1;
            } else if (c == 0x1B) {
                if (g.lead != 0) {
                    g.lead = 0;
                    put_cell(g, Cell{'?', 0, Kind::single, g.attr}, 1);
                }
                // A control sequence that is whole in this write is taken
                // from it as it stands.
                if (i + 2 < count && bytes[i + 1] == '[') {
                    std::size_t end = i + 2;
                    while (end < count && end - i <= escape_limit &&
                           !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) {
                        ++end;
                    }
                    if (end < count && end - i <= escape_limit) {
                        finish_escape(g, std::string_view(bytes + i, end - i + 1), program);
                        i = end;
                        continue;
                    }
                }
                g.escape_state = 1;
                g.escape.assign(1, '\x1b');
            } else {
                text_byte(g, c, program);
            }
            continue;
        case 1:
            g.escape.push_back(static_cast<char>(c));
            if (c == '[') {
                g.escape_state = 2;
            } else if (c == ']') {
                g.escape_state = 3;
            } else {
                end_escape(g, program);
            }
            continue;
        case 2:
            g.escape.push_back(static_cast<char>(c));
            if (c >= 0x40 && c <= 0x7E) end_escape(g, program);
            break;
        case 3:
            g.escape.push_back(static_cast<char>(c));
            if (c == 0x07) {
                end_escape(g, program);
            } else if (c == 0x1B) {
                g.escape_state = 4;
            }
            break;
        default:
            g.escape.push_back(static_cast<char>(c));
            end_escape(g, program);
            break;
        }
        if (g.escape_state != 0 && g.escape.size() > escape_limit) {
            g.escape_state = 0;
            if (program) pass_through(g.escape, Effect::state_lost);
            g.escape.clear();
        }
    }
}

void ScreenCopy::text_byte(Grid& g, std::uint8_t c, bool program)
{
    // Plain console: characters go out as written (the translation pairs
    // the bytes); the control bytes that pass through go out below.
    if (program && plain_ && ((c >= 0x20 && c != 0x7F) || translation_.shows_glyph(c) || c == '\r' || c == '\b')) {
        out_.push_back(static_cast<char>(c));
    }
    if (translation_.has_double_bytes()) {
        if (g.lead != 0) {
            std::uint8_t lead = g.lead;
            g.lead = 0;
            if (is_sjis_trail(c)) {
                switch (translation_.pair_shape(lead, c)) {
                case ConsoleOutput::PairShape::wide:
                    put_cell(g, Cell{lead, c, Kind::wide_left, g.attr}, 2);
                    break;
                case ConsoleOutput::PairShape::narrow:
                    put_cell(g, Cell{lead, c, Kind::narrow_pair, g.attr}, 1);
                    put_cell(g, Cell{' ', 0, Kind::single, g.attr}, 1);
                    break;
                case ConsoleOutput::PairShape::marks:
                    put_cell(g, Cell{'?', 0, Kind::single, g.attr}, 1);
                    put_cell(g, Cell{'?', 0, Kind::single, g.attr}, 1);
                    break;
                }
                return;
            }
            put_cell(g, Cell{'?', 0, Kind::single, g.attr}, 1);  // a lead byte without its trail
        }
        if (is_sjis_lead(c)) {
            g.lead = c;
            return;
        }
    }
    if ((c >= 0x20 && c != 0x7F) || translation_.shows_glyph(c)) {
        put_cell(g, Cell{c, 0, Kind::single, g.attr}, 1);
    } else {
        control_byte(g, c, program);
    }
}

void ScreenCopy::control_byte(Grid& g, std::uint8_t c, bool program)
{
    const char byte = static_cast<char>(c);
    switch (c) {
    case '\r':
        g.column = 1;
        g.past_edge = false;
        return;
    case '\b':
        if (g.column > 1 && !g.past_edge) --g.column;
        g.past_edge = false;
        return;
    case '\n':
        if (program) pass_through(std::string_view(&byte, 1), Effect::line_feed);
        g.past_edge = false;
        if (g.row < rows) {
            ++g.row;
        } else {
            scroll_up(g);
        }
        return;
    case '\t':
        if (program) pass_through(std::string_view(&byte, 1), Effect::cursor_lost);
        g.column = ((g.column - 1) / 8 + 1) * 8 + 1;
        if (g.column > columns) g.column = columns;
        g.past_edge = false;
        return;
    case 0x07:
        if (program) pass_through(std::string_view(&byte, 1), Effect::none);
        return;
    default:
        if (program) pass_through(std::string_view(&byte, 1), Effect::cursor_lost);
        return;
    }
}

void ScreenCopy::end_escape(Grid& g, bool program)
{
    g.escape_state = 0;
    finish_escape(g, g.escape, program);
    g.escape.clear();
}

void ScreenCopy::finish_escape(Grid& g, std::string_view e, bool program)
{
    bool known = false;
    if (e.size() >= 3 && e[1] == '[') {
        known = apply_csi(g, std::string_view(e.data() + 2, e.size() - 3), e.back());
        if (!known && program) pass_through(e, Effect::state_lost);
    } else if (e.size() >= 2 && e[1] == ']') {
        if (program) pass_through(e, Effect::none);  // OSC: the palette
    } else if (program) {
        pass_through(e, Effect::screen_lost);  // ESC and one byte: a reset, a charset, ...
    }
}

bool ScreenCopy::apply_csi(Grid& g, std::string_view params, char final_byte)
{
    int values[16];
    auto clamp_row = [](int r) { return r < 1 ? 1 : (r > rows ? rows : r); };
    auto clamp_col = [](int c) { return c < 1 ? 1 : (c > columns ? columns : c); };
    if (!params.empty() && params[0] == '?') {
        if ((final_byte == 'h' || final_byte == 'l') && params == "?25") {
            g.visible = final_byte == 'h';
            g.visible_known = true;
            return true;
        }
        return false;
    }
    if (final_byte == 'q') {
        if (params.size() < 1 || params.back() != ' ') return false;
        int n = parse_params(params.substr(0, params.size() - 1), values, 16);
        if (n != 1) return false;
        g.shape = values[0];
        return true;
    }
    int n = parse_params(params, values, 16);
    if (n < 0) return false;
    int first = n > 0 ? values[0] : 0;
    int step = first < 1 ? 1 : first;
    switch (final_byte) {
    case 'H':
    case 'f':
        g.row = clamp_row(first);
        g.column = clamp_col(n > 1 ? values[1] : 1);
        break;
    case 'A': g.row = clamp_row(g.row - step); break;
    case 'B': g.row = clamp_row(g.row + step); break;
    case 'C': g.column = clamp_col(g.column + step); break;
    case 'D': g.column = clamp_col(g.column - step); break;
    case 'G': g.column = clamp_col(first); break;
    case 'd': g.row = clamp_row(first); break;
    case 'm': {
        std::uint32_t a = g.attr;
        for (int i = 0; i < n; ++i) {
            int v = values[i];
            if (v == 38 || v == 48) return false;  // extended colours: not the copy's
            if (v == 0) {
                a = 0;
            } else if (v >= 30 && v <= 37) {
                a = (a & ~fg_mask) | static_cast<std::uint32_t>(v - 30 + 1);
            } else if (v >= 90 && v <= 97) {
                a = (a & ~fg_mask) | static_cast<std::uint32_t>(v - 90 + 9);
            } else if (v == 39) {
                a &= ~fg_mask;
            } else if (v >= 40 && v <= 47) {
                a = (a & ~bg_mask) | (static_cast<std::uint32_t>(v - 40 + 1) << bg_shift);
            } else if (v >= 100 && v <= 107) {
                a = (a & ~bg_mask) | (static_cast<std::uint32_t>(v - 100 + 9) << bg_shift);
            } else if (v == 49) {
                a &= ~bg_mask;
            } else {
                for (int f = 0; f < flag_count; ++f) {
                    if (flags[f].on == v) a |= 1u << (flag_shift + f);
                    if (flags[f].off == v) a &= ~(1u << (flag_shift + f));
                }
            }
        }
        g.attr = a;
        g.attr_known = true;
        return true;  // the cursor stays where it is
    }
    case 'J':
        if (n != 1 || first > 2) return false;
        if (first == 2) {
            for (int r = 1; r <= rows; ++r) blank(g, r, 1, columns);
            // The console homes the cursor as it clears; the translation
            // sends the home move after the clear.
            if (params == "2") {
                g.row = 1;
                g.column = 1;
            }
        } else if (first == 0) {
            blank(g, g.row, g.column, columns);
            for (int r = g.row + 1; r <= rows; ++r) blank(g, r, 1, columns);
        } else {
            for (int r = 1; r < g.row; ++r) blank(g, r, 1, columns);
            blank(g, g.row, 1, g.column);
        }
        break;
    case 'K':
        if (n != 1 || first > 2) return false;
        if (first == 0) blank(g, g.row, g.column, columns);
        if (first == 1) blank(g, g.row, 1, g.column);
        if (first == 2) blank(g, g.row, 1, columns);
        return true;  // erasing leaves the wrap state alone
    default:
        return false;
    }
    g.past_edge = false;
    return true;
}

void ScreenCopy::put_cell(Grid& g, const Cell& cell, int width)
{
    Cell* row = g.cells[g.row - 1];
    int at = g.column - 1;
    // A one-column cell written over the same cell, with no two-column
    // character beside it, changes nothing: the row is not marked, so that
    // a redraw of unchanged text costs the difference nothing.
    if (width == 1 && row[at].kind != Kind::wide_right && row[at].first == cell.first &&
        row[at].second == cell.second && row[at].kind == cell.kind && row[at].attr == g.attr &&
        !(at + 1 < columns && row[at + 1].kind == Kind::wide_right)) {
        advance(g, 1);
        return;
    }
    const Cell blank_cell{' ', 0, Kind::single, g.attr};
    // Writing over one half of a two-column character blanks the other half.
    for (int k = at; k < at + width && k < columns; ++k) {
        if (row[k].kind == Kind::wide_right && k > 0) row[k - 1] = blank_cell;
        if (k + 1 < columns && row[k + 1].kind == Kind::wide_right) row[k + 1] = blank_cell;
    }
    row[at] = cell;
    row[at].attr = g.attr;
    if (width == 2 && at + 1 < columns) row[at + 1] = Cell{0, 0, Kind::wide_right, g.attr};
    mark(g, g.row, at - 1, at + width);
    advance(g, width);
}

void ScreenCopy::advance(Grid& g, int width)
{
    g.column += width;
    g.past_edge = false;
    if (g.column > columns) {
        g.column = columns;
        g.past_edge = true;
    }
}

void ScreenCopy::put_ascii(Grid& g, std::uint8_t byte)
{
    Cell* row = g.cells[g.row - 1];
    int at = g.column - 1;
    // The same character in the same attribute: nothing changes (as in
    // put_cell).
    const bool same = row[at].first == byte && row[at].kind == Kind::single && row[at].second == 0 &&
                      row[at].attr == g.attr && !(at + 1 < columns && row[at + 1].kind == Kind::wide_right);
    if (same) {
        g.past_edge = false;
        if (g.column < columns) {
            ++g.column;
        } else {
            g.past_edge = true;
        }
        return;
    }
    if (row[at].kind == Kind::wide_right && at > 0) row[at - 1] = Cell{' ', 0, Kind::single, g.attr};
    if (at + 1 < columns && row[at + 1].kind == Kind::wide_right) row[at + 1] = Cell{' ', 0, Kind::single, g.attr};
    row[at] = Cell{byte, 0, Kind::single, g.attr};
    mark(g, g.row, at - 1, at + 1);
    g.past_edge = false;
    if (g.column < columns) {
        ++g.column;
    } else {
        g.past_edge = true;
    }
}

void ScreenCopy::put_ascii_run(Grid& g, const char* bytes, std::size_t count)
{
    // Up to the right edge, as put_ascii one byte after another, with one
    // mark for the columns that changed; the bytes past the edge overwrite
    // the last column one by one.
    Cell* row = g.cells[g.row - 1];
    const int start = g.column - 1;
    const std::size_t room = static_cast<std::size_t>(columns - start);
    const int n = static_cast<int>(count < room ? count : room);
    const std::uint32_t attr = g.attr;
    int low = columns, high = -1;
    for (int k = 0; k < n; ++k) {
        const int at = start + k;
        const auto byte = static_cast<std::uint8_t>(bytes[k]);
        const bool wide_next = at + 1 < columns && row[at + 1].kind == Kind::wide_right;
        Cell& cell = row[at];
        if (cell.first == byte && cell.kind == Kind::single && cell.second == 0 && cell.attr == attr && !wide_next) {
            continue;
        }
        if (cell.kind == Kind::wide_right && at > 0) row[at - 1] = Cell{' ', 0, Kind::single, attr};
        if (wide_next) row[at + 1] = Cell{' ', 0, Kind::single, attr};
        cell = Cell{byte, 0, Kind::single, attr};
        if (at - 1 < low) low = at - 1;
        high = at + 1;
    }
    if (high >= 0) mark(g, g.row, low, high);
    g.past_edge = start + n == columns;
    g.column = g.past_edge ? columns : start + n + 1;
    for (std::size_t k = static_cast<std::size_t>(n); k < count; ++k) {
        put_ascii(g, static_cast<std::uint8_t>(bytes[k]));
    }
}

void ScreenCopy::mark(Grid& g, int row, int from, int to)
{
    if (from < 0) from = 0;
    if (to > columns - 1) to = columns - 1;
    std::uint32_t bit = 1u << (row - 1);
    auto low = static_cast<std::uint8_t>(from), high = static_cast<std::uint8_t>(to);
    if ((g.dirty & bit) == 0) {
        g.dirty |= bit;
        g.dirty_from[row - 1] = low;
        g.dirty_to[row - 1] = high;
        return;
    }
    if (low < g.dirty_from[row - 1]) g.dirty_from[row - 1] = low;
    if (high > g.dirty_to[row - 1]) g.dirty_to[row - 1] = high;
}

void ScreenCopy::blank(Grid& g, int row, int from, int to)
{
    Cell* cells = g.cells[row - 1];
    const Cell blank_cell{' ', 0, Kind::single, g.attr};
    // Blanking cells already blank in the attribute changes nothing.
    {
        bool same = !(from > 1 && cells[from - 1].kind == Kind::wide_right) &&
                    !(to < columns && cells[to].kind == Kind::wide_right);
        for (int c = from; c <= to && same; ++c) same = cells[c - 1] == blank_cell;
        if (same) return;
    }
    if (from > 1 && cells[from - 1].kind == Kind::wide_right) cells[from - 2] = blank_cell;
    if (to < columns && cells[to].kind == Kind::wide_right) cells[to] = blank_cell;
    for (int c = from; c <= to; ++c) cells[c - 1] = blank_cell;
    mark(g, row, from - 2, to);
}

void ScreenCopy::scroll_up(Grid& g)
{
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c < columns; ++c) g.cells[r][c] = g.cells[r + 1][c];
    }
    for (auto& cell : g.cells[rows - 1]) cell = Cell{' ', 0, Kind::single, g.attr};
    for (int r = 1; r <= rows; ++r) mark(g, r, 0, columns - 1);
}

void ScreenCopy::pass_through(std::string_view bytes, Effect effect)
{
    if (plain_ || held_) {
        out_.append(bytes);
        return;
    }
    sync_now(effect != Effect::none);
    out_.append(bytes);
    switch (effect) {
    case Effect::none:
        break;
    case Effect::line_feed:
        if (shown_.row == rows) {
            invalidate();  // the terminal scrolled
        } else {
            shown_.cursor_known = false;
        }
        break;
    case Effect::cursor_lost:
        shown_.cursor_known = false;
        break;
    case Effect::state_lost:
        shown_.cursor_known = false;
        shown_.attr_known = false;
        break;
    case Effect::screen_lost:
        invalidate();
        break;
    }
}

// ---- The difference -------------------------------------------------------------

void ScreenCopy::sync()
{
    sync_now(false);
}

void ScreenCopy::emit(std::string_view bytes)
{
    out_.append(bytes);
    apply(shown_, bytes.data(), bytes.size(), false);
}

void ScreenCopy::sync_now(bool exact)
{
    if (plain_ || held_) return;
    std::uint32_t rows_to_check = want_.dirty;
    // Outside the changed columns of the changed rows the terminal shows
    // the copy already; one column more on each side is looked at.
    int from[rows], to[rows];
    for (int r = 0; r < rows; ++r) {
        from[r] = want_.dirty_from[r] > 0 ? want_.dirty_from[r] - 1 : 0;
        to[r] = want_.dirty_to[r] < columns - 1 ? want_.dirty_to[r] + 1 : columns - 1;
    }
    auto whole_rows = [&from, &to] {
        for (int r = 0; r < rows; ++r) {
            from[r] = 0;
            to[r] = columns - 1;
        }
    };
    if (shown_unknown_) {
        repaint_base();
        rows_to_check = (1u << rows) - 1;
        whole_rows();
    }
    if (!want_.visible && (shown_.visible || !shown_.visible_known)) emit("\x1b[?25l");
    for (int pass = 0; pass < 2 && rows_to_check != 0; ++pass) {
        for (int r = 1; r <= rows; ++r) {
            if ((rows_to_check & (1u << (r - 1))) != 0) sync_row(r, from[r - 1], to[r - 1]);
        }
        // What the terminal shows must now be the copy; if a row is not
        // (it cannot happen by the rules above), it is sent once more.
        std::uint32_t wrong = 0;
        for (int r = 1; r <= rows; ++r) {
            if ((rows_to_check & (1u << (r - 1))) == 0) continue;
            for (int c = from[r - 1]; c <= to[r - 1]; ++c) {
                if (!(want_.cells[r - 1][c] == shown_.cells[r - 1][c])) {
                    wrong |= 1u << (r - 1);
                    break;
                }
            }
        }
        if (wrong != 0 && pass == 0) {
            invalidate();
            repaint_base();
            wrong = (1u << rows) - 1;
            whole_rows();
        }
        rows_to_check = wrong;
    }
    want_.dirty = 0;
    shown_.dirty = 0;
    if (want_.visible || exact) move_to(want_.row, want_.column);
    if (want_.visible) {
        if (shown_.shape != want_.shape) {
            Sequence shape;
            shape.add("\x1b[");
            shape.add_number(want_.shape < 0 ? 0 : want_.shape);
            shape.add(" q");
            emit(shape.text());
        }
        if (!shown_.visible || !shown_.visible_known) emit("\x1b[?25h");
    }
}

void ScreenCopy::repaint_base()
{
    // The screen is cleared in the attribute most blank cells have, so
    // that only the others need writing.
    std::uint32_t best = 0;
    int best_count = -1;
    std::uint32_t seen[8];
    int counts[8];
    int distinct = 0;
    for (auto& row : want_.cells) {
        for (const Cell& cell : row) {
            if (cell.kind != Kind::single || cell.first != ' ') continue;
            int i = 0;
            while (i < distinct && seen[i] != cell.attr) ++i;
            if (i == distinct) {
                if (distinct == 8) continue;
                seen[distinct] = cell.attr;
                counts[distinct++] = 0;
            }
            if (++counts[i] > best_count) {
                best_count = counts[i];
                best = seen[i];
            }
        }
    }
    shown_unknown_ = false;
    shown_.attr_known = false;
    shown_.cursor_known = false;
    set_attr(best);
    emit("\x1b[2J");
    // The console homes the cursor as it clears; the drawing does not
    // count on it.
    shown_.cursor_known = !absolute_only_;
}

void ScreenCopy::sync_row(int r, int from, int to)
{
    const Cell* want = want_.cells[r - 1];
    const Cell* shown = shown_.cells[r - 1];
    for (int c = from + 1; c <= to + 1; ++c) {
        if (want[c - 1] == shown[c - 1]) continue;
        int start = c;
        if (want[c - 1].kind == Kind::wide_right && c > 1) start = c - 1;
        move_to(r, start);
        emit_unit(want[start - 1]);
        c = start;  // the loop goes on at the next column
    }
}

void ScreenCopy::emit_unit(const Cell& cell)
{
    set_attr(cell.attr);
    char bytes[2] = {static_cast<char>(cell.first), static_cast<char>(cell.second)};
    // The terminal's side is brought along directly, as applying the bytes
    // would (the randomized test holds the two ways equal).
    switch (cell.kind) {
    case Kind::single:
        out_.push_back(bytes[0]);
        put_cell(shown_, cell, 1);
        break;
    case Kind::wide_left:
        out_.append(bytes, 2);
        put_cell(shown_, cell, 2);
        break;
    case Kind::narrow_pair:
        out_.append(bytes, 2);
        put_cell(shown_, cell, 1);
        put_cell(shown_, Cell{' ', 0, Kind::single, shown_.attr}, 1);
        break;
    case Kind::wide_right:
        break;  // written with its left half
    }
}

void ScreenCopy::move_to(int r, int c)
{
    Grid& s = shown_;
    if (s.cursor_known && s.row == r && s.column == c) return;
    // The absolute move; a shorter relative one wins (the first of equal
    // length is kept).
    Sequence best;
    best.add("\x1b[");
    if (c == 1 && !absolute_only_) {
        if (r != 1) best.add_number(r);
    } else {
        best.add_number(r);
        best.add(';');
        best.add_number(c);
    }
    best.add('H');
    if (s.cursor_known && !absolute_only_) {
        auto consider = [&best](const Sequence& candidate) {
            if (candidate.length < best.length) best = candidate;
        };
        const Sequence down = vertical_move(s.row, r);
        // From the start of the line.
        Sequence cr;
        cr.add('\r');
        cr.append(down);
        cr.append(horizontal_move(1, c));
        consider(cr);
        if (!s.past_edge) {
            Sequence relative = down;
            relative.append(horizontal_move(s.column, c));
            consider(relative);
        }
        if (s.row == r) {
            Sequence cha;
            cha.add("\x1b[");
            if (c > 1) cha.add_number(c);
            cha.add('G');
            consider(cha);
        }
        // Writing the cells in between again, when they are plain
        // characters already in the attribute in force.
        if (s.row == r && !s.past_edge && c > s.column && c - s.column < best.length && s.attr_known) {
            const Cell* row = s.cells[r - 1];
            const Cell* want = want_.cells[r - 1];
            bool plain = true;
            for (int k = s.column; k < c && plain; ++k) {
                const Cell& cell = row[k - 1];
                plain = cell.kind == Kind::single && cell.first >= 0x20 && cell.first < 0x7F &&
                        cell.attr == s.attr && want[k - 1] == cell;
            }
            if (plain) {
                for (int k = s.column; k < c; ++k) out_.push_back(static_cast<char>(row[k - 1].first));
                s.column = c;
                return;
            }
        }
    }
    out_.append(best.bytes, static_cast<std::size_t>(best.length));
    s.row = r;
    s.column = c;
    s.past_edge = false;
    s.cursor_known = true;
}

void ScreenCopy::set_attr(std::uint32_t a)
{
    Grid& s = shown_;
    if (s.attr_known && s.attr == a) return;
    Sequence best;
    best.add("\x1b[");
    if (a != 0) {
        best.add('0');
        for (int f = 0; f < flag_count; ++f) {
            if ((flags_of(a) & (1u << f)) != 0) add_code(best, flags[f].on);
        }
        if (fg_of(a) != 0) add_code(best, colour_code(fg_of(a), 30));
        if (bg_of(a) != 0) add_code(best, colour_code(bg_of(a), 40));
    }
    best.add('m');
    if (s.attr_known && !absolute_only_) {
        Sequence step;
        step.add("\x1b[");
        std::uint32_t had = flags_of(s.attr), wanted = flags_of(a);
        bool bold_faint_off = ((had & 3u) & ~wanted) != 0;
        if (bold_faint_off) add_code(step, 22);
        for (int f = 0; f < flag_count; ++f) {
            std::uint32_t bit = 1u << f;
            bool on = (wanted & bit) != 0;
            bool was = (had & bit) != 0 && !(bold_faint_off && f < 2);
            if (on && !was) add_code(step, flags[f].on);
            if (!on && was) add_code(step, flags[f].off);
        }
        if (fg_of(a) != fg_of(s.attr)) add_code(step, colour_code(fg_of(a), 30));
        if (bg_of(a) != bg_of(s.attr)) add_code(step, colour_code(bg_of(a), 40));
        step.add('m');
        if (step.length < best.length) best = step;
    }
    // The terminal's side takes the attribute as applying the sequence
    // would set it.
    out_.append(best.bytes, static_cast<std::size_t>(best.length));
    s.attr = a;
    s.attr_known = true;
}
