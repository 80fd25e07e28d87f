// Figures of the real program on a pseudo-terminal, as a user runs it, with
// the times as ratios against a floor measured in the same run: a trivial
// C++ program (vaskor_floor) that writes the same bytes or reads the same
// keys and answers each with as many bytes as the program did.  Runs of the
// two take turns; the figures are medians.
//
//     build/bench/vaskor_measure build/vaskor data [--quick] [--peer OTHER-BINARY] [--keys]
//
// - start to the first full menu screen, against the floor writing the same
//   bytes;
// - an idle minute with the clock on: processor time and wake-ups from the
//   scheduler's own count (/proc/PID/schedstat), bytes written per second
//   (--quick: 10 seconds);
// - a recalculating entry on the option screen (the strike typed again and
//   again, one key at a time with a pause after each, as a person types),
//   with the Greeks panel hidden and shown: bytes, and processor time
//   against the floor answering the same keys with the same byte counts;
// - the peak memory.
//
// - counts (valgrind callgrind, a Release build): the instructions of a
//   recalculating entry (four digits of the Main strike, Enter, then Down
//   and Up back to the strike) with the calendar below and with the Greeks shown, and of a
//   digit only echoed (a digit and Backspace, per key), each a run with the
//   keys less a run without them;
// - keys 50-150 ms apart: processor time per key against the floor
//   answering with the same bytes, and against the floor touching as much
//   data as the program's key does; the key-to-screen latency (median).
//
// --keys: only the last two (which the other figures leave out).
//
// --peer: another build of the program (the one before a change, say) takes
// its turn in the same rounds, on the same keys, so that the two are
// compared on the same load of a shared machine.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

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

// Reads the answer to one key: waits up to first_ms for output, then until
// none came for quiet_ms.
std::string answer(int fd, int first_ms, int quiet_ms)
{
    std::string out;
    int wait = first_ms;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, wait) <= 0) break;
        char buffer[65536];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
        wait = quiet_ms;
    }
    return out;
}

