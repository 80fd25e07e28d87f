// The key wait of the terminal platform: keys read from standard input and
// decoded, and the waits for a key, a signal or a moment of the clock.
//
// How a wait ends: it blocks in one plain read of the input, as a program
// that does nothing but read keys would.  A signal ends that read (the
// handlers are installed without SA_RESTART), and the wake timer, a POSIX
// timer on a real-time signal of its own, ends it at the moment the clock
// can change.  A signal that comes after the wait has looked at the flags
// but before the read has begun would be noticed only at the next key; so
// while reading is set, a handler has the wake timer run out again a
// millisecond later (timer_settime is async-signal-safe), which ends the
// read.  The handlers also write a byte to a wake pipe, which ends the
// ppoll used instead while keys wait unread (the screen cannot be seen), an
// escape sequence is under way, or the input is non-blocking.
//
// A write to the terminal (or a wait for its output to drain) ends the
// same way at a quit signal: while it is under way (begin_terminal_write),
// a quit signal has the wake timer run out a millisecond later, again and
// again until the write has returned; and once a quit signal has come,
// every such call is ended a millisecond after it began, so that a
// terminal that does not read never holds the end of the run.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <deque>

#include "platform/key_decoder.h"

// Makes the wake pipe and the wake timer with its handler (once, before
// the other handlers).
void install_key_wait_wakers();
// The real-time signal of the wake timer (SIGRTMIN).
int key_wait_signal();
// Around a write to the terminal, or a wait for its output to drain (see
// above).  False when a quit signal has come and there is no wake timer to
// end the call: then it is not made at all.
bool begin_terminal_write();
void end_terminal_write();
// Ends the key wait under way, or the next one; async-signal-safe, from
// the signal handlers.
void wake_key_wait();

// What the key wait does between its rounds: the platform acts on the
// signals noted, sends its output, and says whether keys may be handed out.
class KeyWaitHost {
public:
    virtual void handle_events() = 0;
    virtual void flush() = 0;
    virtual bool keys_usable() const = 0;

protected:
    ~KeyWaitHost() = default;
};

class KeyWait {
public:
    explicit KeyWait(bool shift_jis) : decoder_(shift_jis) {}

    // The keys read and not yet handed out.
    std::deque<int>& keys() { return keys_; }
    // The input has ended (or cannot be waited for).
    bool input_ended() const { return input_ended_; }
    // True once after Ctrl-L was read (the platform repaints; the program
    // never sees the key).
    bool take_repaint();

    // The next key, 0 at a quit signal or the end of the input.
    int read_key(KeyWaitHost& host);
    // Waits until a key, a signal or the second clock_read + seconds
    // (clock_read: the second of the time of day read last, 0 none).
    bool idle_wait(KeyWaitHost& host, int seconds, std::time_t clock_read);
    // Stops the wake timer.
    void stop_wake_timer() { set_wake_timer(nullptr); }

private:
    // Waits for input (with_input) or only for a signal, up to timeout
    // (nullptr: no limit).  1 input is there, 0 the time ran out or a
    // signal came, -1 a quit signal came.
    int wait_input(const struct timespec* timeout, bool with_input);
    void read_input();
    // Decodes what one read of the input gave (n < 0: the read failed).
    void take_input(const unsigned char* bytes, ssize_t n);
    // Waits in one read of the input, as described above, and decodes what
    // it gives.  clock: a run-out of the wake timer ends the wait too.
    // False when the input cannot be waited for that way (no wake timer, or
    // an input left non-blocking): the caller polls.
    bool read_blocking(bool clock);
    // Has the wake timer run out after left (monotonic), unless it already
    // runs out then; nullptr: stopped.
    void set_wake_timer(const struct timespec* left);
    // Completes or times out an escape sequence under way.
    void settle_escape();

    KeyDecoder decoder_;
    std::deque<int> keys_;
    bool input_ended_ = false;
    bool repaint_ = false;
    long long wake_at_ns_ = -1;      // when the wake timer runs out (monotonic), -1 stopped
    std::time_t wake_deadline_ = 0;  // the second of the clock it was set for
    long long last_input_ms_ = 0;    // when input was read last (monotonic)
};
