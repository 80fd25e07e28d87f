// vaskor-holidays: writes a VSHDY.LST holiday list for vaskor.
#include <cstdio>
#include <ctime>
#include <string>

#include "holidays/holiday_list.h"

// Passes the arguments and the current local year to run_holiday_command, then sends the two
// strings it fills to stdout and stderr and returns its status, or 1 when flushing stdout fails.
int main(int argc, char** argv)
{
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    std::string out;
    std::string err;
    const int status = run_holiday_command(argc, argv, local.tm_year + 1900, out, err);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    if (std::fflush(stdout) != 0) {
        std::fputs("vaskor-holidays: could not write the list\n", stderr);
        return 1;
    }
    return status;
}