// The scheduler's count for the process: processor time in seconds (to the
// nanosecond) and the number of times it was run (its wake-ups).
struct Sched {
    double cpu = 0;
    long runs = 0;
};
Sched sched(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    double nanoseconds = 0.0, waiting = 0.0;
    long runs = 0;
    in >> nanoseconds >> waiting >> runs;
    return {nanoseconds / 1e9, runs};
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

Child start(const std::vector<std::string>& command, const fs::path& folder)
{
    Child child;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    child.pid = forkpty(&child.fd, nullptr, nullptr, &size);
    if (child.pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(127);
        setenv("VASKOR_DBCS", "en", 1);
        setenv("TERM", "xterm", 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

void send(const Child& child, const std::string& keys)
{
    if (write(child.fd, keys.data(), keys.size()) < 0) std::perror("write");
}

void end(Child& child)
{
    kill(child.pid, SIGKILL);
    int status = 0;
    waitpid(child.pid, &status, 0);
    close(child.fd);
}

// Quits the program from the option screen as a user does, and waits for
// its end; the exit status.
int quit_program(Child& c)
{
    send(c, "q");
    drain(c.fd, 200);
    send(c, "qy");
    drain(c.fd, 500);
    int status = 0;
    waitpid(c.pid, &status, 0);
    return status;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The markers of the first full menu: its last pieces are the key bar and
// the calendar's frame.
#define MENU_MARKERS {"Quit ", "Option Pricing ( B=S=G=K   )", "days )"}

// Keys of one entry each: the Main strike typed anew and accepted.
const char* const entry_keys[2] = {"101\r", "100\r"};

// Types entries one key at a time with a pause after each; the answers'
// sizes go to sizes (when given).  Processor time per entry.
double type_entries(const Child& c, int entries, std::size_t& bytes, std::vector<std::size_t>* sizes,
                    long* runs = nullptr)
{
    Sched before = sched(c.pid);
    for (int e = 0; e < entries; ++e) {
        for (const char* k = entry_keys[e % 2]; *k != '\0'; ++k) {
            send(c, std::string(1, *k));
            std::string out = answer(c.fd, 40, 4);
            bytes += out.size();
            if (sizes != nullptr) sizes->push_back(out.size());
        }
    }
    Sched after = sched(c.pid);
    if (runs != nullptr) *runs += after.runs - before.runs;
    return (after.cpu - before.cpu) / entries;
}


// Instructions counted by callgrind over a whole run of the program on a
// pseudo-terminal: the menu, the option screen (then "C" when greeks),
// the keys (each after the answer to the last), the quit.
// hold_ms: with no keys, how long to stay at the option screen (the clock
// goes on meanwhile); keys_ms: how long the keys took.
long long callgrind_run(const std::string& binary, const fs::path& folder, bool greeks, const std::vector<std::string>& keys,
                        double hold_ms, double* keys_ms)
{
    const fs::path out = folder / "callgrind.out";
    fs::remove(out);
    // Every run starts from the same settings (a run saves its own at the
    // end: the strike typed, the lower panel shown).
    fs::copy_file(folder / "VASKR.DAT.start", folder / "VASKR.DAT", fs::copy_options::overwrite_existing);
    Child c = start({"/usr/bin/valgrind", "--tool=callgrind", "--callgrind-out-file=" + out.string(), binary}, folder);
    read_until(c.fd, MENU_MARKERS, 60000);
    send(c, "1\r");
    answer(c.fd, 10000, 300);
    if (greeks) {
        send(c, "C");
        answer(c.fd, 10000, 300);
    }
    const auto keys_start = Clock::now();
    for (const std::string& k : keys) {
        send(c, k);
        answer(c.fd, 5000, 60);
    }
    if (keys.empty()) drain(c.fd, static_cast<int>(hold_ms));
    if (keys_ms != nullptr) *keys_ms = std::chrono::duration<double, std::milli>(Clock::now() - keys_start).count();
    send(c, "q");
    answer(c.fd, 5000, 200);
    send(c, "qy");
    drain(c.fd, 3000);
    // A quit signal ends it as a confirmed quit does, if the keys did not.
    int status = 0;
    if (waitpid(c.pid, &status, WNOHANG) == 0) {
        kill(c.pid, SIGTERM);
        drain(c.fd, 2000);
        waitpid(c.pid, &status, 0);
    }
    close(c.fd);
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0) return std::atoll(line.c_str() + line.find(':') + 1);
    }
    return -1;
}

// Instructions per repeat of keys: a run with them less a run without,
// which stays as long at the option screen (so that the clock's refreshes
// fall out); the median of three such pairs.
double instructions_per(const std::string& binary, const fs::path& folder, bool greeks,
                        const std::vector<std::string>& repeat, int times)
{
    std::vector<std::string> keys;
    for (int i = 0; i < times; ++i) keys.insert(keys.end(), repeat.begin(), repeat.end());
    std::vector<double> per;
    for (int pair = 0; pair < 3; ++pair) {
        double keys_ms = 0;
        const long long with = callgrind_run(binary, folder, greeks, keys, 0, &keys_ms);
        const long long without = callgrind_run(binary, folder, greeks, {}, keys_ms, nullptr);
        per.push_back(static_cast<double>(with - without) / times);
    }
    return median(per);
}

// The keys of a recalculating entry, one a step: four digits of the Main
// strike and Enter, then Down and Up back to the strike (two strikes in
// turn).  Enter keeps the strike the current field, so the move away and
// back is typed as Down and Up.
std::vector<std::string> strike_entry(int e)
{
    const char* digits = e % 2 == 0 ? "1010" : "1000";
    std::vector<std::string> keys;
    for (const char* d = digits; *d != '\0'; ++d) keys.emplace_back(1, *d);
    keys.emplace_back("\r");
    keys.emplace_back("\x1b[B");
    keys.emplace_back("\x1b[A");
    return keys;
}

void print_counts(const std::string& binary, const fs::path& folder)
{
    std::vector<std::string> two_entries = strike_entry(0);
    for (const std::string& k : strike_entry(1)) two_entries.push_back(k);
    for (int greeks = 0; greeks < 2; ++greeks) {
        const double per_two = instructions_per(binary, folder, greeks != 0, two_entries, 10);
        std::printf("instructions (callgrind) a recalculating entry, %s: %.0f\n",
                    greeks != 0 ? "Greeks shown" : "calendar below", per_two / 2);
    }
    const double echo = instructions_per(binary, folder, false, {"5", "\x7f"}, 20);
    std::printf("instructions (callgrind) a digit only echoed (digit + Backspace), per key: %.0f\n", echo / 2);
}

// Keys 50-150 ms apart: the program's processor time and latency per key
// against the two floors, the three taking turns.
void print_paced(const std::string& binary, const std::string& floor, const fs::path& folder)
{
    fs::copy_file(folder / "VASKR.DAT.start", folder / "VASKR.DAT", fs::copy_options::overwrite_existing);
    Child program = start({binary}, folder);
    read_until(program.fd, MENU_MARKERS, 5000);
    send(program, "1\r");
    drain(program.fd, 500);
    // The answers' sizes, for the floors.
    std::vector<std::size_t> sizes;
    for (int e = 0; e < 2; ++e) {
        for (const std::string& k : strike_entry(e)) {
            send(program, k);
            sizes.push_back(answer(program.fd, 200, 20).size());
        }
    }
    std::vector<std::string> keys_command = {floor, "keys"}, touch_command = {floor, "touch", "32"};
    for (std::size_t s : sizes) {
        keys_command.push_back(std::to_string(s));
        touch_command.push_back(std::to_string(s));
    }
    Child trivial = start(keys_command, folder);
    Child touching = start(touch_command, folder);
    drain(trivial.fd, 200);
    drain(touching.fd, 200);
    unsigned seed = 12345;
    auto pause_ms = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return 50 + static_cast<int>((seed >> 16) % 101);
    };
    std::vector<double> cpu[3], latency[3];
    const Child* children[3] = {&program, &trivial, &touching};
    for (int round = 0; round < 8; ++round) {
        for (int which = 0; which < 3; ++which) {
            const Child& c = *children[which];
            Sched before = sched(c.pid);
            int count = 0;
            for (int e = 0; e < 2; ++e) {
                for (const std::string& k : strike_entry(e)) {
                    usleep(static_cast<useconds_t>(pause_ms() * 1000));
                    auto sent = Clock::now();
                    send(c, k);
                    pollfd p{c.fd, POLLIN, 0};
                    if (poll(&p, 1, 1000) > 0) {
                        latency[which].push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                    }
                    answer(c.fd, 200, 15);
                    ++count;
                }
            }
            Sched after = sched(c.pid);
            cpu[which].push_back((after.cpu - before.cpu) / count);
        }
    }
    end(trivial);
    end(touching);
    char host[256] = "";
    gethostname(host, sizeof host - 1);
    std::printf("keys 50-150 ms apart (machine %s): processor time a key %.1f us; trivial floor %.1f us, ratio %.2f; "
                "floor touching 32 KB %.1f us, ratio %.2f\n",
                host, 1e6 * median(cpu[0]), 1e6 * median(cpu[1]), median(cpu[0]) / median(cpu[1]),
                1e6 * median(cpu[2]), median(cpu[0]) / median(cpu[2]));
    std::printf("  key-to-screen latency (median): %.3f ms; trivial floor %.3f ms, touching floor %.3f ms\n",
                median(latency[0]), median(latency[1]), median(latency[2]));
    quit_program(program);
    close(program.fd);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s VASKOR-BINARY SAMPLE-DATA-FOLDER [--quick] [--peer OTHER-BINARY]\n",
                     argv[0]);
        return 2;
    }
    bool quick = false;
    bool keys_only = false;
    std::string peer;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) quick = true;
        if (std::strcmp(argv[i], "--keys") == 0) keys_only = true;
        if (std::strcmp(argv[i], "--peer") == 0 && i + 1 < argc) peer = fs::absolute(argv[++i]);
    }
    std::string binary = fs::absolute(argv[1]);
    std::string floor = VASKOR_FLOOR_BINARY;
    fs::path samples = fs::absolute(argv[2]);
    char pattern[] = "/tmp/vaskor-measure-XXXXXX";
    fs::path folder = mkdtemp(pattern);
    for (const char* name : {"VASKR.DAT", "VSHDY.LST", "VSMGN.TBL"}) {
        fs::copy_file(samples / name, folder / name, fs::copy_options::overwrite_existing);
    }
    // The clock on, so the idle figures include its refresh.
    std::ofstream(folder / "VASKR.DAT", std::ios::app) << "TIM 1\r\n";
    fs::copy_file(folder / "VASKR.DAT", folder / "VASKR.DAT.start", fs::copy_options::overwrite_existing);
    // The peer runs beside the program: a folder of its own (the settings
    // file is locked by the one that runs).
    fs::path peer_folder = folder / "peer";
    if (!peer.empty()) {
        fs::create_directory(peer_folder);
        for (const char* name : {"VASKR.DAT", "VSHDY.LST", "VSMGN.TBL"}) {
            fs::copy_file(folder / name, peer_folder / name, fs::copy_options::overwrite_existing);
        }
    }

    if (keys_only) {
        print_counts(binary, folder);
        print_paced(binary, floor, folder);
        fs::remove_all(folder);
        return 0;
    }

    // Start to the first full menu, against the floor writing the same bytes.
    std::string first;
    {
        Child c = start({binary}, folder);
        first = read_until(c.fd, MENU_MARKERS, 5000);
        end(c);
        std::ofstream(folder / "first-screen", std::ios::binary) << first;
    }
    std::vector<double> program_start, floor_start, peer_start;
    for (int round = 0; round < 15; ++round) {
        for (int which = 0; which < (peer.empty() ? 2 : 3); ++which) {
            auto started = Clock::now();
            Child c = which == 0   ? start({binary}, folder)
                      : which == 1 ? start({floor, "write", (folder / "first-screen").string()}, folder)
                                   : start({peer}, peer_folder);
            read_until(c.fd, MENU_MARKERS, 5000);
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            (which == 0 ? program_start : which == 1 ? floor_start : peer_start).push_back(ms);
            end(c);
        }
    }
    std::printf("start to first full menu screen (%zu bytes): %.2f ms, floor %.2f ms, ratio %.2f\n", first.size(),
                median(program_start), median(floor_start), median(program_start) / median(floor_start));
    if (!peer.empty()) {
        std::printf("  peer: %.2f ms, ratio %.2f\n", median(peer_start), median(peer_start) / median(floor_start));
    }

    Child program = start({binary}, folder);
    read_until(program.fd, MENU_MARKERS, 5000);

    // An idle minute with the clock on, at the menu.
    drain(program.fd, 1500);
    const int idle_seconds = quick ? 10 : 60;
    Sched idle_before = sched(program.pid);
    std::string idle = drain(program.fd, idle_seconds * 1000);
    Sched idle_after = sched(program.pid);
    std::printf("idle %d s with the clock on: %.4f %% of one core, %ld wake-ups (%.1f a minute), %.2f bytes a second\n",
                idle_seconds, 100.0 * (idle_after.cpu - idle_before.cpu) / idle_seconds,
                idle_after.runs - idle_before.runs,
                60.0 * static_cast<double>(idle_after.runs - idle_before.runs) / idle_seconds,
                static_cast<double>(idle.size()) / idle_seconds);

    // The option workbench; the clock stays on.
    send(program, "1\r");
    drain(program.fd, 500);
    Child peer_child;
    if (!peer.empty()) {
        peer_child = start({peer}, peer_folder);
        read_until(peer_child.fd, MENU_MARKERS, 5000);
        send(peer_child, "1\r");
        drain(peer_child.fd, 500);
    }
    const int rounds = quick ? 5 : 15;
    const int entries = 10;
    for (int panel = 0; panel < 2; ++panel) {
        if (panel == 1) {
            send(program, "C");  // the Greeks panel in place of the calendar
            drain(program.fd, 300);
            if (!peer.empty()) {
                send(peer_child, "C");
                drain(peer_child.fd, 300);
            }
        }
        if (!peer.empty()) {
            std::size_t peer_warm = 0;
            type_entries(peer_child, 4, peer_warm, nullptr);
        }
        // A warm-up, and the byte counts of each key's answer for the floor.
        std::size_t warm_bytes = 0;
        std::vector<std::size_t> sizes;
        type_entries(program, 4, warm_bytes, &sizes);
        std::vector<std::string> floor_command = {floor, "keys"};
        for (std::size_t i = 0; i < 8; ++i) floor_command.push_back(std::to_string(sizes[sizes.size() - 8 + i]));
        Child floor_child = start(floor_command, folder);
        drain(floor_child.fd, 200);

        std::vector<double> program_cpu, floor_cpu, peer_cpu;
        std::size_t program_bytes = 0, floor_bytes = 0, peer_bytes = 0;
        long program_runs = 0, floor_runs = 0;
        for (int round = 0; round < rounds; ++round) {
            program_cpu.push_back(type_entries(program, entries, program_bytes, nullptr, &program_runs));
            floor_cpu.push_back(type_entries(floor_child, entries, floor_bytes, nullptr, &floor_runs));
            if (!peer.empty()) peer_cpu.push_back(type_entries(peer_child, entries, peer_bytes, nullptr));
        }
        end(floor_child);
        double per_entry = static_cast<double>(program_bytes) / (rounds * entries);
        std::printf("recalculating entry, Greeks panel %s: %.0f bytes (floor %.0f); processor time %.1f us, "
                    "floor %.1f us, ratio %.2f\n",
                    panel == 0 ? "hidden" : "shown", per_entry,
                    static_cast<double>(floor_bytes) / (rounds * entries), 1e6 * median(program_cpu),
                    1e6 * median(floor_cpu), median(program_cpu) / median(floor_cpu));
        std::printf("  (wake-ups per entry %.1f, floor %.1f)\n", static_cast<double>(program_runs) / (rounds * entries),
                    static_cast<double>(floor_runs) / (rounds * entries));
        if (!peer.empty()) {
            std::printf("  peer: %.0f bytes; processor time %.1f us, ratio %.2f\n",
                        static_cast<double>(peer_bytes) / (rounds * entries), 1e6 * median(peer_cpu),
                        median(peer_cpu) / median(floor_cpu));
        }
    }
    std::printf("peak memory: %ld KiB\n", peak_memory_kib(program.pid));
    if (!peer.empty()) end(peer_child);

    const int status = quit_program(program);
    fs::remove_all(folder);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
