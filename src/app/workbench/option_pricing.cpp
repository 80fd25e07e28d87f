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

int compute_greeks()
{
    return closed_form_greeks(working_option_inputs(), cs.engine_results);
}

double price_option()
{
    cs.calc_premium = 0.0;
    if (closed_form_price(working_option_inputs(), cs.engine_results) == 0) return 0.0;
    cs.calc_premium = cs.put_selected != 0 ? cs.engine_results.price_put : cs.engine_results.price_call;
    return cs.calc_premium;
}

double solve_implied_vol()
{
    const double target = cs.calc_premium;
    const ImpliedVolSearch search =
        implied_vol_search(working_option_inputs(), cs.put_selected, target, cs.solver_tolerance, cs.engine_results);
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

    cs.tree = binomial_tree(working_option_inputs(), steps, show_tree_progress);
    cs.ITR = cs.tree.levels;
    cs.extra_rows[term_iterations] = cs.tree.levels;
    cs.calc_carry = cs.tree.carry;
    cs.extra_rows[term_binomial] = 0.0;

    move_cursor(tree_call_column, binomial_row);
    print_grouped(cs.tree.call, 6, 2);
    move_cursor(tree_put_column, binomial_row);
    print_grouped(cs.tree.put, 6, 2);
    move_cursor(panel_label_column, iteration_row);
    print_format(" CRRbin Done ! =   (Itr)  %3d  ", cs.ITR);
}
