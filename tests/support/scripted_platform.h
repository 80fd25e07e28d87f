// A platform for tests: keys from a list, a fixed date and time, the machine
// kind chosen by the test, and the console output captured as bytes.
#pragma once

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
    // Every byte written, and the console-mode calls in order
    // ("break_off", "raw", "cooked", "palette 8", ...).
    std::string output;
    std::vector<std::string> events;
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
    void write(const char* bytes, std::size_t count) override { output.append(bytes, count); }
    void flush() override {}
    // The screen of all the output captured so far, drawn again.
    std::string screen_drawing() override;
};
