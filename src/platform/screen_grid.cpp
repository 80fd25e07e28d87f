/*
 * Keeps a fixed grid of character cells as a terminal would show it after text, cursor moves,
 * colours and clears, and records which columns of each row changed. put_text sorts bytes through
 * the kinds_ table: runs of one-cell bytes go to put_cell_run, the rest one at a time through
 * text_byte, which places cells with put_cell. A Shift-JIS lead byte waits in lead_ for its trail,
 * possibly across calls, so operations that move, recolour or clear call end_pair first. Cell
 * changes here end in mark, whose column ranges tell ScreenCopy where to compare.
 */
#include "platform/screen_grid.h"

#include "platform/console_output.h"

namespace {

bool is_sjis_lead(std::uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
// Trail bytes overlap ASCII letters and the lead range, so a byte's role can't be told from its
// value alone: lead_ decides.
bool is_sjis_trail(std::uint8_t c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

int clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

}  // namespace

void ScreenGrid::move_to(int to_column, int to_row)
{
    // Must run before the cursor changes: a waiting lead byte becomes '?' at the old position.
    end_pair();
    row = clamp(to_row, 1, rows);
    column = clamp(to_column, 1, columns);
    // A column beyond the edge is clamped to the last one but remembered as past it, the state a
    // full row of text leaves.
    past_edge = to_column > columns;
}

// Takes over a whole picture, touching only cells that differ. Cells are copied as they are,
// without mending split pairs, so both halves of each two-column character must be present in
// from.
void ScreenGrid::put_cells(const Cell (&from)[rows][columns])
{
    end_pair();
    for (int r = 0; r < rows; ++r) {
        int low = columns, high = -1;
        for (int c = 0; c < columns; ++c) {
            if (cells[r][c] == from[r][c]) continue;
            cells[r][c] = from[r][c];
            if (c < low) low = c;
            high = c;
        }
        // One range spans the row's first to last difference: changes at columns 3 and 10 mark 3
        // to 10.
        if (high >= 0) mark(r + 1, low, high);
    }
}

void ScreenGrid::place_cursor(int to_column, int to_row, bool to_past_edge)
{
    move_to(to_column, to_row);
    // Overrides what move_to derived, so that the last column can be set with or without a pending
    // wrap.
    past_edge = to_past_edge;
}

void ScreenGrid::set_attr(std::uint32_t a)
{
    // The '?' for an unfinished pair still takes the old attribute.
    end_pair();
    attr = a;
}

void ScreenGrid::set_sgr(const int* codes, int count)
{
    // The screens' own: a reset, a foreground and a background.
    if (count == 3 && codes[0] == 0 && codes[1] >= 30 && codes[1] <= 37 && codes[2] >= 40 && codes[2] <= 47) {
        // A colour field holds the colour plus one, since 0 means default: codes 0, 37, 44 give
        // foreground 8 and background 5. The reset drops all flags, so nothing of the old
        // attribute is merged.
        set_attr(static_cast<std::uint32_t>(codes[1] - 30 + 1) |
                 (static_cast<std::uint32_t>(codes[2] - 40 + 1) << bg_shift));
        return;
    }
    // Codes apply left to right on a copy, so a later one wins; unknown codes change nothing.
    std::uint32_t a = attr;
    for (int i = 0; i < count; ++i) {
        const int v = codes[i];
        if (v == 0) {
            // Bright colours follow the eight normal ones: 90 gives 9 and 97 gives 16, which
            // colour_code in screen_copy.cpp turns back into the same codes.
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
            // The loop doesn't stop at a match, so an off code shared by several flags clears each
            // of them.
            for (int f = 0; f < flag_count; ++f) {
                if (flags[f].on == v) a |= 1u << (flag_shift + f);
                if (flags[f].off == v) a &= ~(1u << (flag_shift + f));
            }
        }
    }
    set_attr(a);
}

// Blanks take the attribute in force; ScreenCopy::repaint_base relies on this by setting its
// attribute just before clearing.
void ScreenGrid::clear_screen()
{
    end_pair();
    for (int r = 1; r <= rows; ++r) blank(r, 1, columns);
    row = 1;
    column = 1;
    past_edge = false;
}

void ScreenGrid::clear_line()
{
    end_pair();
    blank(row, 1, columns);  // the cursor, and the wrap state, stay
}

// Cursor state is not marked as a change: ScreenCopy compares visibility and shape itself at each
// sync.
void ScreenGrid::show_cursor(int cursor_shape)
{
    end_pair();
    visible = true;
    shape = cursor_shape;
}

void ScreenGrid::hide_cursor()
{
    end_pair();
    visible = false;
}

void ScreenGrid::set_console(ConsoleOutput* console)
{
    console_ = console;
    const bool pairs = console_ != nullptr && console_->has_double_bytes();
    // Sorts each byte value once so that put_text can find runs by table lookup. The tests must
    // agree with those in text_byte, which handles the bytes outside runs.
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<std::uint8_t>(b);
        if (console_ == nullptr) {
            kinds_[b] = byte_cell;
        } else if (pairs && is_sjis_lead(c)) {
            kinds_[b] = byte_lead;
        } else {
            kinds_[b] = (c >= 0x20 && c != 0x7F) || console_->shows_glyph(c) ? byte_cell : byte_control;
        }
    }
}

void ScreenGrid::put_text(const char* bytes, std::size_t count)
{
    const int left = columns_left();
    if (left <= 0) return;
    if (count > static_cast<std::size_t>(left)) count = static_cast<std::size_t>(left);
    // The observer gets the text already cut to the row, with the cursor still at its start and
    // the cells not yet changed.
    if (observer_ != nullptr) observer_(observer_context_, column, row, bytes, count);
    const std::uint8_t* kinds = byte_kinds();
    std::size_t i = 0;
    while (i < count) {
        // The short way for the common case: a run of one-cell bytes.
        if (lead_ == 0 && kinds[static_cast<std::uint8_t>(bytes[i])] == byte_cell) {
            i += put_cell_run(bytes + i, count - i, kinds);
            continue;
        }
        text_byte(static_cast<std::uint8_t>(bytes[i]));
        ++i;
    }
}

void ScreenGrid::end_pair()
{
    if (lead_ == 0) return;
    // Cleared before the cell is placed, so the pair counts as finished.
    lead_ = 0;
    put_cell(Cell{'?', 0, Kind::single, attr}, 1);
}

void ScreenGrid::text_byte(std::uint8_t c)
{
    if (console_ == nullptr) {
        put_cell(Cell{c, 0, Kind::single, attr}, 1);
        return;
    }
    if (console_->has_double_bytes()) {
        if (lead_ != 0) {
            const std::uint8_t lead = lead_;
            // The lead is used up whatever follows. If c is no trail, '?' stands for the lead and
            // c is then treated afresh: 0x81 then 0x20 gives '?' and a space.
            lead_ = 0;
            if (is_sjis_trail(c)) {
                switch (console_->pair_shape(lead, c)) {
                case ConsoleOutput::PairShape::wide:
                    put_cell(Cell{lead, c, Kind::wide_left, attr}, 2);
                    break;
                case ConsoleOutput::PairShape::narrow:
                    // Both bytes share one cell and a blank fills the second, so a pair takes two
                    // columns in every shape.
                    put_cell(Cell{lead, c, Kind::narrow_pair, attr}, 1);
                    put_cell(Cell{' ', 0, Kind::single, attr}, 1);
                    break;
                case ConsoleOutput::PairShape::marks:
                    put_cell(Cell{'?', 0, Kind::single, attr}, 1);
                    put_cell(Cell{'?', 0, Kind::single, attr}, 1);
                    break;
                }
                return;
            }
            put_cell(Cell{'?', 0, Kind::single, attr}, 1);  // a lead byte without its trail
        }
        if (is_sjis_lead(c)) {
            lead_ = c;
            return;
        }
    }
    if ((c >= 0x20 && c != 0x7F) || console_->shows_glyph(c)) {
        put_cell(Cell{c, 0, Kind::single, attr}, 1);
    }
    // Other control bytes are not screen writes: they show nothing here.
}

void ScreenGrid::put_cell(const Cell& cell, int width)
{
    Cell* cells_of_row = cells[row - 1];
    const int at = column - 1;
    // A one-column cell written over the same cell, with no two-column
    // character beside it, changes nothing: the row is not marked, so that
    // a redraw of unchanged text costs the flush nothing.
    Cell placed = cell;
    // The attribute in force replaces the one in the cell passed, so callers must set it first.
    placed.attr = attr;
    const bool wide_next = at + 1 < columns && cells_of_row[at + 1].kind == Kind::wide_right;
    if (width == 1 && placed.kind != Kind::wide_right && cells_of_row[at] == placed && !wide_next) {
        advance(1);
        return;
    }
    if (width == 1 && cells_of_row[at].kind != Kind::wide_right && !wide_next) {
        // Nothing two columns wide beside it: the cell alone changes.
        cells_of_row[at] = placed;
        mark(row, at, at);
        advance(1);
        return;
    }
    const Cell blank_cell{' ', 0, Kind::single, attr};
    // Writing over one half of a two-column character blanks the other half.
    for (int k = at; k < at + width && k < columns; ++k) {
        // With a pair in cells 4 and 5, writing one column at 5 blanks 4, and writing at 4 blanks
        // 5.
        if (cells_of_row[k].kind == Kind::wide_right && k > 0) cells_of_row[k - 1] = blank_cell;
        if (k + 1 < columns && cells_of_row[k + 1].kind == Kind::wide_right) cells_of_row[k + 1] = blank_cell;
    }
    cells_of_row[at] = cell;
    cells_of_row[at].attr = attr;
    if (width == 2 && at + 1 < columns) cells_of_row[at + 1] = Cell{0, 0, Kind::wide_right, attr};
    // One column more on each side covers halves that were blanked; mark clips the range to the
    // row.
    mark(row, at - 1, at + width);
    advance(width);
}

void ScreenGrid::advance(int width)
{
    column += width;
    past_edge = false;
    // The cursor never leaves the row: after the last column is filled it stays there with
    // past_edge set.
    if (column > columns) {
        column = columns;
        past_edge = true;
    }
}

std::size_t ScreenGrid::put_cell_run(const char* bytes, std::size_t count, const std::uint8_t* kinds)
{
    // Up to the right edge (the text is cut there) or the first byte that is
    // not one cell, as put_cell one byte after another, with one mark for
    // the columns that changed.
    Cell* cells_of_row = cells[row - 1];
    const int start = column - 1;
    const std::size_t room = static_cast<std::size_t>(columns - start);
    const std::size_t limit = count < room ? count : room;
    const std::uint32_t a = attr;
    int low = columns, high = -1;
    std::size_t k = 0;
    for (; k < limit; ++k) {
        const auto byte = static_cast<std::uint8_t>(bytes[k]);
        if (kinds[byte] != byte_cell) break;
        const int at = start + static_cast<int>(k);
        const Cell wanted{byte, 0, Kind::single, a};
        Cell& cell = cells_of_row[at];
        // (A one-column cell never has the right half of a pair after it.)
        if (cell == wanted) continue;
        // The columns changed: this one, and the other half of a pair it
        // writes over.
        int first = at, last = at;
        // Only the first cell of a run can meet this: further on, the right half was already
        // blanked when its left half was overwritten.
        if (cell.kind == Kind::wide_right && at > 0) {
            cells_of_row[at - 1] = Cell{' ', 0, Kind::single, a};
            first = at - 1;
        }
        if (at + 1 < columns && cells_of_row[at + 1].kind == Kind::wide_right) {
            cells_of_row[at + 1] = Cell{' ', 0, Kind::single, a};
            // Needed even if the run goes on: when the next byte is a space in this attribute,
            // that cell already compares equal and would not be marked on its own.
            last = at + 1;
        }
        cell = wanted;
        if (first < low) low = first;
        if (last > high) high = last;
    }
    if (high >= 0) mark(row, low, high);
    const int end = start + static_cast<int>(k);
    past_edge = end == columns;
    column = past_edge ? columns : end + 1;
    // Never 0, or the loop in put_text would not advance.
    return k > 0 ? k : 1;  // a run at the edge: the byte goes nowhere
}

// Row is 1-based, columns are 0-based and inclusive. Each row keeps a single range, so marks 2 to
// 3 and 60 to 61 become 2 to 61. Columns are stored in one byte each.
void ScreenGrid::mark(int r, int from, int to)
{
    if (from < 0) from = 0;
    if (to > columns - 1) to = columns - 1;
    ++row_changes[r - 1];
    const std::uint32_t bit = 1u << (r - 1);
    const auto low = static_cast<std::uint8_t>(from), high = static_cast<std::uint8_t>(to);
    // For a row not yet dirty the stored range is stale and must be replaced, not widened.
    if ((dirty & bit) == 0) {
        dirty |= bit;
        dirty_from[r - 1] = low;
        dirty_to[r - 1] = high;
        return;
    }
    if (low < dirty_from[r - 1]) dirty_from[r - 1] = low;
    if (high > dirty_to[r - 1]) dirty_to[r - 1] = high;
}

// Only widens what is compared; ScreenCopy still sends nothing for cells that are equal.
void ScreenGrid::mark_all()
{
    for (int r = 1; r <= rows; ++r) mark(r, 0, columns - 1);
}

// Row and columns are 1-based and inclusive, unlike those of mark.
void ScreenGrid::blank(int r, int from, int to)
{
    Cell* cells_of_row = cells[r - 1];
    const Cell blank_cell{' ', 0, Kind::single, attr};
    // Blanking cells already blank in the attribute changes nothing.
    {
        bool same = !(from > 1 && cells_of_row[from - 1].kind == Kind::wide_right) &&
                    !(to < columns && cells_of_row[to].kind == Kind::wide_right);
        for (int c = from; c <= to && same; ++c) same = cells_of_row[c - 1] == blank_cell;
        if (same) return;
    }
    // A two-column character cut by either end of the range loses its outer half too.
    if (from > 1 && cells_of_row[from - 1].kind == Kind::wide_right) cells_of_row[from - 2] = blank_cell;
    if (to < columns && cells_of_row[to].kind == Kind::wide_right) cells_of_row[to] = blank_cell;
    for (int c = from; c <= to; ++c) cells_of_row[c - 1] = blank_cell;
    // In 0-based terms this is one column beyond each end, for those outer halves.
    mark(r, from - 2, to);
}
