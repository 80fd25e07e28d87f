/*
 * Turns CSV rows on standard input into the same rows with results, as CSV or as one JSON object a
 * line. run_book checks the header, maps its columns to the command's fields and writes the output
 * header; after that book_row does the work for each row. With one job the rows go straight
 * through book_row; with more, run_slices hands blocks of lines to threads and writes their output
 * back in input order. A bad row does not end the book, but a side file that cannot be read does.
 * Flags from the command line supply the inputs that a row leaves out.
 */
#include "calc_book.h"

#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "calc_command.h"
#include "csv_text.h"

namespace calc {

namespace {

// A value read from a book's column, as JSON.
void append_json_input(std::string& out, FieldKind kind, const FieldValue& value)
{
    // put_full returns the end of what it wrote, so the length is that pointer less the start of
    // this buffer.
    char text[shown_text_limit];
    switch (kind) {
    case FieldKind::date:
        out.push_back('"');
        append_date(out, value.date);
        out.push_back('"');
        return;
    case FieldKind::toggle:
        out += value.number != 0.0 ? "true" : "false";
        return;
    case FieldKind::file:
        append_json_string(out, value.text);
        return;
    default:
        out.append(text, static_cast<std::size_t>(put_full(text, value.number) - text));
        return;
    }
}

// What every row of a book shares, from its header.
struct BookLayout {
    const Command* command;
    // For column i, the index of its field in both command->fields and Run::flags.
    std::vector<int> column_field;
    std::vector<std::string> column_names;  // the columns' fields, for JSON
    std::size_t columns;
    // Not owned. Each thread of run_slices points its own layout at its own copy of the writer.
    const ResultWriter* writer;
    // Indices into the row's values, in the order of command->required, so that entry k here
    // belongs to name k there.
    std::vector<std::size_t> required;
};

// One line of a book: its text, its line and row numbers, whether it was
// too long to read.
struct BookLine {
    // A view, not a copy: the characters belong to the reader or to the slice that holds the line.
    std::string_view text;
    long line_number;
    long row_number;
    bool too_long;
};

// A thread's working copies for its rows.
struct RowWork {
    // Starts as a copy of the flags, so inputs without a column keep the command line's value for
    // the whole book.
    std::vector<FieldValue> values;
    std::vector<std::string_view> fields;
    std::vector<std::string> cells;
    // For each column, the text of the last date read and, in last_date, its value. An empty text
    // means that none has been read yet.
    std::vector<std::string> last_date_text;
    std::vector<CalcDate> last_date;
    ResultRow row;
    RowReport report;
    std::string why;
    std::string text;

