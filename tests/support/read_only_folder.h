// The cases of a save into a folder that takes no new file, for the tests
// of the save at each layer: a settings file the user may write is saved
// in place (status 0), one the user may not write is kept (status 1).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

struct ReadOnlyFolderCase {
    const char* what;
    std::filesystem::perms file;  // the settings file's permissions
    int status;                   // the run's exit status
    bool saved;                   // the file holds the new settings after it
};

inline const ReadOnlyFolderCase read_only_folder_cases[] = {
    {"a writable file: written in place", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
     0, true},
    {"a read-only file: kept", std::filesystem::perms::owner_read, 1, false},
};

// A fresh file of text at folder/name with the case's permissions; the
// folder itself writable for now (make_read_only closes it).
inline void put_case_file(const std::filesystem::path& folder, const std::string& name, const std::string& text,
                          const ReadOnlyFolderCase& c)
{
    namespace fs = std::filesystem;
    fs::permissions(folder, fs::perms::owner_all);
    fs::remove(folder / name);
    std::ofstream(folder / name, std::ios::binary) << text;
    fs::permissions(folder / name, c.file);
}

inline void make_read_only(const std::filesystem::path& folder)
{
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
}
