#include "screen/keyboard.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "screen/corner_note.h"
#include "screen/layout.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "state/calculation_state.h"

namespace {

// Idle polls between two clock refreshes.
constexpr int poll_limit = 180;

// Runs the quit handler once no key can come any more.  Without one (it
// never happens in the program) the caller gets Esc, which leaves a screen.
bool input_ended()
{
    if (!platform().quit_requested()) return false;
    if (cs.quit_handler != nullptr) cs.quit_handler();
    return true;
}

// Seconds from the second the clock was read in (second) to the next one at
// which show_clock can draw something else: on a palmtop the steps between
// the maker mark and the time (every 5 seconds and the second after); else
// the second after one the "not a multiple of 3" rule skipped, or the first
// second of the next minute that the rule lets it draw.
int seconds_to_clock_change(int second)
{
    if (cs.hp_palmtop != 0) return second % 5 == 0 ? 1 : 5 - second % 5;
    if (second % 3 == 0) return 1;
    return 61 - second;
}

}  // namespace

void set_quit_handler(QuitHandler handler)
{
    cs.quit_handler = handler;
}

QuitHandler current_quit_handler()
{
    return cs.quit_handler;
}

// show_clock, giving the second it read.
static int draw_clock();
// The clock's text for the time read.
static void draw_clock_text(int hour, int minute, int second);

// "HH:MM" after prefix (as "%02d:%02d" writes the time of day), written
// without printf: the key wait draws it on every key.
static void put_time(const char* prefix, int hour, int minute)
{
    char text[40];  // room for any two int values
    int at = 0;
    for (const char* p = prefix; *p != '\0'; ++p) text[at++] = *p;
    auto two_digits = [&text, &at](int value) {
        if (value < 0 || value > 99) {
            at += std::snprintf(text + at, sizeof text - static_cast<std::size_t>(at), "%02d", value);
            return;
        }
        text[at++] = static_cast<char>('0' + value / 10);
        text[at++] = static_cast<char>('0' + value % 10);
    };
    two_digits(hour);
    text[at++] = ':';
    two_digits(minute);
    put_text(std::string_view(text, static_cast<std::size_t>(at)));
}

int wait_key(int column, int row, int show_cursor)
{
    int16_t key = 0;
    int n = 0;
    // True when the last round put the cursor in place and waited, with
    // nothing written since: a key that came then needs no new placing.
    bool placed = false;
    update_corner_note();
    if (show_cursor == 0) cursor_off();
    while (key <= 0) {
        key = 0;
        bool idle = false;
        int second = -1;
        if (cs.TIM != 0) {
            if (n == poll_limit) n = 0;
            if (platform().key_ready() != 0) {
                key = static_cast<int16_t>(platform().read_key());
            } else {
                if (input_ended()) return key_esc;
                if (n == 0) second = draw_clock();
                idle = true;
            }
        } else {
            key = static_cast<int16_t>(platform().read_key());
            if (key == 0 && input_ended()) return key_esc;
        }
        if (!(placed && key > 0)) {
            move_cursor(column, row);
            if (show_cursor != 0) cursor_on();
        }
        placed = idle;
        ++n;
        // A platform that can block here sleeps until the clock can change
        // (or a key comes), standing for the idle polls up to the refresh.
        if (idle) {
            if (second < 0) {
                int hour = 0, minute = 0;
                platform().time_of_day(hour, minute, second);
            }
            if (platform().idle_wait(seconds_to_clock_change(second))) n = poll_limit;
        }
    }
    corner_key_arrived();
    return static_cast<uint16_t>(key);
}

void show_clock()
{
    draw_clock();
}

static int draw_clock()
{
    int hour = 0, minute = 0, second = 0;
    platform().time_of_day(hour, minute, second);
    highlight_attr();
    // The key wait draws the clock on every key: the same text over a row
    // nothing has changed since is not drawn again (the cursor is hidden
    // and put where the text left it, as drawing it would).
    const bool maker_mark = cs.hp_palmtop != 0 && second % 5 == 0;
    if (cs.hp_palmtop != 0 || second % 3 != 0) {
        const int in[5] = {hour, minute, cs.hp_palmtop, maker_mark ? 1 : 0, cs.COL};
        const std::string_view inputs(reinterpret_cast<const char*>(in), sizeof in);
        KeptDrawing& kept = cs.kept.clock;
        if (drawing_shown(kept, inputs)) {
            cursor_off();
            return second;
        }
        draw_clock_text(hour, minute, second);
        keep_drawing(kept, inputs, screen_row_bit(cs.hp_palmtop != 0 ? title_row : key_bar_row));
    }
    return second;
}

static void draw_clock_text(int hour, int minute, int second)
{
    if (cs.hp_palmtop != 0) {
        cursor_off();
        move_cursor(palmtop_clock_column, title_row);
        if (second % 5 == 0) {
            put_text("Vaskor ");
        } else {
            put_time("T)", hour, minute);
        }
    } else if (second % 3 != 0) {
        cursor_off();
        move_cursor(clock_column, key_bar_row);
        put_time("", hour, minute);
    }
}
