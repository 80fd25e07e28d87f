// One program per settings file.  The run opens its settings file once,
// takes an advisory lock on it (the file a symbolic link points to, so
// every name of one file shares the lock) and holds it until it ends; a
// second program on the same file finds the lock and is refused.  The
// lock goes with the process, so a killed program leaves none behind.
//
// The settings text is read through the locked descriptor: the locks of
// a process on a file go as soon as it closes any descriptor of that
// file, so nothing else of the run may open and close the settings file.
#pragma once

#include <string>

enum class SettingsOpen {
    opened,   // locked and read
    missing,  // no regular file of that name (or it cannot be read)
    in_use,   // another program holds it
};

// Opens, locks and reads the settings file: at most the first 1 MiB and
// one byte, so that the reader can refuse a file too large.
// When another program holds it, holder is its process id, or 0 when the
// lock does not tell.  A file system without locks is read unlocked.
SettingsOpen open_settings_file(const std::string& name, std::string& text, long& holder);

// Lets go of the settings file of the run (closes its descriptor, and
// with it the lock).  Ending the process does the same.
void release_settings_file();

// "Data File [ NAME ] is in use by another Vaskor" with " (process N)"
// when holder is known: the message of a refused second start.
std::string settings_in_use_message(const std::string& name, long holder);
