// The settings file (VASKR.DAT) of the record: its text, read by the
// engine's settings reader, copied into cs at start-up, and cs's persisted
// values written back through the engine's writer at shutdown.
#pragma once

#include <string>
#include <string_view>

#include "engine/settings/settings_text.h"
#include "platform/settings_lock.h"

// The persisted values of cs as a Settings value, and back.
Settings settings_of_record();
void put_settings_into_record(const Settings& settings);

// Reads the file into cs (after clear_parameters).  1 read, 0 when there
// is no regular file of that name, it cannot be read, or it is refused
// (too large, not a settings file; cs then keeps its values).
int read_settings(const std::string& name);
// The same for the text of the file, read by the caller (start-up reads
// it through the descriptor that holds the lock) with one byte more than
// settings_text_limit, so that a file too large shows.  Keys the text does
// not give keep their values in cs.
SettingsVerdict read_settings_text(const std::string& name, std::string_view text);
// Writes every persisted value of cs, safely (a new file renamed over the
// old one; the settings file of the run only as save_settings_file allows).
// 1 written, 0 when it was not (the old file stays); outcome, when given,
// tells why and where the settings went instead.
int write_settings(const std::string& name, SettingsSave* outcome = nullptr);
// The text write_settings would write, CR LF line ends included.
std::string settings_text();
