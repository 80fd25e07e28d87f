/*
 * Draws the home menu, moves a highlighted selection over its items and starts the screen behind
 * the chosen one. main_menu prepares the shared state in cs, then loops on wait_key: an item's
 * digit or letter only selects it, the arrow keys step, and Enter goes to run_selected_item. A
 * screen started there runs to its end before draw_main_screen puts the menu back. The selection
 * lives in cs.field_item and cs.cursor_y, which must agree as cursor_y = field_item + 3 when
 * write_selected_text runs. A 1 from quit_dialog, direct or through run_selected_item, ends the
 * loop.
 */
#include "frame/main_menu.h"

#include <string>

#include "bond/bond_panel.h"
#include "dates/calendar.h"
#include "dates/holidays.h"
#include "dates/term_panel.h"
#include "dates/value_date.h"
#include "frame/corner_note.h"
#include "frame/keyboard.h"
#include "frame/platform/data_files.h"
#include "frame/screen.h"
#include "frame/texts.h"
#include "frame/title_frame.h"
#include "money/amount_panel.h"
#include "money/tenor_table.h"
#include "state/calculation_state.h"
#include "state/data_files.h"
#include "workbench/option_display.h"
#include "workbench/option_screen.h"
#include "workbench/side_panel.h"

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

// Screen-mode flags for a calculator started from the menu.
void set_side_panel(int amount, int bond, int extra)
{
    // Each caller passes a single 1, so one side panel is marked active, and does so before it
    // draws or opens that panel.
    cs.from_main_menu = 1;
    cs.amount_screen_active = amount;
    cs.bond_screen_active = bond;
    cs.extra_fields_active = extra;
    cs.option_screen_active = 0;
}

// Runs the selected item.  Returns 1 when the user confirmed quitting.
int run_selected_item()
{
    switch (cs.field_item) {
    case 1:
        // Unlike the side panels, the option screen runs with from_main_menu at 0; the flag is
        // back at 1 before the menu is drawn again.
        cs.from_main_menu = 0;
        cs.extra_fields_active = 1;
        cs.option_screen_active = 1;
        option_screen();
        cs.from_main_menu = 1;
        cs.field_item = 1;
        draw_main_screen(1, 1);
        break;
    case 4:
        cs.extra_fields_active = 1;
        cs.from_main_menu = 1;
        cs.amount_screen_active = 0;
        cs.option_screen_active = 0;
        run_swap_screen(0);
        cs.field_item = 4;
        draw_main_screen(4, 0);
        break;
    case 5:
        set_side_panel(0, 1, 0);
        open_bond_calculator();
        side_panel_loop();
        cs.field_item = 5;
        draw_main_screen(5, 0);
        break;
    case 6:
        // Off the palmtop draw_main_screen already draws the calendar beside the menu, so Enter on
        // this item does nothing there.
        if (cs.hp_palmtop != 0) {
            run_calendar_screen();
            draw_main_screen(cs.field_item, 1);
        }
        break;
    case 7:
        // A bond price of 0 leaves amount_values[0] as it was; a price of 98.5 with 1.25 accrued
        // puts in 99.75.
        set_side_panel(1, 0, 0);
        // Start from the bond calculator's price plus accrued interest.
        if (cs.bond_rows[0] != 0.0) cs.amount_values[0] = cs.bond_rows[0] + cs.bond_rows[6];
        draw_amount_screen();
        side_panel_loop();
        cs.field_item = 7;
        draw_main_screen(7, 0);
        break;
    case 8:
        set_side_panel(0, 0, 1);
        draw_term_panel();
        refresh_term_panel();
        side_panel_loop();
        cs.field_item = 8;
        draw_main_screen(8, 0);
        break;
    case 9: {
        int quit = quit_dialog();
        move_cursor(cs.cursor_x, cs.cursor_y);
        return quit;
    }
    default:  // items 2 and 3 have no screen
        break;
    }
    return 0;
}

