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

// base cut to at most room bytes, not inside a UTF-8 character: the first
// byte left out is no continuation byte.
std::string cut_name(const std::string& base, std::size_t room)
{
    std::size_t cut = base.size() < room ? base.size() : room;
    while (cut > 0 && cut < base.size() && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    return base.substr(0, cut);
}

// True when the effective user may write the file at path (through
// links); a missing file counts as writable (the save makes a new one).
bool may_write(const std::string& path)
{
    if (::faccessat(AT_FDCWD, path.c_str(), F_OK, AT_EACCESS) != 0 && errno == ENOENT) return true;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// A folder that refuses a new file (and not the whole file system).
bool folder_refuses(int error)
{
    return error == EACCES || error == EPERM;
}

// Writes content over the regular file at target through one descriptor:
// open_fd when it is open for writing, else target opened anew (and then
// it must be the file of open_fd, when one is given).  Written, cut to the
// content's length and synced.
bool write_in_place(const std::string& target, const std::string& content, int open_fd)
{
    int fd = -1;
    bool own = false;
    if (open_fd >= 0 && (::fcntl(open_fd, F_GETFL) & O_ACCMODE) != O_RDONLY) {
        fd = open_fd;
    } else {
        fd = ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return false;
        own = true;
    }
    struct stat status {};
    bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (ok && own && open_fd >= 0) {
        struct stat held {};
        ok = ::fstat(open_fd, &held) == 0 && held.st_dev == status.st_dev && held.st_ino == status.st_ino;
    }
    std::size_t done = 0;
    while (ok && done < content.size()) {
        ssize_t n = ::pwrite(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        if (n > 0) done += static_cast<std::size_t>(n);
    }
    ok = ok && ::ftruncate(fd, static_cast<off_t>(content.size())) == 0 && ::fsync(fd) == 0;
    if (own) ::close(fd);
    return ok;
}

// A new file in the folder of target: its own pattern, written, synced and
// locked (so that no other save takes it for a leftover).  -1 when the
// folder refuses it (errno tells why); path is its name.
int new_file_beside(const std::string& target, std::string& path)
{
    std::string folder, base;
    split_path(target, folder, base);
    long name_limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    if (name_limit <= 0) name_limit = 255;
    std::string prefix = temporary_prefix(base, name_limit);
    remove_leftovers(folder, prefix);

    std::string temporary = folder + prefix + "XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return -1;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    // Held until the rename, so that a save of another name of the same
    // pattern does not take this file for a leftover.
    struct flock lock {};
    lock_whole_file(fd, F_SETLK, F_WRLCK, lock);
    path = name.data();
    return fd;
}

void sync_folder(const std::string& folder)
{
    int folder_fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd >= 0) {
        ::fsync(folder_fd);
        ::close(folder_fd);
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
    return "." + cut_name(base, room) + temporary_mark;
}

int save_file_atomically(const std::string& name, const std::string& content)
{
    if (name.empty()) return 0;
    return replace_regular_file(final_link_target(name), content, -1);
}

int replace_regular_file(const std::string& target, const std::string& content, int open_fd)
{
    std::string folder, base;
    split_path(target, folder, base);
    if (base.empty() || !may_write(target)) return 0;
    // A device, a FIFO, a socket or a folder is never replaced by a file.
    struct stat existing {};
    const bool exists = ::lstat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) return 0;

    std::string path;
    int fd = new_file_beside(target, path);
    if (fd < 0) {
        // A folder that takes no new file: the file itself is written, when
        // it is there to write.
        if (!folder_refuses(errno) || !exists) return 0;
        return write_in_place(target, content, open_fd) ? 1 : 0;
    }
    keep_attributes(fd, target);

    bool ok = write_all(fd, content) && ::fsync(fd) == 0;
    if (ok && std::rename(path.c_str(), target.c_str()) != 0) ok = false;
    ::close(fd);  // its text is on disk already (fsync)
    if (!ok) {
        ::unlink(path.c_str());
        return 0;
    }
    // Make the rename itself durable: sync the folder (best effort).
    sync_folder(folder);
    return 1;
}

int save_new_file_beside(const std::string& target, const std::string& content, std::string& saved_as)
{
    saved_as.clear();
    std::string folder, base;
    split_path(target, folder, base);
    if (base.empty()) return 0;
    std::string path;
    int fd = new_file_beside(target, path);
    if (fd < 0) return 0;
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    bool ok = write_all(fd, content) && ::fsync(fd) == 0;
    ::close(fd);
    // The first free name of BASE.saved, BASE.saved-2, ...: a hard link
    // never replaces a name that is there (nor follows a link of that name).
    long name_limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    if (name_limit <= 0) name_limit = 255;
    for (int number = 1; ok && number <= 100 && saved_as.empty(); ++number) {
        std::string suffix = number == 1 ? ".saved" : ".saved-" + std::to_string(number);
        std::size_t room = static_cast<std::size_t>(name_limit) > suffix.size()
                               ? static_cast<std::size_t>(name_limit) - suffix.size()
                               : 0;
        std::string candidate = folder + cut_name(base, room) + suffix;
        if (::link(path.c_str(), candidate.c_str()) == 0) {
            saved_as = candidate;
        } else if (errno != EEXIST) {
            // A file system without hard links: a rename that keeps an
            // existing name.
            if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) {
                saved_as = candidate;
                path.clear();
            } else if (errno != EEXIST) {
                ok = false;
            }
        }
    }
    if (!path.empty()) ::unlink(path.c_str());
    if (saved_as.empty()) return 0;
    sync_folder(folder);
    return 1;
}

int save_output_file(const std::string& name, const std::string& content)
{
    struct stat status {};
    if (name.empty() || ::stat(name.c_str(), &status) != 0 || S_ISREG(status.st_mode)) {
        return save_file_atomically(name, content);
    }
    // A device, a FIFO, a socket: written into as the shell's ">" would,
    // never replaced.
    int fd = ::open(name.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return 0;
    bool ok = write_all(fd, content);
    return ::close(fd) == 0 && ok ? 1 : 0;
}
