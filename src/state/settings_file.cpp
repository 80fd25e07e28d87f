#include "state/settings_file.h"

#include <algorithm>
#include <iterator>

#include "platform/data_files.h"
#include "platform/safe_file.h"
#include "state/calculation_state.h"

static_assert(settings_text_limit == data_file_read_limit,
              "the settings file is read up to one byte past the read limit of the data files");

Settings settings_of_record()
{
    Settings s;
    for (int col = 0; col < 2; ++col) {
        for (int item = item_strike; item <= item_vol; ++item) s.option[col][item] = cs.option_param[col][item];
    }
    s.YRS = cs.YRS;
    s.UPD = cs.UPD;
    s.DSP = cs.DSP;
    s.ITR = cs.ITR;
    s.COL = cs.COL;
    s.ACT = cs.ACT;
    s.TIM = cs.TIM;
    s.CAL = cs.CAL;
    s.iteration_row = cs.extra_rows[term_iterations];
    std::copy_n(cs.extra_rows, 5, s.term_rows);
    std::copy_n(cs.bond_rows, 5, s.bond_rows);
    for (int row = 0; row < 11; ++row) {
        s.mm_table[row][0] = cs.mm_table[row][0];
        s.mm_table[row][1] = cs.mm_table[row][1];
    }
    return s;
}

void put_settings_into_record(const Settings& s)
{
    for (int col = 0; col < 2; ++col) {
        for (int item = item_strike; item <= item_vol; ++item) cs.option_param[col][item] = s.option[col][item];
    }
    cs.YRS = s.YRS;
    cs.UPD = s.UPD;
    cs.DSP = s.DSP;
    cs.ITR = s.ITR;
    cs.COL = s.COL;
    cs.ACT = s.ACT;
    cs.TIM = s.TIM;
    cs.CAL = s.CAL;
    cs.extra_rows[term_iterations] = s.iteration_row;
    std::copy_n(s.term_rows, 5, cs.extra_rows);
    std::copy_n(s.bond_rows, 5, cs.bond_rows);
    for (int row = 0; row < 11; ++row) {
        cs.mm_table[row][0] = s.mm_table[row][0];
        cs.mm_table[row][1] = s.mm_table[row][1];
    }
}

int read_settings(const std::string& name)
{
    std::string text;
    bool found = read_regular_file(name, text, settings_text_limit + 1);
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
    clear_parameters();
    put_settings_into_record(reading.settings);
    return SettingsVerdict::read;
}

std::string settings_text()
{
    return format_settings(settings_of_record());
}

int write_settings(const std::string& name)
{
    cs.settings_file_name = name;
    return save_file_atomically(cs.settings_file_name, settings_text()) != 0 ? 1 : 0;
}
