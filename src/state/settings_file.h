// The settings file (VASKR.DAT): keyword lines read at start-up and
// rewritten completely at shutdown.
#pragma once

#include <string>
#include <string_view>

#include "platform/settings_lock.h"

// Reads the file into cs (after clear_parameters).  1 read, 0 when there
// is no regular file of that name or it cannot be read.  At most the first
// 1 MiB is read.
int read_settings(const std::string& name);
// The same for the text of the file, read by the caller (start-up reads
// it through the descriptor that holds the lock).
void read_settings_text(const std::string& name, std::string_view text);
// Writes every persisted value of cs, safely (a new file renamed over the
// old one; the settings file of the run only as save_settings_file allows).
// 1 written, 0 when it was not (the old file stays); outcome, when given,
// tells why and where the settings went instead.
int write_settings(const std::string& name, SettingsSave* outcome = nullptr);
// The text write_settings would write, CR LF line ends included.
std::string settings_text();
