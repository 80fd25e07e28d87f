#include "app/workbench/option_display.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "app/panels/bond_panel.h"
#include "screen/date_display.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/texts.h"
#include "state/calculation_state.h"

namespace {

// Keeps field_column and field_item across a drawing routine.
struct SavedField {
    int column = cs.field_column;
    int item = cs.field_item;
    SavedField() = default;
    SavedField(const SavedField&) = delete;
    SavedField& operator=(const SavedField&) = delete;
    ~SavedField()
    {
        cs.field_column = column;
        cs.field_item = item;
    }
};

// The unit mark after an option item.
void put_unit_mark(int item)
{
    if (item == item_rate_dom || item == item_rate_for || item == item_vol || item == item_delta) {
        put_text(" %");
    } else {
        put_spaces(2);
    }
}

// A value of the option columns or the term panel: a date, or a number
// whose decimals shrink as it grows so that it keeps to 11 columns.
void show_general(double value, int decimals)
{
    if (decimals < 0) {
        print_date(value, date_field);
        return;
    }
    int shown = 0;
    if (decimals != 0) {
        double magnitude = std::fabs(value);
        if (magnitude < 1000.0) {
            shown = decimals;
        } else if (magnitude < 100000.0) {
            shown = 2;
        }
    }
    print_grouped(value, 11, shown);
}

// Label, both values and their unit marks of one option row.
void draw_option_row(int item)
{
    int row = item_row(item);
    move_cursor(table_label_column, row);
    print_padded(cs.option_labels[item], 15);
    for (int col = 0; col < 2; ++col) {
        move_cursor(value_column(col), row);
        show_field(col, item);
        put_unit_mark(item);
    }
}

// Vertical lines at columns 1, 17, 32, 47, 48 and 80 of a row, blanks between.
void draw_panel_verticals(int row)
{
    static const int columns[] = {table_left, main_rule_column, sub_rule_column,
                                  table_right, panel_left, panel_right};
    for (int i = 0; i < 6; ++i) {
        move_cursor(columns[i], row);
        put_box_char(box_vertical);
        if (i < 5) put_spaces(columns[i + 1] - columns[i] - 1);
    }
}

// The result rows: what the Main (call) and Sub (put) columns show of the
// engine's results.  Gamma and vega are the same for both sides; Sub shows
// them x 100 and / 100, as its labels say.  A new result is one line here.
struct ResultRow {
    OptionItem item;
    double (*call)(const OptionResults&);
    double (*put)(const OptionResults&);
};

using R = const OptionResults&;
constexpr ResultRow result_rows[] = {
    {item_price, [](R r) { return r.price_call; }, [](R r) { return r.price_put; }},
    {item_delta, [](R r) { return r.delta_call_pct; }, [](R r) { return r.delta_put_pct; }},
    {item_gamma, [](R r) { return r.gamma; }, [](R r) { return r.gamma * 100.0; }},
    {item_vega, [](R r) { return r.vega; }, [](R r) { return r.vega / 100.0; }},
    {item_theta, [](R r) { return r.theta_call; }, [](R r) { return r.theta_put; }},
    {item_theta_day, [](R r) { return r.theta_call_day; }, [](R r) { return r.theta_put_day; }},
    {item_rho_dom, [](R r) { return r.rho_dom_call; }, [](R r) { return r.rho_dom_put; }},
    {item_rho_for, [](R r) { return r.rho_for_call; }, [](R r) { return r.rho_for_put; }},
    {item_lambda, [](R r) { return r.lambda_call; }, [](R r) { return r.lambda_put; }},
    {item_omega, [](R r) { return r.omega_call; }, [](R r) { return r.omega_put; }},
};

// The inputs of a kept value row, as bytes: the bits of its values and
// what formats them (the attribute in force, the decimals).
class RowInputs {
public:
    void add(double value)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        add_word(bits);
    }
    void add_word(std::uint64_t word)
    {
        if (count_ < max_words) words_[count_++] = word;
    }
    std::string_view bytes() const
    {
        return {reinterpret_cast<const char*>(words_), static_cast<std::size_t>(count_) * sizeof words_[0]};
    }

private:
    static constexpr int max_words = 8;
    std::uint64_t words_[max_words] = {};
    int count_ = 0;
};

