// The profile chart ('G' on the option screen): the position of the two
// option columns across a range of the underlying, today and at expiry,
// over the whole screen.  Esc or 'Q' puts the option screen back as it was.
#pragma once

// The curves Tab steps through.
enum ChartCurve {
    curve_pnl = 0,    // profit or loss today and at expiry
    curve_value = 1,  // value today and at expiry
    curve_delta = 2,  // the position's Greeks today
    curve_gamma = 3,
    curve_vega = 4,
    curve_theta = 5,
    chart_curve_count = 6,
};

// False when the option screen under it could not be put back.
bool run_profile_chart();
