/*
 * Settles the machine codes from text settings, where the first rule that matches wins and unknown
 * text falls through.
 */
#include "platform/machine_detection.h"

#include <cstdlib>
#include <cstring>

#include "platform/console_output.h"
#include "platform/platform.h"

namespace {

bool same_text(const char* value, const char* expected)
{
    // An unset variable arrives as nullptr, which strcmp must not get.
    return value != nullptr && std::strcmp(value, expected) == 0;
}

}  // namespace

int palmtop_from_environment(const char* machine)
{
    if (same_text(machine, "palmtop")) return 2;
    if (same_text(machine, "palmtop0")) return 1;
    return 0;
}

int machine_from_environment(const char* machine, const char* dbcs, const char* locale)
{
    if (same_text(machine, "pc98")) return machine_nec;
    if (same_text(dbcs, "ja")) return machine_japanese;
    if (same_text(dbcs, "en")) return machine_english;
    if (same_text(dbcs, "none")) return machine_no_dbcs;
    // Only the first two letters count, so "ja_JP.UTF-8" gives machine_japanese; an empty locale
    // stops at its terminator, before locale[1].
    if (locale != nullptr && locale[0] == 'j' && locale[1] == 'a') return machine_japanese;
    return machine_english;
}

int machine_type_in_force()
{
    return machine_from_environment(std::getenv("VASKOR_MACHINE"), std::getenv("VASKOR_DBCS"),
                                    locale_in_force());
}
