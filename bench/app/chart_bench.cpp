// The profile chart and vaskor-calc profile: processor time from a key on
// the chart to the flushed screen, beside drawing the option table once
// and flushing it (the same run, the same platform); and profile points a
// second on one core.
//
// The platform here is the scripted one with the terminal layer's screen
// copy and translation in front of the output, so "flushed" is the
// difference the terminal would be sent, in UTF-8.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "app/screens/profile_chart.h"
#include "app/startup.h"
#include "app/workbench/option_display.h"
#include "app/workbench/option_screen.h"
#include "calc_command.h"
#include "platform/console_output.h"
#include "platform/screen_copy.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/texts.h"
#include "state/calculation_state.h"
#include "state/value_date.h"
#include "example_workbench.h"
#include "support/scripted_platform.h"

namespace {

class FlushingPlatform : public ScriptedPlatform {
public:
    FlushingPlatform() : copy(console, screen())
    {
        console.set_dropping_repeats(false);
        copy.set_plain(false);
        screen().observe_text(nullptr, nullptr);  // no record of the texts: only the bytes sent count
    }
    ConsoleOutput console;
    ScreenCopy copy;
    std::size_t sent = 0;  // bytes the terminal would have been sent

    void write(const char* bytes, std::size_t count) override { copy.write_bytes(bytes, count); }
    void flush() override
    {
        copy.sync();
        std::string& out = copy.outgoing();
        console.write(out.data(), out.size());
        out.clear();
        sent += console.pending().size();
        console.clear_pending();
    }
    int read_key() override
    {
        flush();
        return ScriptedPlatform::read_key();
    }
};

// The option screen with the example in both columns, drawn and flushed.
void prepare(FlushingPlatform& plat)
{
    prepare_example_workbench(plat);
    plat.keys.clear();
    try {
        option_screen();  // draws, then the keys run out at the first wait
    } catch (const ScriptEnd&) {
    }
    plat.flush();
}

constexpr int keys_per_open = 60;

// Rounds of work timed up to the flushed output, each after an untimed setup.
template <typename Setup, typename Work>
void time_flushed(benchmark::State& state, FlushingPlatform& plat, Setup setup, Work work)
{
    plat.sent = 0;
    for (auto iteration : state) {
        (void)iteration;
        state.PauseTiming();
        setup();
        state.ResumeTiming();
        work();
        plat.flush();
    }
}

// Tab steps the chart's curve: each key redraws the whole chart with
// other curves, and the difference goes to the terminal.
void BM_ChartKeyToFlushedScreen(benchmark::State& state)
{
    FlushingPlatform plat;
    prepare(plat);
    time_flushed(
        state, plat,
        [&] {
            plat.keys.clear();
            for (int i = 0; i < keys_per_open; ++i) plat.press(key_tab);
            plat.press(key_esc);
        },
        [] { run_profile_chart(); });
    state.SetItemsProcessed(state.iterations() * keys_per_open);
    state.counters["bytes_per_key"] = benchmark::Counter(
        static_cast<double>(plat.sent) / static_cast<double>(state.iterations() * keys_per_open));
}
BENCHMARK(BM_ChartKeyToFlushedScreen)->Unit(benchmark::kMicrosecond);

// The option table drawn once onto a cleared screen, and flushed.
void BM_OptionTableDrawnOnce(benchmark::State& state)
{
    FlushingPlatform plat;
    prepare(plat);
    time_flushed(
        state, plat,
        [&] {
            normal_attr();
            clear_screen();
            plat.flush();
        },
        [] { draw_option_table(1); });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OptionTableDrawnOnce)->Unit(benchmark::kMicrosecond);

// vaskor-calc profile of one call over 10,000 points, CSV in full
// precision to /dev/null.
void BM_ProfilePoints(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    std::vector<std::string> words = {"vaskor-calc", "profile",    "--strike", "100", "--underlying", "100",
                                      "--domestic",  "5",          "--foreign", "2",  "--days",       "90",
                                      "--vol",       "20",         "--start",  "2026-12-22", "--points",
                                      std::to_string(points), "--from", "50", "--to", "150", "--csv"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::FILE* sink = std::fopen("/dev/null", "w");
    for (auto iteration : state) {
        (void)iteration;
        benchmark::DoNotOptimize(run_calc_command(static_cast<int>(words.size()), argv.data(), stdin, sink, stderr));
    }
    std::fclose(sink);
    state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(BM_ProfilePoints)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
