/*
 * Shows the position's profit or loss in a table of underlyings against volatilities or days to
 * expiry. draw_grid builds the position, has grid_axes lay out the row and column values, and asks
 * grid_pnl for each cell, which revalues the legs at that point and takes off their present cost.
 * The keys only change the view and step size in cs.position_view; the next round of
 * run_position_screen then computes the table afresh. Both axes and the header take their step
 * through step_index, so they agree.
 */
#include "app/screens/scenario_grid.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "app/key_table.h"
#include "engine/pricing/option_inputs.h"
#include "screen/keyboard.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "app/screens/position_screen.h"
#include "state/calculation_state.h"

namespace {

// Where the grid stands on the 80 x 24 screen.
constexpr int grid_about_row = 2;    // what the rows and columns are, and the steps
// The header and the rows share the columns of cell_column, so the widths below hold for both: 8
// for the label and nine cells of 8 fill the 80 columns.
constexpr int grid_header_row = 3;   // the columns' volatilities or days
constexpr int grid_first_row = 5;    // the rows of the underlying: 5, 7, ... 21
constexpr int grid_row_step = 2;
constexpr int grid_message_row = 23;
constexpr int grid_label_width = 8;  // the underlying, columns 1 to 8
constexpr int grid_cell_width = 8;   // nine cells from column 9 to 80
constexpr int grid_text_width = 80;

// The steps '+' and '-' choose between: the underlying's (a fraction of
// the current one) and the volatility's (points), by cs.position_view.grid_step.
constexpr double spot_steps[] = {0.01, 0.02, 0.05, 0.10, 0.20};
// Read with the same index as spot_steps, whose length sets step_count, so the two tables must
// stay equally long.
constexpr double vol_steps[] = {0.5, 1.0, 2.5, 5.0, 10.0};
constexpr int step_count = sizeof spot_steps / sizeof spot_steps[0];

// Brings a stored step outside the tables to the nearest end, so the result can index either one.
int step_index()
{
    const int i = cs.position_view.grid_step;
    return i < 0 ? 0 : i >= step_count ? step_count - 1 : i;
}

// Cell 0 starts at column 9, just after the label, and cell 8 at 73, which ends at 80.
int cell_column(int j)
{
    return grid_label_width + 1 + j * grid_cell_width;
}

int cell_row(int i)
{
    return grid_first_row + i * grid_row_step;
}

// number in width columns with 2 decimals, or none when they do not fit,
// or asterisks.
std::string cell_text(double value, int width)
{
    char text[64];
    for (int decimals : {2, 0}) {
        // snprintf returns the full length needed, even past the field: 1234567.89 needs 10
        // characters, so a width of 8 shows it as 1234568.
        const int n = std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
        if (n <= width) return text;
    }
    return std::string(static_cast<std::size_t>(width), '*');
}

struct GridFrame {
    std::string message;
};

void draw_grid(GridFrame& f)
{
    const ColumnPosition pos = column_position();
    static const char* const labels[13] = {"",      "1 Mn ", "2 Sub", "TabVD", "+ -  ", "     ", "     ",
                                           "     ", "     ", "     ", "Quit ", "     ", "     "};
    draw_position_frame(pos, f.message, labels, " 1 2 legs  Tab vol/days  + - steps  Esc back");

    const bool days = cs.position_view.grid_days != 0;
    char line[160];
    if (days) {
        std::snprintf(line, sizeof line, " P&L: rows the underlying (step %.2f %%), columns the days to expiry",
                      spot_steps[step_index()] * 100.0);
    } else {
        std::snprintf(line, sizeof line, " P&L: rows the underlying (step %.2f %%), columns the volatility (step %.2f)",
                      spot_steps[step_index()] * 100.0, vol_steps[step_index()]);
    }
    move_cursor(screen_left, grid_about_row);
    print_padded(line, grid_text_width);

    // grid_axes and grid_pnl scale from the current underlying and costs, so the table is drawn
    // only once these are known to exist.
    if (show_nothing_to_show(pos, grid_message_row)) return;
    const GridAxes axes = grid_axes(pos);
    move_cursor(screen_left, grid_header_row);
    print_padded(days ? "Und\\Days" : "Und\\Vol", grid_label_width);
    for (int j = 0; j < grid_points; ++j) {
        move_cursor(cell_column(j), grid_header_row);
        if (days) {
            // Seven characters and the unit fill the cell of 8.
            std::snprintf(line, sizeof line, "%7.0fd", axes.column[j]);
        } else {
            std::snprintf(line, sizeof line, "%7.2f%%", axes.column[j]);
        }
        print_padded(line, grid_cell_width);
    }
    // The column of today's point: the full nearer term comes first in the days view, while the
    // present volatility stands in the middle.
    const int current_column = days ? 0 : grid_points / 2;
    for (int i = 0; i < grid_points; ++i) {
        normal_attr();
        move_cursor(screen_left, cell_row(i));
        print_padded(cell_text(axes.underlying[i], grid_label_width), grid_label_width);
        for (int j = 0; j < grid_points; ++j) {
            double pnl = 0.0;
            // At this cell neither the underlying nor the column has moved, so it marks where the
            // position stands now.
            const bool current = i == grid_points / 2 && j == current_column;
            if (current) highlight_attr();
            move_cursor(cell_column(j), cell_row(i));
            // The cell is printed even without a value, as a dash, so a gap is not taken for a
            // zero result.
            print_padded(grid_pnl(pos, axes, i, j, pnl) ? cell_text(pnl, grid_cell_width) : "       -", grid_cell_width);
            if (current) normal_attr();
        }
    }
}

using GridAction = int (*)(GridFrame& f);

int columns_key(GridFrame& f)
{
    f.message.clear();
    cs.position_view.grid_days = cs.position_view.grid_days != 0 ? 0 : 1;
    return 0;
}

int step(GridFrame& f, int by)
{
    // One index moves both steps together, from 0.05 and 2.5 points to 0.10 and 5.0, and the days
    // view uses only the first. Counting from step_index means a stored value out of range is put
    // right by the first accepted key.
    const int next = step_index() + by;
    if (next < 0 || next >= step_count) {
        ring_bell();
        f.message = by < 0 ? "The steps are at their smallest" : "The steps are at their largest";
        return 0;
    }
    f.message.clear();
    cs.position_view.grid_step = next;
    return 0;
}

int wider_key(GridFrame& f)
{
    return step(f, 1);
}

int narrower_key(GridFrame& f)
{
    return step(f, -1);
}

int close_key(GridFrame&)
{
    return 1;
}

int other_grid_key(GridFrame&)
{
    return 0;
}

const KeyBinding<GridAction> grid_keys[] = {
    {'1', main_leg_key<GridFrame>}, {'2', sub_leg_key<GridFrame>}, {key_tab, columns_key}, {'+', wider_key},
    {'-', narrower_key},      {key_esc, close_key}, {key_esc_char, close_key}, {'Q', close_key},
    {'q', close_key},         {key_f10, close_key},
};

// Returns the action's result to the loop: 1 closes the grid, and 0, also given by the fallback
// for unbound keys, draws it again.
int grid_key(GridFrame& f, int key)
{
    return action_of(grid_keys, key, &other_grid_key)(f);
}

}  // namespace

