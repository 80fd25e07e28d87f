// vaskor-calc's questions put to the calculator's engines.  The engines
// keep their working values in the calculation state and show progress on
// a platform; the output here goes to a scripted platform and is dropped.
#include "calc_engine.h"

#include <cmath>
#include <ctime>

#include "bond/bond_yield.h"
#include "bond/coupon_schedule.h"
#include "dates/business_days.h"
#include "dates/date_arith.h"
#include "dates/holidays.h"
#include "frame/platform/platform.h"
#include "frame/platform/scripted_platform.h"
#include "money/amounts.h"
#include "money/fee_table.h"
#include "pricing/binomial.h"
#include "pricing/closed_form.h"
#include "pricing/implied_vol.h"
#include "state/calculation_state.h"
#include "workbench/option_driver.h"

namespace {

ScriptedPlatform quiet_platform;

// The state as the program has it after start-up, with no side files.
bool ready = false;
void make_ready()
{
    if (ready) return;
    ready = true;
    reset_state();
    init_field_formats();
    init_tenor_months();
    set_platform(&quiet_platform);
    quiet_platform.output.reserve(1 << 16);
    cs.CAL = 1;  // no analysis panel or month pages: numbers only
}

void drop_output()
{
    quiet_platform.output.clear();
}

CalcDate from_serial(double serial)
{
    CivilDate d = serial_to_date(serial);
    return {d.year, d.month, d.day};
}

double to_serial(CalcDate d)
{
    return date_to_serial(d.year, d.month, d.day);
}

bool all_finite(const OptionAnswer& a)
{
    const double values[] = {a.call,       a.put,          a.call_delta,     a.put_delta,
                             a.gamma,      a.vega,         a.call_theta,     a.put_theta,
                             a.call_theta_day, a.put_theta_day, a.call_rho, a.put_rho,
                             a.call_rho_foreign, a.put_rho_foreign, a.call_lambda, a.put_lambda,
                             a.call_omega, a.put_omega};
    for (double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

}  // namespace

bool calc_load_holidays(const std::string& path)
{
    make_ready();
    cs.holidays.count = 0;
    return load_holiday_list(path.c_str()) == 1;
}

bool calc_load_fee_table(const std::string& path)
{
    make_ready();
    return load_fee_table(path.c_str()) == 1 && cs.fee_table_present != 0;
}

double calc_fee_table_unit()
{
    make_ready();
    return cs.CNT;
}

double calc_fee_table_interest_tax()
{
    make_ready();
    return cs.ITX;
}

int calc_holiday_reach()
{
    make_ready();
    int reach = 0;
    for (int i = 0; i < cs.holidays.count; ++i) {
        if (cs.holidays.year[i] > 0) reach = cs.holidays.year[i];
    }
    return reach;
}

bool calc_valid_date(CalcDate d)
{
    if (d.year < 1980 || d.year > 9999 || d.month < 1 || d.month > 12) return false;
    return d.day >= 1 && d.day <= month_length(d.year, d.month);
}

CalcDate calc_today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

bool calc_is_business_day(CalcDate d)
{
    make_ready();
    return is_holiday(d.year, d.month, d.day) == 0;
}

CalcDate calc_spot_date(CalcDate trade_date)
{
    make_ready();
    cs.calc_term_days = 0.0;
    add_business_days(trade_date.year, trade_date.month, trade_date.day, 2);
    return {cs.value_year, cs.value_month, cs.value_day};
}

int calc_days_between(CalcDate from, CalcDate to)
{
    return static_cast<int>(to_serial(to) - to_serial(from));
}

int calc_tenor_months(int index)
{
    make_ready();
    return cs.tenor_months[index];
}

CalcDate calc_tenor_date(CalcDate value_date, int months)
{
    make_ready();
    return from_serial(add_months_rolled(value_date.year, value_date.month, value_date.day, months));
}

OptionAnswer calc_option(const OptionQuery& q)
{
    make_ready();
    drop_output();
    OptionAnswer a;

    // The driver's working values of one column.
    cs.YRS = q.year_days;
    cs.ACT = q.act;
    cs.forward_basis = q.forward ? 1 : 0;
    cs.put_selected = q.put ? 1 : 0;
    cs.value_year = q.start.year;
    cs.value_month = q.start.month;
    cs.value_day = q.start.day;
    cs.calc_strike = q.strike;
    cs.calc_underlying = q.underlying;
    if (q.forward) {
        cs.forward_price = q.underlying;
        cs.spot_price = 0.0;
    } else {
        cs.spot_price = q.underlying;
    }
    cs.calc_term_days = q.days;
    cs.calc_rate_dom = q.domestic / 100.0;
    cs.calc_rate_for = q.foreign / 100.0;
    cs.calc_carry = cs.calc_rate_dom - cs.calc_rate_for;
    cs.calc_years = option_years_to_expiry();
    cs.field_column = 2;  // no strike / underlying field under the cursor
    derive_forward_and_basis(0);

    cs.calc_vol_pct = q.vol;
    double result = 0.0;
    if (q.vol != 0.0) {
        cs.calc_vol = q.vol / 100.0;
        cs.calc_premium = 0.0;
        if (q.strike != 0.0 && q.underlying != 0.0 && q.days != 0.0) result = price_option();
    } else {
        cs.calc_vol = 0.0;
        cs.calc_premium = q.premium;
        if (q.strike != 0.0 && q.underlying != 0.0 && q.days != 0.0 && q.premium != 0.0) {
            result = solve_implied_vol();
            if (result != 0.0) {
                cs.calc_vol = result;
                cs.calc_vol_pct = result * 100.0;
            }
        }
    }
    if (result == 0.0) return a;

    a.call = cs.price_call;
    a.put = cs.price_put;
    a.call_delta = cs.delta_call_pct;
    a.put_delta = cs.delta_put_pct;
    a.gamma = cs.gamma_value;
    a.vega = cs.vega_value;
    a.call_theta = cs.theta_call;
    a.put_theta = cs.theta_put;
    a.call_theta_day = cs.theta_call_day;
    a.put_theta_day = cs.theta_put_day;
    a.call_rho = cs.rho_dom_call;
    a.put_rho = cs.rho_dom_put;
    a.call_rho_foreign = cs.rho_for_call;
    a.put_rho_foreign = cs.rho_for_put;
    a.call_lambda = cs.lambda_call;
    a.put_lambda = cs.lambda_put;
    a.call_omega = cs.omega_call;
    a.put_omega = cs.omega_put;
    a.forward = cs.forward_price;
    a.spot = cs.spot_price;
    a.basis = cs.extra_rows[2];
    a.d1 = cs.calc_d1;
    a.d2 = cs.calc_d2;
    a.vol = cs.calc_vol_pct;
    a.years = cs.calc_years;
    a.expiry = from_serial(to_serial(q.start) + std::floor(q.days));
    if (!all_finite(a)) return a;

    if (q.american) {
        price_binomial(q.steps);
        a.american_call = cs.binomial_call;
        a.american_put = cs.binomial_put;
        a.american_call_delta = cs.binomial_delta_call;
        a.american_put_delta = cs.binomial_delta_put;
        if (!std::isfinite(a.american_call) || !std::isfinite(a.american_put)) return a;
    }
    a.ok = true;
    return a;
}

BondAnswer calc_bond(const BondQuery& q)
{
    make_ready();
    drop_output();
    BondAnswer a;
    cs.ITX = q.tax;
    cs.bond_rows[0] = q.price;
    cs.bond_rows[1] = q.price == 0.0 ? q.yield : 0.0;
    cs.bond_rows[2] = q.coupon;
    cs.bond_rows[3] = to_serial(q.settle);
    cs.bond_rows[4] = to_serial(q.maturity);
    bond_calculate(0, 2);

    const double settlement = cs.bond_rows[3];
    const double maturity = cs.bond_rows[4];
    a.price = cs.bond_rows[0];
    a.simple_yield = cs.bond_rows[1];
    a.last_coupon = from_serial(cs.bond_rows[5]);
    a.accrued_days = settlement - cs.bond_rows[5];
    a.accrued_interest = cs.bond_rows[6];
    const double y = solve_bond_yield(a.price, q.coupon / 2.0, coupon_count(settlement, maturity, 2),
                                      a.accrued_interest);
    a.irr = 2.0 * y * 100.0;
    a.annual_yield = ((1.0 + y) * (1.0 + y) - 1.0) * 100.0;
    a.current_yield = a.price != 0.0 ? q.coupon / a.price * 100.0 : 0.0;
    if (!std::isfinite(a.current_yield)) a.current_yield = 0.0;
    a.ok = y != 0.0;
    return a;
}

AmountAnswer calc_amount(const AmountQuery& q)
{
    make_ready();
    drop_output();
    AmountAnswer a;
    cs.amount_values[0] = q.price;
    cs.amount_values[1] = q.contracts;
    cs.amount_values[2] = q.unit;
    for (int row = 3; row < 11; ++row) cs.amount_values[row] = 0.0;
    compute_amounts();
    const double unit = q.unit == 0.0 ? 1.0 : q.unit;
    if (!(std::fabs(q.price * q.contracts * unit) < 999999999999.0)) {
        a.failure = AmountFailure::too_large;
        return a;
    }
    a.amount = cs.amount_values[3];
    if (cs.fee_table_present == 0) {
        a.failure = AmountFailure::no_fee_table;
        return a;
    }
    a.fee = cs.amount_values[4];
    a.consumption_tax = cs.amount_values[5];
    a.trading_tax = cs.amount_values[6];
    a.buy_total = cs.amount_values[8];
    a.sell_total = cs.amount_values[9];
    return a;
}
