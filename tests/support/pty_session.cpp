#include "support/pty_session.h"

#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <semaphore.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

long left_ms(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<long>(left) : 0;
}

// The executable file named command in PATH ("" when none).
std::string find_in_path(const std::string& command)
{
    if (command.find('/') != std::string::npos) return ::access(command.c_str(), X_OK) == 0 ? command : "";
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (dir.empty()) dir = ".";
        std::string candidate = dir + "/" + command;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

// The library of the faketime package, preloaded to fix the date and time
// ("" when it is not installed).  It is preloaded directly rather than
// through the faketime command, which would start one more process per run;
// the semaphore and shared memory segment that the library shares among
// processes come from the session (make_faketime_shared).
std::string faketime_library()
{
    static const std::string found = [] {
        std::error_code ignored;
        for (const char* dir : {"/usr/lib", "/usr/lib64", "/usr/local/lib"}) {
            if (!std::filesystem::is_directory(dir, ignored)) continue;
            std::filesystem::path direct = std::filesystem::path(dir) / "faketime" / "libfaketime.so.1";
            if (std::filesystem::exists(direct, ignored)) return direct.string();
            for (const auto& entry : std::filesystem::directory_iterator(dir, ignored)) {
                std::filesystem::path candidate = entry.path() / "faketime" / "libfaketime.so.1";
                if (std::filesystem::exists(candidate, ignored)) return candidate.string();
            }
        }
        return std::string();
    }();
    return found;
}

// The faketime library shares a call counter among the processes of a run
// through a semaphore and a shared memory segment named in FAKETIME_SHARED.
// When that is not set, every process makes a pair of its own, named after
// its process number, and removes it at its exit; a process that is killed
// (or ends with _exit) leaves its pair behind, and a later process given the
// same number fails to start ("shm_open failed: File exists").  On a busy
// machine process numbers come round again within minutes.  So each session
// makes the pair itself, under a name no process number gives, hands it to
// the program and its children in FAKETIME_SHARED, and removes it when it
// ends.  Returns the "semaphore segment" names ("" when the pair could not be
// made; the library then makes its own).
std::string make_faketime_shared()
{
    static int count = 0;
    std::string tag = std::to_string(::getpid()) + "_" + std::to_string(++count);
    std::string semaphore = "/vaskor_pty_sem_" + tag;
    std::string segment = "/vaskor_pty_shm_" + tag;
    // One left by a killed test run with the same process number.
    ::sem_unlink(semaphore.c_str());
    ::shm_unlink(segment.c_str());
    sem_t* sem = ::sem_open(semaphore.c_str(), O_CREAT | O_EXCL, S_IRUSR | S_IWUSR, 1);
    if (sem == SEM_FAILED) return "";
    ::sem_close(sem);
    int fd = ::shm_open(segment.c_str(), O_CREAT | O_EXCL | O_RDWR, S_IRUSR | S_IWUSR);
    bool made = fd >= 0 && ::ftruncate(fd, sizeof(std::uint64_t)) == 0;  // the counter, zero
    if (fd >= 0) ::close(fd);
    if (!made) {
        ::sem_unlink(semaphore.c_str());
        ::shm_unlink(segment.c_str());
        return "";
    }
    return semaphore + " " + segment;
}

void remove_faketime_shared(const std::string& names)
{
    std::size_t space = names.find(' ');
    if (space == std::string::npos) return;
    ::sem_unlink(names.substr(0, space).c_str());
    ::shm_unlink(names.substr(space + 1).c_str());
}

// The environment of the child: a small fixed base, the sanitizer options of
// the test run, the faked clock, and the options' entries applied over them.
std::vector<std::string> child_environment(const std::vector<std::string>& changes,
                                           const std::string& faketime,
                                           const std::string& faketime_shared)
{
    const char* path = std::getenv("PATH");
    const char* home = std::getenv("HOME");
    std::vector<std::string> env = {
        std::string("PATH=") + (path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin"),
        std::string("HOME=") + (home != nullptr ? home : "/tmp"),
        "TERM=xterm-256color",
        "LANG=C.UTF-8",
    };
    for (const char* name : {"UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        const char* value = std::getenv(name);
        if (value != nullptr) env.push_back(std::string(name) + "=" + value);
    }
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string asan_options = asan != nullptr ? asan : "";
    if (!faketime.empty()) {
        // The clock starts at the given time and runs on from there.
        env.push_back("LD_PRELOAD=" + faketime_library());
        env.push_back("FAKETIME=@" + faketime);
        if (!faketime_shared.empty()) env.push_back("FAKETIME_SHARED=" + faketime_shared);
        // The preloaded library comes ahead of a sanitizer's runtime; a
        // sanitizer build has to be told that this order is fine.
        if (!asan_options.empty()) asan_options += ":";
        asan_options += "verify_asan_link_order=0";
    }
    if (!asan_options.empty()) env.push_back("ASAN_OPTIONS=" + asan_options);
    for (const std::string& change : changes) {
        std::size_t eq = change.find('=');
        std::string name = change.substr(0, eq);
        for (auto it = env.begin(); it != env.end();) {
            if (it->compare(0, name.size() + 1, name + "=") == 0) {
                it = env.erase(it);
            } else {
                ++it;
            }
        }
        if (eq != std::string::npos) env.push_back(change);
    }
    return env;
}

}  // namespace

std::string PtySession::function_key(int n)
{
    static const char* const keys[10] = {
        "\x1bOP", "\x1bOQ", "\x1bOR", "\x1bOS", "\x1b[15~",
        "\x1b[17~", "\x1b[18~", "\x1b[19~", "\x1b[20~", "\x1b[21~",
    };
    if (n < 1 || n > 10) return "";
    return keys[n - 1];
}

PtySession::~PtySession()
{
    if (running()) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    if (master_ >= 0) ::close(master_);
    remove_faketime_shared(faketime_shared_);
}

bool PtySession::faketime_available()
{
    return !faketime_library().empty();
}

bool PtySession::start(const PtyOptions& options)
{
    return start_child(options, nullptr);
}

bool PtySession::start_function(const std::function<int()>& body, const PtyOptions& options)
{
    return start_child(options, &body);
}

bool PtySession::start_child(const PtyOptions& options, const std::function<int()>* body)
{
    if (pid_ > 0) {
        error_ = "already started";
        return false;
    }
    // Everything the child needs is made before the fork.
    std::vector<std::string> args;
    std::string executable;
    if (body == nullptr) {
        if (!options.faketime.empty() && !faketime_available()) {
            error_ = "faketime is not installed";
            return false;
        }
        executable = find_in_path(options.program);
        args = {options.program};
        if (executable.empty()) {
            error_ = "no such program: " + options.program;
            return false;
        }
        args.insert(args.end(), options.arguments.begin(), options.arguments.end());
    }
    if (!options.faketime.empty() && faketime_shared_.empty()) faketime_shared_ = make_faketime_shared();
    std::vector<std::string> env = child_environment(options.environment, options.faketime, faketime_shared_);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    struct winsize size {};
    size.ws_col = static_cast<unsigned short>(options.columns);
    size.ws_row = static_cast<unsigned short>(options.rows);
    std::fflush(nullptr);
    int master = -1;
    pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) {
        error_ = std::string("forkpty failed: ") + std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        if (!options.directory.empty() && ::chdir(options.directory.c_str()) != 0) {
            std::fprintf(stderr, "cannot enter %s\n", options.directory.c_str());
            ::_exit(126);
        }
        if (body != nullptr) {
            for (const std::string& change : options.environment) {
                std::size_t eq = change.find('=');
                if (eq == std::string::npos) {
                    ::unsetenv(change.c_str());
                } else {
                    ::setenv(change.substr(0, eq).c_str(), change.substr(eq + 1).c_str(), 1);
                }
            }
            int result = (*body)();
            std::fflush(nullptr);
            ::_exit(result);
        }
        ::execve(executable.c_str(), argv.data(), envp.data());
        std::fprintf(stderr, "cannot run %s\n", executable.c_str());
        ::_exit(127);
    }
    pid_ = pid;
    master_ = master;
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    return true;
}

void PtySession::send(std::string_view bytes)
{
    if (master_ < 0) return;
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (left > 0 && Clock::now() < deadline) {
        ssize_t n = ::write(master_, data, left);
        if (n > 0) {
            data += n;
            left -= static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            read_available(10);  // let the program take its input
        } else {
            return;
        }
    }
}

void PtySession::send_key_pause(std::string_view bytes)
{
    send(bytes);
    // The program tells a lone ESC by the time from its read to the next
    // byte, so the pause counts from the read, not from the write.
    wait_until([this] { return input_pending() <= 0; });
    pump(key_pause_ms);
}

void PtySession::read_available(int timeout_ms)
{
    if (master_ < 0 || output_ended_) {
        if (timeout_ms > 0) ::poll(nullptr, 0, timeout_ms);
        return;
    }
    struct pollfd p = {master_, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        if (n <= 0) {
            output_ended_ = true;  // every process on the terminal has gone (EIO)
            return;
        }
        output_.append(buffer, static_cast<std::size_t>(n));
        screen_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
}

void PtySession::pump(int timeout_ms)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    do {
        read_available(static_cast<int>(left_ms(deadline)));
    } while (left_ms(deadline) > 0 && master_ >= 0 && !output_ended_);
}

bool PtySession::wait_for_text(std::string_view text, int timeout_ms)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (screen_.contains(text)) return true;
        if (output_ended_) return false;
        long left = left_ms(deadline);
        if (left == 0) return false;
        read_available(static_cast<int>(left < 50 ? left : 50));
    }
}

