#include "calc_settings.h"

#include <string>

#include "engine/pricing/binomial.h"
#include "engine/settings/settings_text.h"
#include "platform/data_files.h"

namespace calc {

namespace {

void take(Run& run, const Settings& s, const SettingsReading* reading)
{
    run.year_days = s.YRS;
    run.act = s.ACT;
    // The screen's tree takes the step count as the option screen does.
    run.steps = screen_tree_levels(s.ITR);
    run.year_days_key = reading != nullptr && reading->gave("YRS") ? "YRS" : nullptr;
    run.act_key = reading != nullptr && reading->gave("ACT") ? "ACT" : nullptr;
    run.steps_key = reading != nullptr && reading->gave("ITR") ? "ITR" : nullptr;
}

}  // namespace

bool load_settings(Run& run)
{
    if (run.settings.empty()) {
        take(run, Settings{}, nullptr);
        return true;
    }
    std::string text;
    if (!read_regular_file(run.settings, text, settings_text_limit + 1)) {
        say(run, "cannot read the settings file " + run.settings);
        return false;
    }
    const SettingsReading reading = parse_settings(text);
    if (reading.verdict != SettingsVerdict::read) {
        say(run, settings_refusal_message(run.settings, reading.verdict));
        return false;
    }
    run.settings_read = true;
    take(run, reading.settings, &reading);
    return true;
}

}  // namespace calc
