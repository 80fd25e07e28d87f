// The state the main menu leaves before it opens the option workbench, and
// the example columns a user types.
#pragma once

#include "state/value_date.h"
#include "app/main_menu.h"
#include "screen/texts.h"
#include "state/calculation_state.h"
#include "support/test_env.h"

// Texts, formats and the spot date of the scripted day (Friday 7 May 1999,
// spot Tuesday 11 May), as the menu has them; the flags the menu sets before
// it calls option_screen.
inline void prepare_workbench(TestEnv& env, int dsp = 1)
{
    cs.DSP = dsp;
    cs.COL = 1;
    cs.today_year = env.plat.year;
    cs.today_month = env.plat.month;
    cs.today_day = env.plat.day;
    prepare_screens();
    set_value_and_expiry_dates(cs.today_year, cs.today_month, cs.today_day, 2);
    cs.from_main_menu = 0;
    cs.side_panel = side_panel_term;
    cs.option_screen_active = 1;
}

// Strike 100, underlying 100, rates 5 and 2, 90 days, volatility 20.
inline void set_example_column(int col)
{
    double* p = cs.option_param[col];
    p[item_strike] = 100.0;
    p[item_underlying] = 100.0;
    p[item_rate_dom] = 5.0;
    p[item_rate_for] = 2.0;
    p[item_term] = 90.0;
    p[item_vol] = 20.0;
    p[item_premium] = 0.0;
}
