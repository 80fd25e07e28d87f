// Saving a file so that a failure or a kill never leaves a truncated one.
#pragma once

#include <string>

// Writes content to a new file beside name, flushes and syncs it, then
// renames it over name.  1 written; 0 failed, and the old file is untouched.
int save_file_atomically(const std::string& name, const std::string& content);
