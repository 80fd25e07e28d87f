// The platform of a real run: the terminal on standard input and output.
//
// Machine detection: VASKOR_MACHINE=palmtop answers as a palmtop with model
// byte 2, palmtop0 with model byte 0, pc98 as the NEC machine; VASKOR_DBCS
// ja / en / none gives machine type 0 / 1 / 2; without it the locale decides
// (LC_ALL, else LC_CTYPE, else LANG starting with "ja": type 0, else 1).
// Unknown values count as unset.
//
// Console: the screen primitives draw into the platform's grid of cells
// (screen_grid.h), in the machine's code page (CP932 for types 0 and 2,
// CP437 for type 1); before every key wait and at the end the difference
// between the grid and what the terminal shows (screen_copy.h) is
// translated for the terminal (console_output.h) and sent with one write,
// with the bytes of write() (the bell, messages) in the order written.
// Until the first console step of the run (set_break_off, set_stdout_raw,
// the palette or the first key wait) the console is plain: write() goes out
// as written, the screen stays in the grid.  That step puts standard input
// in raw mode and enters the alternate screen with line wrap off;
// restore_terminal() leaves both.
// set_stdout_raw / set_stdout_cooked switch the output processing of the
// terminal (OPOST) off and back.  Input that is not a terminal is read as it
// is, with the same decoding.
//
// Repaint: after SIGWINCH, SIGCONT and Ctrl-L (taken here; the program
// never sees it) the whole screen is sent again from the copy.  While the
// terminal is smaller than 80 x 24 it shows only a notice naming the size
// needed and its own size, and keys wait unread until it is large enough.
//
// Keys: decoded by KeyDecoder (key_decoder.h); a lone ESC counts as Esc
// after key_escape_timeout_ms.  key_ready() hands out keys already read;
// idle_wait() blocks until a key, a signal or the second asked for, and
// read_key() until a key or a signal, each in one plain read of the input
// (how a signal or the second ends it: key_wait.h).  The end of
// the input and the quit signals
// (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPWR,
// SIGVTALRM, SIGPROF, SIGIO, SIGXCPU, SIGSTKFLT and the real-time signals
// after the wake timer's SIGRTMIN) make quit_requested() true and read_key()
// return 0 (promptly: the signal handlers only set a flag and wake the
// wait).  SIGTSTP, SIGTTIN and SIGTTOU put the terminal back as at an end
// and stop the process with the signal's own action; SIGCONT (in the
// foreground) brings raw mode, the alternate screen, the palette and the
// screen back.  A run started or continued in the background stops until
// it is in the foreground.  SIGPIPE and SIGXFSZ are ignored, so a closed
// output or a file size limit makes a write fail (a failed save is
// reported) instead of killing the run before the settings are saved.  A
// crash (SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL, SIGTRAP, SIGSYS) puts
// the terminal modes back and writes the reset sequences (when the terminal
// takes output) with async-signal-safe calls, then lets the signal take its
// usual course.  After a quit signal nothing waits for the terminal: the
// output still pending is dropped, and the restore's writes and mode
// changes are only tried (key_wait.h).
//
// Date and time: the system clock in local time (time and localtime_r).
#pragma once

#include <string>

#include "platform/machine_detection.h"
#include "platform/platform.h"

// The terminal platform of the run (one instance, on file descriptors 0
// and 1).  The first call installs the signal handlers and an exit hook
// that calls restore_terminal().
Platform& terminal_platform();

// Writes text to standard error as the end of a run may: whole, unless a
// quit signal has come, and then only what the terminal takes at once, so
// that a terminal that does not read never holds the end.
void write_standard_error(const std::string& text);

// True when the terminal is big enough for the 80 x 24 screen.  Standard
// output that reports fewer than 80 columns or 24 rows fills message with
// one line, "Vaskor needs a terminal of at least 80 x 24 (this one is C x
// R).", for the caller to print on standard error before it ends with
// status 1.  A size of 0 x 0 (unknown, as on a fresh pseudo-terminal) and
// output that is not a terminal pass.
bool terminal_size_ok(std::string& message);

// Puts the terminal back as it was before the run; the last step of every
// run of terminal_platform().  Writes the output still buffered; then, if
// the run changed the console (any console-mode step, a palette change or
// a key wait), writes "\e[m" (attributes reset), "\e[?25h\e[0 q" (cursor
// shown in the terminal's default shape), "\e[?7h" (line wrap), while the
// background is not back at its default "\e]111\e\\", and "\e[?1049l"
// (the shell's screen back); then sets the terminal modes of standard input
// and output back to the ones saved before raw mode.
// Calling it again, or when nothing was changed, does nothing more than
// write what is buffered.  Output written after it is buffered as before
// and written at the next flush or at exit.
void restore_terminal();

