#include "frame/platform/terminal_platform.h"

// Placeholder until the terminal implementation is written.
Platform& terminal_platform()
{
    static Platform* none = nullptr;
    return *none;
}

bool terminal_size_ok(std::string& /*message*/)
{
    return true;
}

void restore_terminal() {}
