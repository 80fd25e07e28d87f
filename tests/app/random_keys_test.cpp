#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "screen/keyboard.h"
#include "support/scripted_platform.h"
#include "state/calculation_state.h"
#include "support/test_env.h"
#include "app/workbench/option_display.h"
#include "app/workbench/option_screen.h"
#include "app/workbench/workbench_setup.h"

namespace {

// A scripted platform that, before handing out each key, checks that the
// cursor stands inside the field being edited and that the field is one of
// the screen's fields.
class CheckingPlatform : public ScriptedPlatform {
public:
    std::vector<std::string> faults;
    long keys_read = 0;

    // With the clock on, a key comes after an idle poll (which draws the
    // clock and puts the cursor back), as it does for a person typing.
    int key_ready() override
    {
        ++polls;
        if (keys.empty()) return 0;
        idle_ = !idle_;
        return idle_ ? 0 : 1;
    }

    int read_key() override
    {
        model_ = ScreenModel(screen(), false, 0);
        check();
        if (!keys.empty()) ++keys_read;
        return ScriptedPlatform::read_key();
    }

private:
    ScreenModel model_;
    bool idle_ = false;

    void fault(const std::string& what)
    {
        if (faults.size() >= 5) return;
        std::ostringstream text;
        text << "key " << keys_read << ": " << what << " (field " << cs.field_column << "/"
             << cs.field_item << " at " << cs.cursor_x << "," << cs.cursor_y << ", screen cursor "
             << model_.cursor_column() << "," << model_.cursor_row() << ")\n" << model_.dump();
        faults.push_back(text.str());
    }

    void check()
    {
        int item = cs.field_item;
        if (cs.field_column == 0 || cs.field_column == 1) {
            if (item < 0 || item > 6) fault("option item out of range");
            if (cs.cursor_x != (cs.field_column == 1 ? 34 : 19)) fault("cursor column off the option column");
        } else if (cs.field_column == 2) {
            if (item < 0 || item > 5) fault("panel item out of range");
            if (cs.cursor_x != 65 && cs.cursor_x != 67) fault("cursor column off the panel");
        } else {
            fault("unknown field column");
        }
        if (cs.cursor_y != item + 3) fault("cursor row is not the field's row");
        // A shown cursor stands in the field, which is at most 15 columns
        // wide.  (Screens that wait with the cursor hidden may leave it
        // where their drawing ended.)
        int column = model_.cursor_column();
        if (model_.cursor_visible() &&
            (model_.cursor_row() != cs.cursor_y || column < cs.cursor_x || column > cs.cursor_x + 14)) {
            fault("screen cursor outside the field");
        }
        for (int col = 0; col < 2; ++col) {
            for (int i = 0; i <= item_omega; ++i) {
                const double value = i < option_column_values ? cs.option_param[col][i] : option_result_value(col, i);
                if (!std::isfinite(value)) {
                    fault("item " + std::to_string(i) + " of column " + std::to_string(col) +
                          " is not a number");
                    return;
                }
            }
        }
    }
};

std::vector<int> random_keys(unsigned seed, int count)
{
    // Digits come often, so that entries run their course.
    const std::vector<int> keys = {
        '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '1', '0', '5', '9', '.', '.', '-', '/',
        key_enter, key_enter, key_up, key_down, key_left, key_right, key_backspace, key_backspace,
        key_esc, key_esc_char, key_tab, key_home, key_space, key_f1, key_f2, key_f3, key_f4,
        key_f5, key_f6, key_f7, key_f8, key_f9, key_f10, key_alt_c, 'A', 'a', 'B', 'b', 'T', 't',
        'V', 'v', 'Y', 'y', 'C', 'c', 'D', 'd', 'R', 'r', 'I', 'i', 'M', 'm', 'L', 'l', 'H', 'h',
        '?', 'Q', 'q', 'x', 'S', 0x3920, 0x0E7F,
    };
    std::mt19937 generator(seed);
    std::uniform_int_distribution<std::size_t> pick(0, keys.size() - 1);
    std::vector<int> sequence;
    sequence.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) sequence.push_back(keys[pick(generator)]);
    return sequence;
}

struct Machine {
    const char* name;
    int english;
    int palmtop;
    int dsp;
};

TEST(OptionScreenRandomKeys, NoSequenceLeavesTheFieldOrStoresNotANumber)
{
    const Machine machines[] = {{"japanese", 0, 0, 0}, {"english", 1, 0, 1}, {"palmtop", 0, 2, 2}};
    unsigned seed = 20261220;
    for (const auto& machine : machines) {
        for (int round = 0; round < 4; ++round) {
            TestEnv env;
            CheckingPlatform plat;
            set_platform(&plat);
            cs.english_dos = machine.english;
            cs.hp_palmtop = machine.palmtop;
            prepare_workbench(env, machine.dsp);
            set_example_column(0);
            set_example_column(1);
            for (int key : random_keys(seed++, 5000)) plat.press(key);
            // The screen returns on its quit keys; open it again until the
            // keys run out, as the menu would.
            EXPECT_TRUE(env.run([] {
                for (;;) {
                    cs.from_main_menu = 0;
                    cs.side_panel = side_panel_term;
                    cs.option_screen_active = 1;
                    option_screen();
                }
            }));
            EXPECT_EQ(plat.keys_read, 5000) << machine.name;
            for (const auto& f : plat.faults) ADD_FAILURE() << machine.name << " seed " << seed - 1 << ": " << f;
            set_platform(&env.plat);
        }
    }
}

}  // namespace
