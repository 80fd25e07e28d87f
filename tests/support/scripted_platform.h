// A platform for tests: keys from a list, a fixed date and time, the machine
// kind chosen by the test, the screen's grid of cells (screen(), every byte
// one cell) and the byte path's output captured as bytes.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/platform.h"

class ScriptedPlatform : public Platform {
public:
    // What detection answers.
    int palmtop = 0;
    int machine = machine_japanese;
    // The clock.
    int year = 1999, month = 5, day = 7;
    int hour = 10, minute = 30, second = 1;
    // Keys still to come; when they run out the input has ended.
    std::deque<int> keys;
    // Every byte of the byte path (the bell, plain-console messages), and
    // the console-mode calls in order
    // ("break_off", "raw", "cooked", "palette 8", ...).
    std::string output;
    std::vector<std::string> events;
    // What had been drawn (drawn()) when each write() came, in order: where
    // the bell rang among the screen's changes.
    std::vector<std::string> drawn_at_write;
    // Number of key_ready polls answered so far.
    long polls = 0;

    void type(const std::string& text);  // adds each character as its key word
    void press(int key_word) { keys.push_back(key_word); }

    int detect_palmtop() override { return palmtop; }
    int detect_machine() override { return machine; }
    void set_break_off() override { events.push_back("break_off"); }
    void set_stdout_raw() override { events.push_back("raw"); }
    void set_stdout_cooked() override { events.push_back("cooked"); }
    void set_background_palette(int value) override;
    void read_today(int& y, int& m, int& d) override { y = year; m = month; d = day; }
    void time_of_day(int& h, int& m, int& s) override { h = hour; m = minute; s = second; }
    int key_ready() override;
    int read_key() override;
    bool quit_requested() override { return keys.empty(); }
    void write(const char* bytes, std::size_t count) override
    {
        output.append(bytes, count);
        drawn_at_write.push_back(drawn());
    }
    void flush() override {}

    ScriptedPlatform();

    // Every text written into the grid, in order, where it started.
    struct TextWrite {
        int column, row;
        std::string text;
    };
    std::vector<TextWrite> text_writes;
    // True when some text written contained text.
    bool wrote(const std::string& text) const;
    // The texts written starting at (column, row), in order.
    std::vector<std::string> texts_at(int column, int row) const;

    // Every cell becomes one the program has not written (a screen model
    // shows it blank in the terminal's default colours); the cursor and the
    // attribute in force stay, the change marks are cleared.  The grid
    // starts so.
    void wipe_screen();
    // The bytes of the cells written since the last wipe, row after row
    // (what a test that draws one field reads as what was drawn).
    std::string drawn() const;
    // The attribute of a cell not written since the last wipe.
    static constexpr std::uint32_t unwritten = 0xFFFFFFFFu;
    // True when a cell changed since the marks were cleared.
    bool screen_changed() const { return screen().dirty != 0; }
};
