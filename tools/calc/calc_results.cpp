/*
 * Turns calculation results into text in three forms: name/value lines, CSV and JSON. The
 * constructor picks one number writer per entry and adds up the buffer space a row takes, so that
 * writing a row only looks the writer up by index. Row text goes through a raw pointer into a
 * buffer the caller has sized, while headers, settings and errors are appended to a string. A
 * single result passes through these in turn: header, results, settings, then the error. JSON
 * strings are checked byte by byte, so malformed UTF-8 in user text cannot make the output
 * invalid.
 */
#include "calc_results.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "calc_fields.h"
#include "csv_text.h"

namespace calc {

namespace {

// Bytes of the UTF-8 sequence starting at text[i] (from 2 to 4), or 0 when
// it is not a valid one.
std::size_t utf8_length(std::string_view text, std::size_t i)
{
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t n = 0;
    // Bounds of the second byte, narrowed below for the lead bytes where the full range would let
    // in a forbidden code point. Later bytes use the full 80 to BF.
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 could only start overlong forms of ASCII, so they fall through to 0, as does a
    // stray continuation byte.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // E0 followed by less than A0 would be an overlong form; ED followed by more than 9F would
        // be a surrogate, U+D800 to U+DFFF.
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        // Below 90 after F0 is overlong; above 8F after F4 lies past U+10FFFF.
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused here, before any read past it.
    if (i + n > text.size()) return 0;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    if (second < low || second > high) return 0;
    for (std::size_t k = 2; k < n; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if (next < 0x80 || next > 0xBF) return 0;
    }
    return n;
}

}  // namespace

void append_json_string(std::string& out, std::string_view text)
{
    out.push_back('"');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", c);
            out += hex;
        } else if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (const std::size_t n = utf8_length(text, i); n != 0) {
            out.append(text.substr(i, n));
            // The loop's own increment steps over the last byte.
            i += n - 1;
        } else {
            // Only one byte is consumed, so a text ending in the cut sequence E2 82 gives two
            // replacement characters.
            out += "\\ufffd";
        }
    }
    out.push_back('"');
}

// The name is copied unescaped, so it must hold no quote, backslash or control byte.
void append_json_name(std::string& out, std::string_view name, bool& first)
{
    if (!first) out += ", ";
    first = false;
    out.push_back('"');
    out.append(name);
    out += "\": ";
}

const char* method_text(int method)
{
    // Indexed by the sum of the method bits, so the order matters: exact (1) plus American (4) is
    // 5, the sixth text.
    static const char* const texts[8] = {
        "screen: closed form",
        "exact: closed form from erfc",
        "screen: closed form; volatility by the decimal walk",
        "exact: closed form from erfc; volatility by Let's Be Rational",
        "screen: closed form; American by the CRR tree",
        "exact: closed form from erfc; American by boundary collocation",
        "screen: closed form; volatility by the decimal walk; American by the CRR tree",
        "exact: closed form from erfc; volatility by Let's Be Rational; American by boundary collocation",
    };
    return texts[method & 7];
}

ResultWriter::ResultWriter(Form form, NumberStyle style, std::vector<ResultEntry> entries)
    : form_(form), entries_(std::move(entries))
{
    // Must precede the loop, which chooses the writers from this style.
    if (form_ == Form::json) style.kind = NumberStyle::full;
    for (const ResultEntry& entry : entries_) {
        ShownWriter writer = nullptr;
        // Dates and method words keep a null writer, which put_value takes as the sign to write
        // them itself.
        if (!entry.date && !entry.method) {
            switch (style.kind) {
            case NumberStyle::field: writer = rounded_writer(entry.how); break;
            case NumberStyle::screen: writer = shown_writer(entry.how); break;
            case NumberStyle::full: writer = put_full; break;
            case NumberStyle::fixed: writer = fixed_writer(style.decimals); break;
            }
        }
        writers_.push_back(writer);
        // The 8 is JSON's punctuation around one entry: two for the separator, two quotes and two
        // for the colon and space, and two quotes around a date or method.
        room_ += std::strlen(entry.name) + shown_text_limit + 8;
    }
    room_ += 2;
}

char* ResultWriter::put_value(char* p, const ResultRow& row, int i) const
{
    const ShownWriter writer = writers_[static_cast<std::size_t>(i)];
    if (writer != nullptr) return writer(p, row.value[i]);
    const bool quote = form_ == Form::json;
    if (quote) *p++ = '"';
    if (entries_[static_cast<std::size_t>(i)].method) {
        const char* text = method_text(static_cast<int>(row.value[i]));
        while (*text != '\0') *p++ = *text++;
    } else {
        p = put_date(p, row.date[i]);
    }
    if (quote) *p++ = '"';
    return p;
}

