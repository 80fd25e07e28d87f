// Reading the program's data files: the settings file, the holiday list
// VSHDY.LST and the fee table VSMGN.TBL.  No terminal here, so any
// program that reads these files (the calculator's command-line tool too)
// finds and reads them the way the calculator does.
//
// - Only a regular file is read (a symbolic link counts as what it points
//   to).  A folder, a FIFO or a device counts as no file at all and is
//   never waited on.
// - At most the first data_file_read_limit bytes are read; the rest of a
//   bigger file is ignored.
// - The side files (holiday list and fee table) are looked for beside the
//   settings file when the settings name has a folder part
//   ("~/desk/VASKR.DAT" gives "~/desk/VSHDY.LST"), else, or when there is
//   no such regular file there, in the current folder.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// The most that is read of any data file: 1 MiB.
constexpr std::size_t data_file_read_limit = std::size_t{1} << 20;

// Reads up to `limit` bytes of the file at path into text.  False, with
// text empty, when there is no regular file at path or it cannot be read.
// (The settings file is read one byte past the limit, so that a file too
// large to read whole shows.)
bool read_regular_file(const std::string& path, std::string& text, std::size_t limit = data_file_read_limit);

// The same from a descriptor open for reading (from where it stands);
// false when it is not a regular file or cannot be read.
bool read_regular_descriptor(int fd, std::string& text, std::size_t limit = data_file_read_limit);

// The bytes read_regular_file gives, as a stream positioned at their start
// for readers that take a FILE* (close it with fclose).  nullptr when
// read_regular_file fails.
std::FILE* open_regular_file(const std::string& path);

// The path a side file is read from: side_name in the folder of
// settings_name when settings_name has a folder part and a regular file of
// that name is there, else side_name in the current folder when a regular
// file is there; "" when neither place has one.  settings_name "" stands
// for the default settings file of the current folder.
std::string find_side_file(const std::string& settings_name, const std::string& side_name);

// find_side_file and read_regular_file together: the text of the side
// file as the calculator reads it; false (text empty) when there is none.
bool read_side_file(const std::string& settings_name, const std::string& side_name, std::string& text);

// The names of the side files.
inline constexpr const char holiday_list_name[] = "VSHDY.LST";
inline constexpr const char fee_table_name[] = "VSMGN.TBL";