bool PtySession::wait_for_output(std::string_view bytes, int timeout_ms)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (output_.find(bytes) != std::string::npos) return true;
        if (output_ended_) return false;
        long left = left_ms(deadline);
        if (left == 0) return false;
        read_available(static_cast<int>(left < 50 ? left : 50));
    }
}

bool PtySession::wait_for_output_after(std::size_t offset, std::string_view bytes, int timeout_ms)
{
    return wait_until([&] { return output_.find(bytes, offset) != std::string::npos; }, timeout_ms);
}

testing::AssertionResult PtySession::wait_for_screen(const ScreenModel& expected,
                                                     bool (*skip)(int column, int row), int timeout_ms)
{
    if (wait_until([&] { return cell_difference(expected, screen_, skip).empty(); }, timeout_ms)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << cell_difference(expected, screen_, skip);
}

bool PtySession::wait_until(const std::function<bool()>& ready, int timeout_ms)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (ready()) return true;
        if (output_ended_) return false;
        long left = left_ms(deadline);
        if (left == 0) return false;
        read_available(static_cast<int>(left < 50 ? left : 50));
    }
}

bool PtySession::wait_for_plain(int column, int row, std::string_view text, int timeout_ms)
{
    const int count = static_cast<int>(text.size());
    return wait_until([&] { return screen_.plain(column, row, count) == text; }, timeout_ms);
}

