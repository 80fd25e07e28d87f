#include "platform/terminal_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>

#include "platform/console_output.h"
#include "platform/key_decoder.h"
#include "platform/screen_copy.h"

namespace {

// ---- State shared with the signal handlers --------------------------------
// Written before the handlers can see it, read-only for them.

volatile std::sig_atomic_t quit_signal = 0;
// The stop signal that came and is not handled yet (0 none).
volatile std::sig_atomic_t stop_signal = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t resized = 0;
// A byte is written here by the handlers so that a key wait in poll wakes up.
int wake_pipe[2] = {-1, -1};

// The key wait blocks in a plain read of the input, as a program that does
// nothing but read keys would; a signal ends that read (the handlers are
// installed without SA_RESTART), and the wake timer's own signal ends it at
// the moment the clock can change.  A signal that comes after the wait has
// looked at the flags but before the read has begun would be noticed only
// at the next key; so while reading is set, a handler has the wake timer
// run out again a millisecond later (timer_settime is async-signal-safe),
// which ends the read.  wake_timer_stale tells the key wait that the timer
// no longer runs to the time it set.
timer_t wake_timer{};
bool wake_timer_ready = false;
int wake_signal = 0;
volatile std::sig_atomic_t reading = 0;
volatile std::sig_atomic_t wake_timer_fired = 0;
volatile std::sig_atomic_t wake_timer_stale = 0;

// Terminal modes found at the start of the run.
struct termios saved_input_modes {};
struct termios saved_output_modes {};
volatile std::sig_atomic_t input_modes_changed = 0;
volatile std::sig_atomic_t output_modes_changed = 0;
volatile std::sig_atomic_t palette_changed = 0;
volatile std::sig_atomic_t console_changed = 0;
volatile std::sig_atomic_t alternate_screen_on = 0;

// The signals that end the run as a confirmed quit does (the settings file
// is written and the terminal restored).
constexpr int quit_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM};
// The signals ignored: a closed output or a file size limit makes the write
// fail (and a failed save is reported) instead of killing the run.
constexpr int ignored_signals[] = {SIGPIPE, SIGXFSZ};
// The signals that stop the run: the terminal is restored as at an end, then
// the process stops; SIGCONT brings the screen back.
constexpr int stop_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
// The signals after which the screen is painted again.
constexpr int screen_signals[] = {SIGCONT, SIGWINCH};

constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT};
struct sigaction previous_crash_actions[4];

// Attributes, cursor and its shape back to the terminal's own, and the line
// wrap on again.
const char reset_sequences[] = "\x1b[m\x1b[?25h\x1b[0 q\x1b[?7h";
// The program's screen: the terminal's alternate screen, and no line wrap
// (a value wider than its field near column 80 is cut there, as on a screen
// line, instead of running on into the start of the next row).
const char enter_screen[] = "\x1b[?1049h\x1b[?7l";
const char leave_alternate_screen[] = "\x1b[?1049l";
const char palette_reset[] = "\x1b]111\x1b\\";

void write_all(int fd, const char* data, std::size_t count)
{
    while (count > 0) {
        ssize_t n = ::write(fd, data, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                // Output left non-blocking by another program: wait a little.
                struct pollfd p = {fd, POLLOUT, 0};
                if (::poll(&p, 1, 1000) > 0) continue;
            }
            return;  // the terminal is gone: nothing to do about it
        }
        data += n;
        count -= static_cast<std::size_t>(n);
    }
}

void wake_up()
{
    if (wake_pipe[1] >= 0) {
        char byte = 'w';
        ssize_t ignored = ::write(wake_pipe[1], &byte, 1);
        (void)ignored;
    }
    if (reading != 0 && wake_timer_ready) {
        struct itimerspec soon {};
        soon.it_value.tv_nsec = 1000000L;
        ::timer_settime(wake_timer, 0, &soon, nullptr);
        wake_timer_stale = 1;
    }
}

extern "C" void on_wake_timer(int)
{
    int saved_errno = errno;
    wake_timer_fired = 1;
    wake_up();
    errno = saved_errno;
}

