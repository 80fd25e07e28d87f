// The state the main menu leaves before it opens the option workbench on
// the scripted day (Friday 7 May 1999), with the example option (strike
// and underlying 100, rates 5 and 2 %, 90 days, volatility 20 %) in both
// columns, and the end of a benchmark's key script: the start of the
// workbench's figures.
#pragma once

#include "app/startup.h"
#include "app/workbench/workbench_setup.h"
#include "platform/platform.h"

// Thrown when a benchmark's scripted keys have run out.
struct ScriptEnd {};

[[noreturn]] inline void end_of_script()
{
    throw ScriptEnd{};
}

inline void prepare_example_workbench(Platform& plat)
{
    start_run(&plat, &end_of_script);
    cs.DSP = 1;
    cs.COL = 1;
    cs.today_year = 1999;
    cs.today_month = 5;
    cs.today_day = 7;
    prepare_screens();
    set_value_and_expiry_dates(cs.today_year, cs.today_month, cs.today_day, 2);
    cs.from_main_menu = 0;
    cs.side_panel = side_panel_term;
    cs.option_screen_active = 1;
    set_example_column(0);
    set_example_column(1);
}