    RowWork(const Run& run, const BookLayout& layout)
        : values(run.flags), last_date_text(layout.columns), last_date(layout.columns)
    {
    }
};

int processors()
{
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 when the count is not known; one thread is then used.
    return n > 0 ? static_cast<int>(n) : 1;
}

// One row: read, computed, written back with its results; its message on
// the run's standard error.  False when a side file named by a flag could
// not be read: the run stops before the row is written.
bool book_row(const BookLayout& layout, Run& run, RowWork& w, const BookLine& book_line, OutputBuffer& output,
              int& status)
{
    const Command& c = *layout.command;
    const ResultWriter& writer = *layout.writer;
    const std::size_t result_count = writer.entries().size();
    const bool json = writer.form() == Form::json;
    const std::size_t columns = layout.columns;
    const std::vector<int>& column_field = layout.column_field;
    const std::vector<std::string>& column_names = layout.column_names;
    const std::vector<std::size_t>& required = layout.required;
    std::vector<FieldValue>& values = w.values;
    std::vector<std::string_view>& fields = w.fields;
    std::vector<std::string>& cells = w.cells;
    ResultRow& row = w.row;
    RowReport& report = w.report;
    std::string& why = w.why;
    std::string& text = w.text;
    SettingsNote note;  // the settings the row's calculation used, in JSON
    note.file = &run.settings;
    note.used = &run.used;
    const std::string_view line = book_line.text;
    // Only the columns' fields change from row to row.
    for (const int field : column_field) {
        // Back to the flag's value, or an empty cell would take over the input of the row before.
        const auto i = static_cast<std::size_t>(field);
        values[i].given = run.flags[i].given;
        values[i].number = run.flags[i].number;
        values[i].date = run.flags[i].date;
    }
    row.clear(static_cast<int>(result_count));
    report.outcome = Outcome::done;
    std::size_t columns_read = 0;
    // A line without quotes splits into views of itself; a quoted one
    // into unquoted copies, viewed the same way.
    bool split = true;
    fields.clear();
    // Both callers skip blank lines, so an empty one arrives here only when it is marked too long.
    if (line.empty()) {
        fields.emplace_back();
    } else if (std::memchr(line.data(), '"', line.size()) == nullptr) {
        // A field ends at each comma and the last one at the end of the line: "a,,b" gives "a", ""
        // and "b", and "a," gives "a" and "".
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
        // These views point into cells, which must stay unchanged until the row has been written.
        for (const std::string& cell : cells) fields.emplace_back(cell);
    }
    // Only too many fields are an error. A row with fewer than the header is accepted, and the
    // absent ones count as empty cells.
    if (book_line.too_long) {
        fields.clear();
        bad(report, "", "a line longer than 1 MiB: the rest of the book is not read");
    } else if (!split) {
        bad(report, "", "bad quoting");
    } else if (fields.size() > columns) {
        bad(report, "", "more fields than the header has (" + std::to_string(fields.size()) + " for " +
                            std::to_string(columns) + ")");
    }
    // Stops at the first cell that cannot be read and leaves its index in columns_read. If the
    // third of five columns is bad, columns_read is 2: the JSON below gives the first two as typed
    // values and the other cells that are not empty as the text they held.
    for (std::size_t i = 0; report.outcome == Outcome::done && i < columns; ++i) {
        columns_read = i;
        const int field = column_field[i];
        const Field& f = c.fields[static_cast<std::size_t>(field)];
        // An empty or absent cell keeps the flag's value, or stays not given.
        if (i >= fields.size() || fields[i].empty()) continue;
        FieldValue& value = values[static_cast<std::size_t>(field)];
        // A date column mostly repeats one date: the last one read is kept.
        if (f.kind == FieldKind::date && !w.last_date_text[i].empty() && fields[i] == w.last_date_text[i]) {
            value.date = w.last_date[i];
            // given was reset from the flags above, so the shortcut has to set it as well as the
            // date.
            value.given = true;
            continue;
        }
        if (!read_field(f.kind, fields[i], value, why)) {
            bad(report, f.name, "not " + why + ": " + quoted(fields[i]));
        } else if (f.kind == FieldKind::date) {
            // Remembered only after a successful read, so a bad date is never taken from here for
            // a later row.
            w.last_date_text[i].assign(fields[i]);
            w.last_date[i] = value.date;
        }
    }
    if (report.outcome == Outcome::done) columns_read = columns;
    // The header check in run_book only ensures that a column or a flag exists for each required
    // input; a cell of that column can still be empty, which shows here.
    for (std::size_t k = 0; report.outcome == Outcome::done && k < required.size(); ++k) {
        if (!values[required[k]].given) bad(report, c.required[k], "missing");
    }
    if (report.outcome == Outcome::done) c.compute(run, values.data(), row, report);
    if (run.side_file_failed) return false;

    // The error as JSON gives it ("field vol: ..."), and as standard
    // error does after the row's place ("row 2 (line 3), field vol: ...").
    std::string error;
    // A bad row had unusable inputs and loses all its results. A failed one keeps whatever results
    // the calculation set, and its settings in JSON.
    const bool computed = report.outcome != Outcome::bad;
    if (report.outcome != Outcome::done) {
        // Nothing sets this back, so one row that is not done marks the whole book as failed while
        // the later rows still run.
        status = calc_status_failed;
        std::string where = "row " + std::to_string(book_line.row_number) + " (line " +
                            std::to_string(book_line.line_number) + ")";
        if (!computed) {
            if (!report.field.empty()) {
                error = "field " + report.field + ": ";
                where += ", field " + report.field;
            }
            row.clear(static_cast<int>(result_count));
        }
        error += report.message;
        std::fprintf(run.err, "vaskor-calc %s: %s: %s\n", c.name, where.c_str(), report.message.c_str());
    }

    if (json) {
        text = "{";
        bool first = true;
        // A line that was too long gives no inputs, just its empty results and the error.
        for (std::size_t i = 0; i < columns && !book_line.too_long; ++i) {
            append_json_name(text, column_names[i], first);
            const FieldValue& value = values[static_cast<std::size_t>(column_field[i])];
            const bool empty = i >= fields.size() || fields[i].empty();
            // An empty cell shows the flag's value if there is one, else null. Other cells are
            // typed values up to columns_read and raw strings from there on, since those were
            // never converted.
            if (empty ? value.given : i < columns_read) {
                append_json_input(text, c.fields[static_cast<std::size_t>(column_field[i])].kind, value);
            } else if (empty) {
                text += "null";
            } else {
                append_json_string(text, fields[i]);
            }
        }
        output.append(text);
        // The results are written straight into the output's buffer: room() gives the place,
        // put_results returns the end, and done() takes that end.
        output.done(writer.put_results(output.room(writer.room()), row, !first));
        // Still true only if neither an input nor a result was written, which decides whether the
        // next name needs a comma before it.
        first = first && row.count == 0;
        text.clear();
        if (computed) writer.append_settings(text, note);
        if (!error.empty()) {
            append_json_name(text, "error", first);
            append_json_string(text, error);
        }
        text += "}\n";
        output.append(text);
        return true;
    }
    // A row as wide as the header goes back byte for byte, quotes included. Others are rebuilt to
    // the header's width so that the results stay under their own columns: with three columns,
    // "1,2" becomes "1,2," and extra fields are dropped.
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
    char* p = writer.put_results(output.room(writer.room()), row, true);
    *p++ = '\n';
    output.done(p);
    return true;
}

// A slice of a book for one thread: its lines (copied from the input), what
// its rows wrote on standard output and standard error, the once-a-run
// messages among the latter, and whether a side file stopped it.
struct Slice {
    std::vector<char> text;
    // Where each line begins in text. Offsets survive a reallocation of text, which pointers would
    // not.
    std::vector<std::size_t> starts;
    std::vector<BookLine> lines;
    // Has no file behind it; run_slices takes its text() and writes that when the slice's turn
    // comes.
    OutputBuffer out{nullptr};
    std::string err;
    // Each note holds a key and the begin and end of its message as offsets into err.
    std::vector<OnceNote> notes;
    int status = calc_status_done;
    bool stopped = false;
    // Read and written under the lock of run_slices.
    bool done = false;
};

// Rows a slice takes at most, and the text after which it takes no more.
constexpr std::size_t slice_rows = 4096;
constexpr std::size_t slice_text = std::size_t{1} << 20;

// The next rows of the book into the slice; false when none are left.
bool read_slice(LineReader& reader, long& row_number, Slice& slice)
{
    slice.text.clear();
    slice.starts.clear();
    slice.lines.clear();
    std::string_view line;
    // The limits are tested before reader.next, so no line is read and then dropped for lack of
    // room. The last line may carry the text past slice_text.
    while (slice.lines.size() < slice_rows && slice.text.size() < slice_text && reader.next(line)) {
        if (line.empty() && !reader.too_long()) continue;
        slice.starts.push_back(slice.text.size());
        slice.text.insert(slice.text.end(), line.begin(), line.end());
        // The view stays empty for now, because a later insert can move the text.
        slice.lines.push_back(BookLine{{}, reader.line_number(), ++row_number, reader.too_long()});
    }
    // The views once the text has stopped moving.
    for (std::size_t i = 0; i < slice.lines.size(); ++i) {
        // A line ends where the next begins, and the last at the end of the text: starts 0 and 5
        // in 9 characters give [0, 5) and [5, 9).
        const std::size_t end = i + 1 < slice.lines.size() ? slice.starts[i + 1] : slice.text.size();
        slice.lines[i].text = std::string_view(slice.text.data() + slice.starts[i], end - slice.starts[i]);
    }
    return !slice.lines.empty();
}

// A slice's rows, on a copy of the run whose standard error is the slice's.
void price_slice(const BookLayout& layout, const Run& base, SharedSides& shared, RowWork& work, Slice& slice)
{
    // A copy for each slice, so that what a row changes in the run, such as side_file_failed, is
    // not written by several threads at once.
    Run run = base;
    run.shared = &shared;
    run.notes = &slice.notes;
    slice.out.clear();
    slice.notes.clear();
    slice.status = calc_status_done;
    slice.stopped = false;
    char* buffer = nullptr;
    std::size_t size = 0;
    run.err = open_memstream(&buffer, &size);
    if (run.err == nullptr) run.err = base.err;
    for (const BookLine& line : slice.lines) {
        // The rows before the one that stopped are kept in the slice and still get written.
        if (!book_row(layout, run, work, line, slice.out, slice.status)) {
            slice.stopped = true;
            break;
        }
    }
    if (run.err != base.err) {
        // The stream has to be closed before buffer and size are read, and the buffer is then ours
        // to free.
        std::fclose(run.err);
        slice.err.assign(buffer, size);
        std::free(buffer);
    } else {
        slice.err.clear();
    }
}

bool write_all(std::FILE* to, std::string_view text)
{
    return text.empty() || std::fwrite(text.data(), 1, text.size(), to) == text.size();
}

// The book's rows on `jobs` threads, a slice at a time, at most two slices a
// thread in flight; the slices' output and messages written in input order,
// each once-a-run message only where it first comes.  The usage status when
// a side file stopped the run, done otherwise (`status` says whether rows
// failed).
int run_slices(const BookLayout& layout, Run& run, LineReader& reader, std::FILE* out, int jobs, int& status)
{
    SharedSides shared;
    // Guards queue, closing and each slice's done. The rest of a slice belongs to one side at a
    // time: to the worker from the queue until done is set, otherwise to the reading thread.
    std::mutex lock;
    std::condition_variable work_ready, slice_done;
    std::deque<Slice*> queue;
    bool closing = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < jobs; ++t) {
        // The lambda borrows the locals of this function, so the threads must be joined before it
        // returns.
        threads.emplace_back([&] {
            // The thread's own copies of what every row reads: the originals
            // share cache lines with the reader's state, which the reading
            // thread writes at every line.
            const ResultWriter writer = *layout.writer;
            BookLayout own = layout;
            own.writer = &writer;
            // Kept from slice to slice, so the remembered dates and the buffers are reused.
            RowWork work(run, own);
            for (;;) {
                Slice* slice = nullptr;
                {
                    std::unique_lock<std::mutex> hold(lock);
                    work_ready.wait(hold, [&] { return closing || !queue.empty(); });
                    // Awake with an empty queue means closing is set, as the wait ends for no
                    // other reason.
                    if (queue.empty()) return;
                    slice = queue.front();
                    queue.pop_front();
                }
                // Outside the lock, so that the threads can work on their slices side by side.
                price_slice(own, run, shared, work, *slice);
                {
                    const std::lock_guard<std::mutex> hold(lock);
                    slice->done = true;
                }
                slice_done.notify_all();
            }
        });
    }

