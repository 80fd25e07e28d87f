#include "calc_results.h"

#include "calc_fields.h"

namespace calc {

// The value as shown at p (room for shown_text_limit characters).
char* put_value(char* p, const ResultSpec& spec, const ResultRow& row, int i)
{
    if (spec.date) return put_date(p, row.date[i]);
    if (spec.shown_price) {
        const double v = row.value[i];
        return put_shown(p, v, v < 1000.0 ? rounded(7) : grouped(0));
    }
    return put_shown(p, row.value[i], spec.how);
}

void append_value(std::string& out, const ResultSpec& spec, const ResultRow& row, int i)
{
    char text[shown_text_limit];
    out.append(text, static_cast<std::size_t>(put_value(text, spec, row, i) - text));
}

void append_json_value(std::string& out, const ResultSpec& spec, const ResultRow& row, int i)
{
    if (!row.present[i]) {
        out += "null";
    } else if (spec.date) {
        out.push_back('"');
        append_date(out, row.date[i]);
        out.push_back('"');
    } else {
        append_shortest(out, row.value[i]);
    }
}

void write_single(std::string& out, Form form, const std::vector<ResultSpec>& specs, const ResultRow& row)
{
    const int n = static_cast<int>(specs.size());
    switch (form) {
    case Form::lines:
        for (int i = 0; i < n; ++i) {
            if (!row.present[i]) continue;
            out += specs[i].name;
            out.push_back(' ');
            append_value(out, specs[i], row, i);
            out.push_back('\n');
        }
        break;
    case Form::csv:
        for (int i = 0; i < n; ++i) {
            if (i > 0) out.push_back(',');
            out += specs[i].name;
        }
        out.push_back('\n');
        for (int i = 0; i < n; ++i) {
            if (i > 0) out.push_back(',');
            if (row.present[i]) append_value(out, specs[i], row, i);
        }
        out.push_back('\n');
        break;
    case Form::json:
        out.push_back('{');
        for (int i = 0; i < n; ++i) {
            if (i > 0) out += ", ";
            out.push_back('"');
            out += specs[i].name;
            out += "\": ";
            append_json_value(out, specs[i], row, i);
        }
        out += "}\n";
        break;
    }
}

}  // namespace calc
