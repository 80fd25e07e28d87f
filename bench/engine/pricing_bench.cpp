// Time of the option engine's hot paths on the 100 / 100, r 5 %, q 2 %,
// 90-day, 20 % option: the engine alone (engine_*), and the option screen's
// routines over cs with their screen output.  That output goes to a
// scripted platform whose captured bytes are cleared each iteration (its
// buffer keeps its capacity, so nothing is allocated in the loop).
#include <benchmark/benchmark.h>

#include "platform/platform.h"
#include "support/scripted_platform.h"
#include "app/startup.h"
#include "engine/pricing/binomial.h"
#include "engine/pricing/closed_form.h"
#include "engine/pricing/implied_vol.h"
#include "state/calculation_state.h"
#include "app/workbench/option_pricing.h"

namespace {

constexpr OptionInputs example{100.0, 100.0, 0.05, 0.02, 0.03, 0.25, 0.20, 0, 360.0};

// The engine's closed form: premiums, Greeks and elasticities.
void engine_closed_form_bench(benchmark::State& state)
{
    OptionResults results{};
    while (state.KeepRunning()) {
        benchmark::DoNotOptimize(closed_form_price(example, results));
        benchmark::DoNotOptimize(results.price_call);
    }
}
BENCHMARK(engine_closed_form_bench);

// The engine's search for the call at premium 4.5.
void engine_implied_vol_bench(benchmark::State& state)
{
    OptionResults results{};
    while (state.KeepRunning()) {
        benchmark::DoNotOptimize(implied_vol_search(example, 0, 4.5, 0.00001, results).vol);
    }
}
BENCHMARK(engine_implied_vol_bench);

// The engine's 50-step tree, no progress callback.
void engine_binomial_bench(benchmark::State& state)
{
    while (state.KeepRunning()) benchmark::DoNotOptimize(binomial_tree(example, 50).put);
}
BENCHMARK(engine_binomial_bench);

ScriptedPlatform bench_platform;

void set_up_option(int cal)
{
    start_run(&bench_platform, nullptr);
    bench_platform.output.reserve(4096);
    bench_platform.screen().observe_text(nullptr, nullptr);  // the screen work without a record of it
    cs.CAL = cal;
    cs.calc_strike = 100.0;
    cs.calc_underlying = 100.0;
    cs.calc_rate_dom = 0.05;
    cs.calc_rate_for = 0.02;
    cs.calc_carry = 0.03;
    cs.calc_years = 0.25;
    cs.calc_vol = 0.20;
}

// One closed-form run over cs; the argument is CAL (the analysis panel is
// the display's, so both draw nothing).
void price_option_bench(benchmark::State& state)
{
    set_up_option(static_cast<int>(state.range(0)));
    while (state.KeepRunning()) {
        bench_platform.output.clear();
        benchmark::DoNotOptimize(price_option());
    }
    set_platform(nullptr);
}
BENCHMARK(price_option_bench)->Arg(0)->Arg(1);

// One search for the call at premium 4.5 (39 evaluations and one final
// pricing); the argument is CAL.
void solve_implied_vol_bench(benchmark::State& state)
{
    set_up_option(static_cast<int>(state.range(0)));
    while (state.KeepRunning()) {
        bench_platform.output.clear();
        cs.calc_premium = 4.5;
        benchmark::DoNotOptimize(solve_implied_vol());
    }
    set_platform(nullptr);
}
BENCHMARK(solve_implied_vol_bench)->Arg(0)->Arg(1);

// One 50-step American call and put, progress and result lines included.
void price_binomial_bench(benchmark::State& state)
{
    set_up_option(1);
    while (state.KeepRunning()) {
        bench_platform.output.clear();
        price_binomial(50);
        benchmark::DoNotOptimize(cs.tree.put);
    }
    set_platform(nullptr);
}
BENCHMARK(price_binomial_bench);

}  // namespace
