// vaskor-calc's settings: the defaults of the day count (YRS), the forward
// derivation (ACT) and the tree's steps (ITR), read as vaskor reads them,
// through the program's own settings reader.
//   --settings FILE  that file;
//   --no-settings    the program's built-in values, no file;
//   neither          VASKR.DAT of the current folder when there is one,
//                    else the built-in values.
// A file vaskor would refuse (too large, not a settings file, or a name
// that is not a readable regular file) stops the run with status 2.
#pragma once

#include "calc_run.h"

namespace calc {

// Fills the run's defaults and their sources; false (said) when the file
// is refused.
bool load_settings(Run& run);

}  // namespace calc
