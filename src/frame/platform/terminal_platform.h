// The platform of a real run: the terminal on standard input and output.
#pragma once

#include "frame/platform/platform.h"

// The terminal platform of the run (one instance).
Platform& terminal_platform();
