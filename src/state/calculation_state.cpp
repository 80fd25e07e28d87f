/*
 * Holds the shared record and sets its starting values. reset_state clears everything, including
 * the decimals and tenor months, so init_field_formats and init_tenor_months have to run after it.
 */
#include "state/calculation_state.h"

#include <cstring>

#include "engine/dates/business_days.h"

CalculationState cs;

void reset_state()
{
    // This also drops the hooks, such as the option table drawer, and the label texts; they must
    // be set again after a reset.
    cs = CalculationState{};

    cs.YRS = 360.0;
    cs.UPD = 50.0;
    cs.DSP = 0;
    cs.ITR = 50;
    cs.COL = 0;
    cs.ACT = 0;
    cs.TIM = 0;
    cs.CAL = 0;

    cs.solver_tolerance = 0.00001;

    cs.position_view.chart_half_range = 0.20;
    cs.position_view.grid_step = 2;

    // The text is 30 characters and fills the 31-byte field with its terminator.
    std::strcpy(cs.platform_label, " - This for DOS/V (Japanese)- ");
    static const unsigned char japanese_box[11] = {0x05, 0x06, 0x01, 0x16, 0x02, 0x19,
                                                   0x10, 0x17, 0x03, 0x15, 0x04};
    std::memcpy(cs.box_chars, japanese_box, sizeof japanese_box);
    static const int key_columns[13] = {0, 4, 10, 16, 22, 29, 35, 41, 47, 54, 60, 66, 72};
    std::memcpy(cs.key_bar_columns, key_columns, sizeof key_columns);
    cs.settings_file_name = "VASKR.DAT";

    cs.from_main_menu = 1;
    cs.option_screen_active = 1;
    cs.side_panel = side_panel_none;
    cs.binomial_pending = 1;
    std::strcpy(cs.number_text, "000000000000000");
}

void init_field_formats()
{
    static const int option[20] = {4, 4, 5, 5, 0, 2, 2, 0, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    for (int i = 0; i < 20; ++i) {
        // The other price's entry is left as it was, so the 0 in the table at index 7 is not used.
        if (i != item_other_price) cs.option_decimals[i] = option[i];
    }
    static const int extra[7] = {4, 4, 4, -4, -4, 0, 2};
    std::memcpy(cs.extra_decimals, extra, sizeof extra);
    static const int bond[7] = {0, 5, 5, -4, -4, -4, 0};
    std::memcpy(cs.bond_decimals, bond, sizeof bond);
    cs.amount_decimals[amount_price] = 2;
    for (int i = 1; i < 11; ++i) cs.amount_decimals[i] = 0;
}

void init_tenor_months()
{
    static_assert(sizeof cs.tenor_months == sizeof swap_tenor_months);
    std::memcpy(cs.tenor_months, swap_tenor_months, sizeof swap_tenor_months);
}

void clear_parameters()
{
    for (int col = 0; col < 2; ++col) {
        // Stops at the premium, item 6; the other price in item 7 keeps its value.
        for (int item = 0; item <= item_premium; ++item) cs.option_param[col][item] = 0.0;
    }
    cs.calc_strike = 0.0;
    cs.spot_price = 0.0;
    cs.calc_term_days = 0.0;
    cs.calc_vol_pct = 0.0;
    cs.calc_premium = 0.0;
}