// The value of option field (col, item): an input, or a result of the last
// calculation.
double option_value(int col, int item)
{
    return item < option_column_values ? cs.option_param[col][item] : option_result_value(col, item);
}

// The inputs every value of item shows by, beside the value: its decimals
// and the attribute in force.
RowInputs row_inputs_of(int item)
{
    RowInputs inputs;
    inputs.add_word(static_cast<std::uint32_t>(cs.option_decimals[item]));
    inputs.add_word(screen_place().attributes);
    for (int col = 0; col < 2; ++col) inputs.add(option_value(col, item));
    return inputs;
}

}  // namespace

void show_value_row(int item, const char* mark)
{
    if (item < item_vol || item > item_omega) return;
    const int row = item_row(item);
    auto draw = [item, row, mark] {
        move_cursor(main_value_column, row);
        show_field(0, item);
        put_text(mark);
        move_cursor(sub_value_column, row);
        show_field(1, item);
        put_text(mark);
    };
    // A date is shown by the settings too: it is drawn every time.
    if (cs.option_decimals[item] < 0) {
        draw();
        return;
    }
    static KeptDrawing kept[item_omega + 1];
    RowInputs inputs = row_inputs_of(item);
    const std::size_t mark_length = std::strlen(mark);
    std::uint64_t mark_bytes = 0;
    std::memcpy(&mark_bytes, mark, mark_length < sizeof mark_bytes ? mark_length : sizeof mark_bytes);
    inputs.add_word(mark_bytes);
    draw_unless_shown(kept[item], inputs.bytes(), screen_row_bit(row), draw);
}

void draw_result_separator()
{
    move_cursor(table_left, result_rule_row);
    put_box_char(box_vertical);
    put_horizontals(1);
    put_text(cs.last_calculation.column == 1 ? "(Sub )" : "(Main)");
    put_horizontals(8);
    put_box_char(box_cross);
    put_horizontals(1);
    put_text("(Call)");
    put_horizontals(7);
    put_box_char(box_cross);
    put_horizontals(1);
    put_text("(Put )");
    put_horizontals(7);
    put_box_char(box_vertical);
}

double option_result_value(int col, int item)
{
    const OptionResults& results = cs.last_calculation.results;
    for (const ResultRow& row : result_rows) {
        if (row.item == item) return col == 1 ? row.put(results) : row.call(results);
    }
    return 0.0;
}

SidePanel active_side_panel()
{
    return cs.side_panel == side_panel_none ? side_panel_term : cs.side_panel;
}

void show_field(int col, int item)
{
    if (item < 0) return;
    if (col == 2) {
        switch (active_side_panel()) {
        case side_panel_amount: {
            if (item > 10) return;
            // The contract price shows seven decimals while the bond price
            // is below 1000, whatever its own size.
            double value = cs.amount_values[item];
            if (item == amount_price && std::isfinite(value) && cs.bond_rows[bond_price] < 1000.0) {
                print_number("%15.7lf", value, 15);
            } else {
                print_grouped(value, 15, cs.amount_decimals[item]);
            }
            return;
        }
        case side_panel_bond:
            // The bond panel's own field format.
            if (item > 6) return;
            print_bond_value(item);
            return;
        default:
            if (item > 6) return;
            show_general(cs.extra_rows[item], cs.extra_decimals[item]);
            return;
        }
    }
    if (col != 0 && col != 1) return;
    if (item > item_omega) return;
    show_general(option_value(col, item), cs.option_decimals[item]);
}

void draw_option_table(int with_analysis)
{
    SavedField saved;
    normal_attr();
    cs.option_screen_active = 1;
    draw_option_columns_header();
    for (int row = first_row; row <= last_row; ++row) {
        int item = row - first_row;
        if (item == item_other_price) {
            draw_result_separator();
        } else {
            draw_option_row(item);
        }
    }
    if (with_analysis != 0 && cs.CAL == 0 && cs.hp_palmtop == 0) draw_risk_frame();
    if (cs.help_mode != help_off) draw_help_line(help_option_screen);
}