// Fills the axes for the present view. The middle row is the current underlying: at 100 with a
// step of 0.05, nine rows run from 80 to 120.
GridAxes grid_axes(const ColumnPosition& pos)
{
    GridAxes axes{};
    axes.days = cs.position_view.grid_days != 0;
    const double spot_step = spot_steps[step_index()];
    for (int i = 0; i < grid_points; ++i) {
        axes.underlying[i] = pos.underlying * (1.0 + (i - grid_points / 2) * spot_step);
    }
    if (axes.days) {
        // From the nearer leg's term down to 1 day, in whole days.
        double near = pos.days.empty() ? 1.0 : pos.days[0];
        for (double d : pos.days) near = std::fmin(near, d);
        for (int j = 0; j < grid_points; ++j) {
            // A nearer term of 90 gives 90, 79 (from 78.875) and so on down to 1. Short terms
            // repeat days: 5 gives 5, 5, 4, 4, 3, 3, 2, 2, 1.
            axes.column[j] = std::round(near - j * (near - 1.0) / (grid_points - 1));
        }
    } else {
        // The headings are the first leg's volatilities; grid_pnl uses only their distance from
        // the middle one.
        const double vol = pos.legs.empty() ? 0.0 : pos.legs[0].option.vol * 100.0;
        for (int j = 0; j < grid_points; ++j) {
            axes.column[j] = vol + (j - grid_points / 2) * vol_steps[step_index()];
        }
    }
    return axes;
}

// Adds up the legs' gains at one cell. On false pnl may hold the sum of the legs before the
// failing one, so the caller must not use it.
bool grid_pnl(const ColumnPosition& pos, const GridAxes& axes, int i, int j, double& pnl)
{
    pnl = 0.0;
    double near = pos.days.empty() ? 0.0 : pos.days[0];
    for (double d : pos.days) near = std::fmin(near, d);
    for (std::size_t l = 0; l < pos.legs.size(); ++l) {
        // A copy, because the term or volatility is changed for this cell alone and pos serves the
        // whole table.
        PositionLeg leg = pos.legs[l];
        if (axes.days) {
            // The days that pass take each leg's term down by as many.
            const double left = pos.days[l] - (near - axes.column[j]);
            leg.option.years = option_term(cs.value_year, cs.value_month, cs.value_day, left, cs.YRS).years;
        } else {
            // Each leg's volatility moves by the column's step.
            leg.option.vol += (axes.column[j] - axes.column[grid_points / 2]) / 100.0;
            // Large steps can reach 0 or less: from 20 with steps of 5, the first column is 0, so
            // its cells have no value.
            if (!(leg.option.vol > 0.0)) return false;
        }
        double value = 0.0;
        OptionResults r;
        if (!leg_value_at(leg, axes.underlying[i], value, r)) return false;
        // The quantity carries the sign: a sold leg that cost 3 and is now worth 2 adds 1.
        pnl += leg.quantity * (value - pos.costs[l]);
    }
    return true;
}

// The step and the choice of days or volatility stay in cs for the next opening; the message goes
// with the frame.
bool run_scenario_grid()
{
    GridFrame frame;
    return run_position_screen(frame, &draw_grid, &grid_key);
}
