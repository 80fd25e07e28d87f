#include "platform/settings_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/data_file_reader.h"
#include "platform/safe_file.h"

namespace {

// The descriptor of the settings file of the run, -1 when none; the name
// it was opened by, and the file that name led to through its links then.
int settings_fd = -1;
std::string settings_name;
std::string settings_target;

// Sets (or, with F_OFD_GETLK, asks about) a lock of the whole file.  The
// lock belongs to the open file description, not to the process: closing
// another descriptor of the same file (a side file that is a link to the
// settings file) leaves it in place.
int whole_file_lock(int fd, int command, short type, struct flock& lock)
{
    lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    int r;
    do {
        r = ::fcntl(fd, command, &lock);
    } while (r != 0 && errno == EINTR);
    return r;
}

// Whether another lock keeps a write lock off fd: 0 none, else the process
// holding it, -1 when it is not told (an open-file-description lock never
// tells; a process lock of another program may).
long other_holder(int fd)
{
    struct flock lock {};
    if (whole_file_lock(fd, F_OFD_GETLK, F_WRLCK, lock) != 0 || lock.l_type == F_UNLCK) return 0;
    return lock.l_pid > 0 ? static_cast<long>(lock.l_pid) : -1;
}

enum class Attempt { locked, held, missing, moved };

// True when path itself (not through a link) is the regular file of file.
bool leads_to(const std::string& path, const struct stat& file)
{
    struct stat now {};
    return ::lstat(path.c_str(), &now) == 0 && S_ISREG(now.st_mode) && now.st_dev == file.st_dev &&
           now.st_ino == file.st_ino;
}

// One try: open, lock, and check that the name still names the locked
// file (a program ending at that moment may have just saved a new one).
Attempt try_open(const std::string& name, long& holder)
{
    struct stat named {};
    if (::stat(name.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return Attempt::missing;
    // A write lock needs a descriptor open for writing; a file the user
    // may only read gets a read lock, and the check below for any other
    // program's lock keeps a second one off all the same.
    bool writable = true;
    int fd = ::open(name.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        writable = false;
        fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    if (fd < 0) return Attempt::missing;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return Attempt::missing;
    }

    struct flock lock {};
    if (whole_file_lock(fd, F_OFD_SETLK, writable ? F_WRLCK : F_RDLCK, lock) != 0) {
        if (errno == EAGAIN || errno == EACCES) {
            holder = other_holder(fd);
            ::close(fd);
            return holder != 0 ? Attempt::held : Attempt::moved;  // gone meanwhile: try again
        }
        // ENOLCK and the like: a file system without locks; read unlocked.
    } else if (!writable) {
        holder = other_holder(fd);
        if (holder != 0) {
            ::close(fd);
            return Attempt::held;
        }
    }

    // The name resolved through its links once: that file is the one
    // locked, read and at the end replaced.
    std::string target = final_link_target(name);
    if (!leads_to(target, opened)) {
        ::close(fd);
        return Attempt::moved;
    }
    release_settings_file();
    settings_fd = fd;
    settings_name = name;
    settings_target = target;
    return Attempt::locked;
}

}  // namespace

SettingsOpen open_settings_file(const std::string& name, std::string& text, long& holder)
{
    text.clear();
    holder = 0;
    for (int tries = 0; tries < 20; ++tries) {
        switch (try_open(name, holder)) {
        case Attempt::locked:
            // One byte past the read limit: a file too large shows.
            if (!read_regular_descriptor(settings_fd, text, data_file_read_limit + 1)) {
                release_settings_file();
                return SettingsOpen::missing;
            }
            return SettingsOpen::opened;
        case Attempt::held:
            if (holder < 0) holder = 0;
            return SettingsOpen::in_use;
        case Attempt::missing:
            return SettingsOpen::missing;
        case Attempt::moved:
            break;
        }
    }
    return SettingsOpen::missing;
}

void release_settings_file()
{
    if (settings_fd >= 0) ::close(settings_fd);
    settings_fd = -1;
    settings_name.clear();
    settings_target.clear();
}

SettingsSave save_settings_file(const std::string& name, const std::string& content)
{
    SettingsSave save;
    if (settings_fd < 0 || name != settings_name) {
        save.result = save_file_atomically(name, content) != 0 ? SettingsSave::written : SettingsSave::failed;
        return save;
    }
    struct stat locked {};
    if (::fstat(settings_fd, &locked) != 0 || final_link_target(name) != settings_target ||
        !leads_to(settings_target, locked)) {
        // Not through the name: it leads elsewhere now.
        save.result = SettingsSave::moved;
        save_new_file_beside(settings_target, content, save.saved_as);
        return save;
    }
    if (::faccessat(AT_FDCWD, settings_target.c_str(), W_OK, AT_EACCESS) != 0) {
        save.result = SettingsSave::refused;
        save_new_file_beside(settings_target, content, save.saved_as);
        return save;
    }
    save.result = replace_regular_file(settings_target, content, settings_fd) != 0 ? SettingsSave::written
                                                                                   : SettingsSave::failed;
    return save;
}

std::string settings_in_use_message(const std::string& name, long holder)
{
    std::string message = "Data File [ " + name + " ] is in use by another Vaskor";
    if (holder > 0) message += " (process " + std::to_string(holder) + ")";
    return message;
}
