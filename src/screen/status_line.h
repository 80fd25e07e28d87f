// The calculation status line under the side panel (column 49, row 10) and
// the key-bar slots 11 and 12 that echo it.
#pragma once

// The codes of the status line.
enum CalcStatus {
    status_clear = 0,             // the panel's rule again
    status_fee_data_missing = 1,  // "[ Could not find Fee/Tax Data]"
    status_done = 2,              // the rule, and "Done " in the key bar
    status_failed = 9,            // "[(Main) Could not calculate ! ]", "Dont "
};
void show_calc_status(CalcStatus code);
