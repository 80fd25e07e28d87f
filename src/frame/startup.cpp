/*
 * Runs the program from command line to exit status. run_program picks the platform, detects the
 * machine, loads the settings, prepares the screen and hands control to main_menu; when the menu
 * returns, shutdown_program saves and restores the console. A quit signal or end of input takes
 * the same shutdown path through quit_now, then leaves through the replaceable exit function. The
 * steps share the global cs, so reset_state has to come before detection fills it in.
 */
#include "frame/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dates/value_date.h"
#include "frame/keyboard.h"
#include "frame/main_menu.h"
#include "frame/platform/platform.h"
#include "frame/platform/terminal_platform.h"
#include "frame/screen.h"
#include "state/calculation_state.h"
#include "state/settings_file.h"

namespace {

ExitFunction exit_function = &std::exit;

// True while the run uses the real terminal (not a platform set by a test).
bool on_terminal = false;

// Writes a message on the plain console, at once.
void console_message(const std::string& text)
{
    platform().write(text.data(), text.size());
    platform().flush();
}

void apply_platform(int type)
{
    // Both tables list the pieces in the same order (vertical, horizontal, top-left, top tee,
    // top-right, left tee, cross, right tee, bottom-left, bottom tee, bottom-right), so an index
    // into cs.box_chars means the same piece on either machine.
    static const unsigned char english_box[11] = {0xBA, 0xCD, 0xC9, 0xCB, 0xBB, 0xCC,
                                                  0xCE, 0xB9, 0xC8, 0xCA, 0xBC};
    static const unsigned char japanese_box[11] = {0x05, 0x06, 0x01, 0x16, 0x02, 0x19,
                                                   0x10, 0x17, 0x03, 0x15, 0x04};
    if (type == machine_japanese) {
        std::strcpy(cs.platform_label, " - This for DOS/V (Japanese)- ");
        std::memcpy(cs.box_chars, japanese_box, sizeof japanese_box);
    } else if (type == machine_english) {
        std::strcpy(cs.platform_label, " - This for DOS/V (English )- ");
        std::memcpy(cs.box_chars, english_box, sizeof english_box);
    }
}

// End of input or a quit signal, from any screen: save and end as after a
// confirmed quit.
void quit_now()
{
    // The result is 1 for a written file, the reverse of an exit status: written 1 exits with 0,
    // written 0 exits with 1.
    int written = shutdown_program();
    exit_function(written != 0 ? 0 : 1);
}

const char usage_text[] =
    "Usage: vaskor [SETTINGS-FILE]\n"
    "       vaskor --help | --version\n"
    "\n"
    "A keyboard-driven financial calculator for the Japanese money, bond and\n"
    "derivatives markets: option premiums, Greeks and implied volatility, an\n"
    "American option on a binomial tree, bond simple yield, accrued interest\n"
    "and IRR, trading fees and taxes, terms, tenor dates and a business-day\n"
    "calendar.\n"
    "\n"
    "SETTINGS-FILE defaults to VASKR.DAT in the current folder; it must exist\n"
    "and is rewritten when the program ends.  VSHDY.LST (holidays) and\n"
    "VSMGN.TBL (fees and taxes) are read from the current folder.\n"
    "\n"
    "Environment: VASKOR_MACHINE=palmtop|palmtop0|pc98, VASKOR_DBCS=ja|en|none.\n";

}  // namespace

void set_exit_function(ExitFunction function)
{
    // A null pointer puts std::exit back, so quit_now always has a function to call.
    exit_function = function != nullptr ? function : &std::exit;
}

int detect_platform()
{
    int palmtop = platform().detect_palmtop();
    // Only 1 and 2 count as a palmtop; a result of 3, for example, is stored as 0 and gets the raw
    // output and palette calls.
    cs.hp_palmtop = (palmtop == 1 || palmtop == 2) ? palmtop : 0;
    int type = platform().detect_machine();
    if (type == machine_nec) cs.nec_machine = 1;
    if (type == machine_english) cs.english_dos = 1;
    apply_platform(type);
    if (type == machine_nec) {
        console_message("\nThis Version for DOS/V.\n");
        return 0;
    }
    return 1;
}

int shutdown_program()
{
    // Saving comes first, before the console is touched; the result is kept so that a failure can
    // be reported at the end.
    int written = write_settings(cs.settings_file_name);
    reset_attributes();
    // Mirrors the start of the run, where raw output and the palette are also set only when
    // hp_palmtop is 0.
    if (cs.hp_palmtop == 0) {
        set_background_palette(0);
        platform().set_stdout_cooked();
    }
    clear_screen();
    cursor_on();
    platform().flush();
    if (on_terminal) restore_terminal();
    // Reported after the screen is cleared and the terminal restored, so the message stays
    // readable.
    if (written == 0) {
        std::fprintf(stderr, "Could not write Data File [ %s ]\n", cs.settings_file_name.c_str());
    }
    return written;
}

int run_program(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage_text, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("vaskor %s\n", VASKOR_VERSION);
        return 0;
    }

    reset_state();
    // Must be read before set_platform, which would make a platform count as in use.
    on_terminal = !platform_in_use();
    if (on_terminal) set_platform(&terminal_platform());
    set_quit_handler(&quit_now);

    if (detect_platform() == 0) {
        console_message("\n  Could not understand your PC type.\n");
        return 1;
    }
    std::string size_message;
    if (on_terminal && !terminal_size_ok(size_message)) {
        std::fprintf(stderr, "%s\n", size_message.c_str());
        return 1;
    }

    // Any argument count other than one argument falls back to the default name.
    cs.settings_file_name = argc == 2 ? argv[1] : "VASKR.DAT";
    clear_screen();
    if (read_settings(cs.settings_file_name) == 0) {
        console_message("\n  Could not find Data File [ " + cs.settings_file_name + " ].\n");
        if (on_terminal) restore_terminal();
        return 1;
    }

    read_today();

    platform().set_break_off();
    cursor_off();
    if (cs.hp_palmtop == 0) platform().set_stdout_raw();
    // title_frame.cpp shows the same title for DSP 0 and 1.
    if (cs.english_dos == 1 && cs.DSP == 0) cs.DSP = 1;
    if (cs.hp_palmtop == 0) set_background_palette(8);

    main_menu();

    return shutdown_program() != 0 ? 0 : 1;
}
