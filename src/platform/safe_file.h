// Saving a file so that a failure or a kill never leaves a truncated one.
//
// The text goes to a new file in the folder of the file the name finally
// points to (a symbolic link, or a chain of them, stays as it is and its
// target gets the new text), is flushed and synced, then renamed over that
// file, and the folder is synced.  The new file keeps the old one's
// permission bits, and its owner and group where the system allows (root;
// a group the user is in).  A name with several hard links is replaced
// under the name saved to only: the other names keep the text they had.
//
// The new file's name is ".BASE.vaskor-XXXXXX" (BASE the target's name,
// cut at a character boundary so that the whole fits the folder's name
// limit; XXXXXX six random letters and digits).  Every save first removes
// files of its own pattern that no running save holds: leftovers of a
// kill in the middle of an earlier save.  No other file is touched.
#pragma once

#include <string>

// Writes content safely to name.  1 written; 0 failed, and the old file is
// untouched.
int save_file_atomically(const std::string& name, const std::string& content);

// The file a name finally points to, through symbolic links (relative
// links are taken from the folder of the link).  The name itself when it
// is not a link; the last name of the chain when it ends in nothing.
std::string final_link_target(const std::string& name);

// The name pattern of the new file for a target name: the part before the
// six random characters (".BASE.vaskor-"), for the folder's name limit.
std::string temporary_prefix(const std::string& base, long name_limit);
