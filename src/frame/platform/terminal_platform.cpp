#include "frame/platform/terminal_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>

#include "frame/platform/console_output.h"
#include "frame/platform/key_decoder.h"

namespace {

// ---- State shared with the signal handlers --------------------------------
// Written before the handlers can see it, read-only for them.

volatile std::sig_atomic_t quit_signal = 0;
// A byte is written here by the quit handler so that a key wait wakes up.
int wake_pipe[2] = {-1, -1};

// Terminal modes found at the start of the run.
struct termios saved_input_modes {};
struct termios saved_output_modes {};
volatile std::sig_atomic_t input_modes_changed = 0;
volatile std::sig_atomic_t output_modes_changed = 0;
volatile std::sig_atomic_t palette_changed = 0;
volatile std::sig_atomic_t console_changed = 0;

constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT};
struct sigaction previous_crash_actions[4];

// Attributes, cursor and its shape back to the terminal's own, and the line
// wrap on again.
const char reset_sequences[] = "\x1b[m\x1b[?25h\x1b[0 q\x1b[?7h";
// While the program runs the terminal does not wrap at the right edge: a
// value wider than its field near column 80 is cut there, as on a screen
// line, instead of running on into the start of the next row.
const char no_wrap_sequence[] = "\x1b[?7l";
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

extern "C" void on_quit_signal(int)
{
    int saved_errno = errno;
    quit_signal = 1;
    if (wake_pipe[1] >= 0) {
        char byte = 'q';
        ssize_t ignored = ::write(wake_pipe[1], &byte, 1);
        (void)ignored;
    }
    errno = saved_errno;
}

