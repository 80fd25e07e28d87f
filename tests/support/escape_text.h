// The escape text the screen primitives stand for, for tests that hold the
// grid of cells equal to it:
// - EscapeInterpreter applies that text (cursor moves "\e[r;cH", "\e[...m",
//   "\e[2J", "\e[2K", "\e[?25h", "\e[?25l", "\e[n q" and characters) to a
//   grid, as the primitives would have drawn it;
// - EscapeWriter writes the primitives as escape text, with the cursor
//   tracking that cuts text at the right edge, as the program wrote them
//   before it drew into the grid.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class ScreenGrid;

class EscapeInterpreter {
public:
    // pass: bytes that are not screen writes (BEL, OSC), in order.
    EscapeInterpreter(ScreenGrid& grid, std::function<void(std::string_view)> pass);
    // Applies bytes (a sequence may be split across calls).  Returns the
    // bytes as applied: text is cut where the grid cuts it.
    std::string feed(std::string_view bytes);

private:
    void finish(std::string& applied);

    ScreenGrid& grid_;
    std::function<void(std::string_view)> pass_;
    int state_ = 0;  // 0 text, 1 after ESC, 2 CSI, 3 OSC, 4 ESC in an OSC
    std::string escape_;
};

class EscapeWriter {
public:
    void move_cursor(int column, int row);
    void set_attributes(int a, int b, int c);
    void reset_attributes() { out += "\x1b[m"; }
    // The console homes the cursor as it clears: the home move is written
    // out for a model that does not.
    void clear_screen();
    void clear_line() { out += "\x1b[2K"; }
    void cursor_on() { out += "\x1b[?25h\x1b[3 q"; }
    void cursor_off() { out += "\x1b[?25l"; }
    void put_text(std::string_view text);
    // The escape text written so far.
    std::string out;

private:
    int column_ = 0;  // 0 while unknown; 81 after a write into column 80
};
