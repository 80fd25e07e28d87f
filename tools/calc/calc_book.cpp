#include "calc_book.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "calc_command.h"
#include "csv_text.h"

namespace calc {

// A book: rows of inputs under a header of field names.
int run_book(Run& run, std::FILE* in, std::FILE* out)
{
    const Command& c = *run.command;
    LineReader reader(in);
    std::string_view line;
    std::vector<std::string> cells;
    bool header_read = false;
    while (reader.next(line)) {
        if (!line.empty()) {
            header_read = true;
            break;
        }
    }
    if (!header_read) return usage_error(run, "the book on standard input has no header line");
    if (line.size() >= 3 && std::memcmp(line.data(), "\xEF\xBB\xBF", 3) == 0) line.remove_prefix(3);
    if (!split_csv_line(line, cells)) return usage_error(run, "bad quoting in the header line");

    // Each column's field.
    std::vector<int> column_field;
    std::vector<bool> seen(c.fields.size(), false);
    std::vector<std::string> header = cells;
    for (std::string& name : header) {
        std::string trimmed = name;
        while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
        while (!trimmed.empty() && trimmed.front() == ' ') trimmed.erase(0, 1);
        const int field = run.index_of(trimmed.c_str());
        if (field < 0 || c.fields[static_cast<std::size_t>(field)].kind == FieldKind::file) {
            std::string names;
            for (const Field& f : c.fields) {
                if (f.kind == FieldKind::file) continue;
                if (!names.empty()) names += ", ";
                names += f.name;
            }
            return usage_error(run, "unknown column " + quoted(name) + " in the header (the columns are " + names + ")");
        }
        if (seen[static_cast<std::size_t>(field)]) {
            return usage_error(run, "the header names the column " + quoted(trimmed) + " twice");
        }
        seen[static_cast<std::size_t>(field)] = true;
        column_field.push_back(field);
    }
    for (const char* name : c.required) {
        const int field = run.index_of(name);
        if (!seen[static_cast<std::size_t>(field)] && !run.flags[static_cast<std::size_t>(field)].given) {
            return usage_error(run, std::string("the book has no column \"") + name + "\" and --" + name +
                                        " is not given");
        }
    }
    const int american = run.index_of("american");
    run.american_column = american >= 0 && seen[static_cast<std::size_t>(american)];
    const int exact = run.index_of("exact");
    run.exact_column = exact >= 0 && seen[static_cast<std::size_t>(exact)];

    const std::vector<ResultEntry> entries = c.results(run);
    const std::size_t columns = header.size();
    OutputBuffer output(out);
    std::string text;
    {
        for (std::size_t i = 0; i < columns; ++i) {
            if (i > 0) text.push_back(',');
            append_csv_field(text, header[i]);
        }
        for (const ResultEntry& entry : entries) {
            text.push_back(',');
            text += entry.name;
        }
        text.push_back('\n');
        output.append(text);
    }
    // Each numeric result's writer, chosen once (dates and the screens'
    // prices go through put_value).
    std::vector<ShownWriter> writers;
    for (const ResultEntry& entry : entries) {
        writers.push_back(entry.date || entry.shown_price || entry.method ? nullptr : shown_writer(entry.how));
    }
    // The most a row's results take.
    const std::size_t result_room = entries.size() * (shown_text_limit + 1) + 1;

    std::vector<std::size_t> required;
    for (const char* name : c.required) required.push_back(static_cast<std::size_t>(run.index_of(name)));

    int status = calc_status_done;
    long row_number = 0;
    std::vector<FieldValue> values = run.flags;
    std::vector<std::string_view> fields;
    std::vector<std::string> last_date_text(columns);
    std::vector<CalcDate> last_date(columns);
    ResultRow row;
    RowReport report;
    std::string why;
    while (reader.next(line)) {
        if (line.empty() && !reader.too_long()) continue;
        ++row_number;
        // Only the columns' fields change from row to row.
        for (const int field : column_field) {
            const auto i = static_cast<std::size_t>(field);
            values[i].given = run.flags[i].given;
            values[i].number = run.flags[i].number;
            values[i].date = run.flags[i].date;
        }
        row.clear(static_cast<int>(entries.size()));
        report.outcome = Outcome::done;
        // A line without quotes splits into views of itself; a quoted one
        // into unquoted copies, viewed the same way.
        bool split = true;
        fields.clear();
        if (line.empty()) {
            fields.emplace_back();
        } else if (std::memchr(line.data(), '"', line.size()) == nullptr) {
            const char* start = line.data();
            const char* const end = start + line.size();
            for (const char* at = start; at != end; ++at) {
                if (*at != ',') continue;
                fields.emplace_back(start, static_cast<std::size_t>(at - start));
                start = at + 1;
            }
            fields.emplace_back(start, static_cast<std::size_t>(end - start));
        } else {
            split = split_csv_line(line, cells);
            for (const std::string& cell : cells) fields.emplace_back(cell);
        }
        if (reader.too_long()) {
            bad(report, "", "a line longer than 1 MiB");
        } else if (!split) {
            bad(report, "", "bad quoting");
        } else if (fields.size() > columns) {
            bad(report, "", "more fields than the header has (" + std::to_string(fields.size()) + " for " +
                                std::to_string(columns) + ")");
        }
        for (std::size_t i = 0; report.outcome == Outcome::done && i < columns; ++i) {
            const int field = column_field[i];
            const Field& f = c.fields[static_cast<std::size_t>(field)];
            if (i >= fields.size() || fields[i].empty()) continue;
            FieldValue& value = values[static_cast<std::size_t>(field)];
            // A date column mostly repeats one date: the last one read is kept.
            if (f.kind == FieldKind::date && !last_date_text[i].empty() && fields[i] == last_date_text[i]) {
                value.date = last_date[i];
                value.given = true;
                continue;
            }
            if (!read_field(f.kind, fields[i], value, why)) {
                bad(report, f.name, "not " + why + ": " + quoted(fields[i]));
            } else if (f.kind == FieldKind::date) {
                last_date_text[i].assign(fields[i]);
                last_date[i] = value.date;
            }
        }
        for (std::size_t k = 0; report.outcome == Outcome::done && k < required.size(); ++k) {
            if (!values[required[k]].given) bad(report, c.required[k], "missing");
        }
        if (report.outcome == Outcome::done) c.compute(run, values.data(), row, report);
        if (run.side_file_failed) return calc_status_usage;

        if (report.outcome != Outcome::done) {
            status = calc_status_failed;
            std::string where = "row " + std::to_string(row_number) + " (line " + std::to_string(reader.line_number()) + ")";
            if (report.outcome == Outcome::bad) {
                if (!report.field.empty()) where += ", field " + report.field;
                std::fprintf(run.err, "vaskor-calc %s: %s: %s\n", c.name, where.c_str(), report.message.c_str());
                row.clear(static_cast<int>(entries.size()));
            } else {
                std::fprintf(run.err, "vaskor-calc %s: %s: %s\n", c.name, where.c_str(), report.message.c_str());
            }
        }

        if (split && fields.size() == columns) {
            output.append(line);
        } else {
            text.clear();
            for (std::size_t i = 0; i < columns; ++i) {
                if (i > 0) text.push_back(',');
                if (i < fields.size()) append_csv_field(text, fields[i]);
            }
            output.append(text);
        }
        char* p = output.room(result_room);
        for (int i = 0; i < row.count; ++i) {
            *p++ = ',';
            if (!row.present[i]) continue;
            const ShownWriter writer = writers[static_cast<std::size_t>(i)];
            p = writer != nullptr ? writer(p, row.value[i]) : put_value(p, entries[static_cast<std::size_t>(i)], row, i);
        }
        *p++ = '\n';
        output.done(p);
        output.maybe_flush();
    }
    if (reader.failed()) {
        say(run, "cannot read the book from standard input");
        status = calc_status_failed;
    }
    if (!output.flush()) {
        say(run, "cannot write the results");
        return calc_status_failed;
    }
    return status;
}

}  // namespace calc
