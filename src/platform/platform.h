// The machine services the calculator relies on: machine identification,
// console modes, the date and time, the keyboard, and the console output
// stream.  Two implementations: the real terminal (terminal_platform) and a
// scripted one for tests (scripted_platform).  Nothing outside this folder
// includes termios, poll, iconv or time headers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/screen_grid.h"
#include "platform/key_words.h"

// Machine types of the detection step.
enum MachineType {
    machine_japanese = 0,  // DOS/V Japanese
    machine_english = 1,   // DOS/V English
    machine_no_dbcs = 2,   // DBCS information not available (treated like Japanese)
    machine_nec = 8,       // NEC PC-9801
};

class Platform {
public:
    virtual ~Platform() = default;

    // 0 not a palmtop, 1 palmtop with model byte 0, 2 with model byte 2.
    virtual int detect_palmtop() = 0;
    // One of MachineType.
    virtual int detect_machine() = 0;

    // Console modes of the run and their mirror steps at shutdown.
    virtual void set_break_off() = 0;
    virtual void set_stdout_raw() = 0;
    virtual void set_stdout_cooked() = 0;
    // Colour value 8 makes the default background dark blue; 0 restores it.
    virtual void set_background_palette(int value) = 0;

    virtual void read_today(int& year, int& month, int& day) = 0;
    virtual void time_of_day(int& hour, int& minute, int& second) = 0;

    // 1 when a key is waiting.  May wait a few milliseconds for one (or, on
    // the terminal, only for the rest of an escape sequence).
    virtual int key_ready() = 0;
    // Waits for a key and returns its key word (KeyWord).  Flushes the output before
    // it waits.  Returns 0 when no key can come any more (end of input, or a
    // quit signal); quit_requested() then answers true.
    virtual int read_key() = 0;
    // The idle step of the key wait while the clock is on: flushes the
    // output and blocks until a key is waiting, a signal comes, or the time
    // of day reaches the start of the second that lies seconds after the one
    // time_of_day() read last.  True when it waited (the key wait then goes
    // on as after its last idle poll before a clock refresh); false when the
    // platform does not wait here and the key wait goes on polling.
    virtual bool idle_wait(int seconds)
    {
        (void)seconds;
        return false;
    }
    // True once the input has ended or a terminating signal arrived: the
    // program must save and end as after a confirmed quit.
    virtual bool quit_requested() = 0;

    // The program's screen as cells: the screen primitives draw into it;
    // flush() brings the terminal to show it.
    ScreenGrid& screen() { return screen_; }
    const ScreenGrid& screen() const { return screen_; }
    // Console output that is not a screen write, in the machine's code
    // page: the bell, plain-console messages before the screen is up.  It
    // comes out after what was drawn before it.  Buffered until flush().
    virtual void write(const char* bytes, std::size_t count) = 0;
    virtual void flush() = 0;

private:
    ScreenGrid screen_;
};

// The platform in use for the run (set once at start, or by a test).
Platform& platform();
void set_platform(Platform* p);
// True once a platform has been set.
bool platform_in_use();

// Converts a UTF-8 literal to the console code page of Japanese DOS/V
// (CP932): how Japanese screen texts are written in the source.
std::string utf8_to_cp932(std::string_view utf8);
