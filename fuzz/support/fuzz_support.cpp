/*
 * Follows what the program writes to the terminal byte by byte, keeps its own idea of the cursor
 * position, and stops the process when that position leaves the permitted rectangle. Input bytes
 * become key words in a queue that the program drains by polling and reading; once the quit
 * handler runs, an exception unwinds to the fuzz target. The same bytes also go to a screen model,
 * which supplies the pictures printed in messages. A target names its input first, so that a
 * reported overrun can save it, and then starts a run. The private temporary folder is shared by
 * all runs of the process.
 */
#include "support/fuzz_support.h"

#include <sanitizer/common_interface_defs.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <dirent.h>
#include <execinfo.h>
#include <unistd.h>

#include "screen/keyboard.h"
#include "app/startup.h"

// The two environment switches are read here, so they are fixed for the life of one platform. Only
// the exact word "report" softens overruns, while the dump switch counts as set with any value,
// even an empty one. The machine and date are defaults that a target may overwrite before it
// starts the program.
CheckedPlatform::CheckedPlatform()
{
    const char* overrun = std::getenv("VASKOR_FUZZ_OVERRUN");
    report_overruns_ = overrun != nullptr && std::strcmp(overrun, "report") == 0;
    dump_at_end_ = std::getenv("VASKOR_FUZZ_DUMP") != nullptr;
    machine = machine_japanese;
    year = 2026;
    month = 12;
    day = 20;
}

bool CheckedPlatform::quit_requested()
{
    bool ended = ScriptedPlatform::quit_requested();
    if (ended && dump_at_end_) {
        // Cleared before printing, so later calls in the same run do not print the screen again.
        dump_at_end_ = false;
        std::fprintf(stderr, "Screen when the keys ran out (cursor at %d, %d):\n%s", column_, row_,
                     model.dump().c_str());
    }
    return ended;
}

int CheckedPlatform::key_ready()
{
    ++polls;
    if (!keys.empty() && keys.front() == fuzz_idle_poll) {
        keys.pop_front();
        return 0;
    }
    return keys.empty() ? 0 : 1;
}

// Drops the idle markers at the front first, because a marker is a message to key_ready() and must
// not reach the program as a key. A program that reads without polling therefore skips them.
int CheckedPlatform::read_key()
{
    while (!keys.empty() && keys.front() == fuzz_idle_poll) keys.pop_front();
    return ScriptedPlatform::read_key();
}

void CheckedPlatform::queue_keys(const uint8_t* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) keys.push_back(fuzz_key_word(data[i]));
    // Takes the length of the whole queue, idle markers included, so "after key N" in the messages
    // counts queue entries and matches positions in the input.
    total_keys_ = static_cast<long>(keys.size());
}

void CheckedPlatform::fail(const char* what, int column, int row)
{
    std::fprintf(stderr,
                 "\n==vaskor-fuzz== %s at column %d, row %d (allowed %d..%d x %d..%d), "
                 "after key %ld of %ld\n",
                 what, column, row, allowed.left, allowed.right, allowed.top, allowed.bottom,
                 keys_read(), total_keys_);
    // write() feeds the model its whole buffer before checking single bytes, so this picture may
    // already show text that follows the offending byte.
    std::fprintf(stderr, "Screen so far:\n%s", model.dump().c_str());
    __sanitizer_print_stack_trace();
    std::abort();
}

namespace {

// Only the pointer is kept, not a copy: the caller's buffer must stay alive and unchanged for as
// long as an overrun can be reported.
const uint8_t* current_input = nullptr;
std::size_t current_input_size = 0;

}  // namespace

void set_current_input(const uint8_t* data, std::size_t size)
{
    current_input = data;
    current_input_size = size;
}

