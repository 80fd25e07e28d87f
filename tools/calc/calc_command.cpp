/*
 * Turns the command line of vaskor-calc into a Run and carries it out. run_calc_command answers
 * help and version requests, finds the command, and reads the flags into one slot for each field.
 * It then settles the output form and number style and loads the settings. Control ends in one of
 * three places: the command's own run_whole, run_book for rows on standard input, or run_single
 * for one result from the flags. Errors go to err, and the returned status tells usage errors from
 * failed work.
 */
#include "calc_command.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "calc_book.h"
#include "calc_commands.h"
#include "calc_run.h"
#include "calc_settings.h"
#include "number_text.h"

using namespace calc;

namespace {

// Whether every input the command needs is among the flags.
bool inputs_given(const Run& run)
{
    for (const char* name : run.command->required) {
        if (!run.flag(name).given) return false;
    }
    return true;
}

bool write_out(std::FILE* out, const std::string& text)
{
    // Flushed at once, so that an error the buffer would hide, such as a full disk, still counts
    // in the status.
    return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

// The help or the version on standard output; a failed write is said.
int write_told(std::FILE* out, std::FILE* err, const std::string& text, const char* what)
{
    // Cleared so that an older error is not given as the reason; 0 afterwards means that no reason
    // is known.
    errno = 0;
    if (write_out(out, text)) return calc_status_done;
    // Kept before fprintf, which may change errno.
    const int error = errno;
    std::fprintf(err, "vaskor-calc: cannot write the %s to standard output%s%s\n", what, error != 0 ? ": " : "",
                 error != 0 ? std::strerror(error) : "");
    return calc_status_failed;
}

int run_single(Run& run, Form form, std::FILE* out)
{
    for (const char* name : run.command->required) {
        if (!run.flag(name).given) return usage_error(run, std::string("missing --") + name);
    }
    const ResultWriter writer(form, run.numbers, run.command->results(run));
    ResultRow row;
    row.clear(static_cast<int>(writer.entries().size()));
    RowReport report;
    run.command->compute(run, run.flags.data(), row, report);
    if (run.side_file_failed) return calc_status_usage;
    // A bad input is a usage error here, while in a book it costs just that row.
    if (report.outcome == Outcome::bad) {
        // FROM and TO are positional arguments, so they are named without the dashes of a flag.
        if (run.command->fields.empty() || report.field == "FROM" || report.field == "TO") {
            return usage_error(run, report.field + ": " + report.message);
        }
        return usage_error(run, "--" + report.field + ": " + report.message);
    }
    bool any = false;
    for (int i = 0; i < row.count; ++i) any = any || row.present[i];
    const bool failed = report.outcome == Outcome::failed;
    std::string text;
    SettingsNote note;
    note.file = &run.settings;
    note.used = &run.used;
    note.in_text = run.verbose;
    // A failed calculation still shows the results it did set. With none, the text forms print
    // nothing and JSON gets an object with the error.
    if (any || (failed && form == Form::json)) writer.append_single(text, row, failed ? report.message : "", note);
    if (!write_out(out, text)) {
        say(run, "cannot write the results");
        return calc_status_failed;
    }
    if (failed) {
        std::fprintf(run.err, "vaskor-calc %s: %s\n", run.command->name, report.message.c_str());
        return calc_status_failed;
    }
    return calc_status_done;
}

}  // namespace

int run_calc_command(int argc, char** argv, std::FILE* in, std::FILE* out, std::FILE* err)
{
    if (argc < 2) {
        std::fputs(general_usage, err);
        return calc_status_usage;
    }
    const std::string_view first = argv[1];
    if (first == "--help" || first == "-h" || first == "help") {
        // An unknown name after help falls through to the general help.
        if (first == "help" && argc > 2) {
            for (const Command& c : commands()) {
                if (argv[2] == std::string_view(c.name)) {
                    std::string text;
                    append_help(text, c);
                    return write_told(out, err, text, "help");
                }
            }
        }
        return write_told(out, err, general_usage, "help");
    }
    if (first == "--version") return write_told(out, err, std::string("vaskor-calc ") + VASKOR_VERSION + "\n", "version");

    Run run;
    run.err = err;
    for (const Command& c : commands()) {
        if (first == c.name) run.command = &c;
    }
    if (run.command == nullptr) {
        std::fprintf(err, "vaskor-calc: unknown command %s (see vaskor-calc --help)\n", quoted(argv[1]).c_str());
        return calc_status_usage;
    }
    const Command& c = *run.command;
    // One slot for each field, at the same index as in c.fields; index_of gives that index for
    // both.
    run.flags.assign(c.fields.size(), FieldValue{});

    bool csv = false, json = false, screen_digits = false, decimals = false;
    // For days the settings flags are not recognised below and reach the lookup of the command's
    // own fields.
    const bool takes_settings = c.name != std::string_view("days");
    for (int i = 2; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::string text;
            append_help(text, c);
            return write_told(out, err, text, "help");
        }
        // Arguments that are not long flags. "-5" and a lone "-" count as positional, while "-x",
        // "-.5" and a bare "--" are refused as unknown flags.
        if (arg.size() < 3 || arg.substr(0, 2) != "--") {
            if (arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9')) {
                return usage_error(run, "unknown flag " + quoted(arg));
            }
            if (static_cast<int>(run.positional.size()) >= c.positional_max) {
                return usage_error(run, "unexpected argument " + quoted(arg));
            }
            run.positional.emplace_back(arg);
            continue;
        }
        std::string name(arg.substr(2));
        std::string value;
        bool has_value = false;
        // Splits at the first equals sign: "--a=b=c" has the name a and the value "b=c". "--a="
        // has a value, the empty one, and so does not take the next argument.
        const std::size_t equals = name.find('=');
        if (equals != std::string::npos) {
            // Copied before name is cut short on the next line.
            value = name.substr(equals + 1);
            name.resize(equals);
            has_value = true;
        }
        if (name == "csv" || name == "json" || name == "screen-digits") {
            if (has_value) return usage_error(run, "--" + name + " takes no value");
            (name == "csv" ? csv : name == "json" ? json : screen_digits) = true;
            continue;
        }
        // For a command that takes no book the name goes on to the field lookup below.
        if (name == "jobs" && c.takes_book) {
            if (!has_value) {
                if (i + 1 >= argc) return usage_error(run, "--jobs needs a value (N)");
                // The next argument is taken as it stands, even with a leading dash, so negative
                // values work for the flags read this way.
                value = argv[++i];
            }
            double n = 0.0;
            // 1.5 fails against its floor, and so does a NaN, which equals nothing. The upper
            // limit keeps the conversion to int in range.
            if (!read_number(value, n) || n != std::floor(n) || n < 1.0 || n > 1024.0) {
                return usage_error(run, "--jobs: not a whole number from 1 to 1024: " + quoted(value));
            }
            run.jobs = static_cast<int>(n);
            continue;
        }
        if (name == "decimals") {
            if (!has_value) {
                if (i + 1 >= argc) return usage_error(run, "--decimals needs a value (N)");
                value = argv[++i];
            }
            double n = -1.0;
            // The range is tested before the conversion, as converting a double that does not fit
            // an int is undefined. Written as a negation, the test also refuses a NaN.
            if (!read_number(value, n) || !(n >= 0.0 && n <= max_fixed_decimals) || n != static_cast<int>(n)) {
                return usage_error(run, "--decimals: not a whole number from 0 to " +
                                            std::to_string(max_fixed_decimals) + ": " + quoted(value));
            }
            run.numbers = NumberStyle{NumberStyle::fixed, static_cast<int>(n)};
            decimals = true;
            continue;
        }
        // --verbose names the settings beside a result; profile and grid
        // write rows of points, not one result.
        if ((name == "no-settings" || (name == "verbose" && c.run_whole == nullptr)) && takes_settings) {
            if (has_value) return usage_error(run, "--" + name + " takes no value");
            (name == "verbose" ? run.verbose : run.no_settings) = true;
            continue;
        }
        if (name == "settings" && takes_settings) {
            if (!has_value) {
                if (i + 1 >= argc) return usage_error(run, "--settings needs a file name");
                value = argv[++i];
            }
            // An empty run.settings stands for no file given, which the checks after the loop rely
            // on.
            if (value.empty()) return usage_error(run, "--settings needs a file name");
            run.settings = value;
            continue;
        }
        // The names handled above come first, so a field of the same name could not be reached
        // from the command line.
        const int field = run.index_of(name.c_str());
        if (field < 0) return usage_error(run, "unknown flag " + quoted("--" + name));
        const Field& f = c.fields[static_cast<std::size_t>(field)];
        FieldValue& slot = run.flags[static_cast<std::size_t>(field)];
        // A toggle never takes the next argument: "--NAME=false" sets it, but in "--NAME false"
        // the word false is a positional argument.
        if (f.kind == FieldKind::toggle) {
            if (has_value) {
                std::string why;
                if (!read_field(f.kind, value, slot, why)) {
                    return usage_error(run, "--" + name + ": not " + why + ": " + quoted(value));
                }
            } else {
                slot.given = true;
                slot.number = 1.0;
            }
            continue;
        }
        if (!has_value) {
            if (i + 1 >= argc) return usage_error(run, "--" + name + " needs a value (" + f.value + ")");
            value = argv[++i];
        }
        std::string why;
        if (!read_field(f.kind, value, slot, why)) {
            return usage_error(run, "--" + name + ": not " + why + ": " + quoted(value));
        }
    }
    if (static_cast<int>(run.positional.size()) < c.positional_min) {
        return usage_error(run, c.positional_min == 2 ? "give two dates, FROM and TO (YYYY-MM-DD)"
                                                      : "missing argument");
    }
    // These checks wait until all arguments are read, so the order of the flags does not matter.
    if (csv && json) return usage_error(run, "--csv and --json exclude each other");
    if (decimals && screen_digits) return usage_error(run, "--decimals and --screen-digits exclude each other");
    if (json && (decimals || screen_digits)) {
        return usage_error(run, std::string(decimals ? "--decimals" : "--screen-digits") +
                                    " is for text and CSV: JSON numbers are in full precision");
    }
    run.form = csv ? Form::csv : json ? Form::json : Form::lines;
    if (screen_digits) run.numbers.kind = NumberStyle::screen;
    // --decimals has already set its style in the loop, and this must not overwrite it.
    if (!decimals && !screen_digits) run.numbers.kind = csv ? NumberStyle::full : NumberStyle::field;
    if (run.no_settings && !run.settings.empty()) {
        return usage_error(run, "--settings and --no-settings exclude each other");
    }
    // Needs the final settings and no_settings, so it comes after the loop and the check that they
    // exclude each other.
    if (takes_settings && !load_settings(run)) return calc_status_usage;
    if (c.run_whole != nullptr) return c.run_whole(run, csv ? Form::csv : json ? Form::json : Form::lines, in, out);

    // A book is read only when a required input is missing from the flags. With all of them given,
    // --csv or --json prints the single result and standard input is left alone.
    if (c.takes_book && (csv || json) && !inputs_given(run)) {
        // On a terminal the program would sit waiting for rows without a word, so it says what it
        // needs.
        if (isatty(fileno(in)) != 0) {
            return usage_error(run, "give the inputs as flags, or a book of CSV rows on standard input");
        }
        return run_book(run, in, out);
    }
    return run_single(run, run.form, out);
}
