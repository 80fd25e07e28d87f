// The calculation status line under the side panel (column 49, row 10) and
// the key-bar slots 11 and 12 that echo it.
#pragma once

// code 0 clear, 1 fee data missing, 2 done, 9 calculation failed.
void show_calc_status(int code);
