// The scenario grid ('S' on the option screen): the profit or loss of the
// position of the two option columns on 9 x 9 points, rows the underlying
// and columns the volatility or (after Tab) the days to expiry, over the
// whole screen.  Esc or 'Q' puts the option screen back as it was.
#pragma once

#include <vector>

#include "app/screens/position_legs.h"

constexpr int grid_points = 9;  // rows and columns; the current point is the middle row

// The grid's axes: the underlying of each row, and the volatility (percent)
// or the days to the nearer expiry of each column.
struct GridAxes {
    double underlying[grid_points];
    double column[grid_points];
    bool days;  // columns are days to expiry
};
GridAxes grid_axes(const ColumnPosition& position);
// The P&L at row i and column j; false when a leg's closed form refuses
// the point (or the volatility is not above 0).
bool grid_pnl(const ColumnPosition& position, const GridAxes& axes, int i, int j, double& pnl);

// False when the option screen under it could not be put back.
bool run_scenario_grid();
