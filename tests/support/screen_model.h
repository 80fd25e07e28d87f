// An 80 x 24 grid of bytes and colours that applies the escape sequences
// the program writes, so a test can read the text and the colours at
// (column, row), both 1-based.
#pragma once

#include <string>
#include <string_view>

class ScreenModel {
public:
    static constexpr int columns = 80;
    static constexpr int rows = 24;

    struct Cell {
        unsigned char byte = ' ';
        int foreground = 37;  // 30..37 as set by "\e[0;fg;bgm"
        int background = 40;  // 40..47
    };

    // english: the CP437 line-drawing set is in use (else the Japanese one).
    explicit ScreenModel(bool english = false);
    // Applies program output (code-page bytes and escape sequences).
    void feed(std::string_view bytes);

    // count bytes from (column, row), as written (code-page bytes).
    std::string text(int column, int row, int count) const;
    // The same with the line-drawing bytes of either set shown as
    // '|' '-' '+' (corners and tees), for readable assertions.
    std::string plain(int column, int row, int count) const;
    // A whole row, 80 bytes, plain.
    std::string row_text(int row) const { return plain(1, row, columns); }
    const Cell& cell(int column, int row) const;
    int background(int column, int row) const { return cell(column, row).background; }
    int foreground(int column, int row) const { return cell(column, row).foreground; }

    int cursor_column() const { return cursor_col_; }
    int cursor_row() const { return cursor_row_; }
    bool cursor_visible() const { return cursor_visible_; }
    // Whole screen, plain, one line per row (for failure messages).
    std::string dump() const;

private:
    void put(unsigned char byte);
    void apply_csi(std::string_view params, char final_byte);

    Cell grid_[rows][columns];
    int cursor_col_ = 1, cursor_row_ = 1;
    int fg_ = 37, bg_ = 40;
    bool cursor_visible_ = true;
    bool english_ = false;
    // Escape parsing state carried across feed() calls.
    int esc_state_ = 0;
    std::string esc_params_;
};
