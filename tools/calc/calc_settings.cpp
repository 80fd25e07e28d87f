#include "calc_settings.h"

#include <sys/stat.h>

#include <string>

#include "engine/pricing/binomial.h"
#include "engine/settings/settings_text.h"
#include "platform/data_file_reader.h"

namespace calc {

namespace {

// The settings file vaskor reads when it is given no name.
constexpr const char default_settings_name[] = "VASKR.DAT";

// Whether anything at all goes by the name (a file, a folder, a link).
bool name_taken(const char* name)
{
    struct stat status {};
    return ::lstat(name, &status) == 0;
}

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
    if (run.no_settings) {
        run.settings.clear();
        take(run, Settings{}, nullptr);
        return true;
    }
    if (run.settings.empty()) {
        if (!name_taken(default_settings_name)) {
            take(run, Settings{}, nullptr);
            return true;
        }
        run.settings = default_settings_name;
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
