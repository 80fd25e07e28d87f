#include "workbench/number_field.h"

// Placeholder until this routine group is written.
double read_number_field(int /*first_key*/, double /*old_value*/, int /*max_chars*/) { return 0.0; }