// Only async-signal-safe calls: tcsetattr, write, sigaction, raise.
extern "C" void on_crash_signal(int signal_number, siginfo_t* info, void*)
{
    if (console_changed != 0) {
        write_all(STDOUT_FILENO, reset_sequences, sizeof reset_sequences - 1);
        if (palette_changed != 0) write_all(STDOUT_FILENO, palette_reset, sizeof palette_reset - 1);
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

    struct sigaction quit_action {};
    quit_action.sa_handler = on_quit_signal;
    sigemptyset(&quit_action.sa_mask);
    quit_action.sa_flags = 0;  // no restart: a blocked read or poll returns
    for (int s : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) ::sigaction(s, &quit_action, nullptr);

    struct sigaction ignore_action {};
    ignore_action.sa_handler = SIG_IGN;
    sigemptyset(&ignore_action.sa_mask);
    // A closed output or a file size limit makes the write fail (and the
    // failed save is reported) instead of killing the run.
    for (int s : {SIGPIPE, SIGXFSZ}) ::sigaction(s, &ignore_action, nullptr);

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
    bool quit_requested() override { return quit_signal != 0 || (input_ended_ && keys_.empty()); }
    void write(const char* bytes, std::size_t count) override;
    void flush() override;

    void restore();

private:
    int machine_type() const;
    void begin_console();
    void enter_raw_input();
    // Waits for input up to timeout (nullptr: no limit).  1 input is
    // there, 0 the time ran out, -1 a quit signal came.
    int wait_input(const struct timespec* timeout);
    void read_input();
    // Completes or times out an escape sequence under way.
    void settle_escape();

    ConsoleOutput console_;
    KeyDecoder decoder_;
    std::deque<int> keys_;
    bool input_ended_ = false;
    bool modes_saved_ = false;
    bool input_is_terminal_ = false;
    bool output_is_terminal_ = false;
};

int TerminalPlatform::machine_type() const
{
    return machine_from_environment(std::getenv("VASKOR_MACHINE"), std::getenv("VASKOR_DBCS"),
                                    locale_in_force());
}

TerminalPlatform::TerminalPlatform()
    : console_(machine_type() == machine_english ? CodePage::cp437 : CodePage::cp932,
               locale_is_shift_jis(locale_in_force())),
      decoder_(locale_is_shift_jis(locale_in_force()))
{
    input_is_terminal_ = ::isatty(STDIN_FILENO) != 0;
    output_is_terminal_ = ::isatty(STDOUT_FILENO) != 0;
}

int TerminalPlatform::detect_machine()
{
    int type = machine_type();
    console_.set_code_page(type == machine_english ? CodePage::cp437 : CodePage::cp932);
    return type;
}

void TerminalPlatform::begin_console()
{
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
    if (console_changed == 0 && output_is_terminal_) {
        write_all(STDOUT_FILENO, no_wrap_sequence, sizeof no_wrap_sequence - 1);
    }
    console_changed = 1;
}

void TerminalPlatform::enter_raw_input()
{
    begin_console();
    if (!input_is_terminal_ || input_modes_changed != 0) return;
    struct termios modes {};
    if (::tcgetattr(STDIN_FILENO, &modes) != 0) return;
    // Every key comes to the program as it is typed: no echo, no line
    // editing, no signal keys (Ctrl-C is a key), no flow control.
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    modes.c_cflag |= CS8;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    if (::tcsetattr(STDIN_FILENO, TCSANOW, &modes) == 0) input_modes_changed = 1;
}

void TerminalPlatform::set_break_off()
{
    enter_raw_input();
}

void TerminalPlatform::set_stdout_raw()
{
    enter_raw_input();
    if (!output_is_terminal_) return;
    struct termios modes {};
    if (::tcgetattr(STDOUT_FILENO, &modes) != 0) return;
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    flush();
    if (::tcsetattr(STDOUT_FILENO, TCSADRAIN, &modes) == 0) output_modes_changed = 1;
}

void TerminalPlatform::set_stdout_cooked()
{
    if (output_modes_changed == 0) return;
    struct termios modes {};
    if (::tcgetattr(STDOUT_FILENO, &modes) != 0) return;
    modes.c_oflag = (modes.c_oflag & ~static_cast<tcflag_t>(OPOST)) | (saved_output_modes.c_oflag & OPOST);
    flush();
    ::tcsetattr(STDOUT_FILENO, TCSADRAIN, &modes);
}

void TerminalPlatform::set_background_palette(int value)
{
    begin_console();
    if (value <= 0 || value > 63) {
        console_.write(palette_reset, sizeof palette_reset - 1);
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
    if (n > 0) console_.write(sequence, static_cast<std::size_t>(n));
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
    std::time_t now = std::time(nullptr);
    struct tm local {};
    ::localtime_r(&now, &local);
    hour = local.tm_hour;
    minute = local.tm_min;
    second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second shows as :59
}

int TerminalPlatform::wait_input(const struct timespec* timeout)
{
    if (quit_signal != 0) return -1;
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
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
    ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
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
    int keys[2];
    for (ssize_t i = 0; i < n; ++i) {
        int count = decoder_.feed(buffer[i], keys);
        for (int k = 0; k < count; ++k) keys_.push_back(keys[k]);
    }
}

void TerminalPlatform::settle_escape()
{
    static const struct timespec escape_wait = {0, key_escape_timeout_ms * 1000000L};
    while (decoder_.pending() && keys_.empty() && !input_ended_) {
        int r = wait_input(&escape_wait);
        if (r < 0) return;
        if (r > 0) {
            read_input();
        } else {
            int key = decoder_.timeout();
            if (key != 0) keys_.push_back(key);
        }
    }
}

int TerminalPlatform::key_ready()
{
    flush();
    enter_raw_input();
    if (quit_signal != 0) return 0;
    if (keys_.empty() && !input_ended_) {
        // About one 180th of a second: the idle loop of the key wait then
        // refreshes the clock about once a second at next to no cost.
        static const struct timespec poll_wait = {0, 1000000000L / 180};
        if (wait_input(&poll_wait) > 0) read_input();
        settle_escape();
    }
    return !keys_.empty() && quit_signal == 0 ? 1 : 0;
}

int TerminalPlatform::read_key()
{
    flush();
    enter_raw_input();
    for (;;) {
        if (quit_signal != 0) return 0;
        if (!keys_.empty()) {
            int key = keys_.front();
            keys_.pop_front();
            return key;
        }
        if (input_ended_) return 0;
        int r = wait_input(nullptr);
        if (r > 0) read_input();
        settle_escape();
    }
}

void TerminalPlatform::write(const char* bytes, std::size_t count)
{
    console_.write(bytes, count);
    // A runaway writer never holds more than this between two key waits.
    if (console_.pending().size() > (1u << 20)) flush();
}

void TerminalPlatform::flush()
{
    const std::string& out = console_.pending();
    if (out.empty()) return;
    write_all(STDOUT_FILENO, out.data(), out.size());
    console_.clear_pending();
}

void TerminalPlatform::restore()
{
    flush();
    if (console_changed == 0) return;
    std::string sequences = reset_sequences;
    if (palette_changed != 0) sequences += palette_reset;
    write_all(STDOUT_FILENO, sequences.data(), sequences.size());
    console_.forget_state();
    if (output_modes_changed != 0) ::tcsetattr(STDOUT_FILENO, TCSADRAIN, &saved_output_modes);
    if (input_modes_changed != 0) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_input_modes);
    output_modes_changed = 0;
    input_modes_changed = 0;
    palette_changed = 0;
    console_changed = 0;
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
