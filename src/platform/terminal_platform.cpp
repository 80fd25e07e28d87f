#include "platform/terminal_platform.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/console_output.h"
#include "platform/key_wait.h"
#include "platform/output_flush.h"
#include "platform/screen_copy.h"
#include "platform/signal_handling.h"
#include "platform/terminal_modes.h"

namespace {

// ---- The platform -----------------------------------------------------------

class TerminalPlatform : public Platform, private KeyWaitHost {
public:
    TerminalPlatform();

    int detect_palmtop() override { return palmtop_from_environment(std::getenv("VASKOR_MACHINE")); }
    int detect_machine() override;
    void set_break_off() override;
    void set_stdout_raw() override;
    void set_stdout_cooked() override;
    void set_background_palette(int value) override;
    void read_today(int& year, int& month, int& day) override;
    void time_of_day(int& hour, int& minute, int& second) override;
    int key_ready() override;
    int read_key() override;
    bool idle_wait(int seconds) override;
    bool quit_requested() override
    {
        return signal_flags::quit != 0 || (key_wait_.input_ended() && key_wait_.keys().empty());
    }
    void write(const char* bytes, std::size_t count) override;
    void flush() override;

    void restore();

private:
    // The program's screen comes up: raw input, the alternate screen.
    void begin_console();
    // Puts the terminal in the program's modes and screen, and has the
    // whole screen sent again.
    void acquire_console();
    // Signals noted by the handlers, a resize, a repaint asked for.
    void handle_events() override;
    void stop_now(int signal_number);
    bool in_foreground() const;
    void update_size();
    void hold_output() { copy_.set_held(released_ || too_small_); }
    // Keys are handed out only while the program's screen can be seen.
    bool keys_usable() const override { return !too_small_ && !released_; }

