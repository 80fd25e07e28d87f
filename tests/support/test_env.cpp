/*
 * Runs program code on a scripted platform and gets out of it by exception once the keys run out.
 * Construction replaces the platform and quit handler in use and destruction puts them back, so
 * nested environments must end in reverse order of creation.
 */
#include "support/test_env.h"

#include <algorithm>

#include "screen/keyboard.h"
#include "screen/screen.h"
#include "app/startup.h"
#include "state/calculation_state.h"

namespace {
[[noreturn]] void end_script()
{
    throw ScriptEnded{};
}
}  // namespace

TestEnv::TestEnv()
{
    // Both old values must be read before start_run() replaces them; with no platform in use the
    // pointer stays null.
    if (platform_in_use()) previous_platform_ = &platform();
    previous_handler_ = current_quit_handler();
    start_run(&plat, &end_script);
}

TestEnv::~TestEnv()
{
    set_platform(previous_platform_);
    set_quit_handler(previous_handler_);
}

bool TestEnv::run(const std::function<void()>& body)
{
    try {
        body();
    } catch (const ScriptEnded&) {
        return true;
    }
    return false;
}

ScreenModel TestEnv::screen() const
{
    return ScreenModel(plat.screen(), cs.english_dos != 0, bells());
}

void TestEnv::clear_output()
{
    plat.output.clear();
    plat.drawn_at_write.clear();
    plat.text_writes.clear();
    plat.wipe_screen();
}

int TestEnv::bells() const
{
    return static_cast<int>(std::count(plat.output.begin(), plat.output.end(), '\a'));
}
