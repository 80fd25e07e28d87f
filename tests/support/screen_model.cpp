/*
 * Replays the bytes a program writes to its terminal and keeps the resulting screen for tests to
 * question. feed runs them through a state machine that carries unfinished characters and
 * sequences over to the next call: text goes to put in code-page mode or put_glyph in UTF-8 mode,
 * sequences to apply_csi or apply_osc. These share the cursor, the current colours and the grid,
 * so bytes must be fed in the order written. A model can also be filled from a ScreenGrid and
 * matched against another with cell_difference.
 */
#include "support/screen_model.h"

#include <cstdlib>
#include <sstream>

#include "platform/screen_grid.h"

namespace {

// Columns a character takes on a terminal: 2 for the East Asian wide and
// full-width ranges, 1 for everything else (half-width katakana and box
// drawing included).
int glyph_width(char32_t c)
{
    if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
        (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
        (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
        (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD)) {
        return 2;
    }
    return 1;
}

char32_t decode_utf8(const std::string& s)
{
    // The lead byte gives up its length bits, then each trail byte adds six bits: E2 94 82 starts
    // as 2, becomes 0x94 and ends as 0x2502. The string must not be empty; feed passes in a lead
    // byte with its full count of trail bytes.
    auto b0 = static_cast<unsigned char>(s[0]);
    if (s.size() == 1) return b0;
    char32_t c = 0;
    if (s.size() == 2) c = b0 & 0x1F;
    if (s.size() == 3) c = b0 & 0x0F;
    if (s.size() == 4) c = b0 & 0x07;
    for (std::size_t i = 1; i < s.size(); ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return c;
}

int utf8_trail_count(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return -1;  // not a lead byte
}

const std::string replacement = "\xEF\xBF\xBD";  // U+FFFD

// The flag picks which byte values count as line drawing, since the two sets differ: 0xCD becomes
// '-' only with english, 0x06 only without. Unlisted bytes pass through unchanged.
char plain_of(unsigned char b, bool english)
{
    if (english) {
        switch (b) {
        case 0xBA: return '|';
        case 0xCD: return '-';
        case 0xC9: case 0xCB: case 0xBB: case 0xCC: case 0xCE: case 0xB9:
        case 0xC8: case 0xCA: case 0xBC:
            return '+';
        default: return static_cast<char>(b);
        }
    }
    switch (b) {
    case 0x05: return '|';
    case 0x06: return '-';
    case 0x01: case 0x16: case 0x02: case 0x19: case 0x10: case 0x17:
    case 0x03: case 0x15: case 0x04:
        return '+';
    default: return static_cast<char>(b);
    }
}

// Box drawing of either line set as '|', '-' or '+'; other glyphs as they are.
std::string plain_glyph(const std::string& glyph)
{
    if (glyph == "│" || glyph == "║") return "|";
    if (glyph == "─" || glyph == "═") return "-";
    static const char* const corners[] = {"┌", "┬", "┐", "├", "┼", "┤", "└", "┴", "┘",
                                          "╔", "╦", "╗", "╠", "╬", "╣", "╚", "╩", "╝"};
    for (const char* c : corners) {
        if (glyph == c) return "+";
    }
    return glyph;
}

}  // namespace

ScreenModel::ScreenModel(bool english) : english_(english) {}

ScreenModel::ScreenModel(ScreenEncoding encoding) : utf8_(encoding == ScreenEncoding::utf8) {}

ScreenModel::ScreenModel(const ScreenGrid& grid, bool english, int bells) : bells_(bells), english_(english)
{
    auto colour = [](std::uint32_t field, int base) {
        // Field 0 is the default colour, 37 for text or 40 for background; otherwise field 5 with
        // base 30 gives 34. The results use the same numbers as apply_csi, or cell_difference
        // would report equal colours as different.
        return field == 0 ? base + 7 * (base == 30) : base + static_cast<int>(field) - 1;
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const ScreenGrid::Cell& from = grid.cells[r][c];
            Cell& cell = grid_[r][c];
            if (from.attr == 0xFFFFFFFFu) continue;  // not written: blank
            cell.byte = from.first;
            cell.glyph.assign(1, static_cast<char>(from.first));
            cell.foreground = colour(ScreenGrid::fg_of(from.attr), 30);
            cell.background = colour(ScreenGrid::bg_of(from.attr), 40);
        }
    }
    cursor_col_ = grid.column;  // after a write into column 80 the cursor stands there
    cursor_row_ = grid.row;
    cursor_visible_ = grid.visible;
    cursor_shape_ = grid.shape;
    fg_ = colour(ScreenGrid::fg_of(grid.attr), 30);
    bg_ = colour(ScreenGrid::bg_of(grid.attr), 40);
}

void ScreenModel::blank_cell(Cell& cell) const
{
    // Blanks take the current colours, so an erase after a colour change paints the background
    // too. The glyph is a space rather than empty, because an empty glyph marks the right half of
    // a wide character.
    cell = Cell{' ', fg_, bg_, " "};
}

void ScreenModel::feed(std::string_view bytes)
{
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        switch (esc_state_) {
        case 0:
            if (utf8_ && utf8_left_ > 0) {
                if ((c & 0xC0) == 0x80) {
                    utf8_pending_.push_back(static_cast<char>(c));
                    if (--utf8_left_ == 0) {
                        char32_t code = decode_utf8(utf8_pending_);
                        put_glyph(utf8_pending_, glyph_width(code));
                    }
                    break;
                }
                // The byte that broke the character off is still handled below: E2 94 followed by
                // 'A' gives one replacement character and then the A.
                utf8_left_ = 0;
                put_glyph(replacement, 1);  // a character cut short
            }
            if (c == 0x1B) {
                esc_state_ = 1;
            } else if (c == 0x07) {
                ++bells_;  // the bell shows nothing and moves nothing
            } else if (c == '\n') {
                // In UTF-8 mode a line feed keeps the column and scrolls on the last row; in
                // code-page mode it also goes back to column 1 and stays on the last row without
                // scrolling.
                if (utf8_) {
                    line_feed();
                } else {
                    cursor_col_ = 1;
                    if (cursor_row_ < rows) ++cursor_row_;
                }
            } else if (c == '\r') {
                cursor_col_ = 1;
                wrap_pending_ = false;
            } else if (utf8_) {
                if (c == 0x08) {
                    if (cursor_col_ > 1 && !wrap_pending_) --cursor_col_;
                    wrap_pending_ = false;
                } else if (c < 0x20 || c == 0x7F) {
                    // Other control characters show nothing.
                } else if (c < 0x80) {
                    put_glyph(std::string(1, static_cast<char>(c)), 1);
                } else {
                    int trail = utf8_trail_count(c);
                    if (trail < 0) {
                        put_glyph(replacement, 1);
                    } else {
                        utf8_pending_.assign(1, static_cast<char>(c));
                        utf8_left_ = trail;
                    }
                }
            } else {
                put(c);
            }
            break;
        case 1:  // after ESC
            if (c == '[') {
                esc_state_ = 2;
                esc_params_.clear();
            } else if (c == ']') {
                esc_state_ = 3;
                esc_params_.clear();
            } else {
                esc_state_ = 0;  // two-byte sequence: nothing to model
            }
            break;
        case 2:  // CSI parameters until a final byte
            if (c >= 0x40 && c <= 0x7E) {
                apply_csi(esc_params_, static_cast<char>(c));
                esc_state_ = 0;
            } else {
                esc_params_.push_back(static_cast<char>(c));
            }
            break;
        case 3:  // OSC until BEL or ESC backslash
            if (c == 0x07) {
                apply_osc(esc_params_);
                esc_state_ = 0;
            } else if (c == 0x1B) {
                esc_state_ = 4;
            } else {
                esc_params_.push_back(static_cast<char>(c));
            }
            break;
        case 4:
            apply_osc(esc_params_);
            esc_state_ = 0;
            break;
        }
    }
}

