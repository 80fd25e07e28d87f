// vaskor-calc's settings: the defaults of the day count (YRS), the forward
// derivation (ACT) and the tree's steps (ITR) of the file named by
// --settings FILE, read as vaskor reads them, through the program's own
// settings reader.  A file vaskor would refuse (too large, not a settings
// file) stops the run with status 2.
#pragma once

#include "calc_run.h"

namespace calc {

// Fills the run's defaults and their sources from run.settings (the
// built-in values without one); false (said) when the file cannot be read
// or is refused.
bool load_settings(Run& run);

}  // namespace calc
