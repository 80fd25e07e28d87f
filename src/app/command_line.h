// The program's command line: the options and the settings file name.
#pragma once

#include <string>

struct CommandLine {
    enum Action {
        run,             // start on settings_name
        help,            // --help or -h: the usage on standard output
        version,         // --version or -V
        unknown_option,  // any other argument starting with '-': the usage on standard error
    };
    Action action = run;
    // The one argument that is not an option, whole, whatever its length
    // and bytes; "VASKR.DAT" when there is none or more than one.
    std::string settings_name = "VASKR.DAT";
    // The unknown option, as given.
    std::string option;
};

// Options are taken in order; the first help, version or unknown option
// decides.  A lone "-" is a file name; after "--" every argument is one,
// whatever it starts with.
CommandLine parse_command_line(int argc, char** argv);
