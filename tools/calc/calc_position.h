// vaskor-calc's positions: legs of European options valued together across
// the underlying, today and at the nearest leg's expiry, by the engine's
// position routines (position_link.cpp is the one file that meets them).
#pragma once

#include <memory>
#include <vector>

#include "calc_engine.h"

// One leg: its option as the option command takes it (vol given; `put`
// makes the leg a put) and its quantity, negative for sold.
struct CalcLeg {
    OptionQuery option;
    double quantity = 1.0;
};

struct CalcPositionPoint {
    bool ok = false;  // today's values
    double value = 0, pnl = 0, delta = 0, gamma = 0, vega = 0, theta_day = 0;
    bool expiry_ok = false;
    double expiry_value = 0, expiry_pnl = 0;
};

struct PositionData;

class CalcPosition {
public:
    explicit CalcPosition(const std::vector<CalcLeg>& legs);
    ~CalcPosition();
    CalcPosition(const CalcPosition&) = delete;
    CalcPosition& operator=(const CalcPosition&) = delete;

    // The first leg's underlying.
    double underlying() const;
    std::vector<double> strikes() const;
    CalcPositionPoint at(double s) const;
    // The P&L at s with every leg's volatility `vol_pct`, or (vol_pct 0)
    // with the nearer leg `days_left` days from its expiry (each leg's term
    // down by the same days).  False when a leg's closed form refuses it.
    bool pnl_at(double s, double vol_pct, double days_left, double& pnl) const;
    // The nearer leg's term in days.
    double near_days() const;
    std::vector<double> break_evens(double lo, double hi) const;

private:
    std::unique_ptr<PositionData> data_;
};

// The engine's words for a result that is not a finite number.
const char* calc_not_finite_words();

// Axis ticks: the first, the step and the count (at most max_ticks).
struct CalcTicks {
    double first, step;
    int count;
};
CalcTicks calc_axis_ticks(double lo, double hi, int max_ticks);
