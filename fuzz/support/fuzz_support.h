// Shared pieces of the fuzz targets: a scripted platform that checks every
// byte the program writes, the mapping of input bytes to key words, the quit
// handler that hands control back to the target, and temporary files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/scripted_platform.h"
#include "support/screen_model.h"

// Thrown by the quit handler (and the exit function of the whole-program
// target) when the scripted keys have run out.  Only the fuzz build throws;
// program code passes it through untouched.
struct FuzzInputEnded {
    int status = 0;
};

// Where the program may write: the columns and rows of a rectangle, 1-based
// and inclusive.
struct ScreenArea {
    int left = 1, top = 1, right = ScreenModel::columns, bottom = ScreenModel::rows;
};

// A scripted platform that follows the output as a terminal would and
// aborts (with a stack trace) when the program moves the cursor or writes a
// character outside the allowed area.  The output is not kept; it is fed to
// a screen model so that model sees exactly what a test would.
//
// With VASKOR_FUZZ_OVERRUN=report in the environment a character written
// outside the area (text running past the edge, not a cursor move) is only
// reported, with its stack, once for each place in the program that does
// it, and the input is saved in VASKOR_FUZZ_OVERRUN_DIR (an absolute path)
// when that is set: so a long run can look past a known overrun for other
// faults and still collect every place that overruns.
class CheckedPlatform : public ScriptedPlatform {
public:
    CheckedPlatform();
    void write(const char* bytes, std::size_t count) override;
    // With VASKOR_FUZZ_DUMP set, the screen is printed on standard error
    // when the keys have run out (before the program's shutdown clears it):
    // for writing seeds and reading findings.
    bool quit_requested() override;
    // An idle marker in the keys makes one poll find no key waiting (so
    // the status clock gets its turn) and is then dropped.
    int key_ready() override;
    int read_key() override;

    // The area cursor moves and written characters must stay in.
    ScreenArea allowed;
    // Also check the column of every written character (not only moves).
    bool check_writes = true;
    // Keys handed to the program so far, for the messages.
    long keys_read() const { return total_keys_ - static_cast<long>(keys.size()); }
    // Queues the keys of the input; remembers how many there were.
    void queue_keys(const uint8_t* data, std::size_t size);

    ScreenModel model;

private:
    void check_move(int column, int row);
    void check_put();
    void fail(const char* what, int column, int row);
    void report_overrun();

    bool report_overruns_ = false;
    bool dump_at_end_ = false;
    bool overrun_seen_ = false;
    long total_keys_ = 0;
    int column_ = 1, row_ = 1;
    int esc_state_ = 0;
    std::string params_;
};

// The queued value of '`': no key, one idle poll of the keyboard.
constexpr int fuzz_idle_poll = -1;

// The key word of one input byte.  Letters, digits and . - / ? are
// themselves; CR and LF Enter, ESC Esc, TAB Tab, BS and DEL Backspace,
// blank Space; < > { } ~ the Left, Right, Up, Down and Home keys;
// ! @ # $ % ^ & * ( ) F1 to F10; ` an idle poll (fuzz_idle_poll); every
// other byte one of the remaining
// key words (Esc as a bare 1Bh, Alt+C, Ctrl+C, comma, ...) in turn.
int fuzz_key_word(uint8_t byte);

// The input of the run under way, saved with a reported overrun.
void set_current_input(const uint8_t* data, std::size_t size);

// The start of a run on plat (start_run) with the quit handler that throws
// FuzzInputEnded.
void start_checked_run(CheckedPlatform& plat);

// A private folder under TMPDIR (else /dev/shm or /tmp) made once per
// process and removed at exit; returns its path.
const std::string& fuzz_temp_folder();
// Writes bytes to a file in that folder; returns its path.
std::string write_temp_file(const char* name, const uint8_t* data, std::size_t size);
// The whole content of a file ("" when it cannot be read).
std::string read_file(const std::string& path);
