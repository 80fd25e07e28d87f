#include "support/test_env.h"

#include "frame/keyboard.h"
#include "state/calculation_state.h"

namespace {
[[noreturn]] void end_script()
{
    throw ScriptEnded{};
}
}  // namespace

TestEnv::TestEnv()
{
    reset_state();
    set_platform(&plat);
    set_quit_handler(&end_script);
}

TestEnv::~TestEnv()
{
    set_platform(nullptr);
    set_quit_handler(nullptr);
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
    ScreenModel model(cs.english_dos != 0);
    model.feed(plat.output);
    return model;
}
