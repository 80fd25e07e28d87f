#include "platform/screen_copy.h"

#include <cstring>
#include <type_traits>

#include "platform/console_output.h"

namespace {

// Rows of cells are compared as their bytes.
static_assert(std::has_unique_object_representations_v<ScreenGrid::Cell>);

using Flag = ScreenGrid::Flag;
constexpr const Flag* flags = ScreenGrid::flags;
constexpr int flag_count = ScreenGrid::flag_count;
std::uint32_t fg_of(std::uint32_t a) { return ScreenGrid::fg_of(a); }
std::uint32_t bg_of(std::uint32_t a) { return ScreenGrid::bg_of(a); }
std::uint32_t flags_of(std::uint32_t a) { return ScreenGrid::flags_of(a); }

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
        // The screen's numbers have one or two digits.
        if (n < 10) {
            add(static_cast<char>('0' + n));
            return;
        }
        if (n < 100) {
            add(static_cast<char>('0' + n / 10));
            add(static_cast<char>('0' + n % 10));
            return;
        }
        char digits[12];
        int count = 0;
        auto u = static_cast<unsigned int>(n);
        do {
            digits[count++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u != 0);
        while (count > 0) add(digits[--count]);
    }
    std::string_view text() const { return {bytes, static_cast<std::size_t>(length)}; }
};

// Adds the move of the cursor along a row, from column from to column to:
// nothing when none, else CUF or CUB, or up to three backspaces.
void add_horizontal_move(Sequence& h, int from, int to)
{
    if (to == from) return;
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
}

// Adds the move of the cursor up or down a column: CUU or CUD, or nothing
// when none.
void add_vertical_move(Sequence& v, int from, int to)
{
    if (to == from) return;
    v.add("\x1b[");
    int n = to > from ? to - from : from - to;
    if (n > 1) v.add_number(n);
    v.add(to > from ? 'B' : 'A');
}

// The number of decimal digits of n >= 0.
int digit_count(int n)
{
    // The screen's numbers have one or two digits.
    if (n < 10) return 1;
    if (n < 100) return 2;
    int count = 3;
    for (n /= 1000; n > 0; n /= 10) ++count;
    return count;
}

// The lengths of add_horizontal_move and add_vertical_move.

// The lengths of horizontal_move and vertical_move.
int horizontal_length(int from, int to)
{
    if (to == from) return 0;
    if (to > from) return to - from > 1 ? 3 + digit_count(to - from) : 3;
    return from - to <= 3 ? from - to : 3 + digit_count(from - to);
}

