#include "app/workbench/option_pricing.h"

#include "screen/layout.h"
#include "screen/screen.h"
#include "engine/pricing/binomial.h"
#include "engine/pricing/implied_vol.h"
#include "state/calculation_state.h"

OptionInputs working_option_inputs()
{
    return OptionInputs{cs.calc_strike, cs.calc_underlying, cs.calc_rate_dom, cs.calc_rate_for, cs.calc_carry,
                        cs.calc_years,  cs.calc_vol,        cs.forward_basis, cs.YRS};
}

OptionResults working_option_results()
{
    OptionResults r;
    r.rbs = cs.calc_rbs;
    r.d1 = cs.calc_d1;
    r.d2 = cs.calc_d2;
    r.pdf = cs.calc_pdf;
    r.price_call = cs.price_call;
    r.price_put = cs.price_put;
    r.delta_call_pct = cs.delta_call_pct;
    r.delta_put_pct = cs.delta_put_pct;
    r.gamma = cs.gamma_value;
    r.vega = cs.vega_value;
    r.theta_call = cs.theta_call;
    r.theta_put = cs.theta_put;
    r.theta_call_day = cs.theta_call_day;
    r.theta_put_day = cs.theta_put_day;
    r.rho_dom_call = cs.rho_dom_call;
    r.rho_dom_put = cs.rho_dom_put;
    r.rho_for_call = cs.rho_for_call;
    r.rho_for_put = cs.rho_for_put;
    r.lambda_call = cs.lambda_call;
    r.lambda_put = cs.lambda_put;
    r.omega_call = cs.omega_call;
    r.omega_put = cs.omega_put;
    return r;
}

void store_option_results(const OptionResults& r)
{
    cs.calc_rbs = r.rbs;
    cs.calc_d1 = r.d1;
    cs.calc_d2 = r.d2;
    cs.calc_pdf = r.pdf;
    cs.price_call = r.price_call;
    cs.price_put = r.price_put;
    cs.delta_call_pct = r.delta_call_pct;
    cs.delta_put_pct = r.delta_put_pct;
    cs.gamma_value = r.gamma;
    cs.vega_value = r.vega;
    cs.theta_call = r.theta_call;
    cs.theta_put = r.theta_put;
    cs.theta_call_day = r.theta_call_day;
    cs.theta_put_day = r.theta_put_day;
    cs.rho_dom_call = r.rho_dom_call;
    cs.rho_dom_put = r.rho_dom_put;
    cs.rho_for_call = r.rho_for_call;
    cs.rho_for_put = r.rho_for_put;
    cs.lambda_call = r.lambda_call;
    cs.lambda_put = r.lambda_put;
    cs.omega_call = r.omega_call;
    cs.omega_put = r.omega_put;
}

int compute_greeks()
{
    OptionResults results = working_option_results();
    const int computed = closed_form_greeks(working_option_inputs(), results);
    store_option_results(results);
    return computed;
}

double price_option()
{
    cs.calc_premium = 0.0;
    OptionResults results = working_option_results();
    const int computed = closed_form_price(working_option_inputs(), results);
    store_option_results(results);
    if (computed == 0) return 0.0;
    cs.calc_premium = cs.put_selected != 0 ? cs.price_put : cs.price_call;
    return cs.calc_premium;
}

double solve_implied_vol()
{
    const double target = cs.calc_premium;
    OptionResults results = working_option_results();
    const ImpliedVolSearch search =
        implied_vol_search(working_option_inputs(), cs.put_selected, target, cs.solver_tolerance, results);
    store_option_results(results);
    cs.calc_vol = search.working_vol;
    if (search.converged != 0) cs.calc_vol_pct = cs.calc_vol * 100.0;
    cs.calc_premium = target;
    return search.vol;
}

namespace {

// Where the tree's lines go in the term panel.
constexpr int progress_column = 75;   // levels done, at the end of the iteration row
constexpr int tree_call_column = 65;  // American call premium on the binomial row
constexpr int tree_put_column = 72;   // American put premium

// The tree's progress: the levels done so far at the end of row 8.
void show_tree_progress(void* /*context*/, int levels_done)
{
    move_cursor(progress_column, iteration_row);
    print_format("%3d", levels_done);
}

}  // namespace

void price_binomial(int steps)
{
    normal_attr();
    move_cursor(panel_label_column, iteration_row);
    print_format(" Calculating ...   (Itr)  %3d", 1);

    const BinomialResult tree = binomial_tree(working_option_inputs(), steps, show_tree_progress);
    cs.ITR = tree.levels;
    cs.extra_rows[term_iterations] = tree.levels;
    cs.calc_carry = tree.carry;
    cs.binomial_call = tree.call;
    cs.binomial_put = tree.put;
    cs.binomial_delta_call = tree.delta_call;
    cs.binomial_delta_put = tree.delta_put;
    cs.extra_rows[term_binomial] = 0.0;

    move_cursor(tree_call_column, binomial_row);
    print_grouped(cs.binomial_call, 6, 2);
    move_cursor(tree_put_column, binomial_row);
    print_grouped(cs.binomial_put, 6, 2);
    move_cursor(panel_label_column, iteration_row);
    print_format(" CRRbin Done ! =   (Itr)  %3d  ", cs.ITR);
}
