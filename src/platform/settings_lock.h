// One program per settings file.  The run opens its settings file once,
// takes an advisory lock on it (the file a symbolic link points to, so
// every name of one file shares the lock) and holds it until it ends; a
// second program on the same file finds the lock and is refused.  The
// lock goes with the process, so a killed program leaves none behind.
//
// The lock is an open-file-description lock: no other descriptor of the
// same file can drop it (a process lock goes as soon as the process closes
// any descriptor of the file, as when a side file is a link to the settings
// file).  Such a lock does not tell the process that holds it.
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
// lock does not tell (an open-file-description lock never does).  A file system without locks is read unlocked.
SettingsOpen open_settings_file(const std::string& name, std::string& text, long& holder);

// Lets go of the settings file of the run (closes its descriptor, and
// with it the lock).  Ending the process does the same.
void release_settings_file();

// How the settings were saved at the end of the run.
struct SettingsSave {
    enum Result {
        written,  // the file read and locked was replaced (or written in place)
        moved,    // the name no longer leads to that file: nothing written through it
        refused,  // the effective user may not write that file: it is untouched
        failed,   // it could not be written: the old file stays
    };
    Result result = failed;
    // moved and refused: the new file beside the one read that holds the
    // settings ("" when the folder refused it too).
    std::string saved_as;
};

// Saves content as the settings file of the run: only the file that was
// read and locked is replaced, and only when the name still leads to it
// (the same links to the same file) and the effective user may write it;
// else the content goes to a new file beside it (save_new_file_beside).
// A name other than the one opened is saved as save_file_atomically does.
SettingsSave save_settings_file(const std::string& name, const std::string& content);

// "Data File [ NAME ] is in use by another Vaskor" with " (process N)"
// when holder is known: the message of a refused second start.
std::string settings_in_use_message(const std::string& name, long holder);