bool PtySession::wait_unread(const std::function<bool()>& ready, int timeout_ms)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (ready()) return true;
        if (left_ms(deadline) == 0) return false;
        ::usleep(1000);
    }
}

bool PtySession::wait_exit_unread(int timeout_ms)
{
    if (pid_ <= 0) return false;
    return wait_unread(
        [this] {
            if (exited_) return true;
            int raw = 0;
            if (::waitpid(pid_, &raw, WNOHANG) != pid_) return false;
            exited_ = true;
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : status_;
            return true;
        },
        timeout_ms);
}

int PtySession::input_pending() const
{
    if (master_ < 0) return -1;
    // The queue is the terminal side's: asked through a descriptor of it.
    const char* name = ::ptsname(master_);
    int fd = name != nullptr ? ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (fd < 0) return -1;
    int count = -1;
    if (::ioctl(fd, FIONREAD, &count) != 0) count = -1;
    ::close(fd);
    return count;
}

bool PtySession::wait_exit(int& status, int timeout_ms)
{
    if (pid_ <= 0) return false;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!exited_) {
        int raw = 0;
        pid_t r = ::waitpid(pid_, &raw, WNOHANG);
        if (r == pid_) {
            exited_ = true;
            if (WIFEXITED(raw)) {
                status_ = WEXITSTATUS(raw);
            } else if (WIFSIGNALED(raw)) {
                status_ = 128 + WTERMSIG(raw);
            }
            break;
        }
        if (r < 0 && errno != EINTR) return false;
        long left = left_ms(deadline);
        if (left == 0) return false;
        read_available(static_cast<int>(left < 20 ? left : 20));
    }
    // What the program wrote last may still be on its way through the
    // terminal: read until the terminal reports that every writer has gone.
    auto drain_deadline = Clock::now() + std::chrono::seconds(2);
    while (!output_ended_ && master_ >= 0 && left_ms(drain_deadline) > 0) read_available(20);
    status = status_;
    return true;
}

void PtySession::signal(int signal_number)
{
    if (running()) ::kill(pid_, signal_number);
}

PtyModes PtySession::modes() const
{
    PtyModes m;
    struct termios t {};
    if (master_ < 0 || ::tcgetattr(master_, &t) != 0) return m;
    m.echo = (t.c_lflag & ECHO) != 0;
    m.canonical = (t.c_lflag & ICANON) != 0;
    m.signal_keys = (t.c_lflag & ISIG) != 0;
    m.flow_control = (t.c_iflag & IXON) != 0;
    m.output_processing = (t.c_oflag & OPOST) != 0;
    return m;
}

void PtySession::hang_up()
{
    if (master_ >= 0) {
        read_available(0);
        ::close(master_);
        master_ = -1;
    }
}

void PtySession::resize(int columns, int rows)
{
    if (master_ < 0) return;
    struct winsize size {};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(master_, TIOCSWINSZ, &size);
}

pid_t PtySession::foreground_group() const
{
    return master_ >= 0 ? ::tcgetpgrp(master_) : -1;
}