void toggle_help()
{
    // Any help mode counts as on, so this also closes the line that L opened with mode 9.
    if (cs.help_mode != 0) {
        cs.help_mode = 0;
        draw_help_line(0);
    } else {
        cs.help_mode = 3;
        draw_help_line(3);
    }
}

// The item a selection key chooses, or 0 for a key that selects nothing.
int item_of_key(int key)
{
    // Case matters for b and m: lower case selects item 4, upper case item 5. '0' is no item here;
    // main_menu treats it as a quit key.
    switch (key) {
    case '1': case 'O': case 'o': return 1;
    case '2': return 2;
    case '3': return 3;
    case '4': case 'b': case 'm': return 4;
    case '5': case 'B': case 'M': return 5;
    case '6': case 'C': case 'c': return 6;
    case '7': case 'A': case 'a': return 7;
    case '8': case 'T': case 't': return 8;
    case '9': return 9;
    default: return 0;
    }
}

// The corner note's mark for a date past the last year of the holiday
// list (">2034"), and with no list at all (listed 0) its notice on this
// first screen, until the first key.
void note_holiday_reach(int listed)
{
    // A reach of 0 gives an empty mark, which turns the mark off. The notice goes before the mark
    // until wait_key gets a key.
    const int reach = holiday_list_reach(cs.holidays);
    set_corner_mark(reach > 0 ? ">" + std::to_string(reach) : std::string());
    if (listed == 0) show_corner_notice("NoHol");
}

}  // namespace

void main_menu()
{
    cs.COL = cs.hp_palmtop != 0 ? 0 : 1;
    normal_attr();
    draw_title_line();
    build_menu_texts();
    build_labels(cs.DSP);
    init_field_formats();
    init_tenor_months();
    set_option_table_drawer(&draw_option_table);

    // The list is loaded while the argument is worked out, so cs.holidays is filled before its
    // reach is read. The note itself is drawn later, by the first wait_key, on top of the finished
    // screen.
    note_holiday_reach(load_holiday_list(find_side_file(cs.settings_file_name, holiday_list_name).c_str()));
    load_fee_table(find_side_file(cs.settings_file_name, fee_table_name).c_str());

    add_business_days(cs.today_year, cs.today_month, cs.today_day, 2);

    cs.field_item = 1;
    cs.field_column = 0;
    cs.cursor_x = 50;
    cs.cursor_y = cs.field_item + 3;
    draw_main_screen(cs.field_item, 1);

    int quit = 0;
    while (quit != 1) {
        bool redraw = false;
        int key = wait_key(cs.cursor_x, cs.cursor_y, 0);
        highlight_attr();

        int item = item_of_key(key);
        if (item != 0) {
            cs.field_item = item;
            redraw = true;
        } else {
            switch (key) {
            case key_esc:
            case key_esc_char:
            case 'Q':
            case 'q':
            case key_f10:
                quit = quit_dialog();
                break;
            case '0':
                // The same question as the quit keys; a yes ends the run.
                quit = quit_dialog();
                move_cursor(cs.cursor_x, cs.cursor_y);
                redraw = true;
                break;
            case 'L':
            case 'l':
                // On a palmtop the key is swallowed without effect.
                if (cs.hp_palmtop == 0) {
                    cs.help_mode = 9;
                    draw_help_line(9);
                }
                break;
            case 'R':
            case 'r':
            case key_alt_c:
            case key_home:
                cs.COL = cs.COL == 0 ? 1 : 0;
                draw_main_screen(cs.field_item, 1);
                break;
            case key_up:
                menu_up(first_item, item_span);
                break;
            case key_down:
                menu_down(first_item, item_span);
                break;
            case 'H':
            case 'h':
            case '?':
                toggle_help();
                break;
            case key_enter:
                quit = run_selected_item();
                break;
            default:
                // A key the menu does not know turns the help line on and leaves the selection
                // alone.
                cs.help_mode = 3;
                draw_help_line(3);
                move_cursor(cs.cursor_x, cs.cursor_y);
                break;
            }
        }

        // A selection key has changed field_item but not cursor_y, so the old row can still be
        // found. From item 3, key 7 rewrites menu_texts[6 - 3] plainly on row 6, then moves to row
        // 10 and highlights item 7.
        if (redraw && quit != 1) {
            // The remembered item is still the one at cursor_y.
            normal_attr();
            move_cursor(cs.cursor_x, cs.cursor_y);
            put_text(cs.menu_texts[cs.cursor_y - 3]);
            cs.cursor_y = cs.field_item + 3;
            show_selected();
        }
    }
}