void CheckedPlatform::report_overrun()
{
    // The place is the first calling frame outside the screen primitives
    // and this file, as source file and line (the same in every process).
    void* frames[16];
    int count = backtrace(frames, 16);
    std::string place;
    for (int i = 1; i < count && place.empty(); ++i) {
        char where[512];
        // The return address points after the call; step back into it.
        void* pc = static_cast<char*>(frames[i]) - 1;
        __sanitizer_symbolize_pc(pc, "%s:%l", where, sizeof where);
        std::string text = where;
        if (text.find("fuzz_support") == std::string::npos &&
            text.find("screen/screen.cpp") == std::string::npos) {
            place = text;
        }
    }
    static std::set<std::string> seen;
    // The set lives as long as the process, so a place is reported once over all runs, not once
    // per run. The 64th distinct place is still reported; from the 65th on nothing more is printed
    // or saved.
    if (!seen.insert(place).second || seen.size() > 64) return;
    std::fprintf(stderr,
                 "\n==vaskor-fuzz== (reported) character written outside at column %d, row %d, "
                 "after key %ld of %ld, by %s\n==vaskor-fuzz== row %d reads |%s|\n",
                 column_, row_, keys_read(), total_keys_, place.c_str(), row_,
                 row_ >= 1 && row_ <= ScreenModel::rows ? model.row_text(row_).c_str() : "");
    __sanitizer_print_stack_trace();
    const char* folder = std::getenv("VASKOR_FUZZ_OVERRUN_DIR");
    if (folder != nullptr && *folder != '\0' && current_input != nullptr) {
        // One file per place: the name is the place, made file-safe.
        std::string name = place.substr(place.rfind('/') == std::string::npos ? 0 : place.rfind('/') + 1);
        // For example, a place ending in "/panel.cpp:12" is saved as "overrun-panel_cpp_12".
        for (char& c : name) {
            if (c == ':' || c == '.') c = '_';
        }
        std::string path = std::string(folder) + "/overrun-" + name;
        if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
            std::fwrite(current_input, 1, current_input_size, file);
            std::fclose(file);
            std::fprintf(stderr, "==vaskor-fuzz== input saved as %s\n", path.c_str());
        }
    }
}

// The position is stored before the check and the overrun flag is cleared, so the text after this
// move can be reported afresh. A move outside the area aborts even when overruns are only
// reported.
void CheckedPlatform::check_move(int column, int row)
{
    column_ = column;
    row_ = row;
    overrun_seen_ = false;
    if (column < allowed.left || column > allowed.right || row < allowed.top ||
        row > allowed.bottom) {
        fail("cursor moved outside the screen area", column, row);
    }
}

void CheckedPlatform::check_put()
{
    if (check_writes && (column_ < allowed.left || column_ > allowed.right ||
                         row_ < allowed.top || row_ > allowed.bottom)) {
        if (!report_overruns_) fail("character written outside the screen area", column_, row_);
        // One report per stretch of text (until the next cursor move), and
        // per place in the program that wrote it.
        if (!overrun_seen_) report_overrun();
        overrun_seen_ = true;
    }
    // Advances after the check and never wraps. With a right edge of 80, a character at column 80
    // passes and leaves column_ at 81; only a further character fails. Each byte counts as one
    // column, so a two-byte character takes two.
    ++column_;
}

// A small state machine: 0 is plain text, 1 follows ESC, 2 collects the parameters of ESC [, 3
// skips an ESC ] string, and 4 follows an ESC inside that string. The state is a member, so a
// sequence split over two calls is still followed.
void CheckedPlatform::write(const char* bytes, std::size_t count)
{
    model.feed(std::string_view(bytes, count));
    for (std::size_t i = 0; i < count; ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        switch (esc_state_) {
        case 0:
            if (c == 0x1B) {
                esc_state_ = 1;
            } else if (c == '\n') {
                // Tested against the real bottom row, not the allowed area, and fatal in report
                // mode too: after a scroll the tracked rows would no longer match the screen.
                if (check_writes && row_ >= ScreenModel::rows) {
                    fail("line feed on the bottom row scrolls the screen", column_, row_);
                }
                column_ = 1;
                ++row_;
            } else if (c == '\r') {
                column_ = 1;
            } else if (c == 0x07) {
                // The bell: not a screen write, the cursor stays.
            } else {
                check_put();
            }
            break;
        case 1:
            if (c == '[') {
                esc_state_ = 2;
                params_.clear();
            } else if (c == ']') {
                esc_state_ = 3;
            } else {
                esc_state_ = 0;
            }
            break;
        case 2:
            if (c >= 0x40 && c <= 0x7E) {
                esc_state_ = 0;
                if (c == 'H' || c == 'f') {
                    // Missing parameters count as 1: "ESC [ H" goes to row 1, column 1, and "ESC [
                    // 5 H" to row 5, column 1. The sequence gives the row first, whereas
                    // check_move() takes the column first.
                    int row = 1, column = 1;
                    std::size_t semi = params_.find(';');
                    if (!params_.empty()) row = std::atoi(params_.substr(0, semi).c_str());
                    if (semi != std::string::npos) {
                        column = std::atoi(params_.substr(semi + 1).c_str());
                    }
                    check_move(column, row);
                } else if (c == 'J' && params_ == "2") {
                    // Clearing the screen leaves the cursor where it is.
                } else if (c == 'm' || c == 'K' || c == 'h' || c == 'l' || c == 'q') {
                    // Attributes, line clear, cursor shape and visibility.
                } else {
                    // An unknown sequence might move the cursor, as ESC [ A does, and every later
                    // check would then use a wrong position. A new sequence in the program needs
                    // its own branch above.
                    std::fprintf(stderr, "\n==vaskor-fuzz== unexpected escape sequence ESC [ %s %c\n",
                                 params_.c_str(), c);
                    __sanitizer_print_stack_trace();
                    std::abort();
                }
            } else {
                params_.push_back(static_cast<char>(c));
            }
            break;
        case 3:
            if (c == 0x07) {
                esc_state_ = 0;
            } else if (c == 0x1B) {
                // The string may also end with ESC and one more byte; state 4 swallows that byte
                // so it is not counted as text.
                esc_state_ = 4;
            }
            break;
        default:
            esc_state_ = 0;
            break;
        }
    }
}