    std::vector<std::unique_ptr<Slice>> store;
    std::vector<Slice*> free_slices;
    // The fixed number of slices bounds the memory: 4 jobs give 8 slices, at most 32768 rows in
    // flight. When none is free, reading waits for the oldest to be written.
    for (int i = 0; i < 2 * jobs; ++i) {
        store.push_back(std::make_unique<Slice>());
        free_slices.push_back(store.back().get());
    }
    std::deque<Slice*> in_order;
    long row_number = 0;
    bool at_end = false, stopped = false, written = true;
    std::set<std::string> said;  // the keys of the once-a-run messages written
    while (!stopped) {
        while (!at_end && !free_slices.empty()) {
            Slice* slice = free_slices.back();
            // The slice leaves free_slices only once it holds rows, so at the end of the book it
            // simply stays there.
            if (!read_slice(reader, row_number, *slice)) {
                at_end = true;
                break;
            }
            free_slices.pop_back();
            {
                const std::lock_guard<std::mutex> hold(lock);
                // Slices are reused, so the mark of the last round must go before the slice is
                // queued, or the wait below would end too early.
                slice->done = false;
                queue.push_back(slice);
            }
            work_ready.notify_one();
            in_order.push_back(slice);
        }
        // With nothing in flight every slice is free, so the loop above has reached the end of the
        // book.
        if (in_order.empty()) break;
        Slice* slice = in_order.front();
        in_order.pop_front();
        {
            std::unique_lock<std::mutex> hold(lock);
            // Waits for the oldest slice even if later ones are ready, which keeps the output in
            // input order.
            slice_done.wait(hold, [&] { return slice->done; });
        }
        // write_all comes first in the condition so that it still runs after an earlier failure;
        // written stays false from then on.
        written = write_all(out, slice->out.text()) && written;
        const std::string_view err = slice->err;
        std::size_t at = 0;
        // Writes the text between the notes as it is, and a note's own text only if its key is
        // new. With a note at 20 to 50 in 100 characters, 0 to 20 and 50 to 100 are written in any
        // case.
        for (const OnceNote& note : slice->notes) {
            const auto begin = static_cast<std::size_t>(note.begin);
            const auto end = static_cast<std::size_t>(note.end);
            write_all(run.err, err.substr(at, begin - at));
            if (said.insert(note.key).second) write_all(run.err, err.substr(begin, end - begin));
            at = end;
        }
        write_all(run.err, err.substr(at));
        if (slice->status != calc_status_done) status = slice->status;
        stopped = slice->stopped;
        free_slices.push_back(slice);
    }
    {
        const std::lock_guard<std::mutex> hold(lock);
        closing = true;
        // After a stop, slices that no thread has taken are dropped; those already being worked on
        // finish before the join.
        queue.clear();
    }
    work_ready.notify_all();
    for (std::thread& thread : threads) thread.join();
    if (stopped) return calc_status_usage;
    if (!written || std::fflush(out) != 0) {
        say(run, "cannot write the results");
        return calc_status_failed;
    }
    return calc_status_done;
}

}  // namespace

