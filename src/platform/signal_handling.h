// Signals and crash handling of the terminal platform.  The handlers only
// note a signal in a flag and wake the key wait (key_wait.h), which acts on
// it outside the handler; a crash handler puts the terminal back with
// async-signal-safe calls and lets the signal take its course.
#pragma once

#include <csignal>

namespace signal_flags {
// A quit signal came.
extern volatile std::sig_atomic_t quit;
// The stop signal that came and is not handled yet (0 none).
extern volatile std::sig_atomic_t stop;
extern volatile std::sig_atomic_t continued;
extern volatile std::sig_atomic_t resized;
}  // namespace signal_flags

// Installs the handlers of the run (once, at the platform's creation),
// the key wait's wakers among them.
void install_signal_handlers();

// Has handler run for the signal, with no restart of an interrupted call
// (a blocked read or poll returns).
void set_signal_handler(int signal_number, void (*handler)(int));

// Stops the process with the signal's own action, so the shell sees why;
// returns once continued.
void stop_with_default_action(int signal_number);
