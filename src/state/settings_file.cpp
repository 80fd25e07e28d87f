/*
 * Moves the persisted values between cs and the text of the settings file. Reading starts from a
 * Settings value taken from cs, lets the parser work over it and copies the result back only when
 * the verdict is read; writing formats such a value and passes the text to save_settings_file.
 * Both directions walk one list of field pairs, so they cannot disagree on where a value lives.
 */
#include "state/settings_file.h"

#include <algorithm>
#include <iterator>

#include "platform/data_file_reader.h"
#include "platform/settings_lock.h"
#include "state/calculation_state.h"

static_assert(settings_text_limit == data_file_read_limit,
              "the settings file is read up to one byte past the read limit of the data files");

namespace {

// Calls pair(record's field, the value's field) for every persisted value:
// the one list of where each value of the file lives in the record.
template <typename Pair>
void pair_settings_with_record(Settings& s, Pair pair)
{
    for (int col = 0; col < 2; ++col) {
        for (int item = item_strike; item <= item_vol; ++item) pair(cs.option_param[col][item], s.option[col][item]);
    }
    pair(cs.YRS, s.YRS);
    pair(cs.UPD, s.UPD);
    pair(cs.DSP, s.DSP);
    pair(cs.ITR, s.ITR);
    pair(cs.COL, s.COL);
    pair(cs.ACT, s.ACT);
    pair(cs.TIM, s.TIM);
    pair(cs.CAL, s.CAL);
    // Paired by itself because the term_rows loop below covers only rows 0 to 4.
    pair(cs.extra_rows[term_iterations], s.iteration_row);
    for (int row = 0; row < 5; ++row) {
        pair(cs.extra_rows[row], s.term_rows[row]);
        pair(cs.bond_rows[row], s.bond_rows[row]);
    }
    for (int row = 0; row < 11; ++row) {
        pair(cs.mm_table[row][0], s.mm_table[row][0]);
        pair(cs.mm_table[row][1], s.mm_table[row][1]);
    }
}

}  // namespace

Settings settings_of_record()
{
    Settings s;
    pair_settings_with_record(s, [](const auto& record, auto& value) { value = record; });
    return s;
}

void put_settings_into_record(const Settings& settings)
{
    // The pair list takes a Settings it may change, so the const argument is copied first.
    Settings s = settings;
    pair_settings_with_record(s, [](auto& record, const auto& value) { record = value; });
}

int read_settings(const std::string& name)
{
    std::string text;
    bool found = read_regular_file(name, text, settings_text_limit + 1);
    // Runs even when no file was found, so the name is still stored in cs; found then keeps the
    // result at 0 whatever the verdict.
    SettingsVerdict verdict = read_settings_text(name, text);
    return found && verdict == SettingsVerdict::read ? 1 : 0;
}

SettingsVerdict read_settings_text(const std::string& name, std::string_view text)
{
    cs.settings_file_name = name;
    // The option items clear_parameters clears start at 0; every other key
    // the text does not give keeps its value.
    Settings start = settings_of_record();
    for (auto& column : start.option) std::fill(std::begin(column), std::end(column), 0.0);
    const SettingsReading reading = parse_settings(text, start);
    if (reading.verdict != SettingsVerdict::read) return reading.verdict;
    // Clearing waits for the verdict, so a refused text leaves the values alone, and comes before
    // the copy, which would otherwise lose the option items just read.
    clear_parameters();
    put_settings_into_record(reading.settings);
    return SettingsVerdict::read;
}

std::string settings_text()
{
    return format_settings(settings_of_record());
}

int write_settings(const std::string& name, SettingsSave* outcome)
{
    cs.settings_file_name = name;
    SettingsSave save = save_settings_file(cs.settings_file_name, settings_text());
    if (outcome != nullptr) *outcome = save;
    return save.result == SettingsSave::written ? 1 : 0;
}
