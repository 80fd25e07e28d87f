// The platform of a real run: the terminal on standard input and output.
#pragma once

#include <string>

#include "frame/platform/platform.h"

// The terminal platform of the run (one instance).
Platform& terminal_platform();

// True when the terminal is big enough for the 80 x 24 screen.  A terminal
// that reports a smaller size fills message with a one-line text naming the
// size needed; a size of 0 x 0 or output that is not a terminal passes.
bool terminal_size_ok(std::string& message);

// Puts the terminal back as it was before the run: raw mode off, attributes
// reset, cursor shown in its default shape, palette reset, output flushed.
// Harmless when called twice or when nothing was changed.
void restore_terminal();
