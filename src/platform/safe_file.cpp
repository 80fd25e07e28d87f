#include "platform/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr char temporary_mark[] = ".vaskor-";
constexpr std::size_t random_length = 6;  // the XXXXXX of mkstemp

// Writes all of content to fd; false on any error.
bool write_all(int fd, const std::string& content)
{
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// "dir/" of a path ("" for a name in the current folder) and its last name.
void split_path(const std::string& path, std::string& folder, std::string& base)
{
    std::size_t slash = path.find_last_of('/');
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    base = slash == std::string::npos ? path : path.substr(slash + 1);
}

bool lock_whole_file(int fd, int command, short type, struct flock& lock)
{
    lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, command, &lock) == 0;
}

bool is_temporary_name(const char* entry, const std::string& prefix)
{
    std::size_t length = std::strlen(entry);
    if (length != prefix.size() + random_length || std::strncmp(entry, prefix.data(), prefix.size()) != 0) {
        return false;
    }
    for (std::size_t i = prefix.size(); i < length; ++i) {
        char c = entry[i];
        bool alphanumeric = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alphanumeric) return false;
    }
    return true;
}

// Removes the regular files of the pattern in folder that no save holds
// locked: what kills of earlier saves left.
void remove_leftovers(const std::string& folder, const std::string& prefix)
{
    std::string directory = folder.empty() ? std::string(".") : folder;
    DIR* listing = ::opendir(directory.c_str());
    if (listing == nullptr) return;
    std::vector<std::string> leftovers;
    while (struct dirent* entry = ::readdir(listing)) {
        if (is_temporary_name(entry->d_name, prefix)) leftovers.push_back(folder + entry->d_name);
    }
    ::closedir(listing);
    for (const std::string& path : leftovers) {
        int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat status {};
        struct flock lock {};
        bool unheld = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                      lock_whole_file(fd, F_GETLK, F_WRLCK, lock) && lock.l_type == F_UNLCK;
        ::close(fd);
        if (unheld) ::unlink(path.c_str());
    }
}

// The new file gets the old one's owner and group where allowed, then its
// permission bits (after the owner, which may clear set-id bits); a file
// that is new gets the usual bits, 0666 less the umask.
void keep_attributes(int fd, const std::string& target)
{
    struct stat old_status {};
    if (::stat(target.c_str(), &old_status) == 0) {
        if (::fchown(fd, old_status.st_uid, old_status.st_gid) != 0) {
            if (::fchown(fd, static_cast<uid_t>(-1), old_status.st_gid) != 0) {
                // Neither: the file becomes the user's own, as any new file.
            }
        }
        ::fchmod(fd, old_status.st_mode & 07777);
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
}

}  // namespace

std::string final_link_target(const std::string& name)
{
    std::string path = name;
    // As many steps as the system itself follows before it gives up.
    for (int step = 0; step < 40; ++step) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        std::vector<char> link(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : PATH_MAX) + 1);
        ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return path;
        std::string to(link.data(), static_cast<std::size_t>(n));
        if (to[0] == '/') {
            path = to;
        } else {
            std::string folder, base;
            split_path(path, folder, base);
            path = folder + to;
        }
    }
    return path;
}

std::string temporary_prefix(const std::string& base, long name_limit)
{
    std::size_t fixed = 1 + (sizeof temporary_mark - 1) + random_length;
    std::size_t room = name_limit > static_cast<long>(fixed) ? static_cast<std::size_t>(name_limit) - fixed : 0;
    std::size_t cut = base.size() < room ? base.size() : room;
    // Not inside a UTF-8 character: the first byte left out is no
    // continuation byte.
    while (cut > 0 && cut < base.size() && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    return "." + base.substr(0, cut) + temporary_mark;
}

int save_file_atomically(const std::string& name, const std::string& content)
{
    if (name.empty()) return 0;
    std::string target = final_link_target(name);
    std::string folder, base;
    split_path(target, folder, base);
    if (base.empty()) return 0;

    long name_limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    if (name_limit <= 0) name_limit = 255;
    std::string prefix = temporary_prefix(base, name_limit);
    remove_leftovers(folder, prefix);

    std::string temporary = folder + prefix + "XXXXXX";
    std::vector<char> path(temporary.begin(), temporary.end());
    path.push_back('\0');
    int fd = ::mkstemp(path.data());
    if (fd < 0) return 0;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    // Held until the rename, so that a save of another name of the same
    // pattern does not take this file for a leftover.
    struct flock lock {};
    lock_whole_file(fd, F_SETLK, F_WRLCK, lock);
    keep_attributes(fd, target);

    bool ok = write_all(fd, content) && ::fsync(fd) == 0;
    if (ok && std::rename(path.data(), target.c_str()) != 0) ok = false;
    ::close(fd);  // its text is on disk already (fsync)
    if (!ok) {
        ::unlink(path.data());
        return 0;
    }
    // Make the rename itself durable: sync the folder (best effort).
    int folder_fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd >= 0) {
        ::fsync(folder_fd);
        ::close(folder_fd);
    }
    return 1;
}
