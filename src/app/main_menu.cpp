#include "app/main_menu.h"

#include <string>

#include "app/panels/bond_panel.h"
#include "app/screens/calendar.h"
#include "app/panels/term_panel.h"
#include "state/value_date.h"
#include "app/key_table.h"
#include "screen/keyboard.h"
#include "screen/layout.h"
#include "screen/screen.h"
#include "screen/texts.h"
#include "screen/title_frame.h"
#include "app/panels/amount_panel.h"
#include "app/screens/tenor_table.h"
#include "state/calculation_state.h"
#include "app/workbench/option_display.h"
#include "app/workbench/option_screen.h"
#include "app/panels/side_panel.h"

namespace {

// Items 1 to 9 are selectable: first item 1, span 8.
constexpr int first_item = 1;
constexpr int item_span = 8;

// The text of the selected item at (cursor_x, cursor_y) in the attribute
// in force, the cursor left on it.
void write_selected_text()
{
    move_cursor(cs.cursor_x, cs.cursor_y);
    put_text(cs.menu_texts[cs.field_item]);
    move_cursor(cs.cursor_x, cs.cursor_y);
}

void show_selected()
{
    highlight_attr();
    write_selected_text();
}

// The screen mode of a calculator started from the menu.
void set_side_panel(SidePanel panel)
{
    cs.from_main_menu = 1;
    cs.side_panel = panel;
    cs.option_screen_active = 0;
}

// The menu items' screens.  Each returns 1 when the user confirmed quitting.
using MenuItemAction = int (*)();

int run_option_item()
{
    cs.from_main_menu = 0;
    cs.side_panel = side_panel_term;
    cs.option_screen_active = 1;
    option_screen();
    cs.from_main_menu = 1;
    draw_main_screen(1, 1);
    return 0;
}

int run_swap_item()
{
    // The swap table reads no panel; a bond calculator used before stays
    // the panel whose dates the palmtop calendar shows.
    if (cs.side_panel != side_panel_bond) cs.side_panel = side_panel_term;
    cs.from_main_menu = 1;
    cs.option_screen_active = 0;
    run_swap_screen();
    draw_main_screen(4, 0);
    return 0;
}

// A calculator of the side panels: its panel opened by open_panel, its
// keys, then the menu again with the item selected.
int run_panel_item(int item, SidePanel panel, void (*open_panel)())
{
    set_side_panel(panel);
    open_panel();
    side_panel_loop();
    draw_main_screen(item, 0);
    return 0;
}

int run_bond_item()
{
    return run_panel_item(5, side_panel_bond, &open_bond_calculator);
}

// The calendar has a screen of its own on the palmtop only.
int run_calendar_item()
{
    if (cs.hp_palmtop != 0) {
        run_calendar_screen();
        draw_main_screen(cs.field_item, 1);
    }
    return 0;
}

// The amount calculator starts from the bond calculator's price plus
// accrued interest.
void open_amount_from_menu()
{
    if (cs.bond_rows[bond_price] != 0.0) {
        cs.amount_values[amount_price] = cs.bond_rows[bond_price] + cs.bond_rows[bond_accrued];
    }
    draw_amount_screen();
}

int run_amount_item()
{
    return run_panel_item(7, side_panel_amount, &open_amount_from_menu);
}

void open_term_from_menu()
{
    draw_term_panel();
    refresh_term_panel();
}

int run_term_item()
{
    return run_panel_item(8, side_panel_term, &open_term_from_menu);
}

int run_quit_item()
{
    int quit = quit_dialog();
    move_cursor(cs.cursor_x, cs.cursor_y);
    return quit;
}

// Each item with its screen; items 2 and 3 have none.
struct MenuItem {
    int item;
    MenuItemAction run;
};
const MenuItem menu_items[] = {
    {1, run_option_item}, {4, run_swap_item}, {5, run_bond_item}, {6, run_calendar_item},
    {7, run_amount_item}, {8, run_term_item}, {9, run_quit_item},
};

// Runs the selected item.  Returns 1 when the user confirmed quitting.
int run_selected_item()
{
    for (const MenuItem& entry : menu_items) {
        if (entry.item == cs.field_item) return entry.run();
    }
    return 0;
}

// What a key does to the quit question: the answer, or none (it asks on).
enum class QuitAnswer { none, yes, no };
const KeyBinding<QuitAnswer> quit_answers[] = {
    {'Y', QuitAnswer::yes},    {'y', QuitAnswer::yes}, {key_enter, QuitAnswer::yes},
    {key_esc, QuitAnswer::no}, {key_esc_char, QuitAnswer::no},
    {'N', QuitAnswer::no},     {'n', QuitAnswer::no},  {'Q', QuitAnswer::no}, {'q', QuitAnswer::no},
    {key_f10, QuitAnswer::no},
};

void toggle_help()
{
    if (cs.help_mode != help_off) {
        cs.help_mode = help_off;
        draw_help_line(help_off);
    } else {
        cs.help_mode = help_menu;
        draw_help_line(help_menu);
    }
}

// What a key does on the menu.
enum MenuStep {
    menu_stay = 0,    // nothing more
    menu_quit = 1,    // the user confirmed quitting
    menu_select = 2,  // the highlight moves to cs.field_item
};
using MenuKeyAction = MenuStep (*)(int key);

// The item each selection key chooses.
const KeyBinding<int> item_keys[] = {
    {'1', 1}, {'O', 1}, {'o', 1}, {'2', 2}, {'3', 3}, {'4', 4}, {'b', 4}, {'m', 4},
    {'5', 5}, {'B', 5}, {'M', 5}, {'6', 6}, {'C', 6}, {'c', 6}, {'7', 7}, {'A', 7},
    {'a', 7}, {'8', 8}, {'T', 8}, {'t', 8}, {'9', 9},
};

MenuStep quit_key(int /*key*/)
{
    return quit_dialog() == 1 ? menu_quit : menu_stay;
}

// The same question as the quit keys; a yes ends the run.
MenuStep zero_key(int /*key*/)
{
    int quit = quit_dialog();
    move_cursor(cs.cursor_x, cs.cursor_y);
    return quit == 1 ? menu_quit : menu_select;
}

MenuStep machine_help_key(int /*key*/)
{
    if (cs.hp_palmtop == 0) {
        cs.help_mode = help_machine;
        draw_help_line(help_machine);
    }
    return menu_stay;
}

MenuStep reverse_key(int /*key*/)
{
    cs.COL = cs.COL == 0 ? 1 : 0;
    draw_main_screen(cs.field_item, 1);
    return menu_stay;
}

MenuStep up_key(int /*key*/)
{
    menu_up(first_item, item_span);
    return menu_stay;
}

MenuStep down_key(int /*key*/)
{
    menu_down(first_item, item_span);
    return menu_stay;
}

MenuStep help_key(int /*key*/)
{
    toggle_help();
    return menu_stay;
}

MenuStep enter_key(int /*key*/)
{
    return run_selected_item() == 1 ? menu_quit : menu_stay;
}

// Any other key shows the menu's help line.
MenuStep other_key(int /*key*/)
{
    cs.help_mode = help_menu;
    draw_help_line(help_menu);
    move_cursor(cs.cursor_x, cs.cursor_y);
    return menu_stay;
}

// The menu's other keys.
const KeyBinding<MenuKeyAction> menu_keys[] = {
    {key_esc, quit_key}, {key_esc_char, quit_key}, {'Q', quit_key}, {'q', quit_key},
    {key_f10, quit_key},
    {'0', zero_key},
    {'L', machine_help_key}, {'l', machine_help_key},
    {'R', reverse_key}, {'r', reverse_key}, {key_alt_c, reverse_key}, {key_home, reverse_key},
    {key_up, up_key},
    {key_down, down_key},
    {'H', help_key}, {'h', help_key}, {'?', help_key},
    {key_enter, enter_key},
};

}  // namespace

