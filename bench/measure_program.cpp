// Figures of the real program on a pseudo-terminal, as a user runs it:
// time from start to the first full screen, processor time and bytes
// written per idle second with the clock on, per recalculating entry on the
// option screen, and the peak memory.  Run it with the path of the binary
// and the folder of the sample data:
//
//     build/bench/vaskor_measure build/vaskor data
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Child {
    pid_t pid = -1;
    int fd = -1;
};

// Reads what the program has written, for at most timeout_ms; returns the
// bytes read.
std::string drain(int fd, int timeout_ms)
{
    std::string out;
    auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
        char buffer[65536];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

// Processor time of the process so far, in seconds, to the nanosecond
// (the scheduler's own count; the tick counts of /proc/PID/stat are too
// coarse for one entry).
double cpu_seconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    double nanoseconds = 0.0;
    in >> nanoseconds;
    return nanoseconds / 1e9;
}

// Reads until the output holds every marker, or timeout_ms passes.
std::string read_until(int fd, std::initializer_list<const char*> markers, int timeout_ms)
{
    std::string out;
    auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    auto complete = [&] {
        for (const char* m : markers) {
            if (out.find(m) == std::string::npos) return false;
        }
        return true;
    };
    while (!complete() && Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char buffer[65536];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

long peak_memory_kib(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

Child start(const std::string& binary, const fs::path& folder)
{
    Child child;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    child.pid = forkpty(&child.fd, nullptr, nullptr, &size);
    if (child.pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        setenv("VASKOR_DBCS", "en", 1);
        setenv("TERM", "xterm", 1);
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

void send(const Child& child, const std::string& keys)
{
    if (write(child.fd, keys.data(), keys.size()) < 0) std::perror("write");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s VASKOR-BINARY SAMPLE-DATA-FOLDER\n", argv[0]);
        return 2;
    }
    std::string binary = fs::absolute(argv[1]);
    fs::path samples = fs::absolute(argv[2]);
    char pattern[] = "/tmp/vaskor-measure-XXXXXX";
    fs::path folder = mkdtemp(pattern);
    for (const char* name : {"VASKR.DAT", "VSHDY.LST", "VSMGN.TBL"}) {
        fs::copy_file(samples / name, folder / name, fs::copy_options::overwrite_existing);
    }
    // The clock on, so the idle figures include its refresh.
    std::ofstream(folder / "VASKR.DAT", std::ios::app) << "TIM 1\r\n";

    auto started = Clock::now();
    Child child = start(binary, folder);
    // The first screen is one write, flushed before the first key wait;
    // its last pieces are the key bar and the calendar's frame.
    std::string first = read_until(child.fd, {"Quit ", "Option Pricing ( B=S=G=K   )", "days )"}, 5000);
    double start_ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    std::printf("start to first full menu screen: %.1f ms (%zu bytes)\n", start_ms, first.size());

    drain(child.fd, 500);
    const int idle_seconds = 5;
    double cpu_before = cpu_seconds(child.pid);
    std::string idle = drain(child.fd, idle_seconds * 1000);
    double cpu_idle = cpu_seconds(child.pid) - cpu_before;
    std::printf("idle with the clock on: %.3f %% of one core, %.1f bytes a second\n",
                100.0 * cpu_idle / idle_seconds, static_cast<double>(idle.size()) / idle_seconds);

    // The option workbench with the clock off (F9); the Main strike typed
    // again and again, each entry accepted and recalculated.
    send(child, "1\r");
    drain(child.fd, 500);
    send(child, "\x1b[20~");
    drain(child.fd, 300);
    const int entries = 400;
    double cpu_entries = cpu_seconds(child.pid);
    auto entries_started = Clock::now();
    std::size_t bytes = 0;
    for (int i = 0; i < entries; ++i) {
        send(child, i % 2 == 0 ? "101\r" : "100\r");
        bytes += read_until(child.fd, {"Done"}, 1000).size();
    }
    bytes += drain(child.fd, 300).size();
    cpu_entries = cpu_seconds(child.pid) - cpu_entries;
    double entry_bytes = static_cast<double>(bytes);
    double elapsed = std::chrono::duration<double>(Clock::now() - entries_started).count();
    std::printf("recalculating entry on the option screen: %.1f us of processor time, %.0f bytes\n",
                1e6 * cpu_entries / entries, entry_bytes / entries);
    std::printf("(%d entries in %.2f s)\n", entries, elapsed);
    std::printf("peak memory: %ld KiB\n", peak_memory_kib(child.pid));

    send(child, "q");
    drain(child.fd, 200);
    send(child, "qy");
    drain(child.fd, 500);
    int status = 0;
    waitpid(child.pid, &status, 0);
    fs::remove_all(folder);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
