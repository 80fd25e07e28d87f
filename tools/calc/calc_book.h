// vaskor-calc's books: CSV rows of inputs from standard input, each written
// back followed by its results.
#pragma once

#include <cstdio>

#include "calc_run.h"

namespace calc {

// Reads the header and the rows; a bad row or a failed one is said on the
// run's standard error and leaves its results empty.  The status of the
// whole book.
int run_book(Run& run, std::FILE* in, std::FILE* out);

}  // namespace calc