void ScreenModel::put(unsigned char byte)
{
    // Only the byte is stored here, which is what text and plain read back in this mode. Writes
    // outside the grid are dropped, yet the column counts on: 85 characters from column 1 leave it
    // at 86.
    if (cursor_col_ >= 1 && cursor_col_ <= columns && cursor_row_ >= 1 && cursor_row_ <= rows) {
        Cell& cell = grid_[cursor_row_ - 1][cursor_col_ - 1];
        cell.byte = byte;
        cell.foreground = fg_;
        cell.background = bg_;
    }
    // The console does not wrap for this program's writes; text beyond
    // column 80 is lost, as on the DOS screen at the right edge.
    ++cursor_col_;
}

void ScreenModel::line_feed()
{
    wrap_pending_ = false;
    if (cursor_row_ < rows) {
        ++cursor_row_;
        return;
    }
    // The top row is lost and the rest move up one; the last row is then blanked in the current
    // colours. The cursor stays on that row and in its column.
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c < columns; ++c) grid_[r][c] = grid_[r + 1][c];
    }
    for (auto& cell : grid_[rows - 1]) blank_cell(cell);
}

void ScreenModel::put_glyph(const std::string& glyph, int width)
{
    // The wrap is put off: a character in column 80 leaves the cursor there and only the next one
    // starts a new line, so a full bottom row does not scroll by itself. A wide character that
    // would start in column 80 wraps at once.
    if ((wrap_pending_ || (width == 2 && cursor_col_ == columns)) && auto_wrap_) {
        cursor_col_ = 1;
        line_feed();
    }
    if (cursor_row_ < 1 || cursor_row_ > rows || cursor_col_ < 1 || cursor_col_ > columns) return;
    Cell* row = grid_[cursor_row_ - 1];
    int at = cursor_col_ - 1;
    // Writing over one half of a two-column character blanks the other half.
    for (int k = at; k < at + width && k < columns; ++k) {
        // An empty glyph is the right half of a wide character. With one in columns 5 and 6,
        // writing to column 6 blanks 5 and writing to column 5 blanks 6, so no half is left alone.
        if (row[k].glyph.empty() && k > 0) blank_cell(row[k - 1]);
        if (k + 1 < columns && row[k + 1].glyph.empty()) blank_cell(row[k + 1]);
    }
    Cell& cell = row[at];
    cell.glyph = glyph;
    cell.byte = glyph.size() == 1 ? static_cast<unsigned char>(glyph[0]) : 0;
    cell.foreground = fg_;
    cell.background = bg_;
    if (width == 2 && at + 1 < columns) {
        Cell& right = row[at + 1];
        right.glyph.clear();
        right.byte = 0;
        right.foreground = fg_;
        right.background = bg_;
    }
    cursor_col_ += width;
    if (cursor_col_ > columns) {
        cursor_col_ = columns;
        wrap_pending_ = true;
    }
}

