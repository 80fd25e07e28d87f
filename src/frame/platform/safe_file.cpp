#include "frame/platform/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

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

}  // namespace

int save_file_atomically(const std::string& name, const std::string& content)
{
    if (name.empty()) return 0;
    // The new file goes beside the old one (same directory, so the rename
    // stays on one file system): "NAME.XXXXXX", made unique by mkstemp.
    std::string temporary = name + ".XXXXXX";
    std::vector<char> path(temporary.begin(), temporary.end());
    path.push_back('\0');
    int fd = ::mkstemp(path.data());
    if (fd < 0) return 0;

    // Keep the permissions of the file it replaces; a new file gets the
    // usual ones (0666 less the umask).
    struct stat old_status {};
    if (::stat(name.c_str(), &old_status) == 0) {
        ::fchmod(fd, old_status.st_mode & 07777);
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }

    bool ok = write_all(fd, content) && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(path.data(), name.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(path.data());
        return 0;
    }
    // Make the rename itself durable: sync the directory (best effort).
    std::string directory = ".";
    std::size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) directory = slash == 0 ? "/" : name.substr(0, slash);
    int dir_fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd >= 0) {
        ::fsync(dir_fd);
        ::close(dir_fd);
    }
    return 1;
}
