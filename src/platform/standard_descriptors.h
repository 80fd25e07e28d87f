// Standard input, output and error as the program relies on them.
#pragma once

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null, so
// that no descriptor the program opens later (a pipe, a file) takes its
// place.  A closed standard input so reads as an empty one: the end of
// input.  The first thing of a run.
void open_closed_standard_descriptors();
