// The state the main menu leaves before it opens the option workbench on
// the scripted day (Friday 7 May 1999), with the example option (strike
// and underlying 100, rates 5 and 2 %, 90 days, volatility 20 %) in both
// columns: the start of the workbench's figures.
#pragma once

#include "app/main_menu.h"
#include "app/startup.h"
#include "platform/platform.h"
#include "screen/texts.h"
#include "state/calculation_state.h"
#include "state/value_date.h"

inline void prepare_example_workbench(Platform& plat, void (*quit_handler)())
{
    start_run(&plat, quit_handler);
    cs.DSP = 1;
    cs.COL = 1;
    cs.today_year = 1999;
    cs.today_month = 5;
    cs.today_day = 7;
    prepare_screens();
    add_business_days(cs.today_year, cs.today_month, cs.today_day, 2);
    cs.from_main_menu = 0;
    cs.side_panel = side_panel_term;
    cs.option_screen_active = 1;
    for (auto& column : cs.option_param) {
        column[item_strike] = 100.0;
        column[item_underlying] = 100.0;
        column[item_rate_dom] = 5.0;
        column[item_rate_for] = 2.0;
        column[item_term] = 90.0;
        column[item_vol] = 20.0;
    }
}
