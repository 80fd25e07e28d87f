// The position the two option columns make for the profile chart and the
// scenario grid: the Main column's call and the Sub column's put, each
// bought, sold or left out (cs.position_view.leg_sign).  A second leg
// joins only while both columns have the same underlying.
#pragma once

#include <string>
#include <vector>

#include "engine/pricing/position.h"

struct ColumnPosition {
    std::vector<PositionLeg> legs;  // the legs taking part, Main's first
    std::vector<int> columns;       // the column of each leg
    std::vector<double> days;       // the term of each leg in days
    std::vector<double> costs;      // each leg's value at the current point
    double underlying = 0.0;        // the current underlying
    bool priced = false;            // every leg has a value at the current point
};

// The column's option as the engine takes it, from its inputs and the
// volatility of its last calculation; the record does not change.
OptionInputs column_option_inputs(int col);
// The position of the signs in cs.position_view, with the later leg valued
// at the nearer leg's expiry with the days it has left.
ColumnPosition column_position();
// Opening the chart or the grid: the current column's leg bought, the
// other left out.
void start_position_view();
// '1' and '2': the sign of column col's leg steps +, -, left out.  False
// (the sign unchanged) when the leg cannot join the other: reason says why.
bool cycle_leg_sign(int col, std::string& reason);
// "+C 100.00 90d 20.00% / -P 95.00 ..." (or "No legs"), at most width bytes.
std::string position_title(const ColumnPosition& position, std::size_t width);
// The shown decimals of a number near value: 2, or 0 from 10,000 up.
int position_decimals(double value);