int fuzz_key_word(uint8_t byte)
{
    // Bytes with no key of their own take these in turn, so every key word
    // the screens know is reachable from any byte range.
    static const int others[] = {
        key_enter, key_esc,  key_esc_char, key_up,    key_down,  key_left, key_right,
        key_home,  key_f1,   key_f2,       key_f3,    key_f4,    key_f5,   key_f6,
        key_f7,    key_f8,   key_f9,       key_f10,   key_backspace, key_tab, key_space,
        key_alt_c, 0x3322 /* , */, 0x2E03 /* Ctrl+C */, 0x1E01 /* Ctrl+A */, 0x0000,
    };
    constexpr int other_count = sizeof others / sizeof others[0];
    int c = byte;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
        c == '.' || c == '-' || c == '/' || c == '?') {
        return c;
    }
    switch (c) {
    case '\r':
    case '\n':
        return key_enter;
    case 0x1B:
        return key_esc;
    case '\t':
        return key_tab;
    case 0x08:
    case 0x7F:
        return key_backspace;
    case ' ':
        return key_space;
    case '<':
        return key_left;
    case '>':
        return key_right;
    case '{':
        return key_up;
    case '}':
        return key_down;
    case '~':
        return key_home;
    case '!':
        return key_f1;
    case '@':
        return key_f2;
    case '#':
        return key_f3;
    case '$':
        return key_f4;
    case '%':
        return key_f5;
    case '^':
        return key_f6;
    case '&':
        return key_f7;
    case '*':
        return key_f8;
    case '(':
        return key_f9;
    case ')':
        return key_f10;
    case '`':
        return fuzz_idle_poll;
    default:
        break;
    }
    // Byte 22 gives entry 22, the comma's word, while the byte ',' itself (44) gives 44 % 26 = 18,
    // Backspace. Byte 25 meets the zero entry and becomes 0x8119. Adding or removing an entry
    // changes the divisor and so the meaning of saved inputs.
    int word = others[c % other_count];
    // A zero key word is what the keyboard never delivers; use a key no
    // screen knows instead (a multi-byte character's word).
    return word != 0 ? word : 0x8100 | (c & 0xFF);
}

namespace {

[[noreturn]] void end_of_keys()
{
    throw FuzzInputEnded{};
}

std::string temp_folder;

// Removes plain files only, one level deep; rmdir() needs an empty folder, so a subfolder would
// keep it in place. abort() does not run exit handlers, so the folder stays after a failed check.
void remove_temp_folder()
{
    if (temp_folder.empty()) return;
    if (DIR* dir = opendir(temp_folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
                continue;
            }
            std::string path = temp_folder + "/" + entry->d_name;
            unlink(path.c_str());
        }
        closedir(dir);
    }
    rmdir(temp_folder.c_str());
}

}  // namespace

void start_checked_run(CheckedPlatform& plat)
{
    start_run(&plat, &end_of_keys);
}

const std::string& fuzz_temp_folder()
{
    if (temp_folder.empty()) {
        // Memory-backed when possible: the program syncs the settings file
        // it saves, once per run.
        const char* base = std::getenv("TMPDIR");
        std::string folder = base != nullptr && *base != '\0' ? base : "";
        if (folder.empty()) folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = folder + "/vaskor-fuzz-XXXXXX";
        // mkdtemp() replaces the X's in the string itself, so pattern holds the real path
        // afterwards. temp_folder is set only on success, which also keeps the exit handler from
        // being registered twice.
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        temp_folder = pattern;
        std::atexit(&remove_temp_folder);
    }
    return temp_folder;
}

std::string write_temp_file(const char* name, const uint8_t* data, std::size_t size)
{
    std::string path = fuzz_temp_folder() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        std::abort();
    }
    // An empty input still leaves an existing file of length zero, since fopen() has already
    // created or truncated it.
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
    return path;
}

std::string read_file(const std::string& path)
{
    // Binary mode keeps each byte as stored, which the comparison of a refused settings file with
    // its input relies on.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