// tcsetattr again when a signal interrupted it (TCSADRAIN waits).
int set_modes(int fd, int when, const struct termios* modes)
{
    int r = 0;
    do {
        r = ::tcsetattr(fd, when, modes);
    } while (r != 0 && errno == EINTR);
    return r;
}

// The handlers only note the signal and wake the key wait, which does the
// work outside the handler.
extern "C" void on_signal(int signal_number)
{
    int saved_errno = errno;
    if (signal_number == SIGCONT) {
        continued = 1;
    } else if (signal_number == SIGWINCH) {
        resized = 1;
    } else {
        bool stop = false;
        for (int s : stop_signals) stop = stop || s == signal_number;
        if (stop) {
            stop_signal = signal_number;
        } else {
            quit_signal = 1;
        }
    }
    wake_up();
    errno = saved_errno;
}

// Only async-signal-safe calls: tcsetattr, write, sigaction, raise.
extern "C" void on_crash_signal(int signal_number, siginfo_t* info, void*)
{
    if (console_changed != 0) {
        write_all(STDOUT_FILENO, reset_sequences, sizeof reset_sequences - 1);
        if (palette_changed != 0) write_all(STDOUT_FILENO, palette_reset, sizeof palette_reset - 1);
        if (alternate_screen_on != 0) {
            write_all(STDOUT_FILENO, leave_alternate_screen, sizeof leave_alternate_screen - 1);
        }
    }
    if (output_modes_changed != 0) ::tcsetattr(STDOUT_FILENO, TCSANOW, &saved_output_modes);
    if (input_modes_changed != 0) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_input_modes);
    for (std::size_t i = 0; i < 4; ++i) {
        if (crash_signals[i] == signal_number) ::sigaction(signal_number, &previous_crash_actions[i], nullptr);
    }
    // A fault comes back when the instruction runs again, now to the
    // previous handler; a signal sent by a process is sent again.
    if (info == nullptr || info->si_code <= 0) std::raise(signal_number);
}

void set_handler(int signal_number, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a blocked read or poll returns
    ::sigaction(signal_number, &action, nullptr);
}

void install_signal_handlers()
{
    if (::pipe(wake_pipe) == 0) {
        for (int fd : wake_pipe) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    } else {
        wake_pipe[0] = wake_pipe[1] = -1;
    }

    for (int s : quit_signals) set_handler(s, on_signal);
    for (int s : stop_signals) set_handler(s, on_signal);
    for (int s : screen_signals) set_handler(s, on_signal);
    for (int s : ignored_signals) set_handler(s, SIG_IGN);

    // The wake timer of the key wait, on a signal of its own.
    wake_signal = SIGRTMIN;
    set_handler(wake_signal, on_wake_timer);
    sigset_t wake_set;
    sigemptyset(&wake_set);
    sigaddset(&wake_set, wake_signal);
    ::sigprocmask(SIG_UNBLOCK, &wake_set, nullptr);  // even if the parent blocked it
    struct sigevent event {};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = wake_signal;
    wake_timer_ready = ::timer_create(CLOCK_MONOTONIC, &event, &wake_timer) == 0;

    struct sigaction crash_action {};
    crash_action.sa_sigaction = on_crash_signal;
    sigemptyset(&crash_action.sa_mask);
    crash_action.sa_flags = SA_SIGINFO;
    for (std::size_t i = 0; i < 4; ++i) ::sigaction(crash_signals[i], &crash_action, &previous_crash_actions[i]);
}

bool same_text(const char* value, const char* expected)
{
    return value != nullptr && std::strcmp(value, expected) == 0;
}

// The key word of Ctrl+L: the terminal layer repaints the screen and the
// program never sees the key.
constexpr int ctrl_l = 0x260C;

// ---- The platform -----------------------------------------------------------

class TerminalPlatform : public Platform {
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
    bool quit_requested() override { return quit_signal != 0 || (input_ended_ && keys_.empty()); }
    void write(const char* bytes, std::size_t count) override;
    void flush() override;