// A book: rows of inputs under a header of field names.
int run_book(Run& run, std::FILE* in, std::FILE* out)
{
    const Command& c = *run.command;
    struct stat status_of_input {};
    if (fstat(fileno(in), &status_of_input) == 0 && S_ISDIR(status_of_input.st_mode)) {
        return usage_error(run, "standard input is a folder, not a book of CSV rows");
    }
    LineReader reader(in);
    std::string_view line;
    std::vector<std::string> cells;
    bool header_read = false;
    while (reader.next(line)) {
        // Tested before the line's text, so an overlong header is refused and not taken for a
        // blank line.
        if (reader.too_long()) {
            return usage_error(run, "the header line is longer than 1 MiB (" +
                                        std::to_string(LineReader::line_limit) + " bytes)");
        }
        if (!line.empty()) {
            header_read = true;
            break;
        }
    }
    // Comes before the next check, so that a read error is not reported as a book without a
    // header.
    if (!header_read && reader.failed()) {
        return usage_error(run, std::string("cannot read the book from standard input: ") +
                                    std::strerror(reader.error()));
    }
    if (!header_read) return usage_error(run, "the book on standard input has no header line");
    // A byte-order mark would otherwise be part of the first column's name, which would then match
    // no field.
    if (line.size() >= 3 && std::memcmp(line.data(), "\xEF\xBB\xBF", 3) == 0) line.remove_prefix(3);
    if (!split_csv_line(line, cells)) return usage_error(run, "bad quoting in the header line");

    // Each column's field.
    std::vector<int> column_field;
    std::vector<std::string> column_names;  // the columns' fields, for JSON
    std::vector<bool> seen(c.fields.size(), false);
    // The names as the book has them go to the output header; the lookup and the JSON use the
    // trimmed ones.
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
        // Two columns of one field would write to the same value, and the later would silently
        // win.
        if (seen[static_cast<std::size_t>(field)]) {
            return usage_error(run, "the header names the column " + quoted(trimmed) + " twice");
        }
        seen[static_cast<std::size_t>(field)] = true;
        column_field.push_back(field);
        column_names.push_back(trimmed);
    }
    for (const char* name : c.required) {
        const int field = run.index_of(name);
        if (!seen[static_cast<std::size_t>(field)] && !run.flags[static_cast<std::size_t>(field)].given) {
            return usage_error(run, std::string("the book has no column \"") + name + "\" and --" + name +
                                        " is not given");
        }
    }
    const int american = run.index_of("american");
    // index_of is negative when the command has no such field, hence the test before seen is
    // indexed.
    run.american_column = american >= 0 && seen[static_cast<std::size_t>(american)];
    const int exact = run.index_of("exact");
    run.exact_column = exact >= 0 && seen[static_cast<std::size_t>(exact)];

    const ResultWriter writer(run.form, run.numbers, c.results(run));
    const std::size_t columns = header.size();
    OutputBuffer output(out);
    std::string text;
    writer.append_header(text, header);
    output.append(text);

    // Looked up once here, so that no row has to search for its required inputs by name.
    std::vector<std::size_t> required;
    for (const char* name : c.required) required.push_back(static_cast<std::size_t>(run.index_of(name)));

    const BookLayout layout{&c, column_field, column_names, columns, &writer, required};
    int status = calc_status_done;
    const int jobs = run.jobs > 0 ? run.jobs : processors();
    if (jobs > 1) {
        // run_slices writes to out directly, past this buffer. Without the flush the header would
        // come after the rows.
        if (!output.flush()) {
            say(run, "cannot write the results");
            return calc_status_failed;
        }
        const int sliced = run_slices(layout, run, reader, out, jobs, status);
        if (sliced == calc_status_usage) return sliced;
        // A write failure replaces the status; otherwise the one the rows set stays.
        if (sliced != calc_status_done) status = sliced;
    } else {
        RowWork work(run, layout);
        long row_number = 0;
        while (reader.next(line)) {
            if (line.empty() && !reader.too_long()) continue;
            ++row_number;
            const BookLine book_line{line, reader.line_number(), row_number, reader.too_long()};
            if (!book_row(layout, run, work, book_line, output, status)) return calc_status_usage;
            output.maybe_flush();
        }
    }
    // A read error ends the loop just as the end of input does, so it is asked for here. The rows
    // read before it are still written.
    if (reader.failed()) {
        say(run, std::string("cannot read the book from standard input: ") + std::strerror(reader.error()));
        status = calc_status_failed;
    }
    if (!output.flush()) {
        say(run, "cannot write the results");
        return calc_status_failed;
    }
    return status;
}

}  // namespace calc
