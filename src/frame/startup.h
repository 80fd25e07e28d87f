// Start-up, platform detection and shutdown.
#pragma once

// Runs the whole program on the platform in use; returns the exit status.
int run_program(int argc, char** argv);
// Detection steps 1 to 5: sets the platform fields of cs; 0 when refused.
int detect_platform();
// Writes the settings file and restores the console: the end of every run.
// Returns 1 when the settings file was written.
int shutdown_program();
