/*
 * Checks the functions that set up the shared state cs: reset_state, init_field_formats,
 * init_tenor_months and clear_parameters. As cs outlives each test, every test either calls
 * reset_state first or, in the reset test, dirties some fields and then resets. The expected
 * numbers are the program's starting values, so a changed default has to be changed here as well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "state/calculation_state.h"

namespace {

TEST(CalculationState, ResetGivesTheValuesOfProgramLoad)
{
    // These values all differ from the defaults, so a reset that skipped one of them would fail
    // below.
    cs.YRS = 365.0;
    cs.ITR = 7;
    cs.option_param[1][3] = 2.0;
    cs.last_calculation.results.price_put = 3.0;
    cs.last_calculation.column = 1;
    cs.field_item = 4;
    reset_state();

    EXPECT_EQ(cs.YRS, 360.0);
    EXPECT_EQ(cs.UPD, 50.0);
    EXPECT_EQ(cs.DSP, 0);
    EXPECT_EQ(cs.ITR, 50);
    EXPECT_EQ(cs.COL, 0);
    EXPECT_EQ(cs.ACT, 0);
    EXPECT_EQ(cs.TIM, 0);
    EXPECT_EQ(cs.CAL, 0);
    EXPECT_EQ(cs.solver_tolerance, 0.00001);
    for (int col = 0; col < 2; ++col) {
        for (int item = 0; item < option_column_values; ++item) EXPECT_EQ(cs.option_param[col][item], 0.0);
    }
    // No calculation yet: every result is 0 (OptionResults holds doubles only).
    const OptionResults none{};
    // Compares bytes, so a negative zero would fail here although it equals 0.0.
    EXPECT_EQ(std::memcmp(&cs.last_calculation.results, &none, sizeof none), 0);
    EXPECT_EQ(std::memcmp(&cs.engine_results, &none, sizeof none), 0);
    EXPECT_EQ(cs.last_calculation.column, 0);
    const int key_columns[13] = {0, 4, 10, 16, 22, 29, 35, 41, 47, 54, 60, 66, 72};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(cs.key_bar_columns[i], key_columns[i]) << i;

    EXPECT_EQ(cs.field_column, 0);
    EXPECT_EQ(cs.field_item, 0);
    EXPECT_EQ(cs.cursor_x, 0);
    EXPECT_EQ(cs.cursor_y, 0);
    EXPECT_EQ(cs.help_mode, 0);
    EXPECT_EQ(cs.from_main_menu, 1);
    EXPECT_EQ(cs.option_screen_active, 1);
    EXPECT_EQ(cs.side_panel, side_panel_none);
    EXPECT_EQ(cs.calc_column, 0);
    EXPECT_EQ(cs.put_selected, 0);
    EXPECT_EQ(cs.forward_basis, 0);
    // Starts as 1, so the binomial rows count as pending before anything has been calculated.
    EXPECT_EQ(cs.binomial_pending, 1);
    EXPECT_EQ(cs.settings_file_name, "VASKR.DAT");
}

TEST(CalculationState, FieldFormatsLeaveTheOtherPriceItemAlone)
{
    reset_state();
    // 9 is a marker that init_field_formats writes nowhere. It must come back at index 7 of the
    // expected list, which is the place of item_other_price.
    cs.option_decimals[item_other_price] = 9;
    init_field_formats();

    const int option[20] = {4, 4, 5, 5, 0, 2, 2, 9, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    const int extra[7] = {4, 4, 4, -4, -4, 0, 2};
    const int bond[7] = {0, 5, 5, -4, -4, -4, 0};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(cs.option_decimals[i], option[i]) << i;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(cs.extra_decimals[i], extra[i]) << i;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(cs.bond_decimals[i], bond[i]) << i;
    // Only the first amount row has decimals; the other ten are whole numbers.
    EXPECT_EQ(cs.amount_decimals[0], 2);
    for (int i = 1; i < 11; ++i) EXPECT_EQ(cs.amount_decimals[i], 0) << i;
}

TEST(CalculationState, TenorMonthsRunFromOneMonthToTenYears)
{
    reset_state();
    init_tenor_months();
    const int months[11] = {1, 3, 6, 9, 12, 24, 36, 48, 60, 84, 120};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(cs.tenor_months[i], months[i]) << i;
}

TEST(CalculationState, ClearParametersZeroesInputsPremiumAndWorkingValuesOnly)
{
    reset_state();
    for (int col = 0; col < 2; ++col) {
        // Each item gets its index plus one, so a value left standing shows which item it belongs
        // to: index 7 holds 8.0.
        for (int item = 0; item < option_column_values; ++item) cs.option_param[col][item] = 1.0 + item;
    }
    cs.last_calculation.results.price_call = 9.0;
    cs.calc_strike = cs.spot_price = cs.calc_term_days = 1.0;
    cs.calc_vol_pct = cs.calc_premium = 1.0;
    // From here to the call come values that clear_parameters must leave alone, like the call
    // price above; they are checked again at the end.
    cs.calc_years = 0.25;
    cs.forward_price = 101.0;
    cs.YRS = 365.0;

    clear_parameters();

    for (int col = 0; col < 2; ++col) {
        // Clearing stops at item_premium. The other price lies beyond it and keeps its 8.0 in both
        // columns.
        for (int item = 0; item <= item_premium; ++item) EXPECT_EQ(cs.option_param[col][item], 0.0);
        EXPECT_EQ(cs.option_param[col][item_other_price], 8.0);
    }
    EXPECT_EQ(cs.last_calculation.results.price_call, 9.0);
    EXPECT_EQ(cs.calc_strike, 0.0);
    EXPECT_EQ(cs.spot_price, 0.0);
    EXPECT_EQ(cs.calc_term_days, 0.0);
    EXPECT_EQ(cs.calc_vol_pct, 0.0);
    EXPECT_EQ(cs.calc_premium, 0.0);
    // The term in days is cleared but the term in years is not, so the two no longer match until
    // calc_years is set again.
    EXPECT_EQ(cs.calc_years, 0.25);
    EXPECT_EQ(cs.forward_price, 101.0);
    EXPECT_EQ(cs.YRS, 365.0);
}

}  // namespace
