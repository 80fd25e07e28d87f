/*
 * Draws single fields, the option table, the Greeks and the palmtop screen, and compares the
 * characters that come out. The inputs are all in the shared state cs, so a test starts with a
 * TestEnv, fills cs and only then draws. Values need init_field_formats first, and the tables take
 * their row names from build_labels. show_field is checked on its whole output, while the larger
 * drawings are read back by row and column through a ScreenModel.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/dates/date_arith.h"
#include "screen/screen.h"
#include "screen/texts.h"
#include "state/calculation_state.h"
#include "support/test_env.h"
#include "app/workbench/option_display.h"

namespace {

// Tells which array of cs a case writes to. It is not the program's own side panel number; the
// test translates it.
enum Panel { option_set, result_set, term_set, amount_set, bond_set };

// Columns 0 and 1 are Main and Sub, and column 2 is the side panel. The shown text is the complete
// output, padding included, so a change of field width fails too.
struct FieldCase {
    Panel panel;
    int col, item;
    double value;
    const char* shown;
};

// The pointer leads into cs itself, so what the test writes through it is what show_field reads.
double* field_of(const FieldCase& c)
{
    switch (c.panel) {
    case term_set:
        return &cs.extra_rows[c.item];
    case amount_set:
        return &cs.amount_values[c.item];
    case bond_set:
        return &cs.bond_rows[c.item];
    case result_set:
        // The one result case: gamma, which the Sub column shows x 100.
        return &cs.last_calculation.results.gamma;
    // Only this branch uses the column as an index, so an option_set case must have column 0 or 1.
    default:
        return &cs.option_param[c.col][c.item];
    }
}

TEST(ShowField, DecimalsShrinkAsTheValueGrowsAndEachSetHasItsFormat)
{
    const double may_11 = date_to_serial(1999, 5, 11);
    const double may_8 = date_to_serial(1999, 5, 8);  // a Saturday
    // Spare decimals are cut, not rounded: 123456.789 gives 123,456, and gamma 0.0393863 x 100
    // gives 3.9386. A strike has four decimals at 0.5, two at 21000 and none at 123456.789. The
    // mark after a date is a colon on a weekday and a star on the Saturday.
    const FieldCase cases[] = {
        {option_set, 0, item_strike, 21000.0, "  21,000.00"},
        {option_set, 0, item_strike, 123456.789, "    123,456"},
        {option_set, 1, item_strike, 0.5, "     0.5000"},
        {option_set, 0, item_strike, -1500.0, "  -1,500.00"},
        {option_set, 0, item_rate_dom, 5.0, "    5.00000"},
        {option_set, 0, item_term, 90.0, "         90"},
        {option_set, 0, item_term, 123456.0, "    123,456"},
        {option_set, 0, item_vol, 20.0, "      20.00"},
        {option_set, 1, item_premium, 1234.5, "   1,234.50"},
        {result_set, 1, item_gamma, 0.0393863, "     3.9386"},
        {term_set, 2, 0, 100.0, "   100.0000"},
        {term_set, 2, 3, may_11, "1999/05/11:"},
        {term_set, 2, 4, may_8, "1999/05/08*"},
        {term_set, 2, 5, 50.0, "         50"},
        {amount_set, 2, 0, 99.5, "     99.5000000"},
        {amount_set, 2, 0, 1500.0, "   1500.0000000"},  // the bond price (0) decides
        {amount_set, 2, 1, 10.0, "             10"},
        {bond_set, 2, 0, 100.0, "100.0000000"},
        {bond_set, 2, 0, 1000.0, "      1,000"},
        {bond_set, 2, 1, 3.0, "    3.00000"},
        {bond_set, 2, 3, may_11, "1999/05/11:"},
    };
    for (const auto& c : cases) {
        TestEnv env;
        init_field_formats();
        // In column 2 the same item number means another field in each panel, so the panel must be
        // set before the call. Item 0 at 100 shows four decimals in the term panel but seven in
        // the bond panel.
        cs.side_panel = c.panel == amount_set ? side_panel_amount
                        : c.panel == bond_set ? side_panel_bond
                                              : side_panel_term;
        *field_of(c) = c.value;
        show_field(c.col, c.item);
        EXPECT_EQ(env.drawn(), c.shown) << c.panel << " " << c.item << " " << c.value;
    }
}

// The contract price of the amount panel shows seven decimals while the
// bond price (BYD) is below 1000, whatever the contract price itself.
TEST(ShowField, ContractPriceFormatIsDecidedByTheBondPrice)
{
    // The limit itself belongs to the upper format: 999.99 still gives seven decimals, 1000.0
    // gives two with a thousands comma. The pairs with 15000 and 99.5 keep the value and change
    // only the bond price.
    const struct {
        double bond_price;
        double value;
        const char* shown;
    } cases[] = {
        {100.0, 15000.0, "  15000.0000000"},
        {100.0, 99.5, "     99.5000000"},
        {999.99, -1500.0, "  -1500.0000000"},
        {1000.0, 15000.0, "      15,000.00"},
        {1000.0, 99.5, "          99.50"},
    };
    for (const auto& c : cases) {
        TestEnv env;
        init_field_formats();
        cs.side_panel = side_panel_amount;
        cs.bond_rows[0] = c.bond_price;
        cs.amount_values[0] = c.value;
        show_field(2, 0);
        EXPECT_EQ(env.drawn(), c.shown) << c.bond_price << " " << c.value;
    }
}

TEST(ShowField, ItemsOutsideTheirSetPrintNothing)
{
    // One environment serves all the calls, so a single stray character from one of them fails the
    // check at the end.
    TestEnv env;
    init_field_formats();
    show_field(0, 20);
    show_field(1, -1);
    show_field(3, 0);
    show_field(2, 7);  // the term panel has rows 0 to 6
    cs.side_panel = side_panel_amount;
    show_field(2, 11);
    EXPECT_EQ(env.drawn(), "");
}

// The option screen's table on a filled example.
void draw_example_table()
{
    init_field_formats();
    build_labels(1);
    cs.COL = 1;
    for (int col = 0; col < 2; ++col) {
        // Every cell gets its own number, so a value drawn in the wrong row or column shows up.
        // Item 2 is 2.0 in Main and 2.5 in Sub.
        for (int item = 0; item < option_column_values; ++item) cs.option_param[col][item] = item + col / 2.0;
    }
    // The result rows 8 to 10 likewise (Sub shows gamma x 100).
    OptionResults& results = cs.last_calculation.results;
    results.price_call = 8.0;
    results.price_put = 8.5;
    results.delta_call_pct = 9.0;
    results.delta_put_pct = 9.5;
    // Chosen so that the Sub column shows 0.105 x 100 = 10.5, in step with the 8.5 and 9.5 above
    // it.
    results.gamma = 0.105;
    draw_option_table(1);
}

TEST(DrawOptionTable, RowsLabelsValuesAndUnitMarksAtTheirColumns)
{
    TestEnv env;
    // Set away from 0, so that a drawing loop that left its own position in these fields would be
    // noticed at the end.
    cs.field_column = 1;
    cs.field_item = 5;
    draw_example_table();
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(1, 2, 47), "+-[  BS=SPT  ]----[Main/Call]----[Sub /Put ]--+");
    // A row is the item number plus 3: item 2 is on row 5 and item 8 on row 11. Row 10, where item
    // 7 would fall, holds the separator.
    EXPECT_EQ(s.text(2, 3, 30), " Strike  Price        0.0000  ");
    EXPECT_EQ(s.text(2, 5, 30), " Interest Rate       2.00000 %");
    EXPECT_EQ(s.text(34, 5, 13), "    2.50000 %");
    EXPECT_EQ(s.text(2, 7, 30), " Term ( Days )             4  ");
    EXPECT_EQ(s.text(19, 8, 13), "       5.00 %");
    EXPECT_EQ(s.text(19, 9, 13), "       6.00  ");
    EXPECT_EQ(s.plain(1, 10, 47), "|-(Main)--------+-(Call)-------+-(Put )-------|");
    EXPECT_EQ(s.text(2, 11, 30), " Price  (C&P)         8.0000  ");
    EXPECT_EQ(s.text(2, 12, 30), " Delta  (C&P)         9.0000 %");
    EXPECT_EQ(s.text(34, 13, 13), "    10.5000  ");
    EXPECT_EQ(s.background(19, 3), 47);  // normal attribute throughout
    // The Greeks frame when CAL is 0.
    EXPECT_EQ(s.plain(1, 15, 80),
              "+-(Risk)----------(Call)---------(Put )-------++-(Analysis)--------------------+");
    EXPECT_EQ(s.plain(1, 16, 80),
              "| VEGA   /100   |              |              || RBS           =               |");
    EXPECT_EQ(s.plain(1, 22, 66),
              "| Omega  (C&P)  |              |              || DL2           =  ");
    EXPECT_EQ(s.plain(1, 23, 80), "+" + std::string(45, '-') + "++" + std::string(31, '-') + "+");
    // The drawing routines keep the current field.
    EXPECT_EQ(cs.field_column, 1);
    EXPECT_EQ(cs.field_item, 5);
    EXPECT_EQ(cs.option_screen_active, 1);
}

TEST(DrawOptionTable, CalendarModeAndPalmtopLeaveTheLowerPanelAlone)
{
    // Each pass sets just one of the two conditions, the calendar first and the palmtop second, so
    // either must be enough to keep row 15 blank.
    for (int palmtop : {0, 2}) {
        TestEnv env;
        cs.CAL = palmtop == 0 ? 1 : 0;
        cs.hp_palmtop = palmtop;
        draw_example_table();
        EXPECT_EQ(env.screen().row_text(15), std::string(80, ' ')) << palmtop;
    }
}

TEST(DrawOptionTable, TheSeparatorNamesTheColumnOfTheResults)
{
    TestEnv env;
    // Both result columns come from one calculation, so the separator has to say which input
    // column it used; 1 gives Sub.
    cs.last_calculation.column = 1;
    draw_example_table();
    EXPECT_EQ(env.screen().plain(1, 10, 8), "|-(Sub )");
}

TEST(DrawOptionTable, HelpLineIsRedrawnWhenOn)
{
    TestEnv env;
    cs.help_mode = help_panel;
    draw_example_table();
    EXPECT_EQ(env.screen().text(2, 14, 24), "[ (A)mount (B)ond (D)isp");
}

TEST(ShowGreeks, ValuesOfRows16To22AndTheAnalysisColumn)
{
    TestEnv env;
    init_field_formats();
    // The Greeks are read from the last calculation's results, but the analysis column from
    // engine_results, so both are filled here. Cutting goes towards zero: -1.1018697 becomes
    // -1.1018.
    cs.last_calculation.results.vega = 19.6931719;
    cs.last_calculation.results.omega_put = -1.1018697;
    cs.engine_results.d1 = 0.125;
    cs.engine_results.delta_put_pct = -44.801604;
    show_greeks();
    ScreenModel s = env.screen();
    EXPECT_EQ(s.text(19, 16, 13), "    19.6931  ");
    EXPECT_EQ(s.text(34, 22, 13), "    -1.1018  ");
    EXPECT_EQ(s.text(66, 18, 12), "    0.125000");
    EXPECT_EQ(s.text(66, 22, 12), "  -44.801604");
}

TEST(RelabelOptionTable, OnlyTheLabelsChange)
{
    TestEnv env;
    draw_example_table();
    // Drops the first drawing, so the model below holds only what the relabelling sends. A blank
    // there means not redrawn, not erased.
    env.clear_output();
    // The new label set must be built first, because relabel_option_table draws the labels it
    // finds. Set 3 turns Interest Rate into Domestic Rate.
    build_labels(3);
    relabel_option_table();
    ScreenModel s = env.screen();
    EXPECT_EQ(s.text(2, 5, 15), " Domestic Rate ");
    EXPECT_EQ(s.text(2, 6, 15), " Foreign  Rate ");
    EXPECT_EQ(s.text(19, 5, 11), std::string(11, ' '));
    EXPECT_EQ(s.text(2, 10, 15), std::string(15, ' '));  // the separator row is left alone
}

TEST(PalmtopScreen, RedrawsRowsTwoToTenWithTheTermRows)
{
    TestEnv env;
    cs.hp_palmtop = 2;
    init_field_formats();
    build_labels(1);
    // Term rows follow the same plus 3 rule: row 3, the start date, is on screen row 6 and row 5,
    // the iteration count, on screen row 8.
    cs.extra_rows[3] = date_to_serial(1999, 5, 11);
    cs.extra_rows[5] = 50.0;
    redraw_palmtop_screen();
    ScreenModel s = env.screen();
    EXPECT_EQ(s.plain(1, 2, 80),
              "+-[  BS=SPT  ]----[Main/Call]----[Sub /Put ]--++-[ Term/Basis Calc /360 ]------+");
    EXPECT_EQ(s.plain(1, 6, 49), "| Dividend Rate |     0.00000 %|     0.00000 %|| ");
    EXPECT_EQ(s.plain(49, 6, 32), " Start   Date  =  1999/05/11:  |");
    EXPECT_EQ(s.plain(49, 8, 32), " Iteration     =           50  |");
    EXPECT_EQ(s.plain(1, 10, 80),
              "|-(Main)--------+-(Call)-------+-(Put )-------||-------------------------------|");
}

TEST(PalmtopScreen, DrawsNothingElsewhere)
{
    TestEnv env;
    // Here hp_palmtop keeps the value a new TestEnv gives it, and the call must then send nothing
    // at all.
    redraw_palmtop_screen();
    EXPECT_EQ(env.drawn(), "");
}

}  // namespace