void prepare_screens()
{
    build_menu_texts();
    build_labels(cs.DSP);
    init_field_formats();
    init_tenor_months();
    set_option_table_drawer(&draw_option_table);
}

void main_menu()
{
    cs.COL = cs.hp_palmtop != 0 ? 0 : 1;
    prepare_screens();
    normal_attr();
    draw_title_line();

    set_value_and_expiry_dates(cs.today_year, cs.today_month, cs.today_day, 2);

    cs.field_item = 1;
    cs.field_column = 0;
    cs.cursor_x = menu_text_column;
    cs.cursor_y = item_row(cs.field_item);
    draw_main_screen(cs.field_item, 1);

    for (;;) {
        int key = wait_key(cs.cursor_x, cs.cursor_y, 0);
        highlight_attr();
        int item = action_of(item_keys, key, 0);
        MenuStep step = menu_select;
        if (item != 0) {
            cs.field_item = item;
        } else {
            step = action_of(menu_keys, key, &other_key)(key);
        }
        if (step == menu_quit) break;
        if (step == menu_select) {
            // The remembered item is still the one at cursor_y.
            normal_attr();
            move_cursor(cs.cursor_x, cs.cursor_y);
            put_text(cs.menu_texts[cs.cursor_y - first_row]);
            cs.cursor_y = item_row(cs.field_item);
            show_selected();
        }
    }
}