    ConsoleOutput console_;
    ScreenCopy copy_;
    KeyWait key_wait_;
    bool modes_saved_ = false;
    bool input_is_terminal_ = false;
    bool output_is_terminal_ = false;
    bool screen_on_ = false;      // the program's screen is up (until restore)
    bool released_ = false;       // ... but the terminal is given back (stopped)
    bool raw_output_ = false;     // set_stdout_raw in force
    std::string palette_;         // the palette sequence in force ("" the default)
    bool too_small_ = false;
    bool notice_shown_ = false;
    int size_columns_ = 0, size_rows_ = 0;
    std::time_t clock_read_ = 0;  // the time of day read last
    // localtime_r of clock_read_ (a time of day in the same minute is
    // worked out from it).
    std::time_t local_of_ = -1;
    struct tm local_ {};
};

TerminalPlatform::TerminalPlatform()
    : console_(machine_type_in_force() == machine_english ? CodePage::cp437 : CodePage::cp932,
               locale_is_shift_jis(locale_in_force())),
      copy_(console_, screen()),
      key_wait_(locale_is_shift_jis(locale_in_force()))
{
    console_.set_dropping_repeats(false);
    input_is_terminal_ = ::isatty(STDIN_FILENO) != 0;
    output_is_terminal_ = ::isatty(STDOUT_FILENO) != 0;
}

int TerminalPlatform::detect_machine()
{
    int type = machine_type_in_force();
    console_.set_code_page(type == machine_english ? CodePage::cp437 : CodePage::cp932);
    screen().set_console(&console_);  // the grid's character rule follows
    return type;
}

bool TerminalPlatform::in_foreground() const
{
    int fd = input_is_terminal_ ? STDIN_FILENO : (output_is_terminal_ ? STDOUT_FILENO : -1);
    if (fd < 0) return true;
    pid_t group = ::tcgetpgrp(fd);
    return group < 0 || group == ::getpgrp();
}

void TerminalPlatform::begin_console()
{
    if (screen_on_) return;
    if (!modes_saved_) {
        save_terminal_modes(input_is_terminal_, output_is_terminal_);
        modes_saved_ = true;
    }
    flush();  // what was written on the plain console
    screen_on_ = true;
    copy_.set_plain(false);
    if (in_foreground()) {
        acquire_console();
    } else {
        // Started in the background: stop until brought to the foreground.
        released_ = true;
        hold_output();
        signal_flags::stop = SIGTTOU;
    }
}

void TerminalPlatform::acquire_console()
{
    if (input_is_terminal_) set_raw_input();
    if (output_is_terminal_) {
        if (raw_output_) set_output_processing(false);
        enter_program_screen();
    }
    if (!palette_.empty()) send_palette(palette_);
    note_console_changed();
    released_ = false;
    update_size();
    copy_.invalidate();
}

void TerminalPlatform::stop_now(int signal_number)
{
    if (screen_on_ && !released_ && in_foreground()) {
        flush();
        release_terminal_modes();
        released_ = true;
        hold_output();
    }
    stop_with_default_action(signal_number);
}

void TerminalPlatform::handle_events()
{
    for (int round = 0; round < 3; ++round) {
        int s = signal_flags::stop;
        if (s != 0) {
            signal_flags::stop = 0;
            stop_now(s);
            signal_flags::continued = 1;
        }
        if (signal_flags::continued == 0) break;
        signal_flags::continued = 0;
        if (!screen_on_) break;
        if (!in_foreground()) {
            // Continued in the background: stop again until the foreground.
            signal_flags::stop = SIGTTOU;
            continue;
        }
        acquire_console();
        break;
    }
    if (signal_flags::resized != 0) {
        signal_flags::resized = 0;
        if (screen_on_ && !released_) {
            update_size();
            copy_.invalidate();
        }
    }
    if (key_wait_.take_repaint()) copy_.invalidate();
}

void TerminalPlatform::update_size()
{
    too_small_ = false;
    struct winsize size {};
    if (output_is_terminal_ && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col != 0 &&
        size.ws_row != 0) {
        too_small_ = size.ws_col < ScreenCopy::columns || size.ws_row < ScreenCopy::rows;
        size_columns_ = size.ws_col;
        size_rows_ = size.ws_row;
    }
    notice_shown_ = false;
    hold_output();
}

void TerminalPlatform::set_break_off()
{
    begin_console();
}

void TerminalPlatform::set_stdout_raw()
{
    begin_console();
    raw_output_ = true;
    if (!output_is_terminal_ || released_) return;
    flush();
    set_output_processing(false);
}

void TerminalPlatform::set_stdout_cooked()
{
    raw_output_ = false;
    if (!output_processing_changed()) return;
    flush();
    set_output_processing(true);
}

void TerminalPlatform::set_background_palette(int value)
{
    begin_console();
    if (value <= 0 || value > 63) {
        palette_.clear();
        copy_.write_bytes(palette_reset().data(), palette_reset().size());
        note_palette_changed(false);
        return;
    }
    // EGA/VGA colour value, bits rgbRGB: the high bits two thirds of the
    // intensity, the low bits one third (8 is #000055, a dark blue).
    auto component = [value](int high_bit, int low_bit) {
        return ((value >> high_bit) & 1) * 0xAA + ((value >> low_bit) & 1) * 0x55;
    };
    char sequence[32];
    int n = std::snprintf(sequence, sizeof sequence, "\x1b]11;#%02x%02x%02x\x1b\\", component(2, 5),
                          component(1, 4), component(0, 3));
    if (n <= 0) return;
    palette_.assign(sequence, static_cast<std::size_t>(n));
    copy_.write_bytes(sequence, static_cast<std::size_t>(n));
    note_palette_changed(true);
}

void TerminalPlatform::read_today(int& year, int& month, int& day)
{
    std::time_t now = std::time(nullptr);
    struct tm local {};
    ::localtime_r(&now, &local);
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
}

void TerminalPlatform::time_of_day(int& hour, int& minute, int& second)
{
    // The same clock as the idle wait's deadline (time() may still give the
    // second before for a moment after the wait has seen the new one, and
    // the key wait would go round until it did not).
    struct timespec precise {};
    ::clock_gettime(CLOCK_REALTIME, &precise);
    std::time_t now = precise.tv_sec;
    clock_read_ = now;
    // The key wait reads the time on every round: later in the same minute
    // of a zone whose offset is whole minutes (so that it changes only at
    // the start of a minute) only the second moves on.
    std::time_t later = now - local_of_;
    if (local_of_ < 0 || later < 0 || later >= 60 || local_.tm_sec + later > 59 || local_.tm_gmtoff % 60 != 0) {
        ::localtime_r(&now, &local_);
        local_of_ = now;
        later = 0;
    }
    hour = local_.tm_hour;
    minute = local_.tm_min;
    int seconds = local_.tm_sec + static_cast<int>(later);
    second = seconds > 59 ? 59 : seconds;  // a leap second shows as :59
}

int TerminalPlatform::key_ready()
{
    // Only the keys already read: the key wait looks at the input in
    // idle_wait, which returns at once when a key is there, so a key costs
    // no extra look.
    begin_console();
    handle_events();
    return !key_wait_.keys().empty() && signal_flags::quit == 0 && keys_usable() ? 1 : 0;
}

int TerminalPlatform::read_key()
{
    begin_console();
    return key_wait_.read_key(*this);
}

bool TerminalPlatform::idle_wait(int seconds)
{
    begin_console();
    return key_wait_.idle_wait(*this, seconds, clock_read_);
}

void TerminalPlatform::write(const char* bytes, std::size_t count)
{
    copy_.write_bytes(bytes, count);
    // A runaway writer never holds more than this between two key waits.
    if (copy_.outgoing().size() > (1u << 20)) flush();
}

void TerminalPlatform::flush()
{
    handle_events();
    SizeNotice notice{size_columns_, size_rows_};
    bool show_notice = screen_on_ && !released_ && too_small_ && !notice_shown_;
    if (show_notice) notice_shown_ = true;
    flush_output(copy_, console_, show_notice ? &notice : nullptr);
}

void TerminalPlatform::restore()
{
    key_wait_.stop_wake_timer();
    flush();
    release_terminal_modes();
    screen_on_ = false;
    released_ = false;
    too_small_ = false;
    copy_.set_held(false);
    copy_.set_plain(true);
}

TerminalPlatform* instance = nullptr;

extern "C" void restore_at_exit()
{
    restore_terminal();
}

}  // namespace

Platform& terminal_platform()
{
    if (instance == nullptr) {
        instance = new TerminalPlatform();
        install_signal_handlers();
        std::atexit(restore_at_exit);
    }
    return *instance;
}

void restore_terminal()
{
    if (instance != nullptr) instance->restore();
}

bool terminal_size_ok(std::string& message)
{
    if (::isatty(STDOUT_FILENO) == 0) return true;
    struct winsize size {};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return true;
    if (size.ws_col == 0 || size.ws_row == 0) return true;  // size unknown
    if (size.ws_col >= 80 && size.ws_row >= 24) return true;
    char text[128];
    std::snprintf(text, sizeof text, "Vaskor needs a terminal of at least 80 x 24 (this one is %d x %d).",
                  static_cast<int>(size.ws_col), static_cast<int>(size.ws_row));
    message = text;
    return false;
}

void write_standard_error(const std::string& text)
{
    write_terminal(STDERR_FILENO, text.data(), text.size());
}
