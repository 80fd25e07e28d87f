/*
 * Fills the label tables in cs for the chosen market and draws the fixed parts of the screen:
 * title, key bar, help line and option frame. The build functions store strings, while the draw
 * functions print at once and depend on the order of their cursor, attribute and text calls.
 * build_labels and draw_title_line share one table of Japanese texts, converted on first use.
 * draw_option_header paints an empty frame, so values have to be printed after it.
 */
#include "screen/texts.h"

#include <cstdio>
#include <string>

#include "screen/layout.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "state/calculation_state.h"

namespace {

// Japanese texts are written here in UTF-8 and kept in the console code
// page; converted once, the first time the tables are built.
struct JapaneseTexts {
    std::string title;
    std::string labels[7];        // rows 0 and 2..6 (row 1 below)
    std::string spot_label;       // row 1, spot basis
    std::string forward_label;    // row 1, forward basis
    std::string result_labels[3]; // rows 8..10
};

const JapaneseTexts& japanese_texts()
{
    // The lambda runs on the first call, whether that comes from build_labels(0) or from
    // draw_title_line with cs.DSP 0. Later calls return a reference to the same strings.
    static const JapaneseTexts texts = [] {
        JapaneseTexts t;
        t.title = utf8_to_cp932(" Vaskor  [株価指数ｵﾌﾟｼｮﾝ] ");
        t.labels[0] = utf8_to_cp932(" 行使価格      ");
        t.labels[2] = utf8_to_cp932(" 国内金利(年率)");
        t.labels[3] = utf8_to_cp932(" 配当利回(年率)");
        t.labels[4] = utf8_to_cp932(" 計算期間(日数)");
        t.labels[5] = utf8_to_cp932(" 予想変動率(IV)");
        t.labels[6] = utf8_to_cp932(" プレミアム    ");
        t.spot_label = utf8_to_cp932(" 現物価格      ");
        t.forward_label = utf8_to_cp932(" 先物価格      ");
        t.result_labels[0] = utf8_to_cp932(" ﾌﾟﾗｲｽ  (C&P)  ");
        t.result_labels[1] = utf8_to_cp932(" ﾃﾞﾙﾀ   (C&P)  ");
        t.result_labels[2] = utf8_to_cp932(" ｶﾞﾝﾏ   *100   ");
        return t;
    }();
    return texts;
}

// Indexed by option row. Rows 1 to 3 are not read from here, since english_market_rows sets them;
// row 1 is null and must not be assigned to a std::string.
const char* const english_labels[11] = {
    " Strike  Price ", nullptr, " Interest Rate ", " Dividend Rate ", " Term ( Days ) ",
    " I.Volatility  ", " Premium       ", "===============", " Price  (C&P)  ",
    " Delta  (C&P)  ", " Gamma  *100   ",
};

// Entry n belongs to option row n + 11, so the order has to follow OptionItem: VEGA at index 2
// lands on row 13 (item_vega), Lamda at index 7 on row 18 (item_lambda).
const char* const greek_labels[9] = {
    "===============", "===============", " VEGA   /100   ", " Theta  (C&P)  ",
    " Theta  /YRS.  ", " Roh_D  (C&P)  ", " Roh_F  (C&P)  ", " Lamda  (C&P)  ",
    " Omega  (C&P)  ",
};

const char* const extra_labels[7] = {
    "(Barrier Price)=  ", " Future/Forward=  ", " Basis (C.Cont)=  ", " Start   Date  =  ",
    " Expiry  Date  =  ", " Iteration     =  ", " Binominal     =  ",
};

const char* const bond_label_texts[7] = {
    " Bond   Price  =  ", " Simple Yield  =  ", " Coupon  Rate  =  ", " Settle. Date  =  ",
    " Bond  Expiry  =  ", " CPN Pay Date  =  ", " INT (      )  =  ",
};

const char* const amount_label_texts[11] = {
    " Price  (Cont) =", " Volume (Cont) =", " Volume (Unit) =", " Cont.  Amount =",
    " Trading  Fee  =", " Tax (Comsump) =", " Tax (Trading) =", " ============== ",
    " Amount (Buy ) =", " Amount (Sell) =", " Margin (0.00) =",
};

const char* const key_labels[13] = {
    "     ", "Spot ", "Fwrd ", "Call ", "Put  ", "Amnt ", "Bond ",
    "Term ", "YRS. ", "TIME ", "Quit ", "     ", "     ",
};

// Underlying price (row 1) and the two rate rows by market and basis.
void english_market_rows(int dsp, int forward)
{
    // A market outside 1 to 3 leaves rows 1 to 3 with the labels they had before.
    switch (dsp) {
    case 1:
        cs.option_labels[1] = forward ? " Forward Price " : " Stock (Index) ";
        cs.option_labels[2] = " Interest Rate ";
        cs.option_labels[3] = " Dividend Rate ";
        break;
    case 2:
        cs.option_labels[1] = forward ? " Forward Price " : " Spot    Price ";
        cs.option_labels[2] = " Interest Rate ";
        cs.option_labels[3] = " (Coupon  Rate)";
        break;
    case 3:
        cs.option_labels[1] = forward ? " Forward Price " : " Spot    Price ";
        cs.option_labels[2] = " Domestic Rate ";
        cs.option_labels[3] = " Foreign  Rate ";
        break;
    default:
        break;
    }
}

}  // namespace

