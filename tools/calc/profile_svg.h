// The profile chart as a standalone SVG file: the P&L today and at expiry
// across the underlying, the axes with their numbers, the zero line, the
// strikes, the current underlying, the break-evens, a legend and the legs
// as the title.
#pragma once

#include <string>
#include <vector>

struct SvgProfile {
    std::string title;              // the legs
    std::vector<double> underlying;  // the points, ascending
    std::vector<double> today;       // P&L today (NaN where not priced)
    std::vector<double> expiry;      // P&L at expiry
    double current = 0.0;
    std::vector<double> strikes;
    std::vector<double> break_evens;
};

// The curves' colours, for a reader of the rendered picture.
constexpr unsigned svg_today_colour = 0x1f5fbf;   // blue
constexpr unsigned svg_expiry_colour = 0xd62728;  // red

std::string profile_svg(const SvgProfile& chart);