char* ResultWriter::put_number(char* p, int i, double value) const
{
    // Entry i must be a number: a date or method entry has a null writer, and calling it would
    // crash.
    return writers_[static_cast<std::size_t>(i)](p, value);
}

void ResultWriter::append_header(std::string& out, const std::vector<std::string>& leading) const
{
    if (form_ != Form::csv) return;
    bool first = true;
    for (const std::string& name : leading) {
        if (!first) out.push_back(',');
        first = false;
        append_csv_field(out, name);
    }
    for (const ResultEntry& entry : entries_) {
        if (!first) out.push_back(',');
        first = false;
        out += entry.name;
    }
    out.push_back('\n');
}

// Neither checks the space at p nor ends the text with a null; the caller needs room() bytes and
// uses the returned end. row.count must not exceed the number of entries.
char* ResultWriter::put_results(char* p, const ResultRow& row, bool leading) const
{
    for (int i = 0; i < row.count; ++i) {
        const char* name = entries_[static_cast<std::size_t>(i)].name;
        switch (form_) {
        case Form::lines:
            if (!row.present[i]) break;
            // strcpy's terminator is overwritten by the next character.
            p = std::strcpy(p, name) + std::strlen(name);
            *p++ = ' ';
            p = put_value(p, row, i);
            *p++ = '\n';
            break;
        case Form::csv:
            // The comma is written even for an absent value, which keeps the columns aligned: 1,
            // absent, 3 gives "1,,3".
            if (i > 0 || leading) *p++ = ',';
            if (row.present[i]) p = put_value(p, row, i);
            break;
        case Form::json:
            if (i > 0 || leading) {
                *p++ = ',';
                *p++ = ' ';
            }
            *p++ = '"';
            p = std::strcpy(p, name) + std::strlen(name);
            *p++ = '"';
            *p++ = ':';
            *p++ = ' ';
            if (row.present[i]) {
                p = put_value(p, row, i);
            } else {
                std::memcpy(p, "null", 4);
                p += 4;
            }
            break;
        }
    }
    return p;
}

void ResultWriter::append_settings(std::string& out, const SettingsNote& note) const
{
    // With no settings used, even the "settings_file" pair is left out.
    if (note.used == nullptr || note.used->empty()) return;
    if (form_ == Form::json) {
        // "settings_file", then each setting and its source ("year_days_from").
        out += ", \"settings_file\": ";
        if (note.file != nullptr && !note.file->empty()) {
            append_json_string(out, *note.file);
        } else {
            out += "null";
        }
        for (const SettingUsed& used : *note.used) {
            // Never the first pair, since "settings_file" was written before the loop.
            bool first = false;
            append_json_name(out, used.name, first);
            append_shortest(out, used.value);
            append_json_name(out, std::string(used.name) + "_from", first);
            append_json_string(out, used.from);
        }
    } else if (form_ == Form::lines && note.in_text) {
        // With --verbose: "year_days 365 (YRS of VASKR.DAT)" lines.
        for (const SettingUsed& used : *note.used) {
            out += used.name;
            out.push_back(' ');
            append_shortest(out, used.value);
            out += " (";
            out += used.from;
            if (used.from_file && note.file != nullptr) out += " of " + *note.file;
            out += ")\n";
        }
    }
}

void ResultWriter::append_single(std::string& out, const ResultRow& row, std::string_view error,
                                 const SettingsNote& note) const
{
    std::string text(room_, '\0');
    if (form_ == Form::json) out.push_back('{');
    append_header(out, {});
    // The buffer is cut to what was written, or its zero fill would reach the output.
    text.resize(static_cast<std::size_t>(put_results(text.data(), row, false) - text.data()));
    out += text;
    if (form_ == Form::csv) out.push_back('\n');
    append_settings(out, note);
    if (form_ == Form::json) {
        // True only when neither results nor settings wrote a pair, so the test on the note must
        // match the one in append_settings.
        bool first = row.count == 0 && (note.used == nullptr || note.used->empty());
        if (!error.empty()) {
            append_json_name(out, "error", first);
            append_json_string(out, error);
        }
        out += "}\n";
    }
}

}  // namespace calc
