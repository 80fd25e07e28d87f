#include "calc_results.h"

#include <cstdio>

#include "calc_fields.h"

namespace calc {

const char* method_text(int method)
{
    static const char* const texts[8] = {
        "screen: closed form",
        "exact: closed form from erfc",
        "screen: closed form; volatility by the decimal walk",
        "exact: closed form from erfc; volatility by Let's Be Rational",
        "screen: closed form; American by the CRR tree",
        "exact: closed form from erfc; American by Leisen-Reimer trees extrapolated",
        "screen: closed form; volatility by the decimal walk; American by the CRR tree",
        "exact: closed form from erfc; volatility by Let's Be Rational; American by Leisen-Reimer trees "
        "extrapolated",
    };
    return texts[method & 7];
}

// The value as shown at p (room for shown_text_limit characters).
char* put_value(char* p, const ResultEntry& entry, const ResultRow& row, int i)
{
    if (entry.date) return put_date(p, row.date[i]);
    if (entry.method) {
        const char* text = method_text(static_cast<int>(row.value[i]));
        while (*text != '\0') *p++ = *text++;
        return p;
    }
    if (entry.shown_price) {
        const double v = row.value[i];
        return put_shown(p, v, v < 1000.0 ? rounded(7) : grouped(0));
    }
    return put_shown(p, row.value[i], entry.how);
}

void append_value(std::string& out, const ResultEntry& entry, const ResultRow& row, int i)
{
    char text[shown_text_limit];
    out.append(text, static_cast<std::size_t>(put_value(text, entry, row, i) - text));
}

void append_json_value(std::string& out, const ResultEntry& entry, const ResultRow& row, int i)
{
    if (!row.present[i]) {
        out += "null";
    } else if (entry.date) {
        out.push_back('"');
        append_date(out, row.date[i]);
        out.push_back('"');
    } else if (entry.method) {
        out.push_back('"');
        out += method_text(static_cast<int>(row.value[i]));
        out.push_back('"');
    } else {
        append_shortest(out, row.value[i]);
    }
}

namespace {

// A JSON string: quotes, backslashes and control bytes escaped.
void append_json_string(std::string& out, const std::string& text)
{
    out.push_back('"');
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (byte < 0x20 || byte == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04X", byte);
            out += hex;
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
}

// The settings the calculation used, after the results of its JSON object:
// "settings_file", then each setting and its source ("year_days_from").
void append_json_settings(std::string& out, const SettingsNote& note)
{
    if (note.used == nullptr || note.used->empty()) return;
    out += ", \"settings_file\": ";
    if (note.file != nullptr && !note.file->empty()) {
        append_json_string(out, *note.file);
    } else {
        out += "null";
    }
    for (const SettingUsed& used : *note.used) {
        out += ", \"";
        out += used.name;
        out += "\": ";
        append_shortest(out, used.value);
        out += ", \"";
        out += used.name;
        out += "_from\": ";
        append_json_string(out, used.from);
    }
}

// With --verbose: "year_days 365 (YRS of VASKR.DAT)" lines.
void append_text_settings(std::string& out, const SettingsNote& note)
{
    if (!note.in_text || note.used == nullptr) return;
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

}  // namespace

void write_single(std::string& out, Form form, const std::vector<ResultEntry>& entries, const ResultRow& row,
                  const SettingsNote& note)
{
    const int n = static_cast<int>(entries.size());
    switch (form) {
    case Form::lines:
        for (int i = 0; i < n; ++i) {
            if (!row.present[i]) continue;
            out += entries[static_cast<std::size_t>(i)].name;
            out.push_back(' ');
            append_value(out, entries[static_cast<std::size_t>(i)], row, i);
            out.push_back('\n');
        }
        append_text_settings(out, note);
        break;
    case Form::csv:
        for (int i = 0; i < n; ++i) {
            if (i > 0) out.push_back(',');
            out += entries[static_cast<std::size_t>(i)].name;
        }
        out.push_back('\n');
        for (int i = 0; i < n; ++i) {
            if (i > 0) out.push_back(',');
            if (row.present[i]) append_value(out, entries[static_cast<std::size_t>(i)], row, i);
        }
        out.push_back('\n');
        break;
    case Form::json:
        out.push_back('{');
        for (int i = 0; i < n; ++i) {
            if (i > 0) out += ", ";
            out.push_back('"');
            out += entries[static_cast<std::size_t>(i)].name;
            out += "\": ";
            append_json_value(out, entries[static_cast<std::size_t>(i)], row, i);
        }
        append_json_settings(out, note);
        out += "}\n";
        break;
    }
}

}  // namespace calc