void ScreenModel::apply_osc(std::string_view text)
{
    if (text.substr(0, 3) == "11;") {
        default_background_ = std::string(text.substr(3));
    } else if (text == "111") {
        default_background_.clear();
    }
}

void ScreenModel::apply_csi(std::string_view params, char final_byte)
{
    std::string text(params);
    wrap_pending_ = false;
    if (final_byte == 'H' || final_byte == 'f') {
        int row = 1, col = 1;
        std::size_t semi = text.find(';');
        // Row comes before column, and a missing or zero number means 1: "5;12" is row 5, column
        // 12, and ";7" is row 1, column 7. With no semicolon, substr takes the whole text.
        if (!text.empty()) row = std::atoi(text.substr(0, semi).c_str());
        if (semi != std::string::npos) col = std::atoi(text.substr(semi + 1).c_str());
        cursor_row_ = row < 1 ? 1 : row;
        cursor_col_ = col < 1 ? 1 : col;
        if (utf8_) {
            if (cursor_row_ > rows) cursor_row_ = rows;
            if (cursor_col_ > columns) cursor_col_ = columns;
        }
    } else if (final_byte == 'm') {
        if (text.empty() || text == "0") {
            fg_ = 37;
            bg_ = 40;
            return;
        }
        std::size_t start = 0;
        // Numbers apply from left to right and unknown ones are passed over: "1;33;44" sets text
        // 33 and background 44. The test is <= so that an empty last piece still counts as 0, and
        // "33;" ends in a reset.
        while (start <= text.size()) {
            std::size_t end = text.find(';', start);
            if (end == std::string::npos) end = text.size();
            int value = std::atoi(text.substr(start, end - start).c_str());
            if (value == 0) {
                fg_ = 37;
                bg_ = 40;
            } else if (value >= 30 && value <= 37) {
                fg_ = value;
            } else if (value >= 40 && value <= 47) {
                bg_ = value;
            } else if (value == 39) {
                fg_ = 37;
            } else if (value == 49) {
                bg_ = 40;
            }
            start = end + 1;
        }
    } else if (final_byte == 'J') {
        if (text == "2") {
            for (auto& row : grid_) {
                for (auto& cell : row) blank_cell(cell);
            }
        }
    } else if (final_byte == 'K') {
        // The cursor past the last column (code-page mode, after a write
        // into column 80) erases as from column 80, where a terminal's stands.
        const int at = cursor_col_ > columns ? columns : cursor_col_;
        if (cursor_row_ >= 1 && cursor_row_ <= rows && at >= 1) {
            Cell* row = grid_[cursor_row_ - 1];
            // Both ends are 1-based and inclusive. With the cursor in column 10, no number or 0
            // erases 10 to 80, 1 erases 1 to 10, and 2 erases the full row.
            int from = 1, to = columns;
            if (text.empty() || text == "0") from = at;
            if (text == "1") to = at;
            // Erasing one half of a two-column character erases the other.
            if (from > 1 && row[from - 1].glyph.empty()) blank_cell(row[from - 2]);
            if (to < columns && row[to].glyph.empty()) blank_cell(row[to]);
            for (int c = from; c <= to; ++c) blank_cell(row[c - 1]);
        }
    } else if (std::string("ABCDGd").find(final_byte) != std::string::npos) {
        // Relative and one-coordinate cursor moves, stopping at the edges.
        int n = text.empty() ? 0 : std::atoi(text.c_str());
        // A missing or zero count means 1, and for the absolute moves G and d the same number is
        // the target. From row 3, "99B" reaches 102 and is held at 24.
        int step = n < 1 ? 1 : n;
        if (final_byte == 'A') cursor_row_ -= step;
        if (final_byte == 'B') cursor_row_ += step;
        if (final_byte == 'C') cursor_col_ += step;
        if (final_byte == 'D') cursor_col_ -= step;
        if (final_byte == 'G') cursor_col_ = step;
        if (final_byte == 'd') cursor_row_ = step;
        cursor_row_ = cursor_row_ < 1 ? 1 : (cursor_row_ > rows ? rows : cursor_row_);
        cursor_col_ = cursor_col_ < 1 ? 1 : (cursor_col_ > columns ? columns : cursor_col_);
    } else if ((final_byte == 'h' || final_byte == 'l') && text == "?1049") {
        // The alternate screen: the main one is kept and comes back.
        bool enter = final_byte == 'h';
        // A repeated switch to the same screen is ignored; otherwise a second enter would save the
        // alternate screen over the main one.
        if (enter != alternate_) {
            alternate_ = enter;
            if (enter) {
                saved_.reset(new Saved{});
                for (int r = 0; r < rows; ++r) {
                    for (int c = 0; c < columns; ++c) saved_->grid[r][c] = grid_[r][c];
                }
                saved_->col = cursor_col_;
                saved_->row = cursor_row_;
                // Blanked only after the copy is taken. The cursor keeps its place on entry;
                // leaving puts back cells and cursor but not the current colours.
                for (auto& row : grid_) {
                    for (auto& cell : row) blank_cell(cell);
                }
            } else if (saved_) {
                for (int r = 0; r < rows; ++r) {
                    for (int c = 0; c < columns; ++c) grid_[r][c] = saved_->grid[r][c];
                }
                cursor_col_ = saved_->col;
                cursor_row_ = saved_->row;
            }
        }
    } else if (final_byte == 'h' && text == "?7") {
        auto_wrap_ = true;
    } else if (final_byte == 'l' && text == "?7") {
        auto_wrap_ = false;
        wrap_pending_ = false;
    } else if (final_byte == 'h' && text == "?25") {
        cursor_visible_ = true;
    } else if (final_byte == 'l' && text == "?25") {
        cursor_visible_ = false;
    } else if (final_byte == 'q' && !text.empty() && text.back() == ' ') {
        // The space before the q is below 0x40, so feed collected it with the parameters; atoi
        // stops at it, and "4 " gives shape 4.
        cursor_shape_ = std::atoi(text.c_str());
    }
}

