// vaskor-calc's positions put to the engine's position routines: the legs
// as the option command prices them, one by one.
#include <cmath>

#include "calc_position.h"
#include "engine/pricing/failure_reason.h"
#include "engine/pricing/option_inputs.h"
#include "engine/pricing/position.h"

// The three vectors run in step: index i is the same leg in each. legs holds what the engine
// prices, costs what each leg cost, and given the query as entered, kept because pnl_at and
// near_days need the day counts.
struct PositionData {
    std::vector<PositionLeg> legs;
    std::vector<double> costs;
    std::vector<CalcLeg> given;
};

namespace {

// days is separate from q.days so that pnl_at can price the same query with less time left.
// Percentages become fractions: 5 domestic and 2 foreign give 0.05, 0.02 and a difference of 0.03.
OptionInputs inputs_of(const OptionQuery& q, double days)
{
    const OptionTerm term = option_term(q.start.year, q.start.month, q.start.day, days, q.year_days);
    const double dom = q.domestic / 100.0;
    const double fgn = q.foreign / 100.0;
    return OptionInputs{q.strike, q.underlying, dom, fgn, dom - fgn, term.years, q.vol / 100.0, q.forward ? 1 : 0,
                        q.year_days};
}

}  // namespace

CalcPosition::CalcPosition(const std::vector<CalcLeg>& legs) : data_(std::make_unique<PositionData>())
{
    data_->given = legs;
    double near = 0.0;
    // The nearest expiry must be known before the first leg is built, since each leg also takes
    // its years left after that day. The first leg seeds near; otherwise the initial 0 would win
    // the minimum.
    for (std::size_t i = 0; i < legs.size(); ++i) near = i == 0 ? legs[i].option.days : std::fmin(near, legs[i].option.days);
    for (const CalcLeg& leg : legs) {
        const OptionQuery& q = leg.option;
        data_->legs.push_back(PositionLeg{inputs_of(q, q.days), q.put ? 1 : 0, leg.quantity,
                                          years_left_after(q.start.year, q.start.month, q.start.day, near, q.days,
                                                           q.year_days),
                                          q.exact ? 1 : 0});
    }
    // Worked out once from the finished legs; at, pnl_at and break_evens all measure against these
    // same costs.
    data_->costs = leg_costs(data_->legs);
}

// Defined here because destroying the data needs PositionData as a complete type.
CalcPosition::~CalcPosition() = default;

double CalcPosition::underlying() const
{
    // The first leg's underlying stands for the whole position.
    return data_->legs.empty() ? 0.0 : data_->legs[0].option.underlying;
}

std::vector<double> CalcPosition::strikes() const
{
    std::vector<double> k;
    for (const PositionLeg& leg : data_->legs) k.push_back(leg.option.strike);
    return k;
}

double CalcPosition::near_days() const
{
    double near = 0.0;
    for (std::size_t i = 0; i < data_->given.size(); ++i) {
        const double d = data_->given[i].option.days;
        near = i == 0 ? d : std::fmin(near, d);
    }
    return near;
}

CalcPositionPoint CalcPosition::at(double s) const
{
    const PositionPoint p = position_at(data_->legs, data_->costs, s);
    CalcPositionPoint a;
    a.ok = p.today_ok;
    a.value = p.value;
    a.pnl = p.pnl;
    a.delta = p.delta;
    a.gamma = p.gamma;
    a.vega = p.vega;
    a.theta_day = p.theta_day;
    a.expiry_ok = p.expiry_ok;
    a.expiry_value = p.expiry_value;
    a.expiry_pnl = p.expiry_pnl;
    return a;
}

// A nonzero vol_pct reprices every leg at that volatility with its days unchanged, and days_left
// is not read. With vol_pct 0 the legs keep their own volatility and time moves instead. On false,
// pnl holds only the legs summed so far.
bool CalcPosition::pnl_at(double s, double vol_pct, double days_left, double& pnl) const
{
    pnl = 0.0;
    const double near = near_days();
    for (std::size_t i = 0; i < data_->legs.size(); ++i) {
        // A copy, so the what-if values never reach the stored legs that at and break_evens use.
        PositionLeg leg = data_->legs[i];
        if (vol_pct != 0.0) {
            leg.option.vol = vol_pct / 100.0;
        } else {
            const OptionQuery& q = data_->given[i].option;
            // Every leg ages by the same number of days. With the nearest expiry at 30 and
            // days_left 10, 20 days have passed, so a 90-day leg is priced with 70.
            leg.option = inputs_of(q, q.days - (near - days_left));
        }
        double value = 0.0;
        OptionResults r;
        // One leg without a finite cost or a value fails the whole sum, as a partial total would
        // pass for the position's.
        if (!std::isfinite(data_->costs[i]) || !leg_value_at(leg, s, value, r)) return false;
        pnl += leg.quantity * (value - data_->costs[i]);
    }
    return true;
}

std::vector<double> CalcPosition::break_evens(double lo, double hi) const
{
    return expiry_break_evens(data_->legs, data_->costs, lo, hi);
}

CalcTicks calc_axis_ticks(double lo, double hi, int max_ticks)
{
    const AxisTicks t = axis_ticks(lo, hi, max_ticks);
    return {t.first, t.step, t.count};
}

const char* calc_not_finite_words()
{
    return failure_words(FailureReason::not_finite);
}