void build_menu_texts()
{
    static const char* const items[10] = {
        nullptr,
        " Option Pricing ( B=S=G=K   ) ",
        " Option Pricing ( Binominal ) ",
        " Option Pricing ( Barrier   ) ",
        " Swap / Money Market          ",
        " Bond Calculator              ",
        " Finacial Calendar            ",
        " Amount / Fee  Calculator     ",
        " Term ( Days ) Calculator     ",
        " Quit to Dos                  ",
    };
    char heading[40];
    // With its one-digit number the heading is 30 characters long, the width of a menu row.
    std::snprintf(heading, sizeof heading, " You can choice Menu Number %1d:", 1);
    cs.menu_texts[0] = heading;
    // Starts at 1 because items[0] is null and a std::string cannot be assigned from null; row 0
    // is the heading.
    for (int i = 1; i <= 9; ++i) cs.menu_texts[i] = items[i];
    // The label is copied, so a later change of cs.platform_label shows only after the menu texts
    // are built again.
    cs.menu_texts[10] = cs.platform_label;
}

// The market comes from the parameter here, but draw_title_line reads cs.DSP; the two must agree
// or the title and the labels name different markets. Call this again after a change of market,
// forward basis or palmtop setting, since the strings are stored.
void build_labels(int dsp)
{
    const int forward = cs.forward_basis != 0 ? 1 : 0;
    if (dsp == 0) {
        const JapaneseTexts& j = japanese_texts();
        cs.option_labels[0] = j.labels[0];
        cs.option_labels[1] = forward ? j.forward_label : j.spot_label;
        for (int row = 2; row <= 6; ++row) cs.option_labels[row] = j.labels[row];
        cs.option_labels[7] = english_labels[7];
        // Result labels start at index 0 for row 8, so row 10 takes index 2.
        for (int row = 8; row <= 10; ++row) cs.option_labels[row] = j.result_labels[row - 8];
    } else {
        cs.option_labels[0] = english_labels[0];
        for (int row = 4; row <= 10; ++row) cs.option_labels[row] = english_labels[row];
        english_market_rows(dsp, forward);
    }
    for (int row = 11; row <= 19; ++row) {
        // A palmtop gets empty strings here, which also clears labels left by an earlier build.
        cs.option_labels[row] = cs.hp_palmtop == 0 ? greek_labels[row - 11] : "";
    }
    // This loop has to run before the forward-basis line below, which replaces one of the rows it
    // fills.
    for (int row = 0; row < 7; ++row) cs.option_extra_labels[row] = extra_labels[row];
    // The term panel's row 1 holds the other price: the spot on the forward basis.
    if (forward) cs.option_extra_labels[term_forward] = " Spot    Price =  ";
    for (int row = 0; row < 7; ++row) cs.bond_labels[row] = bond_label_texts[row];
    for (int row = 0; row < 11; ++row) cs.amount_labels[row] = amount_label_texts[row];
}

const char* key_bar_label(int slot)
{
    // A slot out of range gives five blanks, the same text as the unused slots 0, 11 and 12, so
    // callers can print the result unchecked.
    if (slot < 0 || slot > 12) return "     ";
    return key_labels[slot];
}

void draw_title_line()
{
    move_cursor(screen_left, title_row);
    highlight_attr();
    // Another DSP value prints no market title, and whatever stood in the left field stays.
    switch (cs.DSP) {
    case 0: put_text(japanese_texts().title); break;
    case 1: put_text(" Vaskor  [STOCK / Option] "); break;
    case 2: put_text(" Vaskor  [BOND  / Option] "); break;
    case 3: put_text(" Vaskor  [FOREX / Option] "); break;
    default: break;
    }
    move_cursor(title_middle_column, title_row);
    set_colour(colour_green);
    put_text("   Financial Calculator   ");
    move_cursor(title_right_column, title_row);
    highlight_attr();
    put_text(" 1998-2026 Ver 0.8n Vsk");
}

