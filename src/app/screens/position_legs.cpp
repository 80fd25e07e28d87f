/*
 * Turns the two option columns held in cs into one position that the profile chart and the
 * scenario grid can value. The signs in cs.position_view choose the legs: start_position_view sets
 * them on opening, cycle_leg_sign steps them, and column_position reads them to build, time and
 * cost the legs. Nothing is kept between calls, so a changed sign shows as soon as the position is
 * built again.
 */
#include "app/screens/position_legs.h"

#include <cmath>
#include <cstdio>

#include "engine/pricing/option_inputs.h"
#include "state/calculation_state.h"

OptionInputs column_option_inputs(int col)
{
    // A col other than 1 reads Main's record, so the index stays within the two columns.
    const double* param = cs.option_param[col == 1 ? 1 : 0];
    const OptionTerm term = option_term(cs.value_year, cs.value_month, cs.value_day, param[item_term], cs.YRS);
    // The record holds percentages and the engine takes fractions: rates of 5 and 2 go in as 0.05
    // and 0.02, with 0.03 as their difference.
    const double rate_dom = param[item_rate_dom] / 100.0;
    const double rate_for = param[item_rate_for] / 100.0;
    return OptionInputs{param[item_strike], param[item_underlying], rate_dom,        rate_for,
                        rate_dom - rate_for, term.years,            param[item_vol] / 100.0, cs.forward_basis,
                        cs.YRS};
}

ColumnPosition column_position()
{
    ColumnPosition p;
    for (int col = 0; col < 2; ++col) {
        const int sign = cs.position_view.leg_sign[col];
        // A column left out adds no entry, so legs, columns and days share an index that is not
        // the column number: with Main out, index 0 is Sub's leg.
        if (sign == 0) continue;
        // The column number doubles as the put flag. The last field, the years left at expiry,
        // waits for the nearer term, known only once both legs are in.
        p.legs.push_back(PositionLeg{column_option_inputs(col), col, static_cast<double>(sign), 0.0});
        p.columns.push_back(col);
        p.days.push_back(cs.option_param[col][item_term]);
    }
    if (p.legs.empty()) return p;
    // The first leg's underlying stands for both, since cycle_leg_sign admits a second leg only
    // when the two are equal.
    p.underlying = p.legs[0].option.underlying;
    // At expiry is the nearer leg's expiry: a later leg has days left then.
    double near = p.days[0];
    for (double d : p.days) near = std::fmin(near, d);
    // With terms of 30 and 90 days, near is 30 and the second leg is valued with the 60 days it
    // still has.
    for (std::size_t i = 0; i < p.legs.size(); ++i) {
        p.legs[i].years_left_at_expiry =
            years_left_after(cs.value_year, cs.value_month, cs.value_day, near, p.days[i], cs.YRS);
    }
    p.costs = leg_costs(p.legs);
    p.priced = p.underlying > 0.0;
    for (double c : p.costs) p.priced = p.priced && std::isfinite(c);
    return p;
}

void start_position_view()
{
    const int current = cs.field_column == 1 ? 1 : 0;
    cs.position_view.leg_sign[current] = 1;
    cs.position_view.leg_sign[1 - current] = 0;
    // The range of an earlier opening is kept; only an unset one gets 20 % either side.
    if (cs.position_view.chart_half_range <= 0.0) cs.position_view.chart_half_range = 0.20;
}

bool cycle_leg_sign(int col, std::string& reason)
{
    int& sign = cs.position_view.leg_sign[col];
    const int next = sign == 1 ? -1 : sign == -1 ? 0 : 1;
    const int other = 1 - col;
    // Only a leg coming in from 0 is checked. Turning a bought leg into a sold one, or dropping
    // it, is never refused.
    if (sign == 0 && cs.position_view.leg_sign[other] != 0) {
        const double mine = cs.option_param[col][item_underlying];
        const double theirs = cs.option_param[other][item_underlying];
        if (mine != theirs) {
            char text[120];
            std::snprintf(text, sizeof text, "%s's underlying %.2f differs from %s's %.2f: one leg only",
                          col == 1 ? "Sub" : "Main", mine, col == 1 ? "Main" : "Sub", theirs);
            reason = text;
            return false;
        }
    }
    sign = next;
    reason.clear();
    return true;
}

std::string position_title(const ColumnPosition& position, std::size_t width)
{
    std::string title;
    for (std::size_t i = 0; i < position.legs.size(); ++i) {
        const PositionLeg& leg = position.legs[i];
        char text[96];
        std::snprintf(text, sizeof text, "%s%c%c %.*f %.0fd %.2f%%", i > 0 ? " / " : "",
                      leg.quantity > 0.0 ? '+' : '-', leg.put != 0 ? 'P' : 'C',
                      position_decimals(leg.option.strike), leg.option.strike, position.days[i],
                      leg.option.vol * 100.0);
        title += text;
    }
    if (title.empty()) title = "No legs: 1 and 2 add them";
    if (title.size() > width) title.resize(width);
    return title;
}

int position_decimals(double value)
{
    return std::fabs(value) >= 10000.0 ? 0 : 2;
}
