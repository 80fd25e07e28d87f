// Start-up, platform detection and shutdown.
#pragma once

#include <cstdlib>

#include "screen/keyboard.h"

class Platform;

// How the program ends after a quit signal or the end of input, once the
// settings are saved (std::exit; tests and fuzz targets pass their own).
using ExitFunction = void (*)(int);

// The start of every run, the program's and that of a test, a benchmark or
// a fuzz target: the record back at its values of program load, platform
// in use (unchanged when null), and on_input_end the routine the key wait
// runs when no key can come any more (the program's saves and ends; a
// test's stops its script).  The screens' texts and formats follow the
// settings: prepare_screens (app/main_menu.h).
void start_run(Platform* platform, QuitHandler on_input_end);

// Runs the whole program on the platform in use (the terminal when none is
// set); returns the exit status.
int run_program(int argc, char** argv, ExitFunction exit_function = &std::exit);
// Reads the side files of the settings file cs.settings_file_name: the
// holiday list into cs.holidays, with the corner note's mark of its reach
// (and its "NoHol" notice when there is no list), and the fee table into
// cs.fees.  The start of the run, before the main menu.
void load_side_files();
// Detection steps 1 to 5: sets the platform fields of cs; 0 when refused.
int detect_platform();
// Writes the settings file and restores the console: the end of every run.
// Returns 1 when the settings file was written.
int shutdown_program();
