#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "state/value_date.h"
#include "screen/keyboard.h"
#include "app/command_line.h"
#include "app/main_menu.h"
#include "engine/dates/holidays.h"
#include "platform/data_file_reader.h"
#include "platform/platform.h"
#include "platform/program_place.h"
#include "platform/settings_lock.h"
#include "platform/standard_descriptors.h"
#include "platform/terminal_platform.h"
#include "screen/corner_note.h"
#include "screen/screen.h"
#include "state/calculation_state.h"
#include "state/settings_file.h"
#include "state/side_file_tables.h"
#include "app/workbench/option_driver.h"

namespace {

// Writes a message on the plain console, at once.
void console_message(const std::string& text)
{
    platform().write(text.data(), text.size());
    platform().flush();
}

void apply_platform(int type)
{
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
    int written = shutdown_program();
    cs.exit_function(written != 0 ? 0 : 1);
}

const char usage_text[] =
    "Usage: vaskor [--] [SETTINGS-FILE]\n"
    "       vaskor -h | --help | -V | --version\n"
    "\n"
    "A keyboard-driven financial calculator for the Japanese money, bond and\n"
    "derivatives markets: option premiums, Greeks and implied volatility, an\n"
    "American option on a binomial tree, bond simple yield, accrued interest\n"
    "and IRR, trading fees and taxes, terms, tenor dates and a business-day\n"
    "calendar.\n"
    "\n"
    "SETTINGS-FILE defaults to VASKR.DAT in the current folder; it must exist\n"
    "and is rewritten when the program ends.  VSHDY.LST (holidays) and\n"
    "VSMGN.TBL (fees and taxes) are read from the settings file's folder, or\n"
    "from the current folder when they are not there.  Use -- before a name\n"
    "that starts with '-'.\n"
    "\n"
    "Environment: VASKOR_MACHINE=palmtop|palmtop0|pc98, VASKOR_DBCS=ja|en|none.\n";

// The folder of the sample files: the one installed beside this program
// (bin/../share/vaskor, wherever the install put it), else the folder the
// build was configured to install to, else the source tree's for a program
// run from its build folder.
std::string sample_folder()
{
    std::error_code ignored;
    const std::string beside = executable_folder();
    std::vector<std::string> folders;
    if (!beside.empty()) {
        folders.push_back(
            std::filesystem::path(beside).parent_path().append("share").append("vaskor").lexically_normal().string());
    }
    folders.push_back(VASKOR_SAMPLE_DIR);
    folders.push_back(VASKOR_BUILD_SAMPLE_DIR);
    for (const std::string& folder : folders) {
        if (std::filesystem::is_regular_file(std::filesystem::path(folder) / "VASKR.DAT", ignored)) return folder;
    }
    return VASKOR_SAMPLE_DIR;
}

// The line after the missing-file message: where the samples are and how
// to start from them.
std::string sample_hint(const std::string& name)
{
    std::string folder = sample_folder();
    std::string line = "The sample files are in " + folder + "; to start from them: ";
    std::size_t slash = name.find_last_of('/');
    std::string copy = name[0] == '-' ? "cp -- " : "cp ";
    if (name == "VASKR.DAT") {
        line += "cp " + folder + "/VASKR.DAT " + folder + "/VSHDY.LST " + folder + "/VSMGN.TBL .";
    } else {
        std::string beside = slash == std::string::npos ? std::string(".") : name.substr(0, slash + 1);
        line += copy + folder + "/VASKR.DAT " + name + " && cp " + folder + "/VSHDY.LST " + folder +
                "/VSMGN.TBL " + beside;
    }
    return line;
}

}  // namespace

