// The vaskor-holidays command: arguments, messages and where the list goes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/dates/holidays.h"
#include "platform/data_file_reader.h"
#include "platform/safe_file.h"
#include "holidays/holiday_list.h"
#include "holidays/japan_calendar.h"
#include "holidays/official_list.h"

namespace {

// The year limits and the 51 entries are spelled out here, while the code tests
// japan_year_supported and HolidayTable::capacity. A change to either has to be repeated in this
// text, and for the years in the error messages below too.
const char usage_text[] =
    "Usage: vaskor-holidays [-o FILE] [FIRST_YEAR [LAST_YEAR]]\n"
    "       vaskor-holidays --verify SYUKUJITSU_CSV\n"
    "Writes a VSHDY.LST holiday list for vaskor covering the years FIRST_YEAR\n"
    "to LAST_YEAR (1980 to 2099) from Japan's national holiday law and the\n"
    "exchange's closures on 1 to 3 January and 31 December.  Only days that\n"
    "vaskor's own rules leave open are listed, so the 51 entries it reads\n"
    "cover as many years as possible.\n"
    "\n"
    "Without LAST_YEAR the list covers as many years from FIRST_YEAR as fit;\n"
    "without years it starts at the current year.\n"
    "\n"
    "  -o FILE, --output=FILE  write the list to FILE instead of standard output\n"
    "  --verify FILE           compare the law as applied here with the Cabinet\n"
    "                          Office's published holiday list (syukujitsu.csv,\n"
    "                          Shift_JIS or UTF-8) and print every day on which\n"
    "                          they differ\n"
    "  -h, --help              show this help and exit\n"
    "      --version           show the version and exit\n"
    "\n"
    "Exit status: 0 written; 1 the years do not fit or FILE cannot be written;\n"
    "2 bad arguments.  With --verify: 0 no day differs, 1 some do, 2 the list\n"
    "cannot be read.\n";

// A year argument: four digits.  0 when it is not one.
int parse_year(const char* text)
{
    // The exact length comes first, so the loop can read four characters without meeting the end.
    // Signs and blanks fail the digit test; "2026" builds up as 2, 20, 202, 2026.
    if (std::strlen(text) != 4) return 0;
    int year = 0;
    for (int i = 0; i < 4; ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        year = year * 10 + (text[i] - '0');
    }
    return year;
}

// The format is one of this file's literal messages, of up to four ints.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
std::string format_text(const char* format, int a, int b = 0, int c = 0, int d = 0)
{
    // Longer messages are cut at 199 characters. Arguments the format does not use are ignored by
    // printf, so the default zeros do no harm; a format may hold integer conversions only.
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, format, a, b, c, d);
    return buffer;
}
#pragma GCC diagnostic pop

// "2026 to 2035 fit (10 years)" or "no year from 2020 fits".
std::string fitting_years(int first_year)
{
    // last_fitting_year answers first_year - 1 when not even the first year fits, which is the
    // case tested next. Both ends count, so 2026 to 2035 is 2035 - 2026 + 1 = 10 years.
    const int last = last_fitting_year(first_year);
    if (last < first_year) return format_text("no list from %d fits", first_year);
    return format_text("%d to %d fit (%d years)", first_year, last, last - first_year + 1);
}

// --verify: the published list against the law; 0 alike, 1 some days
// differ, 2 the list cannot be read.
int verify_official_list(const char* name, std::string& out, std::string& err)
{
    std::string bytes;
    if (!read_regular_file(name, bytes)) {
        err += std::string("vaskor-holidays: cannot read ") + name + "\n";
        return 2;
    }
    const OfficialList list = parse_official_list(bytes);
    // A file that opens but does not parse as the published list is reported with the parser's own
    // reason, under the same status as an unreadable one.
    if (!list.read) {
        err += std::string("vaskor-holidays: ") + name + ": " + list.problem + "\n";
        return 2;
    }
    const Comparison comparison = compare_with_law(list);
    out += format_comparison(comparison);
    // Differences are a result rather than an error: the report goes to out either way, and only
    // the status tells the two apart.
    return comparison.differences.empty() ? 0 : 1;
}

// Returns the status itself, so that a caller can report and leave in one statement.
int bad_arguments(std::string& err, const std::string& message)
{
    err += "vaskor-holidays: " + message + "\n";
    err += "Try 'vaskor-holidays --help'.\n";
    return 2;
}

}  // namespace

