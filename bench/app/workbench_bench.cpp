// The option workbench under typed entries: processor time and bytes
// written per accepted entry that recalculates the option.
#include <benchmark/benchmark.h>

#include <string>

#include "state/value_date.h"
#include "screen/keyboard.h"
#include "app/main_menu.h"
#include "example_workbench.h"
#include "support/scripted_platform.h"
#include "app/startup.h"
#include "screen/texts.h"
#include "state/calculation_state.h"
#include "app/workbench/option_screen.h"

namespace {

// Notes how much text the screen start wrote into the grid before the
// first key.
class CountingPlatform : public ScriptedPlatform {
public:
    std::size_t start_texts = 0;
    bool started = false;

    int read_key() override
    {
        if (!started) {
            started = true;
            start_texts = text_writes.size();
        }
        return ScriptedPlatform::read_key();
    }
    std::size_t text_bytes(std::size_t from) const
    {
        std::size_t bytes = 0;
        for (std::size_t i = from; i < text_writes.size(); ++i) bytes += text_writes[i].text.size();
        return bytes;
    }
};

// The state the main menu leaves before it opens the workbench, with the
// example option in both columns.
void prepare(Platform& plat)
{
    prepare_example_workbench(plat);
}

// Entries into one field, alternating two values so each one changes it
// (and so recalculates), then Q.  `cal` 0 shows the Greeks panel as well.
void run_entries(benchmark::State& state, int down_moves, const char* first, const char* second, int cal)
{
    const int entries = static_cast<int>(state.range(0));
    CountingPlatform plat;
    std::size_t entry_bytes = 0;
    for (auto iteration : state) {
        (void)iteration;
        state.PauseTiming();
        prepare(plat);
        plat.keys.clear();
        plat.output.clear();
        plat.text_writes.clear();
        plat.started = false;
        if (cal == 0) plat.type("C");
        for (int i = 0; i < down_moves; ++i) plat.press(key_down);
        for (int i = 0; i < entries; ++i) {
            plat.type(i % 2 == 0 ? first : second);
            plat.press(key_enter);
        }
        plat.type("Q");
        state.ResumeTiming();
        try {
            option_screen();
        } catch (const ScriptEnd&) {
        }
        entry_bytes += plat.text_bytes(plat.start_texts);
    }
    set_platform(nullptr);
    set_quit_handler(nullptr);
    double total_entries = static_cast<double>(entries) * static_cast<double>(state.iterations());
    // The bytes of text the screens drew into the grid (not what the
    // terminal is sent: the flush sends only the cells that changed).
    state.counters["text_bytes_per_entry"] = static_cast<double>(entry_bytes) / total_entries;
    state.counters["time_per_entry"] =
        benchmark::Counter(total_entries, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Strike typed: price mode, each entry prices both sides.
void BM_OptionEntryStrike(benchmark::State& state)
{
    run_entries(state, 0, "101", "100", 1);
}
BENCHMARK(BM_OptionEntryStrike)->Arg(1000)->Unit(benchmark::kMillisecond);

// Strike typed with the Greeks and analysis panel shown.
void BM_OptionEntryStrikeWithGreeks(benchmark::State& state)
{
    run_entries(state, 0, "101", "100", 0);
}
BENCHMARK(BM_OptionEntryStrikeWithGreeks)->Arg(1000)->Unit(benchmark::kMillisecond);

// Premium typed: implied mode, each entry runs the volatility search.
void BM_OptionEntryPremium(benchmark::State& state)
{
    run_entries(state, 6, "4.5", "4.4", 1);
}
BENCHMARK(BM_OptionEntryPremium)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
