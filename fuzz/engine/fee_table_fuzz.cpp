// The fee and tax table reader on arbitrary file contents, then the fee of
// a few amounts and the amount panel drawn from them: nothing crashes, at
// most ten rows are kept, a fee is never negative, and the panel stays in
// its columns whatever numbers the table holds.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "screen/texts.h"
#include "app/panels/amount_panel.h"
#include "state/calculation_state.h"
#include "state/side_file_tables.h"
#include "support/fuzz_support.h"

namespace {

void check(bool ok, const char* what, double amount = 0.0)
{
    if (!ok) {
        std::fprintf(stderr, "\n==vaskor-fuzz== fee table: %s (amount %g)\n", what, amount);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    set_current_input(data, size);
    CheckedPlatform plat;
    start_checked_run(plat);
    std::string path = write_temp_file("VSMGN.TBL", data, size);
    check(load_fee_table(path.c_str()) == 1, "an existing file was not read");
    check(cs.fees.tier_count >= 0 && cs.fees.tier_count <= 10, "row count out of range");
    check(cs.fees.present == 0 || cs.fees.present == 1, "presence flag not 0 or 1");

    static const double amounts[] = {0.0,    1.0,   999.0, 1.0e6, 3.0e7,  1.0e9,
                                     5.0e11, -1.0e3, 1.0e300, -0.0, HUGE_VAL};
    for (double amount : amounts) {
        double fee = trading_fee(amount);
        check(!(fee < 0.0), "negative fee", amount);
    }

    // The amount panel with a price, a count and the table's unit, drawn on
    // a checked screen: no value may run past the right edge.
    build_labels(cs.DSP);
    init_field_formats();
    cs.side_panel = side_panel_amount;
    cs.from_main_menu = 1;
    cs.amount_values[0] = 21000.0;
    cs.amount_values[1] = 3.0;
    try {
        draw_amount_screen();
        compute_amounts();
        show_amounts();
    } catch (const FuzzInputEnded&) {
    }
    set_platform(nullptr);
    return 0;
}
