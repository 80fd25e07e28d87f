// The machine the run answers as, from VASKOR_MACHINE, VASKOR_DBCS and the
// locale (the rules are in terminal_platform.h).
#pragma once

// The detection answers for given values of VASKOR_MACHINE, VASKOR_DBCS and
// the locale in force (nullptr when unset), as the terminal platform gives
// them.
int palmtop_from_environment(const char* machine);
int machine_from_environment(const char* machine, const char* dbcs, const char* locale);

// The machine type of this run: machine_from_environment of the
// environment and locale in force.
int machine_type_in_force();