    void restore();

private:
    int machine_type() const;
    // The program's screen comes up: raw input, the alternate screen.
    void begin_console();
    // Puts the terminal in the program's modes and screen, and has the
    // whole screen sent again.
    void acquire_console();
    // Puts the terminal back as before the run.
    void release_console();
    // Signals noted by the handlers, a resize, a repaint asked for.
    void handle_events();
    void stop_now(int signal_number);
    bool in_foreground() const;
    void update_size();
    void set_output_processing(bool on);
    void hold_output() { copy_.set_held(released_ || too_small_); }
    // Keys are handed out only while the program's screen can be seen.
    bool keys_usable() const { return !too_small_ && !released_; }
    // Waits for input (with_input) or only for a signal, up to timeout
    // (nullptr: no limit).  1 input is there, 0 the time ran out or a
    // signal came, -1 a quit signal came.
    int wait_input(const struct timespec* timeout, bool with_input);
    void read_input();
    // Decodes what one read of the input gave (n < 0: the read failed).
    void take_input(const unsigned char* bytes, ssize_t n);
    // Waits in one read of the input, as described at wake_timer, and
    // decodes what it gives.  clock: a run-out of the wake timer ends the
    // wait too.  False when the input cannot be waited for that way (no wake
    // timer, or an input left non-blocking): the caller polls.
    bool read_blocking(bool clock);
    // Has the wake timer run out after left (monotonic), unless it already
    // runs out then; nullptr: stopped.
    void set_wake_timer(const struct timespec* left);
    // Completes or times out an escape sequence under way.
    void settle_escape();

    ConsoleOutput console_;
    ScreenCopy copy_;
    KeyDecoder decoder_;
    std::deque<int> keys_;
    bool input_ended_ = false;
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
    bool repaint_ = false;
    std::time_t clock_read_ = 0;  // the time of day read last
    // localtime_r of clock_read_ (a time of day in the same minute is
    // worked out from it).
    std::time_t local_of_ = -1;
    struct tm local_ {};
    long long wake_at_ns_ = -1;   // when the wake timer runs out (monotonic), -1 stopped
    std::time_t wake_deadline_ = 0;  // the second of the clock it was set for
    long long last_input_ms_ = 0;  // when input was read last (monotonic)
};

int TerminalPlatform::machine_type() const
{
    return machine_from_environment(std::getenv("VASKOR_MACHINE"), std::getenv("VASKOR_DBCS"),
                                    locale_in_force());
}

TerminalPlatform::TerminalPlatform()
    : console_(machine_type() == machine_english ? CodePage::cp437 : CodePage::cp932,
               locale_is_shift_jis(locale_in_force())),
      copy_(console_, screen()),
      decoder_(locale_is_shift_jis(locale_in_force()))
{
    console_.set_dropping_repeats(false);
    input_is_terminal_ = ::isatty(STDIN_FILENO) != 0;
    output_is_terminal_ = ::isatty(STDOUT_FILENO) != 0;
}

int TerminalPlatform::detect_machine()
{
    int type = machine_type();
    console_.set_code_page(type == machine_english ? CodePage::cp437 : CodePage::cp932);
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
        // Both copies are taken before anything changes, so restoring them
        // in either order gives the original modes even when standard input
        // and output are the same terminal.
        if (input_is_terminal_ && ::tcgetattr(STDIN_FILENO, &saved_input_modes) != 0) {
            input_is_terminal_ = false;
        }
        if (output_is_terminal_ && ::tcgetattr(STDOUT_FILENO, &saved_output_modes) != 0) {
            output_is_terminal_ = false;
        }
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
        stop_signal = SIGTTOU;
    }
}

void TerminalPlatform::acquire_console()
{
    if (input_is_terminal_) {
        // Every key comes to the program as it is typed: no echo, no line
        // editing, no signal keys (Ctrl-C is a key), no flow control.
        struct termios modes = saved_input_modes;
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
        modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        modes.c_cflag |= CS8;
        modes.c_cc[VMIN] = 1;
        modes.c_cc[VTIME] = 0;
        if (set_modes(STDIN_FILENO, TCSANOW, &modes) == 0) input_modes_changed = 1;
    }
    if (output_is_terminal_) {
        if (raw_output_) set_output_processing(false);
        write_all(STDOUT_FILENO, enter_screen, sizeof enter_screen - 1);
        alternate_screen_on = 1;
    }
    if (!palette_.empty()) {
        write_all(STDOUT_FILENO, palette_.data(), palette_.size());
        palette_changed = 1;
    }
    console_changed = 1;
    released_ = false;
    update_size();
    copy_.invalidate();
}

