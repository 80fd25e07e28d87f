// Start-up, platform detection and shutdown.
#pragma once

#include <cstdlib>

// How the program ends after a quit signal or the end of input, once the
// settings are saved (std::exit; tests and fuzz targets pass their own).
using ExitFunction = void (*)(int);

// Runs the whole program on the platform in use (the terminal when none is
// set); returns the exit status.
int run_program(int argc, char** argv, ExitFunction exit_function = &std::exit);
// Detection steps 1 to 5: sets the platform fields of cs; 0 when refused.
int detect_platform();
// Writes the settings file and restores the console: the end of every run.
// Returns 1 when the settings file was written.
int shutdown_program();
