#include "calc_run.h"

#include <cstdlib>

#include "calc_command.h"
#include "platform/data_file_reader.h"

namespace calc {

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 60) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    out += "\"";
    return out;
}

void say(Run& run, const std::string& text)
{
    std::fprintf(run.err, "vaskor-calc: %s\n", text.c_str());
}

void warn(Run& run, const std::string& text)
{
    warn_as(run, text, text);
}

void warn_as(Run& run, const std::string& key, const std::string& text)
{
    if (!run.warnings_said.insert(key).second) return;
    const long begin = run.notes != nullptr ? std::ftell(run.err) : 0;
    say(run, text);
    if (run.notes != nullptr) run.notes->push_back(OnceNote{key, begin, std::ftell(run.err)});
}

namespace {

// Reads a side file: the one named by its flag, else the one found beside
// the settings file or in the current folder.  A missing file is said once.
bool read_side(Run& run, const char* flag_name, const char* side_name, const char* what,
               const char* without, std::string& text)
{
    const int flag = run.index_of(flag_name);
    if (flag >= 0 && run.flags[static_cast<std::size_t>(flag)].given) {
        const std::string& path = run.flags[static_cast<std::size_t>(flag)].text;
        if (read_regular_file(path, text)) return true;
        say(run, std::string("cannot read the ") + what + " " + path);
        run.side_file_failed = true;
        return false;
    }
    const std::string path = find_side_file(run.settings, side_name);
    if (!path.empty() && read_regular_file(path, text)) return true;
    warn(run, std::string("no ") + what + " " + side_name +
                 (run.settings.find('/') != std::string::npos ? " beside the settings file or" : "") +
                 " in the current folder: " + without);
    return false;
}

// What `read` says on the run's standard error, as a text, with the
// once-a-run messages among it.
template <class Read>
std::string said_by(Run& run, std::vector<OnceNote>& notes, Read read)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* said = open_memstream(&buffer, &size);
    if (said == nullptr) {
        read();
        return {};
    }
    std::FILE* err = run.err;
    run.err = said;
    run.notes = &notes;
    read();
    run.err = err;
    run.notes = nullptr;
    std::fclose(said);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// A side file for a slice of a book on several threads: read once for all
// (by `need` on a copy of the run, what it says kept), then what the reading
// said written in this slice, its once-a-run messages marked.
void need_shared(Run& run, bool Run::*read, SideOnce SharedSides::*side, bool holidays, void (*need)(Run&))
{
    run.*read = true;
    SharedSides& shared = *run.shared;
    const std::lock_guard<std::mutex> hold(shared.lock);
    SideOnce& once = shared.*side;
    if (!once.done) {
        Run reading = run;
        reading.shared = nullptr;
        reading.*read = false;
        reading.side_file_failed = false;
        reading.warnings_said.clear();
        once.said = said_by(reading, once.notes, [&] { need(reading); });
        once.failed = reading.side_file_failed;
        if (holidays) shared.reach = reading.reach;
        once.done = true;
    }
    if (holidays) run.reach = shared.reach;
    run.side_file_failed = run.side_file_failed || once.failed;
    const long base = std::ftell(run.err);
    std::fputs(once.said.c_str(), run.err);
    for (const OnceNote& note : once.notes) {
        run.warnings_said.insert(note.key);
        if (run.notes != nullptr) run.notes->push_back(OnceNote{note.key, base + note.begin, base + note.end});
    }
}

}  // namespace

void need_holidays(Run& run)
{
    if (run.holidays_read) return;
    if (run.shared != nullptr) {
        return need_shared(run, &Run::holidays_read, &SharedSides::holidays, true, need_holidays);
    }
    run.holidays_read = true;
    std::string text;
    // Without a list the table is empty (text stays empty).
    read_side(run, "holidays", holiday_list_name, "holiday list",
              "only weekends and the second Mondays of January and October count", text);
    calc_use_holiday_text(text);
    run.reach = calc_holiday_reach();
}

void need_fees(Run& run)
{
    if (run.fees_read) return;
    if (run.shared != nullptr) return need_shared(run, &Run::fees_read, &SharedSides::fees, false, need_fees);
    run.fees_read = true;
    std::string text;
    read_side(run, "fees", fee_table_name, "fee table", "no fees, taxes or contract unit", text);
    calc_use_fee_text(text);
}

// A date the business-day rules gave: a warning once a run when the
// holiday list does not reach its year.
void check_reach(Run& run, CalcDate date)
{
    if (run.reach_warned || run.reach == 0 || date.year <= run.reach) return;
    run.reach_warned = true;
    std::string text;
    append_date(text, date);
    warn_as(run, "reach", text + " is past the holiday list's reach (" + std::to_string(run.reach) +
                              "): its holidays are not known, only weekends and the fixed Monday rules count");
}

CalcDate spot_of(Run& run, CalcDate trade)
{
    need_holidays(run);
    const CalcDate spot = calc_spot_date(trade);
    check_reach(run, trade);
    check_reach(run, spot);
    return spot;
}

CalcDate value_date_of(Run& run, const FieldValue& start)
{
    if (start.given) return start.date;
    if (!run.has_today_spot) {
        run.today_spot = spot_of(run, calc_today());
        run.has_today_spot = true;
    }
    return run.today_spot;
}

void bad(RowReport& report, const char* field, const std::string& message)
{
    report.outcome = Outcome::bad;
    report.field = field;
    report.message = message;
}

void failed(RowReport& report, const std::string& message)
{
    report.outcome = Outcome::failed;
    report.message = message;
}

int usage_error(Run& run, const std::string& message)
{
    // One line: what is wrong, and where the flags are told.
    std::fprintf(run.err, "vaskor-calc %s: %s (see vaskor-calc %s --help)\n", run.command->name, message.c_str(),
                 run.command->name);
    return calc_status_usage;
}

}  // namespace calc
