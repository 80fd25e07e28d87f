#include "platform/terminal_modes.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/key_wait.h"
#include "platform/output_flush.h"
#include "platform/signal_handling.h"

namespace {

// Terminal modes found at the start of the run.  Read by the crash handler.
struct termios saved_input_modes {};
struct termios saved_output_modes {};
volatile std::sig_atomic_t input_modes_changed = 0;
volatile std::sig_atomic_t output_modes_changed = 0;
volatile std::sig_atomic_t palette_changed = 0;
volatile std::sig_atomic_t console_changed = 0;
volatile std::sig_atomic_t alternate_screen_on = 0;

// Attributes, cursor and its shape back to the terminal's own, and the line
// wrap on again.
const char reset_sequences[] = "\x1b[m\x1b[?25h\x1b[0 q\x1b[?7h";
// The program's screen: the terminal's alternate screen, and no line wrap
// (a value wider than its field near column 80 is cut there, as on a screen
// line, instead of running on into the start of the next row).
const char enter_screen[] = "\x1b[?1049h\x1b[?7l";
const char leave_alternate_screen[] = "\x1b[?1049l";
const char palette_reset_text[] = "\x1b]111\x1b\\";

// tcsetattr again when a signal interrupted it (TCSADRAIN waits).  Once a
// quit signal has come, nothing waits for the output to drain: the modes
// change at once (and a quit signal ends a wait under way, key_wait.h).
int set_modes(int fd, int when, const struct termios* modes)
{
    int r = 0;
    do {
        const bool drain = when == TCSADRAIN && signal_flags::quit == 0 && begin_terminal_write();
        r = ::tcsetattr(fd, drain ? TCSADRAIN : (when == TCSADRAIN ? TCSANOW : when), modes);
        if (drain) end_terminal_write();
    } while (r != 0 && errno == EINTR);
    return r;
}

}  // namespace

void save_terminal_modes(bool& input_is_terminal, bool& output_is_terminal)
{
    // Both copies are taken before anything changes, so restoring them
    // in either order gives the original modes even when standard input
    // and output are the same terminal.
    if (input_is_terminal && ::tcgetattr(STDIN_FILENO, &saved_input_modes) != 0) {
        input_is_terminal = false;
    }
    if (output_is_terminal && ::tcgetattr(STDOUT_FILENO, &saved_output_modes) != 0) {
        output_is_terminal = false;
    }
}

void set_raw_input()
{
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

void enter_program_screen()
{
    write_terminal(STDOUT_FILENO, enter_screen, sizeof enter_screen - 1);
    alternate_screen_on = 1;
}

void send_palette(const std::string& palette)
{
    write_terminal(STDOUT_FILENO, palette.data(), palette.size());
    palette_changed = 1;
}

void note_console_changed()
{
    console_changed = 1;
}

void note_palette_changed(bool changed)
{
    palette_changed = changed ? 1 : 0;
}

const std::string& palette_reset()
{
    static const std::string text = palette_reset_text;
    return text;
}

void set_output_processing(bool on)
{
    // Standard input and output may be the same terminal: only the output
    // flag changes.
    struct termios modes {};
    if (::tcgetattr(STDOUT_FILENO, &modes) != 0) return;
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    if (on) modes.c_oflag |= saved_output_modes.c_oflag & OPOST;
    if (set_modes(STDOUT_FILENO, TCSADRAIN, &modes) == 0 && !on) output_modes_changed = 1;
}

bool output_processing_changed()
{
    return output_modes_changed != 0;
}

void release_terminal_modes()
{
    if (console_changed != 0) {
        std::string sequences = reset_sequences;
        if (palette_changed != 0) sequences += palette_reset_text;
        if (alternate_screen_on != 0) sequences += leave_alternate_screen;
        write_terminal(STDOUT_FILENO, sequences.data(), sequences.size());
    }
    if (output_modes_changed != 0) set_modes(STDOUT_FILENO, TCSADRAIN, &saved_output_modes);
    if (input_modes_changed != 0) set_modes(STDIN_FILENO, TCSADRAIN, &saved_input_modes);
    output_modes_changed = 0;
    input_modes_changed = 0;
    palette_changed = 0;
    alternate_screen_on = 0;
    console_changed = 0;
}

void release_terminal_modes_in_handler()
{
    // Written only while the terminal takes output: a crash never waits for
    // a terminal that does not read.
    auto write_if_room = [](const char* text, std::size_t count) {
        struct pollfd p = {STDOUT_FILENO, POLLOUT, 0};
        if (::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT) != 0) write_all(STDOUT_FILENO, text, count);
    };
    if (console_changed != 0) {
        write_if_room(reset_sequences, sizeof reset_sequences - 1);
        if (palette_changed != 0) write_if_room(palette_reset_text, sizeof palette_reset_text - 1);
        if (alternate_screen_on != 0) write_if_room(leave_alternate_screen, sizeof leave_alternate_screen - 1);
    }
    if (output_modes_changed != 0) ::tcsetattr(STDOUT_FILENO, TCSANOW, &saved_output_modes);
    if (input_modes_changed != 0) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_input_modes);
}
