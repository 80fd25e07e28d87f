#include "state/settings_file.h"

// Placeholder until this routine group is written.
int read_settings(const std::string& /*name*/) { return 0; }
int write_settings(const std::string& /*name*/) { return 0; }
std::string settings_text() { return {}; }