int detect_platform()
{
    int palmtop = platform().detect_palmtop();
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

namespace {

// Writes the settings file as the next start must read it: the market the
// user chose (not the English twin this run showed, unless the user changed
// the market) and the spot prices under SPT also while the forward basis is
// in use.  The state itself stays as the run left it.
SettingsSave save_settings()
{
    int shown_market = cs.DSP;
    double underlying[2] = {cs.option_param[0][item_underlying], cs.option_param[1][item_underlying]};
    if (cs.market_changed == 0) cs.DSP = cs.DSP_read;
    double spot[2] = {column_spot_price(0), column_spot_price(1)};
    for (int col = 0; col < 2; ++col) cs.option_param[col][item_underlying] = spot[col];
    SettingsSave save;
    write_settings(cs.settings_file_name, &save);
    cs.DSP = shown_market;
    for (int col = 0; col < 2; ++col) cs.option_param[col][item_underlying] = underlying[col];
    return save;
}

// Says on standard error what became of the settings when the file read
// was not replaced.
void report_save(const SettingsSave& save, const std::string& name)
{
    std::string text;
    switch (save.result) {
    case SettingsSave::written:
        return;
    case SettingsSave::moved:
        text = "Data File [ " + name + " ] was replaced during the run and is left as it is\n";
        break;
    case SettingsSave::refused:
    case SettingsSave::failed:
        text = "Could not write Data File [ " + name + " ]\n";
        break;
    }
    if (!save.saved_as.empty()) {
        text += "The settings are saved in [ " + save.saved_as + " ]\n";
    } else if (save.result != SettingsSave::failed) {
        text += "The settings could not be saved beside it\n";
    }
    write_standard_error(text);
}

}  // namespace

int shutdown_program()
{
    SettingsSave save = save_settings();
    reset_attributes();
    if (cs.hp_palmtop == 0) {
        set_background_palette(0);
        platform().set_stdout_cooked();
    }
    clear_screen();
    cursor_on();
    platform().flush();
    if (cs.on_terminal != 0) restore_terminal();
    report_save(save, cs.settings_file_name);
    return save.result == SettingsSave::written ? 1 : 0;
}

namespace {

// The corner note's mark for a date past the last year of the holiday
// list (">2034"), and with no list at all (listed 0) its notice on the
// first screen, until the first key.
void note_holiday_reach(int listed)
{
    const int reach = holiday_list_reach(cs.holidays);
    set_corner_mark(reach > 0 ? ">" + std::to_string(reach) : std::string());
    if (listed == 0) show_corner_notice("NoHol");
}

}  // namespace

void load_side_files()
{
    note_holiday_reach(load_holiday_list(find_side_file(cs.settings_file_name, holiday_list_name).c_str()));
    load_fee_table(find_side_file(cs.settings_file_name, fee_table_name).c_str());
}

void start_run(Platform* platform, QuitHandler on_input_end)
{
    reset_state();
    if (platform != nullptr) set_platform(platform);
    set_quit_handler(on_input_end);
}

int run_program(int argc, char** argv, ExitFunction exit_function)
{
    open_closed_standard_descriptors();
    CommandLine command_line = parse_command_line(argc, argv);
    switch (command_line.action) {
    case CommandLine::help:
        std::fputs(usage_text, stdout);
        return 0;
    case CommandLine::version:
        std::printf("vaskor %s\n", VASKOR_VERSION);
        return 0;
    case CommandLine::unknown_option:
        std::fprintf(stderr, "vaskor: unknown option %s\n\n", command_line.option.c_str());
        std::fputs(usage_text, stderr);
        return 2;
    case CommandLine::run:
        break;
    }

    const bool on_terminal = !platform_in_use();
    start_run(on_terminal ? &terminal_platform() : nullptr, &quit_now);
    cs.on_terminal = on_terminal ? 1 : 0;
    cs.exit_function = exit_function != nullptr ? exit_function : &std::exit;

    if (detect_platform() == 0) {
        console_message("\n  Could not understand your PC type.\n");
        return 1;
    }
    std::string size_message;
    if (cs.on_terminal != 0 && !terminal_size_ok(size_message)) {
        std::fprintf(stderr, "%s\n", size_message.c_str());
        return 1;
    }

    cs.settings_file_name = command_line.settings_name;
    std::string settings;
    long holder = 0;
    SettingsOpen opened = open_settings_file(cs.settings_file_name, settings, holder);
    if (opened == SettingsOpen::in_use) {
        std::fprintf(stderr, "%s\n", settings_in_use_message(cs.settings_file_name, holder).c_str());
        return 1;
    }
    if (opened == SettingsOpen::opened) {
        // A file too large or no settings file at all is refused untouched.
        SettingsVerdict verdict = read_settings_text(cs.settings_file_name, settings);
        if (verdict != SettingsVerdict::read) {
            release_settings_file();
            std::fprintf(stderr, "%s\n", settings_refusal_message(cs.settings_file_name, verdict).c_str());
            return 1;
        }
    }
    clear_screen();
    if (opened == SettingsOpen::missing) {
        std::string message = "\n  Could not find Data File [ " + cs.settings_file_name + " ].\n";
        if (cs.on_terminal != 0) {
            // The name as given, its bytes unchanged: not through the
            // code-page translation of the console.
            platform().flush();
            std::fwrite(message.data(), 1, message.size(), stdout);
            std::fflush(stdout);
            restore_terminal();
        } else {
            console_message(message);
        }
        std::fprintf(stderr, "%s\n", sample_hint(cs.settings_file_name).c_str());
        return 1;
    }

    read_today();

    platform().set_break_off();
    cursor_off();
    if (cs.hp_palmtop == 0) platform().set_stdout_raw();
    cs.DSP_read = cs.DSP;
    if (cs.english_dos == 1 && cs.DSP == 0) cs.DSP = 1;
    if (cs.hp_palmtop == 0) set_background_palette(8);

    load_side_files();
    main_menu();

    int status = shutdown_program() != 0 ? 0 : 1;
    release_settings_file();
    return status;
}
