// One run of vaskor-calc: the command's table entry, the flags given, the
// defaults of the settings file, the side files read, and the messages.
#pragma once

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "calc_engine.h"
#include "calc_fields.h"
#include "calc_results.h"

namespace calc {

enum class Outcome { done, bad, failed };

// What became of one calculation.
struct RowReport {
    Outcome outcome = Outcome::done;
    std::string field;    // bad: the field at fault
    std::string message;  // bad: what the field should be; failed: why
};

struct Run;

// A message said once a run, as written among a slice's messages (bytes
// begin to end of its standard error): when a book runs on several threads
// each slice says it at its first occasion, and the book's writer keeps the
// first in input order of each key.
struct OnceNote {
    std::string key;
    long begin, end;
};

// A side file of a book read on several threads: read once for all, by
// whichever slice first needs it, with what the reading said kept.
struct SideOnce {
    bool done = false;
    std::string said;
    std::vector<OnceNote> notes;  // within `said`
    bool failed = false;
};
struct SharedSides {
    std::mutex lock;
    SideOnce holidays, fees;
    int reach = 0;
};

struct Command {
    const char* name;
    const char* synopsis;
    const char* about;
    std::vector<Field> fields;
    bool takes_book;
    int positional_min, positional_max;
    // Fields that must be given (alternatives are checked by compute).
    std::vector<const char*> required;
    // The results for this run (the command may add the tree's).
    std::vector<ResultEntry> (*results)(const Run& run);
    void (*compute)(Run& run, const FieldValue* values, ResultRow& row, RowReport& report);
    // A command of many rows (profile, grid) runs on its own once the flags
    // are read; the others leave it null.
    int (*run_whole)(Run& run, Form form, std::FILE* in, std::FILE* out) = nullptr;
};

// The state of one run of the command.
struct Run {
    const Command* command = nullptr;
    std::FILE* err = nullptr;
    std::vector<FieldValue> flags;  // by field index
    std::vector<std::string> positional;
    std::string settings;       // the settings file named or found; "" none
    bool no_settings = false;   // --no-settings: the built-in values
    bool settings_read = false; // `settings` was read
    bool verbose = false;       // --verbose: the text names the settings used
    // The output's form and how its numbers are written.
    Form form = Form::lines;
    NumberStyle numbers;
    // Defaults of the settings file, each with the key that gave it
    // ("YRS", "ACT", "ITR"), or nullptr for the program's built-in value.
    double year_days = 360.0;
    int act = 0;
    int steps = 50;
    const char* year_days_key = nullptr;
    const char* act_key = nullptr;
    const char* steps_key = nullptr;
    // The settings the last calculation used (the option's), for the output.
    std::vector<SettingUsed> used;
    bool american_column = false;
    bool exact_column = false;
    // Books: the threads asked for (0 the machine's processors); and, for
    // one slice of a book on several threads, the sides read for all and the
    // slice's once-a-run messages.
    int jobs = 0;
    SharedSides* shared = nullptr;
    std::vector<OnceNote>* notes = nullptr;
    // Side files, read when first needed.
    bool holidays_read = false;
    bool fees_read = false;
    bool side_file_failed = false;
    int reach = 0;
    bool reach_warned = false;
    std::set<std::string> warnings_said;
    bool has_today_spot = false;
    CalcDate today_spot;

    int index_of(const char* name) const
    {
        for (std::size_t i = 0; i < command->fields.size(); ++i) {
            if (std::strcmp(command->fields[i].name, name) == 0) return static_cast<int>(i);
        }
        return -1;
    }
    const FieldValue& flag(const char* name) const { return flags[static_cast<std::size_t>(index_of(name))]; }
};

// User text in a message: in double quotes, control bytes as \xHH (so that
// no byte of a book can drive the terminal), cut after 60 bytes.
std::string quoted(std::string_view text);
// "vaskor-calc: text" on the run's standard error.
void say(Run& run, const std::string& text);
// The same for a warning: each one is said once a run.
void warn(Run& run, const std::string& text);
// A warning said once a run by `key` (whatever its text), marked as a
// OnceNote when the run is a slice of a book.
void warn_as(Run& run, const std::string& key, const std::string& text);
// "vaskor-calc COMMAND: message (see ... --help)"; the usage status.
int usage_error(Run& run, const std::string& message);

// The side files, read once a run when first needed: from the flag naming
// them, else beside the settings file or in the current folder.  A missing
// one is said; one named by a flag that cannot be read stops the run.
void need_holidays(Run& run);
void need_fees(Run& run);
// A date the business-day rules gave: warned of once a run when the
// holiday list does not reach its year.
void check_reach(Run& run, CalcDate date);
// The spot date of a trade date, by the holiday list.
CalcDate spot_of(Run& run, CalcDate trade);
// An option's value date: the one given, else today's spot date (worked
// out once a run).
CalcDate value_date_of(Run& run, const FieldValue& start);

void bad(RowReport& report, const char* field, const std::string& message);
void failed(RowReport& report, const std::string& message);

}  // namespace calc
