// The settings file (VASKR.DAT): keyword lines read at start-up and
// rewritten completely at shutdown.
#pragma once

#include <string>
#include <string_view>

// Reads the file into cs (after clear_parameters).  1 read, 0 when there
// is no regular file of that name or it cannot be read.  At most the first
// 1 MiB is read.
int read_settings(const std::string& name);
// The same for the text of the file, read by the caller (start-up reads
// it through the descriptor that holds the lock).
void read_settings_text(const std::string& name, std::string_view text);
// Writes every persisted value of cs, safely (a new file renamed over the
// old one).  1 written, 0 when it could not be written (the old file stays).
int write_settings(const std::string& name);
// The text write_settings would write, CR LF line ends included.
std::string settings_text();
