/*
 * Plots the position's profit, value or Greeks against the underlying in text characters.
 * run_position_screen alternates draw_chart with chart_key; the key actions change only
 * cs.position_view and the message, and the next draw rebuilds the position, range and scales from
 * them. One pass values the position at each plot column, a second paints the cells in a fixed
 * order, because later marks overwrite earlier ones. Curve, zoom and offset live in cs, so they
 * outlast the chart, while the frame lasts for one run.
 */
#include "app/screens/profile_chart.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/key_table.h"
#include "app/screens/position_screen.h"
#include "screen/keyboard.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "state/calculation_state.h"

namespace {

// Where the chart stands on the 80 x 24 screen.
constexpr int chart_curve_row = 2;      // the curve shown and the range
constexpr int plot_top_row = 3;
constexpr int plot_bottom_row = 19;
constexpr int x_axis_row = 20;          // the axis, with the marks of the strikes, current and break-evens
constexpr int x_label_row = 21;         // the underlying at the ticks
constexpr int chart_marks_row = 22;     // the marks' values
constexpr int chart_message_row = 23;   // why there is nothing to plot
constexpr int y_label_width = 9;        // columns 1 to 9
constexpr int y_axis_column = 10;
constexpr int plot_left = 11;
constexpr int plot_right = 79;
// 79 - 11 + 1 = 69 columns, and 19 - 3 + 1 = 17 rows below. The scales divide by one less (68 and
// 16), so that both ends of a range fall on a plot cell.
constexpr int plot_width = plot_right - plot_left + 1;
constexpr int plot_height = plot_bottom_row - plot_top_row + 1;
constexpr int chart_text_width = 80;    // rows 2 to 23

// Plot characters: ASCII, shown alike in every code page.
constexpr char today_mark = '*';
constexpr char expiry_mark = 'o';
constexpr char zero_mark = '-';
constexpr char strike_mark = ':';
constexpr char current_mark = '|';

// The half ranges Up and Down step through (fractions of the current underlying).
constexpr double half_ranges[] = {0.02, 0.05, 0.10, 0.20, 0.30, 0.50, 0.80};

const char* const curve_names[chart_curve_count] = {
    "P&L: today * and at expiry o", "Value: today * and at expiry o", "Delta (x 100) today",
    "Gamma today",                  "Vega (per 1.00 of vol) today",  "Theta per day today",
};

// What one run of the chart carries between drawing and keys. draw_chart refills the position and
// the range lo to hi each time; the message lasts from a key to the next draw.
struct ChartFrame {
    ColumnPosition position;
    double lo = 0.0, hi = 0.0;
    std::string message;
};

// Linear from lo at column 11 to hi at column 79: for a range of 80 to 120, column 45 is 34/68 of
// the way, which gives 100.
double column_underlying(const ChartFrame& f, int x)
{
    return f.lo + (f.hi - f.lo) * (x - plot_left) / (plot_width - 1);
}

// The plot column of underlying s, or 0 outside the range.
int column_of(const ChartFrame& f, double s)
{
    // Written as a negated test so that a NaN is turned away too. 0 can mean "outside" because the
    // plot starts at column 11.
    if (!(s >= f.lo && s <= f.hi)) return 0;
    return plot_left + static_cast<int>(std::lround((s - f.lo) / (f.hi - f.lo) * (plot_width - 1)));
}

// The two curves of the chosen kind at p (the second NaN when none).
void curve_values(const PositionPoint& p, int curve, double& today, double& expiry)
{
    // NaN marks a point without a value; draw_chart leaves it out of both the scale and the plot,
    // so a curve may have gaps.
    const double none = std::nan("");
    today = none;
    expiry = none;
    switch (curve) {
    case curve_pnl:
        if (p.today_ok) today = p.pnl;
        if (p.expiry_ok) expiry = p.expiry_pnl;
        break;
    case curve_value:
        if (p.today_ok) today = p.value;
        if (p.expiry_ok) expiry = p.expiry_value;
        break;
    case curve_delta: today = p.today_ok ? p.delta : none; break;
    case curve_gamma: today = p.today_ok ? p.gamma : none; break;
    case curve_vega: today = p.today_ok ? p.vega : none; break;
    default: today = p.today_ok ? p.theta_day : none; break;
    }
}

// Decimals that show every tick of step exactly (at most 6).
int step_decimals(double step)
{
    // Takes the first power of ten that makes step whole: 0.25 gives 0.25, 2.5, then 25, so 2
    // decimals. The tolerance is relative to the scaled step and absorbs binary rounding.
    for (int d = 0; d < 6; ++d) {
        const double scaled = step * std::pow(10.0, d);
        if (std::fabs(scaled - std::round(scaled)) < 1e-6 * scaled) return d;
    }
    return 6;
}

// Overwrites whatever the cell held and moves the cursor, so runs of put_char need their own
// move_cursor first.
void put_at(int column, int row, char c)
{
    move_cursor(column, row);
    put_char(c);
}

void draw_chart(ChartFrame& f)
{
    f.position = column_position();
    const ColumnPosition& pos = f.position;
    const PositionView& view = cs.position_view;
    static const char* const labels[13] = {"",      "1 Mn ", "2 Sub", "TabCv", "<>Mov", "^vZm ", "     ",
                                           "     ", "     ", "     ", "Quit ", "     ", "     "};
    draw_position_frame(pos, f.message, labels, " 1 2 legs  Tab curve  Left Right move  Up Down zoom  Esc back");

    const double s0 = pos.underlying;
    // Offset and half range are fractions of the current underlying: at 100 with 0.05 and 0.20 the
    // chart runs from 85 to 125.
    f.lo = s0 * (1.0 + view.chart_offset - view.chart_half_range);
    f.hi = s0 * (1.0 + view.chart_offset + view.chart_half_range);
    move_cursor(screen_left, chart_curve_row);
    char line[160];
    std::snprintf(line, sizeof line, " %s   Underlying %.*f to %.*f", curve_names[view.chart_curve],
                  position_decimals(f.hi), f.lo, position_decimals(f.hi), f.hi);
    print_padded(line, chart_text_width);

    // The frame and the curve's name are already drawn, so the keys that can bring a leg back stay
    // in view. Everything below relies on at least one priced leg.
    if (show_nothing_to_show(pos, chart_message_row)) return;

    // The curves at each plot column, and their range with the zero line.
    double today[plot_width], expiry[plot_width];
    double y_lo = 0.0, y_hi = 0.0;
    bool any = false;
    for (int i = 0; i < plot_width; ++i) {
        const PositionPoint p = position_at(pos.legs, pos.costs, column_underlying(f, plot_left + i));
        curve_values(p, view.chart_curve, today[i], expiry[i]);
        for (double v : {today[i], expiry[i]}) {
            if (!std::isfinite(v)) continue;
            if (!any) y_lo = y_hi = v;
            any = true;
            y_lo = std::fmin(y_lo, v);
            y_hi = std::fmax(y_hi, v);
        }
    }
    // 0 is taken into the scale even when the curve lies wholly on one side, so the zero line has
    // a row of its own.
    y_lo = std::fmin(y_lo, 0.0);
    y_hi = std::fmax(y_hi, 0.0);
    // A curve that is 0 throughout, or has no finite point, would leave a height of 0 for row_of
    // to divide by.
    if (y_hi - y_lo <= 0.0) {
        y_lo -= 1.0;
        y_hi += 1.0;
    }
    // Four per cent of air at each end: -5 to 20 becomes -6 to 21.
    const double pad = (y_hi - y_lo) * 0.04;
    y_lo -= pad;
    y_hi += pad;
    // Rows of the plot only, whatever the arithmetic gives at the edges.
    auto row_of = [&](double v) {
        // Rows count down the screen, so the result is taken from the bottom row. On a scale of -6
        // to 21, 0 gives 6/27 * 16 = 3.56, rounded to 4, hence row 15. A NaN or a value off the
        // scale fails the test and lands on the bottom row instead of being cast.
        const double at = std::round((v - y_lo) / (y_hi - y_lo) * (plot_height - 1));
        return plot_bottom_row - (at >= 0.0 && at <= plot_height - 1 ? static_cast<int>(at) : 0);
    };

    // The y axis with its numbers.
    const AxisTicks yt = axis_ticks(y_lo, y_hi, 6);
    const int y_decimals = step_decimals(yt.step);
    for (int row = plot_top_row; row <= plot_bottom_row; ++row) put_at(y_axis_column, row, '|');
    for (int t = 0; t < yt.count; ++t) {
        const double v = yt.first + t * yt.step;
        const int row = row_of(v);
        move_cursor(screen_left, row);
        // Adding steps can leave a tiny remainder where 0 is meant, which could print as a
        // negative zero.
        std::snprintf(line, sizeof line, "%*.*f", y_label_width, y_decimals, std::fabs(v) < yt.step * 1e-9 ? 0.0 : v);
        // A label too long for its nine columns becomes asterisks, since a cut number would read
        // as another number. The '+' that follows counts on the cursor standing at the axis
        // column.
        print_padded(std::string(line).size() > static_cast<std::size_t>(y_label_width) ? "*********" : line,
                     y_label_width);
        put_char('+');
    }
    // The zero line, the strikes and the current underlying, under the curves.
    const int zero_row = row_of(0.0);
    move_cursor(plot_left, zero_row);
    for (int i = 0; i < plot_width; ++i) put_char(zero_mark);
    std::vector<double> strikes;
    for (const PositionLeg& leg : pos.legs) strikes.push_back(leg.option.strike);
    for (double k : strikes) {
        const int x = column_of(f, k);
        if (x == 0) continue;
        for (int row = plot_top_row; row <= plot_bottom_row; ++row) put_at(x, row, strike_mark);
    }
    // 0 once the range has been moved off the current underlying; the line and its letter are then
    // left out.
    const int x_now = column_of(f, s0);
    if (x_now != 0) {
        for (int row = plot_top_row; row <= plot_bottom_row; ++row) put_at(x_now, row, current_mark);
    }
    // The curves: expiry first, today over it.
    for (int i = 0; i < plot_width; ++i) {
        if (std::isfinite(expiry[i])) put_at(plot_left + i, row_of(expiry[i]), expiry_mark);
    }
    for (int i = 0; i < plot_width; ++i) {
        if (std::isfinite(today[i])) put_at(plot_left + i, row_of(today[i]), today_mark);
    }

    // The x axis, its numbers, and the marks.
    move_cursor(y_axis_column, x_axis_row);
    put_char('+');
    for (int i = 0; i < plot_width; ++i) put_char('-');
    const AxisTicks xt = axis_ticks(f.lo, f.hi, 8);
    // One count of decimals serves all the labels, and the upper end decides whether they are
    // dropped, so the labels match each other.
    const int x_decimals = std::fabs(f.hi) >= 10000.0 ? 0 : step_decimals(xt.step);
    int free_from = 0;  // the labels do not overlap
    for (int t = 0; t < xt.count; ++t) {
        const double v = xt.first + t * xt.step;
        const int x = column_of(f, v);
        if (x == 0) continue;
        put_at(x, x_axis_row, '+');
        std::snprintf(line, sizeof line, "%.*f", x_decimals, v);
        const int width = static_cast<int>(std::string(line).size());
        // Centred on the tick, then pushed back inside the screen: a label of 6 characters at
        // column 79 would run from 76 to 81, so it starts at 75.
        int start = x - width / 2;
        if (start + width - 1 > chart_text_width) start = chart_text_width - width + 1;
        if (start < 1) start = 1;
        // The tick stays but its label is dropped. A label at 44 to 46 sets free_from to 47, so
        // the next may start at 48, with a blank between them.
        if (start <= free_from) continue;
        move_cursor(start, x_label_row);
        put_text(line);
        free_from = start + width;
    }
    const std::vector<double> break_evens = expiry_break_evens(pos.legs, pos.costs, f.lo, f.hi);
    std::snprintf(line, sizeof line, " S current %.*f   K strike", position_decimals(s0), s0);
    std::string marks = line;
    for (std::size_t i = 0; i < strikes.size(); ++i) {
        const double k = strikes[i];
        // Two legs with the same strike list it once.
        if (i == 1 && k == strikes[0]) continue;
        std::snprintf(line, sizeof line, " %.*f", position_decimals(k), k);
        marks += line;
        const int x = column_of(f, k);
        if (x != 0) put_at(x, x_axis_row, 'K');
    }
    // The current underlying's letter tops its line (a strike may share the column).
    if (x_now != 0) put_at(x_now, plot_top_row, 'S');
    if (!break_evens.empty()) marks += "   B break-even";
    // Drawn after the strikes, so a B replaces a K in the same column; the line of values still
    // names both.
    for (double b : break_evens) {
        std::snprintf(line, sizeof line, " %.*f", position_decimals(b), b);
        marks += line;
        const int x = column_of(f, b);
        if (x != 0) put_at(x, x_axis_row, 'B');
    }
    move_cursor(screen_left, chart_marks_row);
    print_padded(marks, chart_text_width);
}

// The chart's key actions: each returns 1 when the chart closes.
using ChartAction = int (*)(ChartFrame& f);

int curve_key(ChartFrame& f)
{
    f.message.clear();
    cs.position_view.chart_curve = (cs.position_view.chart_curve + 1) % chart_curve_count;
    return 0;
}

int shift_range(ChartFrame& f, double by)
{
    PositionView& v = cs.position_view;
    // by is a part of the half range, so a key press moves the picture equally far at each zoom: a
    // quarter of 0.20 shifts it by 0.05.
    const double offset = v.chart_offset + by * v.chart_half_range;
    // The range stays above an underlying of 0.
    if (offset - v.chart_half_range <= -1.0) {
        ring_bell();
        f.message = "The range cannot reach an underlying of 0";
        return 0;
    }
    f.message.clear();
    // Steps left and right again may leave a rounding remainder; snapping it to 0 centres the
    // chart exactly.
    v.chart_offset = std::fabs(offset) < 1e-12 ? 0.0 : offset;
    return 0;
}

int left_key(ChartFrame& f)
{
    return shift_range(f, -0.25);
}

int right_key(ChartFrame& f)
{
    return shift_range(f, 0.25);
}

int zoom(ChartFrame& f, int by)
{
    PositionView& v = cs.position_view;
    int at = 0;
    constexpr int count = sizeof half_ranges / sizeof half_ranges[0];
    for (int i = 0; i < count; ++i) {
        // Finds the last entry not above the present half range, so a value between two entries
        // still has a place in the table. The tolerance keeps a rounded value from dropping one
        // entry.
        if (half_ranges[i] <= v.chart_half_range + 1e-12) at = i;
    }
    const int next = at + by;
    // The index is tested before it is used. The last test keeps the lower end above 0: at an
    // offset of -0.50, widening from 0.30 to 0.50 is refused.
    if (next < 0 || next >= count || v.chart_offset - half_ranges[next] <= -1.0) {
        ring_bell();
        f.message = by < 0 ? "The range is at its narrowest" : "The range is at its widest";
        return 0;
    }
    f.message.clear();
    v.chart_half_range = half_ranges[next];
    return 0;
}

int narrow_key(ChartFrame& f)
{
    return zoom(f, -1);
}

int widen_key(ChartFrame& f)
{
    return zoom(f, 1);
}

// The 1 ends the loop in run_position_screen, which then puts back the screen under the chart.
int close_key(ChartFrame&)
{
    return 1;
}

// A key without a binding changes nothing, but the chart is still drawn again, without the last
// message.
int other_chart_key(ChartFrame&)
{
    return 0;
}

const KeyBinding<ChartAction> chart_keys[] = {
    {'1', main_leg_key<ChartFrame>},  {'2', sub_leg_key<ChartFrame>},  {key_tab, curve_key}, {key_left, left_key},
    {key_right, right_key}, {key_up, narrow_key}, {key_down, widen_key}, {key_esc, close_key},
    {key_esc_char, close_key}, {'Q', close_key}, {'q', close_key}, {key_f10, close_key},
};

// Looks the key up in chart_keys, with other_chart_key as the fallback, so there is an action to
// call for whatever key comes.
int chart_key(ChartFrame& f, int key)
{
    return action_of(chart_keys, key, &other_chart_key)(f);
}

}  // namespace

// The run begins with the current column's leg alone, because run_position_screen resets the
// signs; curve, zoom and offset carry on from before.
bool run_profile_chart()
{
    ChartFrame frame;
    return run_position_screen(frame, &draw_chart, &chart_key);
}
