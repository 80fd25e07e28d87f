/*
 * Sorts the arguments in one pass into options and names, and picks the settings name only once
 * the pass is complete.
 */
#include "app/command_line.h"

#include <cstring>
#include <vector>

CommandLine parse_command_line(int argc, char** argv)
{
    CommandLine line;
    std::vector<const char*> names;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // An empty argument fails the '-' test and so counts as a name; argument[1] is read only
        // after a '-'.
        if (options_end || argument[0] != '-' || argument[1] == '\0') {
            names.push_back(argument);
        } else if (std::strcmp(argument, "--") == 0) {
            options_end = true;
        } else {
            if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
                line.action = CommandLine::help;
            } else if (std::strcmp(argument, "--version") == 0 || std::strcmp(argument, "-V") == 0) {
                line.action = CommandLine::version;
            } else {
                line.action = CommandLine::unknown_option;
                line.option = argument;
            }
            // A name seen earlier is dropped: "A.DAT --help" gives help with settings_name still
            // "VASKR.DAT".
            return line;
        }
    }
    if (names.size() == 1) line.settings_name = names[0];
    return line;
}
