// The output flush of the terminal platform: what the screen's grid of
// cells has changed (the screen copy's difference) and the byte path go to
// the terminal in one write.
#pragma once

#include <cstddef>

class ConsoleOutput;
class ScreenCopy;

// Writes all of data to fd, again after an interruption, waiting a little
// for an output left non-blocking by another program; gives up when the
// terminal is gone.  Async-signal-safe.
void write_all(int fd, const char* data, std::size_t count);

// The notice shown instead of the screen while the terminal is smaller
// than 80 x 24: its own size.
struct SizeNotice {
    int columns = 0;
    int rows = 0;
};

// Writes data to the terminal for the flush and the console steps: all of
// it, unless a quit signal comes (the rest is abandoned, false); once one
// has come, only what the terminal takes at once.
bool write_terminal(int fd, const char* data, std::size_t count);

// Sends the difference between the grid and what the terminal shows,
// translated by the console, to standard output; then, with notice, only
// the notice naming the size needed and the terminal's own (the keys wait).
// What a quit signal keeps from the terminal is dropped.
void flush_output(ScreenCopy& copy, ConsoleOutput& console, const SizeNotice* notice);