void relabel_option_table()
{
    SavedField saved;
    normal_attr();
    for (int row = first_row; row <= last_row; ++row) {
        if (row == result_rule_row) continue;
        move_cursor(table_label_column, row);
        print_padded(cs.option_labels[row - first_row], 15);
    }
}

void draw_risk_frame()
{
    SavedField saved;
    normal_attr();
    move_cursor(table_left, lower_top_row);
    put_box_char(box_top_left);
    put_horizontals(1);
    put_text("(Risk)");
    put_horizontals(10);
    put_text("(Call)");
    put_horizontals(9);
    put_text("(Put )");
    put_horizontals(7);
    put_box_char(box_top_right);
    put_box_char(box_top_left);
    put_horizontals(1);
    put_text("(Analysis)");
    put_horizontals(20);
    put_box_char(box_top_right);

    for (int row = greek_first_row; row < lower_bottom_row; ++row) draw_panel_verticals(row);

    move_cursor(table_left, lower_bottom_row);
    put_box_char(box_bottom_left);
    put_horizontals(45);
    put_box_char(box_bottom_right);
    put_box_char(box_bottom_left);
    put_horizontals(31);
    put_box_char(box_bottom_right);

    static const char* const analysis_labels[7] = {
        " RBS           = ", " RFR           = ", " D1            = ", " D2            = ",
        " PDF           = ", " DL1           = ", " DL2           = ",
    };
    for (int row = greek_first_row; row < lower_bottom_row; ++row) {
        move_cursor(table_label_column, row);
        print_padded(cs.option_labels[row - first_row], 15);
        move_cursor(panel_label_column, row);
        put_text(analysis_labels[row - greek_first_row]);
    }
}

void show_greeks()
{
    SavedField saved;
    normal_attr();
    // The analysis rows: the engine's last run, refused or failed runs too.
    const OptionResults& run = cs.engine_results;
    const double analysis[7] = {run.rbs, cs.calc_carry,       run.d1,           run.d2,
                                run.pdf, run.delta_call_pct, run.delta_put_pct};
    // Each row, its Greek and its analysis value, drawn again only when
    // they changed or its cells did.
    static KeptDrawing kept[lower_bottom_row - greek_first_row];
    for (int row = greek_first_row; row < lower_bottom_row; ++row) {
        const int item = row - first_row;
        const int i = row - greek_first_row;
        auto draw = [row, item, value = analysis[i]] {
            for (int col = 0; col < 2; ++col) {
                move_cursor(value_column(col), row);
                show_field(col, item);
                put_spaces(2);
            }
            move_cursor(analysis_value_column, row);
            print_number("%12.6lf", value, 12);
        };
        if (cs.option_decimals[item] < 0) {
            draw();
            continue;
        }
        RowInputs inputs = row_inputs_of(item);
        inputs.add(analysis[i]);
        draw_unless_shown(kept[i], inputs.bytes(), screen_row_bit(row), draw);
    }
}

void redraw_palmtop_screen()
{
    if (cs.hp_palmtop == 0) return;
    SavedField saved;
    normal_attr();
    draw_option_columns_header();
    draw_term_panel_title();

    for (int row = first_row; row <= item_row(item_premium); ++row) {
        int item = row - first_row;
        draw_panel_verticals(row);
        draw_option_row(item);
        move_cursor(panel_label_column, row);
        print_padded(cs.option_extra_labels[item], 18);
        if (item == term_start_date || item == term_expiry_date) {
            print_date(cs.extra_rows[item], date_field);
        } else {
            print_grouped(cs.extra_rows[item], 11, cs.extra_decimals[item]);
        }
        put_spaces(2);
    }

    draw_result_separator();
    put_box_char(box_vertical);
    put_horizontals(31);
    put_box_char(box_vertical);
}
