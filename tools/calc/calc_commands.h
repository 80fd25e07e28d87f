// The commands of vaskor-calc: option, bond, amount, days, spot and
// tenors, each with its flags, results and calculation, and the help.
#pragma once

#include <string>
#include <vector>

#include "calc_run.h"

namespace calc {

const std::vector<Command>& commands();
// The flags every command takes besides its own.
extern const Field settings_field, no_settings_field, verbose_field, csv_field, json_field, help_field;

extern const char general_usage[];
void append_help(std::string& out, const Command& c);

}  // namespace calc
