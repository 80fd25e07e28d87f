// The settings file (VASKR.DAT): keyword lines read at start-up and
// rewritten completely at shutdown.
#pragma once

#include <string>

// Reads the file into cs (after clear_parameters).  1 read, 0 cannot be opened.
int read_settings(const std::string& name);
// Writes every persisted value of cs, safely (a new file renamed over the
// old one).  1 written, 0 when it could not be written (the old file stays).
int write_settings(const std::string& name);
// The text write_settings would write, CR LF line ends included.
std::string settings_text();
