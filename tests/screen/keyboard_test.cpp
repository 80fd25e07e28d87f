#include "screen/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_platform.h"
#include "state/calculation_state.h"
#include "support/test_env.h"

namespace {

// A platform that blocks in the idle wait: each wait lets the clock run on
// to the start of the second asked for; after a number of waits a key comes.
class SleepingPlatform : public ScriptedPlatform {
public:
    int waits_before_key = 0;
    std::vector<int> asked;             // the seconds of each idle wait
    std::vector<std::string> clock;     // the screen's clock text at each wait

    int key_ready() override { return static_cast<int>(asked.size()) >= waits_before_key ? 1 : 0; }
    int read_key() override { return 'x'; }
    bool quit_requested() override { return false; }
    bool idle_wait(int seconds) override
    {
        ScreenModel model(screen(), false, 0);
        clock.push_back(cs.hp_palmtop != 0 ? model.plain(73, 1, 7) : model.plain(54, 24, 5));
        asked.push_back(seconds);
        int total = (hour * 60 + minute) * 60 + second + seconds;
        hour = total / 3600 % 24;
        minute = total / 60 % 60;
        second = total % 60;
        return true;
    }
};

TEST(KeyWait, SleepsUntilTheNextMomentTheClockCanChange)
{
    struct Case {
        int palmtop;
        int minute, second;  // at 10:mm:ss the key wait starts
        std::vector<int> asked;
        std::vector<std::string> clock;
    };
    const Case cases[] = {
        // Drawn at once, then the first second of the next minute the
        // "not a multiple of 3" rule lets it draw.
        {0, 30, 1, {60, 60}, {"10:30", "10:31"}},
        {0, 30, 59, {2, 60}, {"10:30", "10:31"}},
        // A second the rule skips: the clock is drawn one second later.
        {0, 30, 3, {1, 57, 60}, {"     ", "10:30", "10:31"}},
        {0, 30, 0, {1, 60}, {"     ", "10:30"}},
        // Palmtop: the maker mark every 5 seconds, the time in between.
        {2, 30, 2, {3, 1, 4}, {"T)10:30", "Vaskor ", "T)10:30"}},
    };
    for (const auto& c : cases) {
        TestEnv env;
        SleepingPlatform p;
        p.palmtop = c.palmtop;
        p.minute = c.minute;
        p.second = c.second;
        p.waits_before_key = static_cast<int>(c.asked.size());
        set_platform(&p);
        cs.TIM = 1;
        cs.hp_palmtop = c.palmtop;
        EXPECT_EQ(wait_key(10, 5, 1), 'x');
        set_platform(&env.plat);
        EXPECT_EQ(p.asked, c.asked) << c.minute << ":" << c.second;
        EXPECT_EQ(p.clock, c.clock) << c.minute << ":" << c.second;
    }
}

}  // namespace
