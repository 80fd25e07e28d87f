#include "frame/platform/safe_file.h"

// Placeholder until the safe save is written.
int save_file_atomically(const std::string& /*name*/, const std::string& /*content*/)
{
    return 0;
}
