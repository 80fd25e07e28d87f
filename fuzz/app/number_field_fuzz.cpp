// The numeric entry field driven by arbitrary keys.  The first input byte
// chooses the field (option column, side-panel column, the amount panel's
// wide field), the second the key that starts the entry, the third the old
// value; the rest are keys.  Checked: the cursor and every character stay
// within the field's columns on its row, and the result is the old value
// or a finite number.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "state/calculation_state.h"
#include "support/fuzz_support.h"
#include "app/fields/number_field.h"

namespace {

struct FieldPlace {
    int column;
    int row;
    int amount_panel;  // the amount panel's side-panel field is 15 wide
};

const FieldPlace places[] = {
    {19, 3, 0}, {34, 9, 0}, {67, 4, 0}, {65, 3, 1}, {65, 5, 1}, {67, 7, 0},
};
const int start_keys[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '.', '-'};
const double old_values[] = {0.0, 5.0, -12.5, 100.125, 21000.0, 99999.99, 1.0e-9, 1.0e300};

bool same_value(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    set_current_input(data, size);
    if (size < 3) return 0;
    const FieldPlace& place = places[data[0] % (sizeof places / sizeof places[0])];
    int first_key = start_keys[data[1] % (sizeof start_keys / sizeof start_keys[0])];
    double old_value = old_values[data[2] % (sizeof old_values / sizeof old_values[0])];

    CheckedPlatform plat;
    start_checked_run(plat);
    cs.TIM = 0;  // no status clock: every write belongs to the field
    cs.cursor_x = place.column;
    cs.cursor_y = place.row;
    cs.side_panel = place.amount_panel != 0 ? side_panel_amount : side_panel_none;
    cs.field_column = place.amount_panel != 0 ? 2 : (place.column == 34 ? 1 : 0);
    int width = place.amount_panel != 0 ? 15 : 11;

    plat.allowed = ScreenArea{place.column, place.row, place.column + width - 1, place.row};
    plat.queue_keys(data + 3, size - 3);

    try {
        double result = read_number_field(first_key, old_value, 8);
        if (!same_value(result, old_value) && !std::isfinite(result)) {
            std::fprintf(stderr, "\n==vaskor-fuzz== number field returned %g (old value %g)\n",
                         result, old_value);
            std::abort();
        }
        if (plat.keys_read() == 0) {
            std::fprintf(stderr, "\n==vaskor-fuzz== number field ended without a key\n");
            std::abort();
        }
    } catch (const FuzzInputEnded&) {
    }
    set_platform(nullptr);
    return 0;
}