const ScreenModel::Cell& ScreenModel::cell(int column, int row) const
{
    // Positions outside the grid give this one shared default cell, so text and plain may run over
    // an edge without a check of their own.
    static const Cell outside{};
    if (column < 1 || column > columns || row < 1 || row > rows) return outside;
    return grid_[row - 1][column - 1];
}

std::string ScreenModel::text(int column, int row, int count) const
{
    // count is in columns, not characters: the right half of a wide character adds nothing, so two
    // columns may give a single character.
    std::string out;
    for (int i = 0; i < count; ++i) {
        const Cell& c = cell(column + i, row);
        if (utf8_) {
            out += c.glyph;
        } else {
            out.push_back(static_cast<char>(c.byte));
        }
    }
    return out;
}

std::string ScreenModel::plain(int column, int row, int count) const
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        const Cell& c = cell(column + i, row);
        if (utf8_) {
            out += plain_glyph(c.glyph);
        } else {
            out.push_back(plain_of(c.byte, english_));
        }
    }
    return out;
}

std::string ScreenModel::dump() const
{
    std::string out;
    for (int r = 1; r <= rows; ++r) {
        out += row_text(r);
        out += '\n';
    }
    return out;
}

bool ScreenModel::contains(std::string_view wanted) const
{
    // Rows are searched one at a time, so text broken across two rows is not found. An empty
    // wanted matches at once.
    for (int r = 1; r <= rows; ++r) {
        if (text(1, r, columns).find(wanted) != std::string::npos) return true;
        if (row_text(r).find(wanted) != std::string::npos) return true;
    }
    return false;
}

std::string cell_difference(const ScreenModel& a, const ScreenModel& b, bool (*skip)(int column, int row))
{
    for (int r = 1; r <= ScreenModel::rows; ++r) {
        for (int c = 1; c <= ScreenModel::columns; ++c) {
            if (skip != nullptr && skip(c, r)) continue;
            const ScreenModel::Cell& x = a.cell(c, r);
            const ScreenModel::Cell& y = b.cell(c, r);
            // Glyph, byte and both colours have to agree; cursor and bells are not compared. The
            // scan goes row by row, so the cell named is the first in reading order.
            if (x.glyph != y.glyph || x.byte != y.byte || x.foreground != y.foreground ||
                x.background != y.background) {
                std::ostringstream d;
                d << "cell " << c << "," << r << ": '" << x.glyph << "' against '" << y.glyph << "'\n"
                  << a.dump() << "--\n" << b.dump();
                return d.str();
            }
        }
    }
    return "";
}
