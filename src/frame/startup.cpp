#include "frame/startup.h"

// Placeholder until this routine group is written.
int run_program(int /*argc*/, char** /*argv*/) { return 0; }
int detect_platform() { return 0; }
int shutdown_program() { return 0; }
