// An 80 x 24 grid of characters and colours that applies the escape
// sequences the program writes, so a test can read the text and the colours
// at (column, row), both 1-based.
//
// Two kinds of input:
// - code-page bytes, as the program writes them (the scripted platform's
//   capture): one byte per cell, no wrapping;
// - UTF-8, as the terminal platform sends it to a real terminal (a
//   pseudo-terminal session): cells hold UTF-8 characters, full-width CJK
//   characters take two columns, half-width katakana and box drawing one;
//   the cursor wraps at the right edge and the screen scrolls, as a
//   terminal does.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class ScreenGrid;

enum class ScreenEncoding { code_page, utf8 };

class ScreenModel {
public:
    static constexpr int columns = 80;
    static constexpr int rows = 24;

    struct Cell {
        unsigned char byte = ' ';  // code-page mode: the byte
        int foreground = 37;       // 30..37 as set by "\e[0;fg;bgm"
        int background = 40;       // 40..47
        // UTF-8 mode: the character; "" for the right half of a two-column one.
        std::string glyph = " ";
    };

    // Code-page bytes.  english: the CP437 line-drawing set is in use (else
    // the Japanese one).
    explicit ScreenModel(bool english = false);
    // ScreenEncoding::utf8: the terminal's translated output.
    explicit ScreenModel(ScreenEncoding encoding);
    // The program's grid of cells as this screen (code-page mode, one byte a
    // cell: the scripted platform's grid has no double-byte pairs); bells
    // is the count of BEL bytes on the byte path.
    ScreenModel(const ScreenGrid& grid, bool english, int bells);
    // Applies output (text and escape sequences); state carries across calls.
    void feed(std::string_view bytes);

    // count columns from (column, row), as written: code-page bytes, or the
    // UTF-8 characters of those columns.
    std::string text(int column, int row, int count) const;
    // The same with the line-drawing characters of either set shown as
    // '|' '-' '+' (corners and tees), for readable assertions.
    std::string plain(int column, int row, int count) const;
    // A whole row, 80 columns, plain.
    std::string row_text(int row) const { return plain(1, row, columns); }
    const Cell& cell(int column, int row) const;
    int background(int column, int row) const { return cell(column, row).background; }
    int foreground(int column, int row) const { return cell(column, row).foreground; }

    int cursor_column() const { return cursor_col_; }
    int cursor_row() const { return cursor_row_; }
    bool cursor_visible() const { return cursor_visible_; }
    // The last cursor shape set with "\e[n q" (0 the terminal's default).
    int cursor_shape() const { return cursor_shape_; }
    // The default background set with OSC 11 ("#000055"); "" when never set
    // or reset with OSC 111.
    const std::string& default_background() const { return default_background_; }
    // Bells (BEL bytes) met in the text so far; they show nothing.
    int bells() const { return bells_; }
    // True while the terminal shows its alternate screen ("\e[?1049h").
    bool alternate_screen() const { return alternate_; }
    // Whole screen, plain, one line per row (for failure messages).
    std::string dump() const;
    // True when text appears on some row (as written or plain).
    bool contains(std::string_view text) const;

private:
    void put(unsigned char byte);
    void put_glyph(const std::string& glyph, int width);
    void line_feed();
    void apply_csi(std::string_view params, char final_byte);
    void apply_osc(std::string_view text);
    void blank_cell(Cell& cell) const;

    Cell grid_[rows][columns];
    bool utf8_ = false;
    int cursor_col_ = 1, cursor_row_ = 1;
    int fg_ = 37, bg_ = 40;
    bool cursor_visible_ = true;
    int cursor_shape_ = 0;
    std::string default_background_;
    int bells_ = 0;
    bool english_ = false;
    // UTF-8 mode: the cursor stands past the right edge; the next character
    // goes to the start of the next line.
    bool wrap_pending_ = false;
    // Off after "\e[?7l": characters past the right edge overwrite the
    // last column instead of going on at the next line.
    bool auto_wrap_ = true;
    // The main screen while the alternate one is shown.
    struct Saved {
        Cell grid[rows][columns];
        int col = 1, row = 1;
    };
    bool alternate_ = false;
    std::shared_ptr<Saved> saved_;
    // Escape parsing state carried across feed() calls.
    int esc_state_ = 0;
    std::string esc_params_;
    // UTF-8 character under way.
    std::string utf8_pending_;
    int utf8_left_ = 0;
};

// "" when both screens hold the same characters and colours in every cell
// (the cells skip names aside); otherwise the first cell that differs and
// both screens, for a failure message.
std::string cell_difference(const ScreenModel& a, const ScreenModel& b, bool (*skip)(int column, int row) = nullptr);
