#include "platform/key_wait.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "platform/signal_handling.h"

namespace {

// The wakers of the key wait (the mechanism is said in key_wait.h).
// A byte is written here by the handlers so that a key wait in poll wakes up.
int wake_pipe[2] = {-1, -1};
// wake_timer_stale tells the key wait that the timer no longer runs to the
// time it set.
timer_t wake_timer{};
bool wake_timer_ready = false;
int wake_signal = 0;
volatile std::sig_atomic_t reading = 0;
volatile std::sig_atomic_t writing = 0;
volatile std::sig_atomic_t wake_timer_fired = 0;
volatile std::sig_atomic_t wake_timer_stale = 0;

extern "C" void on_wake_timer(int)
{
    int saved_errno = errno;
    wake_timer_fired = 1;
    wake_key_wait();
    errno = saved_errno;
}

// The key word of Ctrl+L: the terminal layer repaints the screen and the
// program never sees the key.
constexpr int ctrl_l = 0x260C;

}  // namespace

void wake_key_wait()
{
    if (wake_pipe[1] >= 0) {
        char byte = 'w';
        ssize_t ignored = ::write(wake_pipe[1], &byte, 1);
        (void)ignored;
    }
    if ((reading != 0 || (writing != 0 && signal_flags::quit != 0)) && wake_timer_ready) {
        struct itimerspec soon {};
        soon.it_value.tv_nsec = 1000000L;
        ::timer_settime(wake_timer, 0, &soon, nullptr);
        wake_timer_stale = 1;
    }
}

bool begin_terminal_write()
{
    if (signal_flags::quit != 0 && !wake_timer_ready) return false;
    writing = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (signal_flags::quit != 0) wake_key_wait();
    return true;
}

void end_terminal_write()
{
    std::atomic_signal_fence(std::memory_order_seq_cst);
    writing = 0;
}

void install_key_wait_wakers()
{
    if (::pipe(wake_pipe) == 0) {
        for (int fd : wake_pipe) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    } else {
        wake_pipe[0] = wake_pipe[1] = -1;
    }

    // The wake timer of the key wait, on a signal of its own.
    wake_signal = key_wait_signal();
    set_signal_handler(wake_signal, on_wake_timer);
    sigset_t wake_set;
    sigemptyset(&wake_set);
    sigaddset(&wake_set, wake_signal);
    ::sigprocmask(SIG_UNBLOCK, &wake_set, nullptr);  // even if the parent blocked it
    struct sigevent event {};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = wake_signal;
    wake_timer_ready = ::timer_create(CLOCK_MONOTONIC, &event, &wake_timer) == 0;
}

int key_wait_signal()
{
    return SIGRTMIN;
}

bool KeyWait::take_repaint()
{
    bool asked = repaint_;
    repaint_ = false;
    return asked;
}

int KeyWait::wait_input(const struct timespec* timeout, bool with_input)
{
    if (signal_flags::quit != 0) return -1;
    // Without input the terminal is still watched for a hang-up.
    struct pollfd fds[2] = {{STDIN_FILENO, static_cast<short>(with_input ? POLLIN : 0), 0},
                            {wake_pipe[0], POLLIN, 0}};
    nfds_t count = wake_pipe[0] >= 0 ? 2 : 1;
    int r = ::ppoll(fds, count, timeout, nullptr);
    if (signal_flags::quit != 0) return -1;
    if (r < 0) {
        if (errno == EINTR) return 0;
        input_ended_ = true;  // the input cannot be waited for at all
        return -1;
    }
    if (r == 0) return 0;
    if (count == 2 && fds[1].revents != 0) {
        char drain[16];
        while (::read(wake_pipe[0], drain, sizeof drain) > 0) {
        }
    }
    return fds[0].revents != 0 ? 1 : 0;
}

void KeyWait::read_input()
{
    unsigned char buffer[256];
    take_input(buffer, ::read(STDIN_FILENO, buffer, sizeof buffer));
}

void KeyWait::set_wake_timer(const struct timespec* left)
{
    if (!wake_timer_ready) return;
    long long at = -1;
    if (left != nullptr) {
        struct timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        at = (static_cast<long long>(now.tv_sec) + left->tv_sec) * 1000000000LL + now.tv_nsec + left->tv_nsec;
    }
    // Within 2 ms of the time set before counts as the same: the timer is
    // set once per clock change, not once per key.
    constexpr long long same_ns = 2000000LL;
    if (wake_timer_stale == 0 && wake_timer_fired == 0 &&
        (at < 0 ? wake_at_ns_ < 0 : wake_at_ns_ >= 0 && at - wake_at_ns_ < same_ns && wake_at_ns_ - at < same_ns)) {
        return;
    }
    wake_timer_stale = 0;
    wake_timer_fired = 0;
    struct itimerspec setting {};
    if (left != nullptr) {
        setting.it_value = *left;
        // A zero value would stop the timer: the time has come already.
        if (setting.it_value.tv_sec <= 0 && setting.it_value.tv_nsec <= 0) setting.it_value.tv_nsec = 1;
    }
    if (::timer_settime(wake_timer, 0, &setting, nullptr) == 0) {
        wake_at_ns_ = at;
    } else {
        wake_at_ns_ = -1;
        wake_timer_stale = 1;
    }
}

