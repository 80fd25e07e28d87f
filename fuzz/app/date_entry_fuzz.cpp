// The date entry field driven by arbitrary keys.  The first input byte
// chooses the row (term panel start or expiry, bond dates), the second the
// key that starts the entry; the rest are keys.  Checked: the cursor and
// every character stay within the field's eleven columns on its row, and
// the result is the old value or the whole serial of a date from 1980 on.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/dates/date_arith.h"
#include "app/fields/date_entry.h"
#include "state/calculation_state.h"
#include "support/fuzz_support.h"

namespace {

struct DateRow {
    int item;
    int term_panel;  // 1 the term panel, 0 the bond panel
};

const DateRow rows[] = {{3, 1}, {4, 1}, {3, 0}, {4, 0}};
const int start_keys[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '.'};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    set_current_input(data, size);
    if (size < 2) return 0;
    const DateRow& row = rows[data[0] % (sizeof rows / sizeof rows[0])];
    int first_key = start_keys[data[1] % (sizeof start_keys / sizeof start_keys[0])];
    const double old_value = 17157.0;

    CheckedPlatform plat;
    start_checked_run(plat);
    cs.TIM = 0;
    cs.field_item = row.item;
    cs.side_panel = row.term_panel != 0 ? side_panel_term : side_panel_bond;
    cs.field_column = 2;
    cs.cursor_x = 67;
    cs.cursor_y = row.item + 3;

    plat.allowed = ScreenArea{cs.cursor_x, cs.cursor_y, cs.cursor_x + 10, cs.cursor_y};
    plat.queue_keys(data + 2, size - 2);

    try {
        double result = enter_date(first_key, old_value);
        // A month or day of 0 is accepted and steps back before the 1st:
        // 1980-00-00 lies just before the first serial.
        const double earliest = -32.0;
        const double latest = date_to_serial(9999, 12, 31);
        if (result != old_value &&
            (!std::isfinite(result) || result < earliest || result > latest ||
             result != std::floor(result))) {
            std::fprintf(stderr, "\n==vaskor-fuzz== date entry returned %.17g\n", result);
            std::abort();
        }
    } catch (const FuzzInputEnded&) {
    }
    set_platform(nullptr);
    return 0;
}
