// The terminal modes of the run: raw input, output processing, the
// alternate screen and the palette, each noted when changed so that the
// end of the run (or a crash) puts back exactly what was changed.
#pragma once

#include <string>

// Takes copies of the modes of standard input and output (when they are
// terminals) before anything changes; a terminal whose modes cannot be read
// counts as none (its flag is cleared).
void save_terminal_modes(bool& input_is_terminal, bool& output_is_terminal);

// Every key comes to the program as it is typed.
void set_raw_input();
// Enters the program's screen on standard output: the alternate screen,
// no line wrap.
void enter_program_screen();
// Writes the palette sequence in force to standard output.
void send_palette(const std::string& palette);
// The console was changed by the run (the reset sequences go out at the end).
void note_console_changed();
// The palette is back at the terminal's default (false) or changed.
void note_palette_changed(bool changed);
// The sequence that gives the terminal its default background back.
const std::string& palette_reset();

// Output processing (OPOST) of standard output off, or back as saved.
void set_output_processing(bool on);
// True while output processing is off by set_output_processing.
bool output_processing_changed();

// Puts the terminal back as before the run: the reset sequences for what
// was changed, then the saved modes (after the output drains).
void release_terminal_modes();
// The same with async-signal-safe calls only and no wait for the output
// to drain, from a crash handler; the sequences go only to a terminal that
// takes output.
void release_terminal_modes_in_handler();