void draw_main_screen(int item, int full)
{
    cs.field_column = 0;
    cs.field_item = item;
    cs.cursor_x = 50;
    cs.cursor_y = item + 3;
    normal_attr();

    if (full != 0) {
        draw_title_frame(0);
        draw_box_open(48, 2, 80, 14);
    } else {
        // The corner at 48 and 31 horizontals end at column 79, which puts the right corner at 80,
        // the same box as in the full drawing.
        move_cursor(48, 2);
        put_box_char(box_top_left);
        put_horizontals(31);
        put_box_char(box_top_right);
        move_cursor(48, 14);
        put_box_char(box_bottom_left);
        put_horizontals(31);
        if (cs.hp_palmtop == 0) put_box_char(box_bottom_right);
        move_cursor(1, 14);
        put_box_char(box_bottom_left);
        put_horizontals(45);
        put_box_char(box_bottom_right);
    }

    normal_attr();
    // Rows 3 to 13 hold texts 0 to 10; the first and last get a blank instead of a digit. The text
    // starts at column 50, where cursor_x points, so the highlight covers it exactly.
    for (int r = 0; r <= 10; ++r) {
        move_cursor(49, r + 3);
        if (r == 0 || r == 10) {
            put_char(' ');
        } else {
            put_char(static_cast<char>('0' + r));
        }
        put_text(cs.menu_texts[r]);
    }

    if (cs.hp_palmtop == 0) {
        draw_key_bar(24);
        draw_calendar(cs.CAL != 0 ? 1 : 0);
    }
    if (cs.help_mode != 0) draw_help_line(3);
    show_selected();
}

// Takes the highlight off the old item before moving. Row and item are stepped separately but wrap
// together: with first 1 and span 8, item 1 on row 4 goes to item 9 on row 12.
void menu_up(int first, int span)
{
    normal_attr();
    write_selected_text();
    if (cs.cursor_y > first + 3) {
        --cs.cursor_y;
    } else {
        cs.cursor_y = first + 3 + span;
    }
    if (cs.field_item > first) {
        --cs.field_item;
    } else {
        cs.field_item = first + span;
    }
    show_selected();
}

// The mirror of menu_up: item 9 on row 12 wraps to item 1 on row 4.
void menu_down(int first, int span)
{
    normal_attr();
    write_selected_text();
    if (cs.cursor_y < first + 3 + span) {
        ++cs.cursor_y;
    } else {
        cs.cursor_y = first + 3;
    }
    if (cs.field_item < first + span) {
        ++cs.field_item;
    } else {
        cs.field_item = first;
    }
    show_selected();
}

// Waits until a key answers and ignores the rest. Enter means yes, while Q and F10, which open the
// question, mean no when pressed again. Only a no restores the help line and the highlight; after
// a yes the question stays on the screen.
int quit_dialog()
{
    normal_attr();
    write_selected_text();
    draw_help_line(0);
    move_cursor(58, 14);
    set_colour(45);
    put_text("(Q)uit to Dos (y/n) ?]");
    for (;;) {
        int key = wait_key(58, 14, 0);
        set_colour(45);
        switch (key) {
        case 'Y':
        case 'y':
        case key_enter:
            return 1;
        case key_esc:
        case key_esc_char:
        case 'N':
        case 'n':
        case 'Q':
        case 'q':
        case key_f10:
            if (cs.help_mode != 0) {
                highlight_attr();
                draw_help_line(3);
            } else {
                normal_attr();
                draw_help_line(0);
            }
            show_selected();
            return 0;
        default:
            break;
        }
    }
}
