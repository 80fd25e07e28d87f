// The usual set-up of a test that drives program code: the calculation
// state at its initial values, the scripted platform in use, and a quit
// handler that ends the script when its keys run out.
#pragma once

#include <functional>

#include "support/scripted_platform.h"
#include "support/screen_model.h"

// Thrown by the test quit handler when the scripted keys have run out.
struct ScriptEnded {};

class TestEnv {
public:
    TestEnv();   // start_run with the scripted platform and the handler
    ~TestEnv();  // puts back the platform and handler in use before
    TestEnv(const TestEnv&) = delete;
    TestEnv& operator=(const TestEnv&) = delete;

    ScriptedPlatform plat;

    // Runs body; returns normally when the keys run out inside it.
    // Returns true if the script ran out, false if body returned first.
    bool run(const std::function<void()>& body);
    // The scripted platform's grid as a screen model.
    ScreenModel screen() const;
    // The bytes of the cells drawn since the last clear_output, row after row.
    std::string drawn() const { return plat.drawn(); }
    // BEL bytes in the output captured so far: the bells rung.
    int bells() const;
    // Discards the output captured so far: the byte path's bytes, and the
    // screen's cells (blank, marks cleared), so that what is drawn next
    // stands alone.
    void clear_output();

private:
    Platform* previous_platform_ = nullptr;
    void (*previous_handler_)() = nullptr;
};