void TerminalPlatform::release_console()
{
    if (console_changed != 0) {
        std::string sequences = reset_sequences;
        if (palette_changed != 0) sequences += palette_reset;
        if (alternate_screen_on != 0) sequences += leave_alternate_screen;
        write_all(STDOUT_FILENO, sequences.data(), sequences.size());
    }
    if (output_modes_changed != 0) set_modes(STDOUT_FILENO, TCSADRAIN, &saved_output_modes);
    if (input_modes_changed != 0) set_modes(STDIN_FILENO, TCSADRAIN, &saved_input_modes);
    output_modes_changed = 0;
    input_modes_changed = 0;
    palette_changed = 0;
    alternate_screen_on = 0;
    console_changed = 0;
}

void TerminalPlatform::stop_now(int signal_number)
{
    if (screen_on_ && !released_ && in_foreground()) {
        flush();
        release_console();
        released_ = true;
        hold_output();
    }
    // Stop with the signal's own action, so the shell sees why; back here
    // once continued.
    struct sigaction default_action {};
    struct sigaction own {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    ::sigaction(signal_number, &default_action, &own);
    std::raise(signal_number);
    ::sigaction(signal_number, &own, nullptr);
}

void TerminalPlatform::handle_events()
{
    for (int round = 0; round < 3; ++round) {
        int s = stop_signal;
        if (s != 0) {
            stop_signal = 0;
            stop_now(s);
            continued = 1;
        }
        if (continued == 0) break;
        continued = 0;
        if (!screen_on_) break;
        if (!in_foreground()) {
            // Continued in the background: stop again until the foreground.
            stop_signal = SIGTTOU;
            continue;
        }
        acquire_console();
        break;
    }
    if (resized != 0) {
        resized = 0;
        if (screen_on_ && !released_) {
            update_size();
            copy_.invalidate();
        }
    }
    if (repaint_) {
        repaint_ = false;
        copy_.invalidate();
    }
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

void TerminalPlatform::set_output_processing(bool on)
{
    // Standard input and output may be the same terminal: only the output
    // flag changes.
    struct termios modes {};
    if (::tcgetattr(STDOUT_FILENO, &modes) != 0) return;
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    if (on) modes.c_oflag |= saved_output_modes.c_oflag & OPOST;
    if (set_modes(STDOUT_FILENO, TCSADRAIN, &modes) == 0 && !on) output_modes_changed = 1;
}

void TerminalPlatform::set_stdout_cooked()
{
    raw_output_ = false;
    if (output_modes_changed == 0) return;
    flush();
    set_output_processing(true);
}

void TerminalPlatform::set_background_palette(int value)
{
    begin_console();
    if (value <= 0 || value > 63) {
        palette_.clear();
        copy_.write_bytes(palette_reset, sizeof palette_reset - 1);
        palette_changed = 0;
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
    palette_changed = 1;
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

int TerminalPlatform::wait_input(const struct timespec* timeout, bool with_input)
{
    if (quit_signal != 0) return -1;
    // Without input the terminal is still watched for a hang-up.
    struct pollfd fds[2] = {{STDIN_FILENO, static_cast<short>(with_input ? POLLIN : 0), 0},
                            {wake_pipe[0], POLLIN, 0}};
    nfds_t count = wake_pipe[0] >= 0 ? 2 : 1;
    int r = ::ppoll(fds, count, timeout, nullptr);
    if (quit_signal != 0) return -1;
    if (r < 0) {
        if (errno == EINTR) return 0;
        input_ended_ = true;  // the input cannot be waited for at all
        return -1;
    }
    if (r == 0) return 0;
    if (count == 2 && fds[1].revents != 0) {
        char drain[16];
        while (::read(wake_pipe[0], drain, sizeof drain) > 0) {
        }
    }
    return fds[0].revents != 0 ? 1 : 0;
}

void TerminalPlatform::read_input()
{
    unsigned char buffer[256];
    take_input(buffer, ::read(STDIN_FILENO, buffer, sizeof buffer));
}

void TerminalPlatform::set_wake_timer(const struct timespec* left)
{
    if (!wake_timer_ready) return;
    long long at = -1;
    if (left != nullptr) {
        struct timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        at = (static_cast<long long>(now.tv_sec) + left->tv_sec) * 1000000000LL + now.tv_nsec + left->tv_nsec;
    }
    // Within 2 ms of the time set before counts as the same: the timer is
    // set once per clock change, not once per key.
    constexpr long long same_ns = 2000000LL;
    if (wake_timer_stale == 0 && wake_timer_fired == 0 &&
        (at < 0 ? wake_at_ns_ < 0 : wake_at_ns_ >= 0 && at - wake_at_ns_ < same_ns && wake_at_ns_ - at < same_ns)) {
        return;
    }
    wake_timer_stale = 0;
    wake_timer_fired = 0;
    struct itimerspec setting {};
    if (left != nullptr) {
        setting.it_value = *left;
        // A zero value would stop the timer: the time has come already.
        if (setting.it_value.tv_sec <= 0 && setting.it_value.tv_nsec <= 0) setting.it_value.tv_nsec = 1;
    }
    if (::timer_settime(wake_timer, 0, &setting, nullptr) == 0) {
        wake_at_ns_ = at;
    } else {
        wake_at_ns_ = -1;
        wake_timer_stale = 1;
    }
}

bool TerminalPlatform::read_blocking(bool clock)
{
    if (!wake_timer_ready) return false;
    unsigned char buffer[256];
    reading = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (quit_signal != 0 || stop_signal != 0 || continued != 0 || resized != 0 || (clock && wake_timer_fired != 0)) {
        reading = 0;
        return true;
    }
    ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    int read_errno = errno;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    reading = 0;
    if (n < 0 && read_errno == EAGAIN) return false;
    errno = read_errno;
    take_input(buffer, n);
    return true;
}

void TerminalPlatform::take_input(const unsigned char* buffer, ssize_t n)
{
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
        // The end of the input (or a terminal that went away).
        input_ended_ = true;
        if (decoder_.pending()) {
            int key = decoder_.timeout();
            if (key != 0) keys_.push_back(key);
        }
        return;
    }
    // A CR held to swallow an LF right after it: one that comes later is a
    // key of its own.
    // The clock is read only while something is held.
    long long now_ms = -1;
    auto milliseconds_now = [] {
        struct timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    };
    if (decoder_.pending() && !decoder_.withholding()) {
        now_ms = milliseconds_now();
        if (now_ms - last_input_ms_ > key_escape_timeout_ms) decoder_.timeout();
    }
    int keys[2];
    for (ssize_t i = 0; i < n; ++i) {
        int count = decoder_.feed(buffer[i], keys);
        for (int k = 0; k < count; ++k) {
            if (keys[k] == ctrl_l) {
                repaint_ = true;
            } else {
                keys_.push_back(keys[k]);
            }
        }
    }
    if (decoder_.pending()) last_input_ms_ = now_ms >= 0 ? now_ms : milliseconds_now();
}

void TerminalPlatform::settle_escape()
{
    static const struct timespec escape_wait = {0, key_escape_timeout_ms * 1000000L};
    while (decoder_.withholding() && keys_.empty() && !input_ended_) {
        int r = wait_input(&escape_wait, true);
        if (r < 0) return;
        if (r > 0) {
            read_input();
        } else {
            int key = decoder_.timeout();
            if (key != 0 && key != ctrl_l) keys_.push_back(key);
        }
    }
}

int TerminalPlatform::key_ready()
{
    // Only the keys already read: the key wait looks at the input in
    // idle_wait, which returns at once when a key is there, so a key costs
    // no extra look.
    begin_console();
    handle_events();
    return !keys_.empty() && quit_signal == 0 && keys_usable() ? 1 : 0;
}

int TerminalPlatform::read_key()
{
    begin_console();
    for (;;) {
        handle_events();
        if (quit_signal != 0) return 0;
        if (keys_usable() && !keys_.empty()) {
            int key = keys_.front();
            keys_.pop_front();
            return key;
        }
        if (input_ended_) {
            keys_.clear();  // while the screen cannot be seen, typed keys go with the input
            return 0;
        }
        flush();
        // A wake timer left running by the clock, or by a signal that came
        // during a read, has nothing to end here.
        if (wake_timer_stale != 0 || wake_timer_fired != 0) set_wake_timer(nullptr);
        if (!keys_usable() || !read_blocking(false)) {
            int r = wait_input(nullptr, keys_usable());
            if (r > 0) read_input();
        }
        settle_escape();
    }
}

bool TerminalPlatform::idle_wait(int seconds)
{
    begin_console();
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::time_t deadline = (clock_read_ != 0 ? clock_read_ : now.tv_sec) + seconds;
    for (;;) {
        handle_events();
        if (quit_signal != 0 || input_ended_) return true;
        if (keys_usable() && !keys_.empty()) return true;
        flush();
        // The wake timer runs to this moment already: no need to look at
        // the clock before waiting (the timer says when it has come).
        if (keys_usable() && wake_deadline_ == deadline && wake_at_ns_ >= 0 && wake_timer_stale == 0 &&
            wake_timer_fired == 0 && read_blocking(true)) {
            settle_escape();
            continue;
        }
        ::clock_gettime(CLOCK_REALTIME, &now);
        // A clock set back by more than the wait starts the wait afresh.
        if (deadline - now.tv_sec > seconds + 1) deadline = now.tv_sec + seconds;
        if (now.tv_sec >= deadline) return true;
        struct timespec left {};
        left.tv_sec = deadline - now.tv_sec - 1;
        left.tv_nsec = 1000000000L - now.tv_nsec;
        if (left.tv_nsec >= 1000000000L) {
            left.tv_sec += 1;
            left.tv_nsec -= 1000000000L;
        }
        if (keys_usable()) {
            set_wake_timer(&left);
            wake_deadline_ = deadline;
        }
        if (!keys_usable() || !read_blocking(true)) {
            int r = wait_input(&left, keys_usable());
            if (r > 0) read_input();
        }
        settle_escape();
    }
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
    copy_.sync();
    std::string& out = copy_.outgoing();
    if (!out.empty()) {
        console_.write(out.data(), out.size());
        out.clear();
    }
    if (screen_on_ && !released_ && too_small_ && !notice_shown_) {
        // Only a notice while the screen does not fit; the keys wait.
        char notice[200];
        int n = std::snprintf(notice, sizeof notice,
                              "\x1b[m\x1b[?25l\x1b[2J\x1b[1;1HVaskor needs a terminal of\x1b[2;1H"
                              "at least %d x %d\x1b[3;1H(this one is %d x %d).",
                              ScreenCopy::columns, ScreenCopy::rows, size_columns_, size_rows_);
        if (n > 0) console_.write(notice, static_cast<std::size_t>(n));
        notice_shown_ = true;
    }
    const std::string& pending = console_.pending();
    if (pending.empty()) return;
    write_all(STDOUT_FILENO, pending.data(), pending.size());
    console_.clear_pending();
}

void TerminalPlatform::restore()
{
    set_wake_timer(nullptr);
    flush();
    release_console();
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

int palmtop_from_environment(const char* machine)
{
    if (same_text(machine, "palmtop")) return 2;
    if (same_text(machine, "palmtop0")) return 1;
    return 0;
}

int machine_from_environment(const char* machine, const char* dbcs, const char* locale)
{
    if (same_text(machine, "pc98")) return machine_nec;
    if (same_text(dbcs, "ja")) return machine_japanese;
    if (same_text(dbcs, "en")) return machine_english;
    if (same_text(dbcs, "none")) return machine_no_dbcs;
    if (locale != nullptr && locale[0] == 'j' && locale[1] == 'a') return machine_japanese;
    return machine_english;
}
