#include "platform/signal_handling.h"

#include <cerrno>
#include <csignal>
#include <cstddef>

#include "platform/key_wait.h"
#include "platform/terminal_modes.h"

namespace signal_flags {
volatile std::sig_atomic_t quit = 0;
volatile std::sig_atomic_t stop = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t resized = 0;
}  // namespace signal_flags

namespace {

// The signals that end the run as a confirmed quit does (the settings file
// is written and the terminal restored): every signal whose default action
// ends the process without a core, and SIGQUIT and SIGXCPU; the real-time
// signals after the key wait's own are added at installation.
constexpr int quit_signals[] = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,  SIGALRM,
                                SIGPWR,  SIGVTALRM, SIGPROF, SIGIO,   SIGXCPU, SIGSTKFLT};
// The signals ignored: a closed output or a file size limit makes the write
// fail (and a failed save is reported) instead of killing the run.
constexpr int ignored_signals[] = {SIGPIPE, SIGXFSZ};
// The signals that stop the run: the terminal is restored as at an end, then
// the process stops; SIGCONT brings the screen back.
constexpr int stop_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
// The signals after which the screen is painted again.
constexpr int screen_signals[] = {SIGCONT, SIGWINCH};

// The signals of a fault (or sent as one): the terminal is put back, nothing
// is saved, and the signal takes its usual course.
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL, SIGTRAP, SIGSYS};
constexpr std::size_t crash_signal_count = sizeof crash_signals / sizeof crash_signals[0];
struct sigaction previous_crash_actions[crash_signal_count];

// The handlers only note the signal and wake the key wait, which does the
// work outside the handler.
extern "C" void on_signal(int signal_number)
{
    int saved_errno = errno;
    if (signal_number == SIGCONT) {
        signal_flags::continued = 1;
    } else if (signal_number == SIGWINCH) {
        signal_flags::resized = 1;
    } else {
        bool stop = false;
        for (int s : stop_signals) stop = stop || s == signal_number;
        if (stop) {
            signal_flags::stop = signal_number;
        } else {
            signal_flags::quit = 1;
        }
    }
    wake_key_wait();
    errno = saved_errno;
}

// Only async-signal-safe calls: tcsetattr, write, sigaction, raise.
extern "C" void on_crash_signal(int signal_number, siginfo_t* info, void*)
{
    release_terminal_modes_in_handler();
    for (std::size_t i = 0; i < crash_signal_count; ++i) {
        if (crash_signals[i] == signal_number) ::sigaction(signal_number, &previous_crash_actions[i], nullptr);
    }
    // A fault comes back when the instruction runs again, now to the
    // previous handler; a signal sent by a process is sent again.
    if (info == nullptr || info->si_code <= 0) std::raise(signal_number);
}

}  // namespace

void install_signal_handlers()
{
    install_key_wait_wakers();

    for (int s : quit_signals) set_signal_handler(s, on_signal);
    for (int s = key_wait_signal() + 1; s <= SIGRTMAX; ++s) set_signal_handler(s, on_signal);
    for (int s : stop_signals) set_signal_handler(s, on_signal);
    for (int s : screen_signals) set_signal_handler(s, on_signal);
    for (int s : ignored_signals) set_signal_handler(s, SIG_IGN);

    struct sigaction crash_action {};
    crash_action.sa_sigaction = on_crash_signal;
    sigemptyset(&crash_action.sa_mask);
    crash_action.sa_flags = SA_SIGINFO;
    for (std::size_t i = 0; i < crash_signal_count; ++i) ::sigaction(crash_signals[i], &crash_action, &previous_crash_actions[i]);
}

void set_signal_handler(int signal_number, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a blocked read or poll returns
    ::sigaction(signal_number, &action, nullptr);
}

void stop_with_default_action(int signal_number)
{
    struct sigaction default_action {};
    struct sigaction own {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    ::sigaction(signal_number, &default_action, &own);
    std::raise(signal_number);
    ::sigaction(signal_number, &own, nullptr);
}
