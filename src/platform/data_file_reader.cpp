#include "platform/data_file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool is_regular_file(const std::string& path)
{
    struct stat status {};
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

bool read_regular_descriptor(int fd, std::string& text, std::size_t limit)
{
    text.clear();
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
    char buffer[65536];
    while (text.size() < limit) {
        std::size_t wanted = limit - text.size();
        if (wanted > sizeof buffer) wanted = sizeof buffer;
        ssize_t n = ::read(fd, buffer, wanted);
        if (n < 0) {
            if (errno == EINTR) continue;
            text.clear();
            return false;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

bool read_regular_file(const std::string& path, std::string& text, std::size_t limit)
{
    text.clear();
    // Looked at before it is opened, so that opening never waits on a FIFO
    // or wakes a device; the open descriptor is checked again.
    if (!is_regular_file(path)) return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = read_regular_descriptor(fd, text, limit);
    ::close(fd);
    return ok;
}

std::FILE* open_regular_file(const std::string& path)
{
    std::string text;
    if (!read_regular_file(path, text)) return nullptr;
    // A stream of its own buffer (freed by fclose), one byte longer than
    // the text: a full buffer would lose its last byte to the terminating
    // NUL a memory stream writes.
    std::FILE* stream = ::fmemopen(nullptr, text.size() + 1, "w+");
    if (stream == nullptr) return nullptr;
    if (std::fwrite(text.data(), 1, text.size(), stream) != text.size()) {
        std::fclose(stream);
        return nullptr;
    }
    std::rewind(stream);
    return stream;
}

std::string find_side_file(const std::string& settings_name, const std::string& side_name)
{
    std::size_t slash = settings_name.find_last_of('/');
    if (slash != std::string::npos) {
        std::string beside = settings_name.substr(0, slash + 1) + side_name;
        if (is_regular_file(beside)) return beside;
    }
    return is_regular_file(side_name) ? side_name : std::string();
}

bool read_side_file(const std::string& settings_name, const std::string& side_name, std::string& text)
{
    std::size_t slash = settings_name.find_last_of('/');
    if (slash != std::string::npos &&
        read_regular_file(settings_name.substr(0, slash + 1) + side_name, text)) {
        return true;
    }
    return read_regular_file(side_name, text);
}
