// Runs a program on a pseudo-terminal, as a user at an 80 x 24 terminal
// would: keys go in as terminal bytes, the output goes through a UTF-8
// screen model, and the test waits for texts to appear and for the exit.
//
//     PtySession s;
//     PtyOptions o;
//     o.directory = dir;                    // working directory
//     o.environment = {"VASKOR_DBCS=ja"};   // on top of a small base
//     o.faketime = "2026-12-20 10:30:00";   // needs the faketime package
//     ASSERT_TRUE(s.start(o)) << s.error();
//     ASSERT_TRUE(s.wait_for_text("Vaskor")) << s.screen().dump();
//     s.send(PtySession::key_f10);
//     int status = 0;
//     ASSERT_TRUE(s.wait_exit(status));
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/screen_model.h"

struct PtyOptions {
    // The program and its arguments (argv[1..]); the real binary by default.
    std::string program = VASKOR_BINARY;
    std::vector<std::string> arguments;
    // Working directory of the program ("" keeps the test's own).
    std::string directory;
    // "NAME=value" entries over the base environment (PATH, HOME,
    // TERM=xterm-256color, LANG=C.UTF-8, and the sanitizer options
    // ASAN_OPTIONS, UBSAN_OPTIONS, LSAN_OPTIONS of the test run); a bare
    // "NAME" removes NAME.
    std::vector<std::string> environment;
    // When not empty: run under faketime with this date and time
    // ("2026-12-20 10:30:00").
    std::string faketime;
    // Terminal size reported to the program.
    int columns = 80;
    int rows = 24;
};

// Line settings of the terminal as the program left them.
struct PtyModes {
    bool echo = false;
    bool canonical = false;   // line editing
    bool signal_keys = false; // Ctrl-C, Ctrl-Z, Ctrl-\ raise signals
    bool flow_control = false;
    bool output_processing = false;  // OPOST
};

class PtySession {
public:
    // Terminal bytes of the keys.
    static constexpr const char* key_enter = "\r";
    static constexpr const char* key_esc = "\x1b";
    static constexpr const char* key_tab = "\t";
    static constexpr const char* key_backspace = "\x7f";
    static constexpr const char* key_up = "\x1b[A";
    static constexpr const char* key_down = "\x1b[B";
    static constexpr const char* key_right = "\x1b[C";
    static constexpr const char* key_left = "\x1b[D";
    static constexpr const char* key_home = "\x1b[H";
    // F1 .. F10 as xterm sends them.
    static std::string function_key(int n);

    PtySession() = default;
    ~PtySession();  // kills a program still running
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Starts the program; false (with error()) when it could not start.
    bool start(const PtyOptions& options);
    // Runs body in a child process on the pseudo-terminal instead of a
    // program; the child ends with body's result as its status.
    bool start_function(const std::function<int()>& body, const PtyOptions& options);
    const std::string& error() const { return error_; }
    pid_t pid() const { return pid_; }

    // How long the waits below wait by default: time enough for a loaded
    // two-core machine running a sanitizer build.  Only a failing wait
    // takes that long.
    static constexpr int wait_ms = 20000;

    // Sends bytes as typed.  An Esc alone should be followed by a pause
    // before the next key (send_key_pause), as a person's would be.
    void send(std::string_view bytes);
    // Sends bytes, waits until the program has read them, then waits
    // key_pause_ms more, so that a lone ESC is not read as the start of a
    // sequence.  Bytes typed after it while the program has not run since
    // may still join it: where the next key matters, wait first for what
    // the Esc does on the screen.
    void send_key_pause(std::string_view bytes);
    static constexpr int key_pause_ms = 80;

    // Reads output for timeout_ms and applies it to the screen.
    void pump(int timeout_ms);
    // Waits until text shows on the screen (as written or plain); false
    // after timeout_ms.
    bool wait_for_text(std::string_view text, int timeout_ms = wait_ms);
    // Waits until the output so far contains bytes (raw, not the screen).
    bool wait_for_output(std::string_view bytes, int timeout_ms = wait_ms);
    // The same for the output after its first offset bytes.
    bool wait_for_output_after(std::size_t offset, std::string_view bytes, int timeout_ms = wait_ms);
    // Waits until the screen holds the cells of expected (those skip names
    // aside); the failure names the first cell that differs.
    testing::AssertionResult wait_for_screen(const ScreenModel& expected,
                                             bool (*skip)(int column, int row) = nullptr,
                                             int timeout_ms = wait_ms);
    // Waits until ready() holds (looked at after each piece of output); false
    // after timeout_ms.  A check that something is not shown waits first for
    // what the program draws when it has answered the keys.
    bool wait_until(const std::function<bool()>& ready, int timeout_ms = wait_ms);
    // Waits until the text.size() columns from (column, row) read text
    // (ASCII, as plain() gives them); false after timeout_ms.  A screen comes
    // in more than one write: a text seen says nothing of the rows after it.
    bool wait_for_plain(int column, int row, std::string_view text, int timeout_ms = wait_ms);
    const ScreenModel& screen() const { return screen_; }
    // Every byte the program wrote.
    const std::string& output() const { return output_; }

    // Waits for the program to end: its exit status, or 128 + the signal
    // that ended it.  False after timeout_ms (the program keeps running).
    bool wait_exit(int& status, int timeout_ms = wait_ms);
    bool running() const { return pid_ > 0 && !exited_; }
    // A terminal that does not read: waits up to timeout_ms for the program
    // to end without reading any of its output.  True when it ended (then
    // wait_exit gives the status at once).
    bool wait_exit_unread(int timeout_ms);
    // Bytes typed that the program has not read yet (still in the
    // terminal's input queue); -1 when unknown.
    int input_pending() const;
    // Waits up to timeout_ms, without reading the output, until ready()
    // holds (looked at every millisecond).
    static bool wait_unread(const std::function<bool()>& ready, int timeout_ms);
    // Sends a signal to the program.
    void signal(int signal_number);
    // The terminal's line settings now.
    PtyModes modes() const;
    // Closes the terminal's master side: the program sees a hang-up.
    void hang_up();
    // Gives the terminal a new size (the foreground process group gets
    // SIGWINCH, as from a terminal window).
    void resize(int columns, int rows);
    // The terminal's foreground process group (-1 when unknown).
    pid_t foreground_group() const;

    // True when the faketime library is installed.
    static bool faketime_available();

private:
    bool start_child(const PtyOptions& options, const std::function<int()>* body);
    void read_available(int timeout_ms);

    pid_t pid_ = -1;
    int master_ = -1;
    bool exited_ = false;
    bool output_ended_ = false;
    int status_ = 0;
    std::string error_;
    // The faketime library's shared pair of this session ("" when none).
    std::string faketime_shared_;
    std::string output_;
    ScreenModel screen_{ScreenEncoding::utf8};
};

// Skips the test when faketime is missing.
#define VASKOR_REQUIRE_FAKETIME()                                                               \
    do {                                                                                       \
        if (!PtySession::faketime_available()) {                                               \
            GTEST_SKIP() << "faketime is not installed (apt-get install faketime); the test "  \
                            "needs it to fix the date and time";                               \
        }                                                                                      \
    } while (0)
