#include "frame/keyboard.h"

#include <cstdint>

#include "frame/layout.h"
#include "frame/platform/platform.h"
#include "frame/screen.h"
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

}  // namespace

void set_quit_handler(QuitHandler handler)
{
    cs.quit_handler = handler;
}

QuitHandler current_quit_handler()
{
    return cs.quit_handler;
}

int wait_key(int column, int row, int show_cursor)
{
    int16_t key = 0;
    int n = 0;
    if (show_cursor == 0) cursor_off();
    while (key <= 0) {
        key = 0;
        if (cs.TIM != 0) {
            if (n == poll_limit) n = 0;
            if (platform().key_ready() != 0) {
                key = static_cast<int16_t>(platform().read_key());
            } else {
                if (input_ended()) return key_esc;
                if (n == 0) show_clock();
            }
        } else {
            key = static_cast<int16_t>(platform().read_key());
            if (key == 0 && input_ended()) return key_esc;
        }
        move_cursor(column, row);
        if (show_cursor != 0) cursor_on();
        ++n;
    }
    return static_cast<uint16_t>(key);
}

void show_clock()
{
    int hour = 0, minute = 0, second = 0;
    platform().time_of_day(hour, minute, second);
    highlight_attr();
    if (cs.hp_palmtop != 0) {
        cursor_off();
        move_cursor(palmtop_clock_column, title_row);
        if (second % 5 == 0) {
            put_text("Vaskor ");
        } else {
            print_format("T)%02d:%02d", hour, minute);
        }
    } else if (second % 3 != 0) {
        cursor_off();
        move_cursor(clock_column, key_bar_row);
        print_format("%02d:%02d", hour, minute);
    }
}
