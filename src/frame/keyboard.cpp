#include "frame/keyboard.h"

#include <cstdint>

#include "frame/corner_note.h"
#include "frame/platform/platform.h"
#include "frame/screen.h"
#include "state/calculation_state.h"

namespace {

QuitHandler quit_handler = nullptr;

// Idle polls between two clock refreshes.
constexpr int poll_limit = 180;

// Runs the quit handler once no key can come any more.  Without one (it
// never happens in the program) the caller gets Esc, which leaves a screen.
bool input_ended()
{
    if (!platform().quit_requested()) return false;
    if (quit_handler != nullptr) quit_handler();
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
    quit_handler = handler;
}

QuitHandler current_quit_handler()
{
    return quit_handler;
}

// show_clock, giving the second it read.
static int draw_clock();

int wait_key(int column, int row, int show_cursor)
{
    int16_t key = 0;
    int n = 0;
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
        move_cursor(column, row);
        if (show_cursor != 0) cursor_on();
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
    if (cs.hp_palmtop != 0) {
        cursor_off();
        move_cursor(73, 1);
        if (second % 5 == 0) {
            put_text("Vaskor ");
        } else {
            print_format("T)%02d:%02d", hour, minute);
        }
    } else if (second % 3 != 0) {
        cursor_off();
        move_cursor(54, 24);
        print_format("%02d:%02d", hour, minute);
    }
    return second;
}