// Messages and the list are appended to out and err, and the current year is passed in, so the
// function itself prints nothing and asks no clock. All arguments are read before anything is
// built, and the return value is the exit status given in the usage text.
int run_holiday_command(int argc, const char* const* argv, int this_year, std::string& out,
                        std::string& err)
{
    const char* output_name = nullptr;
    const char* verify_name = nullptr;
    int years[2] = {0, 0};
    int year_count = 0;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // A lone "-" is not an option; it falls through to the year test and is refused there.
        // After "--", so is anything else that starts with a dash.
        if (!options_done && arg[0] == '-' && arg[1] != '\0') {
            if (std::strcmp(arg, "--") == 0) {
                options_done = true;
            } else if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0) {
                out += usage_text;
                // Help and version end the run at once, so later arguments are not looked at,
                // while an earlier bad one has already been refused.
                return 0;
            } else if (std::strcmp(arg, "--version") == 0) {
                out += "vaskor-holidays " VASKOR_VERSION "\n";
                return 0;
            } else if (std::strcmp(arg, "-o") == 0 || std::strcmp(arg, "--output") == 0) {
                if (i + 1 >= argc) return bad_arguments(err, std::string("option ") + arg + " needs a file name");
                // The next argument is taken as the name whatever it looks like, even with a
                // leading dash. If the option is repeated, the last name counts.
                output_name = argv[++i];
            } else if (std::strncmp(arg, "--output=", 9) == 0) {
                // 9 is the length of "--output="; what follows may be empty, which is tested after
                // the loop.
                output_name = arg + 9;
            } else if (std::strcmp(arg, "--verify") == 0) {
                if (i + 1 >= argc) return bad_arguments(err, "option --verify needs a file name");
                verify_name = argv[++i];
            } else if (std::strncmp(arg, "--verify=", 9) == 0) {
                verify_name = arg + 9;
            } else {
                return bad_arguments(err, std::string("unknown option ") + arg);
            }
            continue;
        }
        // Tested before the year is stored, since years has room for two.
        if (year_count == 2) return bad_arguments(err, "too many arguments");
        const int year = parse_year(arg);
        if (!japan_year_supported(year))
            return bad_arguments(err, std::string("not a year from 1980 to 2099: ") + arg);
        years[year_count++] = year;
    }
    if (output_name != nullptr && output_name[0] == '\0') return bad_arguments(err, "empty file name");
    if (verify_name != nullptr) {
        if (verify_name[0] == '\0') return bad_arguments(err, "empty file name");
        // Checked after the loop, so the clash is found in whichever order the arguments came.
        if (year_count > 0 || output_name != nullptr)
            return bad_arguments(err, "--verify takes no years and no -o");
        return verify_official_list(verify_name, out, err);
    }

    const int first = year_count > 0 ? years[0] : this_year;
    // Years from the command line have passed this test already; it is this_year, used when none
    // is given, that still needs it.
    if (!japan_year_supported(first))
        return bad_arguments(err, format_text("the current year %d is outside 1980 to 2099", first));
    // Without a last year: as many as fit, or the first alone so that the
    // reason it does not fit is reported below.
    const int last = year_count == 2 ? years[1] : std::max(first, last_fitting_year(first));
    // Only two given years can fail here, as in 2030 2026; the computed last year is never below
    // first.
    if (last < first) return bad_arguments(err, "the last year comes before the first");

    const HolidayList list = build_holiday_list(first, last);
    // The builder leaves all its lines in place when they are too many, so the message can say how
    // many entries the range needs.
    if (list.status == list_too_long) {
        err += format_text("vaskor-holidays: %d to %d need %d entries, but VSHDY.LST holds %d; ", first, last,
                           static_cast<int>(list.lines.size()), HolidayTable::capacity);
        err += fitting_years(first) + "; nothing written\n";
        return 1;
    }
    // The builder looks for days closed by the program's own rules before it collects lines. A
    // range that has such a day and is also too long is therefore reported here, with the first
    // such day.
    if (list.status == list_conflict) {
        err += format_text("vaskor-holidays: %04d-%02d-%02d is a business day, but vaskor's own rules "
                           "close it and no list can open it; ",
                           list.conflict_year, list.conflict_month, list.conflict_day);
        err += fitting_years(first) + "; nothing written\n";
        return 1;
    }
    // The years were checked above, so this only catches a range the builder itself still refuses.
    if (list.status != list_ok) return bad_arguments(err, "bad years");

    // Formatted only once the status is list_ok, so a refused range leaves both out and the output
    // file untouched.
    const std::string text = format_holiday_list(list);
    if (output_name == nullptr) {
        out += text;
        return 0;
    }
    // With -o the list goes to the file alone, and out stays as it was.
    if (!save_output_file(output_name, text)) {
        err += std::string("vaskor-holidays: could not write ") + output_name + "\n";
        return 1;
    }
    return 0;
}