int vertical_length(int from, int to)
{
    if (to == from) return 0;
    const int n = to > from ? to - from : from - to;
    return n > 1 ? 3 + digit_count(n) : 3;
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

ScreenCopy::ScreenCopy(ConsoleOutput& translation, ScreenGrid& screen) : translation_(translation), want_(screen)
{
    want_.set_console(&translation_);
    invalidate();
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

void ScreenCopy::write_bytes(const char* bytes, std::size_t count)
{
    want_.end_pair();
    if (!plain_ && !held_) sync_now(false);
    out_.append(bytes, count);
}

// ---- The difference -------------------------------------------------------------

void ScreenCopy::sync()
{
    sync_now(false);
}

void ScreenCopy::set_visible(bool visible)
{
    out_.append(visible ? "\x1b[?25h" : "\x1b[?25l");
    shown_.visible = visible;
    shown_.visible_known = true;
}

void ScreenCopy::sync_now(bool exact)
{
    if (plain_ || held_) return;
    std::uint32_t rows_to_check = want_.dirty;
    // Outside the changed columns of the changed rows the terminal shows
    // the copy already; one column more on each side is looked at.
    int from[rows], to[rows];
    for (std::uint32_t bits = rows_to_check; bits != 0; bits &= bits - 1) {
        const int r = __builtin_ctz(bits);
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
    if (!want_.visible && (shown_.visible || !shown_.visible_known)) set_visible(false);
    for (int pass = 0; pass < 2 && rows_to_check != 0; ++pass) {
        // The columns written in each row: only there (and beside them)
        // can the terminal's side have come to differ from what was compared.
        int written_from[rows], written_to[rows];
        for (std::uint32_t bits = rows_to_check; bits != 0; bits &= bits - 1) {
            const int r = __builtin_ctz(bits);
            written_from[r] = columns;
            written_to[r] = -1;
            sync_row(r + 1, from[r], to[r], written_from[r], written_to[r]);
        }
        // What the terminal shows must now be the grid; if a row is not
        // (it cannot happen by the rules above), it is sent once more.
        std::uint32_t wrong = 0;
        for (std::uint32_t bits = rows_to_check; bits != 0; bits &= bits - 1) {
            const int r = __builtin_ctz(bits);
            if (written_to[r] < 0) continue;  // nothing written: all compared equal
            const Cell* want = want_.cells[r];
            const Cell* shown = shown_.cells[r];
            const int check_from = written_from[r] > 0 ? written_from[r] - 1 : 0;
            const int check_to = written_to[r] < columns - 1 ? written_to[r] + 1 : columns - 1;
            // (Cells have no padding: they compare as their bytes.)
            const auto count = static_cast<std::size_t>(check_to - check_from + 1);
            if (std::memcmp(want + check_from, shown + check_from, count * sizeof(Cell)) != 0) wrong |= 1u << r;
        }
        if (wrong != 0 && pass == 0) {
            invalidate();
            repaint_base();
            wrong = (1u << rows) - 1;
            whole_rows();
        }
        rows_to_check = wrong;
    }
    want_.clear_marks();
    shown_.clear_marks();
    if (want_.visible || exact) move_to(want_.row, want_.column);
    if (want_.visible) {
        if (shown_.shape != want_.shape) {
            Sequence shape;
            shape.add("\x1b[");
            shape.add_number(want_.shape < 0 ? 0 : want_.shape);
            shape.add(" q");
            out_.append(shape.text());
            shown_.shape = want_.shape;
        }
        if (!shown_.visible || !shown_.visible_known) set_visible(true);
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
    // The console homes the cursor as it clears.
    out_.append("\x1b[2J");
    shown_.clear_screen();
    shown_.cursor_known = true;
}

void ScreenCopy::sync_row(int r, int from, int to, int& written_from, int& written_to)
{
    const Cell* want = want_.cells[r - 1];
    Cell* shown = shown_.cells[r - 1];
    // A one-column cell that the terminal can write over alone.
    auto alone = [shown](int at) {
        return shown[at].kind != Kind::wide_right && !(at + 1 < columns && shown[at + 1].kind == Kind::wide_right);
    };
    for (int c = from + 1; c <= to + 1; ++c) {
        if (want[c - 1] == shown[c - 1]) continue;
        int start = c;
        if (want[c - 1].kind == Kind::wide_right && c > 1) start = c - 1;
        move_to(r, start);
        const Cell& first = want[start - 1];
        if (first.kind == Kind::single && alone(start - 1)) {
            // A run of changed one-column cells in one attribute goes as
            // one text, as cell after cell would.
            set_attr(first.attr);
            int at = start - 1;
            char run[columns];
            std::size_t length = 0;
            while (at <= to && !(want[at] == shown[at]) && want[at].kind == Kind::single && want[at].attr == first.attr &&
                   alone(at)) {
                run[length++] = static_cast<char>(want[at].first);
                shown[at] = want[at];
                ++at;
            }
            out_.append(run, length);
            shown_.past_edge = at == columns;
            shown_.column = at == columns ? columns : at + 1;
            if (start - 1 < written_from) written_from = start - 1;
            if (at - 1 > written_to) written_to = at - 1;
            c = at;  // the loop goes on at the next column
            continue;
        }
        emit_unit(first);
        if (start - 1 < written_from) written_from = start - 1;
        if (start > written_to) written_to = start;  // a pair's right half too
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
    case Kind::single: {
        out_.push_back(bytes[0]);
        // The short way: a cell with nothing two columns wide beside it.
        Cell* row = shown_.cells[shown_.row - 1];
        const int at = shown_.column - 1;
        if (row[at].kind != Kind::wide_right && !(at + 1 < columns && row[at + 1].kind == Kind::wide_right)) {
            row[at] = cell;
            if (shown_.column < columns) {
                ++shown_.column;
                shown_.past_edge = false;
            } else {
                shown_.past_edge = true;
            }
        } else {
            shown_.put_cell(cell, 1);
        }
        break;
    }
    case Kind::wide_left:
        out_.append(bytes, 2);
        shown_.put_cell(cell, 2);
        break;
    case Kind::narrow_pair:
        out_.append(bytes, 2);
        shown_.put_cell(cell, 1);
        shown_.put_cell(Cell{' ', 0, Kind::single, shown_.attr}, 1);
        break;
    case Kind::wide_right:
        break;  // written with its left half
    }
}

void ScreenCopy::move_to(int r, int c)
{
    Shown& s = shown_;
    if (s.cursor_known && s.row == r && s.column == c) return;
    // The short way for a gap of one or two cells on the row: no move is
    // shorter than writing them again (when they are plain characters in
    // the attribute in force), as the weighing below would find.
    if (s.cursor_known && s.row == r && !s.past_edge && s.attr_known && c > s.column && c - s.column <= 2) {
        const Cell* row = s.cells[r - 1];
        const Cell* want = want_.cells[r - 1];
        bool plain = true;
        for (int k = s.column; k < c && plain; ++k) {
            const Cell& cell = row[k - 1];
            plain = cell.kind == Kind::single && cell.first >= 0x20 && cell.first < 0x7F && cell.attr == s.attr &&
                    want[k - 1] == cell;
        }
        if (plain) {
            for (int k = s.column; k < c; ++k) out_.push_back(static_cast<char>(row[k - 1].first));
            s.column = c;
            return;
        }
    }
    // The absolute move; a shorter relative one wins (the first of equal
    // length is kept).  The lengths are weighed first; only the move
    // chosen is built.
    enum class Way { absolute, from_line_start, relative, column_only };
    Way way = Way::absolute;
    int best = r == 1 && c == 1 ? 3 : (c == 1 ? 3 + digit_count(r) : 4 + digit_count(r) + digit_count(c));
    if (s.cursor_known) {
        const int down = vertical_length(s.row, r);
        auto consider = [&best, &way](int length, Way candidate) {
            if (length < best) {
                best = length;
                way = candidate;
            }
        };
        consider(1 + down + horizontal_length(1, c), Way::from_line_start);
        if (!s.past_edge) consider(down + horizontal_length(s.column, c), Way::relative);
        if (s.row == r) consider(c > 1 ? 3 + digit_count(c) : 3, Way::column_only);
        // Writing the cells in between again, when they are plain
        // characters already in the attribute in force.
        if (s.row == r && !s.past_edge && c > s.column && c - s.column < best && s.attr_known) {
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
    Sequence move;
    switch (way) {
    case Way::absolute:
        move.add("\x1b[");
        if (c == 1) {
            if (r != 1) move.add_number(r);
        } else {
            move.add_number(r);
            move.add(';');
            move.add_number(c);
        }
        move.add('H');
        break;
    case Way::from_line_start:
        move.add('\r');
        add_vertical_move(move, s.row, r);
        add_horizontal_move(move, 1, c);
        break;
    case Way::relative:
        add_vertical_move(move, s.row, r);
        add_horizontal_move(move, s.column, c);
        break;
    case Way::column_only:
        move.add("\x1b[");
        if (c > 1) move.add_number(c);
        move.add('G');
        break;
    }
    out_.append(move.bytes, static_cast<std::size_t>(move.length));
    s.row = r;
    s.column = c;
    s.past_edge = false;
    s.cursor_known = true;
}

void ScreenCopy::set_attr(std::uint32_t a)
{
    Shown& s = shown_;
    if (s.attr_known && s.attr == a) return;
    Sequence best;
    best.add("\x1b[");
    if (a != 0) {
        best.add('0');
        for (int f = 0; f < flag_count && flags_of(a) != 0; ++f) {
            if ((flags_of(a) & (1u << f)) != 0) add_code(best, flags[f].on);
        }
        if (fg_of(a) != 0) add_code(best, colour_code(fg_of(a), 30));
        if (bg_of(a) != 0) add_code(best, colour_code(bg_of(a), 40));
    }
    best.add('m');
    if (s.attr_known) {
        Sequence step;
        step.add("\x1b[");
        std::uint32_t had = flags_of(s.attr), wanted = flags_of(a);
        bool bold_faint_off = ((had & 3u) & ~wanted) != 0;
        if (bold_faint_off) add_code(step, 22);
        for (int f = 0; f < flag_count && (had | wanted) != 0; ++f) {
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
