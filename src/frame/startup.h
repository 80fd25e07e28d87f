// Start-up, platform detection and shutdown.
#pragma once

// Runs the whole program on the platform in use; returns the exit status.
int run_program(int argc, char** argv);
// Detection steps 1 to 5: sets the platform fields of cs; 0 when refused.
int detect_platform();
// Writes the settings file and restores the console: the end of every run.
// Returns 1 when the settings file was written.
int shutdown_program();
// How the program ends after a quit signal or the end of input (std::exit;
// tests replace it).
using ExitFunction = void (*)(int);
void set_exit_function(ExitFunction function);
