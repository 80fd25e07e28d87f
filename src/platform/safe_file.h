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
//
// Only a file the effective user may write is replaced.  Where the folder
// takes no new file, a writable file is written in place instead (a kill
// during that write can cut it); the rename is used whenever the folder
// allows it.
#pragma once

#include <string>

// Writes content safely to name.  1 written; 0 failed, and the old file is
// untouched.  An existing file the effective user may not write, or one
// that is not a regular file, is never replaced (0).  When the folder refuses a new file but the file itself is
// writable, it is written in place: written, cut to length and synced
// through one descriptor (a kill during that write can cut it).
int save_file_atomically(const std::string& name, const std::string& content);

// The same for a name already resolved through its links (target is the
// file itself); an in-place write goes through open_fd when it is open for
// writing (-1: none; else target is opened anew and must be open_fd's file).
int replace_regular_file(const std::string& target, const std::string& content, int open_fd);

// Writes content to a new file beside target that clobbers nothing: the
// first free name of "BASE.saved", "BASE.saved-2", ... ("BASE.saved-100"),
// cut to the folder's name limit.  1 with saved_as its name; 0 when the
// folder refuses it.
int save_new_file_beside(const std::string& target, const std::string& content, std::string& saved_as);

// An output file of a command (vaskor-holidays -o): a regular file or a
// new name is saved as save_file_atomically does; an existing device, FIFO
// or socket is written into as the shell's ">" would, never replaced.
int save_output_file(const std::string& name, const std::string& content);

// The file a name finally points to, through symbolic links (relative
// links are taken from the folder of the link).  The name itself when it
// is not a link; the last name of the chain when it ends in nothing.
std::string final_link_target(const std::string& name);

// The name pattern of the new file for a target name: the part before the
// six random characters (".BASE.vaskor-"), for the folder's name limit.
std::string temporary_prefix(const std::string& base, long name_limit);
