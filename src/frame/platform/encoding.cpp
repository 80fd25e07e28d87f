#include "frame/platform/platform.h"

// Placeholder until the code-page conversion is written.
std::string utf8_to_cp932(std::string_view utf8)
{
    return std::string(utf8);
}
