/*
 * Finds the program's folder through Linux's /proc link.
 */
#include "platform/program_place.h"

#include <filesystem>
#include <system_error>

std::string executable_folder()
{
    std::error_code failed;
    // Passing failed makes an unreadable link set it instead of throwing.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed || exe.empty()) return "";
    return exe.parent_path().string();
}
