// vaskor-calc: the calculator's numbers without the screen.  Flags and
// books (CSV rows) in, name/value lines, CSV or JSON out.
#pragma once

#include <cstdio>

// Exit statuses.
constexpr int calc_status_done = 0;
constexpr int calc_status_failed = 1;  // a calculation failed, or a book row was bad or failed
constexpr int calc_status_usage = 2;   // a bad flag, flag value or CSV header

// Runs one command line: argv[0] is the program name.  Books are read from
// `in`; results go to `out`, messages and warnings to `err`.
int run_calc_command(int argc, char** argv, std::FILE* in, std::FILE* out, std::FILE* err);