void draw_main_screen(int item, int full)
{
    cs.field_column = 0;
    cs.field_item = item;
    cs.cursor_x = menu_text_column;
    cs.cursor_y = item_row(item);
    normal_attr();

    if (full != 0) {
        draw_title_frame(0);
        draw_box_open(panel_left, top_row, panel_right, help_row);
    } else {
        move_cursor(panel_left, top_row);
        put_box_char(box_top_left);
        put_horizontals(31);
        put_box_char(box_top_right);
        move_cursor(panel_left, help_row);
        put_box_char(box_bottom_left);
        put_horizontals(31);
        if (cs.hp_palmtop == 0) put_box_char(box_bottom_right);
        move_cursor(table_left, help_row);
        put_box_char(box_bottom_left);
        put_horizontals(45);
        put_box_char(box_bottom_right);
    }

    normal_attr();
    for (int r = 0; r <= 10; ++r) {
        move_cursor(menu_number_column, item_row(r));
        if (r == 0 || r == 10) {
            put_char(' ');
        } else {
            put_char(static_cast<char>('0' + r));
        }
        put_text(cs.menu_texts[r]);
    }

    if (cs.hp_palmtop == 0) {
        draw_key_bar(key_bar_row);
        draw_calendar(cs.CAL != 0 ? 1 : 0);
    }
    if (cs.help_mode != help_off) draw_help_line(help_menu);
    show_selected();
}

void menu_up(int first, int span)
{
    normal_attr();
    write_selected_text();
    if (cs.cursor_y > item_row(first)) {
        --cs.cursor_y;
    } else {
        cs.cursor_y = item_row(first + span);
    }
    if (cs.field_item > first) {
        --cs.field_item;
    } else {
        cs.field_item = first + span;
    }
    show_selected();
}

void menu_down(int first, int span)
{
    normal_attr();
    write_selected_text();
    if (cs.cursor_y < item_row(first + span)) {
        ++cs.cursor_y;
    } else {
        cs.cursor_y = item_row(first);
    }
    if (cs.field_item < first + span) {
        ++cs.field_item;
    } else {
        cs.field_item = first;
    }
    show_selected();
}

int quit_dialog()
{
    normal_attr();
    write_selected_text();
    draw_help_line(help_off);
    move_cursor(quit_question_column, help_row);
    set_colour(colour_magenta);
    put_text("(Q)uit to Dos (y/n) ?]");
    for (;;) {
        int key = wait_key(quit_question_column, help_row, 0);
        set_colour(colour_magenta);
        const QuitAnswer answer = action_of(quit_answers, key, QuitAnswer::none);
        if (answer == QuitAnswer::yes) return 1;
        if (answer == QuitAnswer::no) {
            if (cs.help_mode != help_off) {
                highlight_attr();
                draw_help_line(help_menu);
            } else {
                normal_attr();
                draw_help_line(help_off);
            }
            show_selected();
            return 0;
        }
    }
}