void draw_key_bar(int row)
{
    move_cursor(screen_left, row);
    set_colour(colour_blue);
    // The row is cleared before the labels go in; clearing later would wipe them.
    clear_line();
    set_colour(colour_green);
    for (int slot = 1; slot <= 9; ++slot) print_key_label(key_labels[slot], slot, row);
    highlight_attr();
    print_key_label(key_labels[10], 10, row);
    set_colour(colour_green);
    // Slots 11 and 12 are blank in the table, so a redraw of the bar on key_bar_row removes the
    // result that show_calc_status printed there.
    print_key_label(key_labels[11], 11, row);
    print_key_label(key_labels[12], 12, row);
    normal_attr();
}

// Leaves the normal attribute in force after help_off and the highlight after the other modes, so
// a caller that draws on must set its own.
void draw_help_line(HelpMode mode)
{
    if (mode != help_off) {
        highlight_attr();
    } else {
        normal_attr();
    }
    move_cursor(table_left, help_row);
    put_box_char(box_bottom_left);
    switch (mode) {
    case help_off:
        // The two bottom edges fill the row: 1 + 45 + 1 cells for the table, then 1 + 31 + 1 for
        // the panel, 80 in all. The last corner is the one drawn after the switch.
        put_horizontals(45);
        put_box_char(box_bottom_right);
        put_box_char(box_bottom_left);
        put_horizontals(31);
        break;
    case help_option_screen:
        // The two parts are 55 and 23 characters, 78 together, which fits exactly between the two
        // corners. A changed text has to keep that sum.
        put_text("[ (A)mount (B)ond (D)isp (R)everse (T)erm (H)elp on/off");
        put_text(" (Q)uit to Dos / prev.]");
        break;
    case help_panel:
        put_text("[                                                      ");
        put_text(" (Q)uit to Prev.Screen]");
        break;
    case help_menu:
        put_text("[ (A)mount (B)ond  (R)everse  (T)erm      (H)elp on/off");
        put_text(" (Q)uit to Dos / prev.]");
        break;
    case help_machine:
        if (cs.hp_palmtop == 0) {
            put_text("[ may not HP[1/2]00LX.");
            // Both names are 17 characters long, so the text after them starts in the same column
            // either way.
            put_text(cs.english_dos == 1 ? " DOS/V  (English)" : " DOS/V (Japanese)");
            put_text("   (H)elp on/off (Q)uit to Dos / prev.]");
        }
        break;
    default:
        break;
    }
    if (cs.hp_palmtop == 0) put_box_char(box_bottom_right);
}

const char* basis_label()
{
    return cs.forward_basis == 1 ? "BS=FWD" : "BS=SPT";
}

void draw_option_columns_header()
{
    move_cursor(table_left, top_row);
    put_box_char(box_top_left);
    put_horizontals(1);
    // The label's six characters make this field 12 cells wide. With the rules, the corners and
    // the two 11-cell headings the row comes to 47 cells.
    print_format("[  %-6s  ]", basis_label());
    put_horizontals(4);
    put_text("[Main/Call]");
    put_horizontals(4);
    put_text("[Sub /Put ]");
    put_horizontals(2);
    put_box_char(box_top_right);
}

void draw_term_panel_title()
{
    move_cursor(panel_left, top_row);
    put_box_char(box_top_left);
    put_horizontals(1);
    put_text("[ Term/Basis Calc /");
    // The title counts on a three-digit YRS such as 360 or 365; a wider number would push the
    // corner past column 80.
    print_number("%3.0lf", cs.YRS, 3);
    put_text(" ]");
    put_horizontals(6);
    put_box_char(box_top_right);
}

void draw_option_header()
{
    draw_title_line();
    // draw_title_line ends with the highlight on, which the frame would otherwise take over.
    normal_attr();

    draw_option_columns_header();
    draw_term_panel_title();

    for (int row = first_row; row <= last_row; ++row) {
        move_cursor(table_left, row);
        put_box_char(box_vertical);
        // 15 label cells, two value columns of 14 and four rules make up the table's 47 cells. The
        // spaces erase whatever the rows held.
        put_spaces(15);
        move_cursor(main_rule_column, row);
        put_box_char(box_vertical);
        put_spaces(14);
        move_cursor(sub_rule_column, row);
        put_box_char(box_vertical);
        put_spaces(14);
        move_cursor(table_right, row);
        put_box_char(box_vertical);
        move_cursor(panel_left, row);
        put_box_char(box_vertical);
        put_spaces(31);
        move_cursor(panel_right, row);
        put_box_char(box_vertical);
    }
    // Drawn after the row loop, whose 31 spaces would blank this rule again.
    move_cursor(panel_label_column, status_row);
    put_horizontals(31);
    // Closes both boxes at the bottom whatever cs.help_mode says; a caller that wants the help
    // text kept must draw it afterwards.
    draw_help_line(help_off);
}