bool KeyWait::read_blocking(bool clock)
{
    if (!wake_timer_ready) return false;
    unsigned char buffer[256];
    reading = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (signal_flags::quit != 0 || signal_flags::stop != 0 || signal_flags::continued != 0 ||
        signal_flags::resized != 0 || (clock && wake_timer_fired != 0)) {
        reading = 0;
        return true;
    }
    ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    int read_errno = errno;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    reading = 0;
    if (n < 0 && read_errno == EAGAIN) return false;
    errno = read_errno;
    take_input(buffer, n);
    return true;
}

void KeyWait::take_input(const unsigned char* buffer, ssize_t n)
{
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
        // The end of the input (or a terminal that went away).
        input_ended_ = true;
        if (decoder_.pending()) {
            int key = decoder_.timeout();
            if (key != 0) keys_.push_back(key);
        }
        return;
    }
    // A CR held to swallow an LF right after it: one that comes later is a
    // key of its own.
    // The clock is read only while something is held.
    long long now_ms = -1;
    auto milliseconds_now = [] {
        struct timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    };
    if (decoder_.pending() && !decoder_.withholding()) {
        now_ms = milliseconds_now();
        if (now_ms - last_input_ms_ > key_escape_timeout_ms) decoder_.timeout();
    }
    int keys[2];
    for (ssize_t i = 0; i < n; ++i) {
        int count = decoder_.feed(buffer[i], keys);
        for (int k = 0; k < count; ++k) {
            if (keys[k] == ctrl_l) {
                repaint_ = true;
            } else {
                keys_.push_back(keys[k]);
            }
        }
    }
    if (decoder_.pending()) last_input_ms_ = now_ms >= 0 ? now_ms : milliseconds_now();
}

void KeyWait::settle_escape()
{
    static const struct timespec escape_wait = {0, key_escape_timeout_ms * 1000000L};
    while (decoder_.withholding() && keys_.empty() && !input_ended_) {
        int r = wait_input(&escape_wait, true);
        if (r < 0) return;
        if (r > 0) {
            read_input();
        } else {
            int key = decoder_.timeout();
            if (key != 0 && key != ctrl_l) keys_.push_back(key);
        }
    }
}

int KeyWait::read_key(KeyWaitHost& host)
{
    for (;;) {
        host.handle_events();
        if (signal_flags::quit != 0) return 0;
        if (host.keys_usable() && !keys_.empty()) {
            int key = keys_.front();
            keys_.pop_front();
            return key;
        }
        if (input_ended_) {
            keys_.clear();  // while the screen cannot be seen, typed keys go with the input
            return 0;
        }
        host.flush();
        // A wake timer left running by the clock, or by a signal that came
        // during a read, has nothing to end here.
        if (wake_timer_stale != 0 || wake_timer_fired != 0) set_wake_timer(nullptr);
        if (!host.keys_usable() || !read_blocking(false)) {
            int r = wait_input(nullptr, host.keys_usable());
            if (r > 0) read_input();
        }
        settle_escape();
    }
}

bool KeyWait::idle_wait(KeyWaitHost& host, int seconds, std::time_t clock_read)
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::time_t deadline = (clock_read != 0 ? clock_read : now.tv_sec) + seconds;
    for (;;) {
        host.handle_events();
        if (signal_flags::quit != 0 || input_ended_) return true;
        if (host.keys_usable() && !keys_.empty()) return true;
        host.flush();
        // The wake timer runs to this moment already: no need to look at
        // the clock before waiting (the timer says when it has come).
        if (host.keys_usable() && wake_deadline_ == deadline && wake_at_ns_ >= 0 && wake_timer_stale == 0 &&
            wake_timer_fired == 0 && read_blocking(true)) {
            settle_escape();
            continue;
        }
        ::clock_gettime(CLOCK_REALTIME, &now);
        // A clock set back by more than the wait starts the wait afresh.
        if (deadline - now.tv_sec > seconds + 1) deadline = now.tv_sec + seconds;
        if (now.tv_sec >= deadline) return true;
        struct timespec left {};
        left.tv_sec = deadline - now.tv_sec - 1;
        left.tv_nsec = 1000000000L - now.tv_nsec;
        if (left.tv_nsec >= 1000000000L) {
            left.tv_sec += 1;
            left.tv_nsec -= 1000000000L;
        }
        if (host.keys_usable()) {
            set_wake_timer(&left);
            wake_deadline_ = deadline;
        }
        if (!host.keys_usable() || !read_blocking(true)) {
            int r = wait_input(&left, host.keys_usable());
            if (r > 0) read_input();
        }
        settle_escape();
    }
}
