// The whole program, start-up to shutdown, driven by arbitrary keys on the
// scripted platform, in a private folder holding the shipped holiday list
// and fee table.
//
// Built twice.  fuzz_program: the shipped settings file with a few values
// chosen by the input.  fuzz_program_settings: the settings file is the
// input up to its first NUL byte, then come bytes 0 and 1 and the keys as
// below (without them, a fixed tour of every screen), so odd settings meet
// every screen.
//
// Input: byte 0 chooses the machine (Japanese, English or no DBCS answer,
// a palmtop), the clock setting, the market display, the day-count basis
// and the colours; byte 1 today's date, the binomial step count and the
// forward derivation (both as a settings file may hold them, sensible or
// not); every further byte is one key.
//
// Checked: no crash or sanitizer report; the cursor never leaves the 80 x
// 24 screen and no character is written past its edges; the run ends only
// by a confirmed quit or when the keys run out, and then through the
// normal shutdown.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "platform/platform.h"
#include "screen/screen.h"
#include "app/startup.h"
#include "engine/settings/settings_text.h"
#include "support/fuzz_support.h"

namespace {

std::string settings_path;
std::string shipped_settings;

struct Today {
    int year, month, day;
};

const Today todays[] = {
    {2026, 12, 20}, {1999, 5, 7}, {2000, 1, 7}, {2028, 2, 28},
    {2099, 12, 29}, {1980, 1, 1}, {2034, 12, 28}, {2026, 5, 1},
};
#ifndef VASKOR_FUZZ_SETTINGS_FROM_INPUT
const int step_counts[] = {50, 1, 10, 0, -3, 51, 200, 1000};
#endif
const int machines[] = {machine_japanese, machine_english, machine_no_dbcs, machine_japanese};

[[noreturn]] void end_run(int status)
{
    throw FuzzInputEnded{status};
}

void copy_shipped(const char* name)
{
    std::string content = read_file(std::string(VASKOR_SOURCE_DIR "/data/") + name);
    if (content.empty()) {
        std::fprintf(stderr, "cannot read the shipped %s\n", name);
        std::abort();
    }
    write_temp_file(name, reinterpret_cast<const uint8_t*>(content.data()), content.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    const std::string& folder = fuzz_temp_folder();
    copy_shipped("VSHDY.LST");
    copy_shipped("VSMGN.TBL");
    shipped_settings = read_file(VASKOR_SOURCE_DIR "/data/VASKR.DAT");
    settings_path = folder + "/VASKR.DAT";
    return 0;
}

namespace {

// The program reads the holiday list and the fee table from the current
// folder: each run enters the private folder and goes back afterwards, so
// the fuzzer's own relative paths (corpus, artifacts) keep their meaning
// between runs.  A crash leaves the current folder in the private one: give
// this target absolute paths for -artifact_prefix (scripts/fuzz.sh does).
class InPrivateFolder {
public:
    InPrivateFolder() : home_(open(".", O_RDONLY | O_DIRECTORY))
    {
        if (home_ < 0 || chdir(fuzz_temp_folder().c_str()) != 0) {
            std::perror("entering the private folder");
            std::abort();
        }
    }
    ~InPrivateFolder()
    {
        if (fchdir(home_) != 0) std::perror("leaving the private folder");
        close(home_);
    }
    InPrivateFolder(const InPrivateFolder&) = delete;
    InPrivateFolder& operator=(const InPrivateFolder&) = delete;

private:
    int home_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    set_current_input(data, size);
    std::string settings;
    int config = 0, more = 0;
    const uint8_t* keys = nullptr;
    std::size_t key_count = 0;
#ifdef VASKOR_FUZZ_SETTINGS_FROM_INPUT
    // The settings file is the input up to its first NUL byte; then come
    // bytes 0 and 1 and the keys.  Without them the keys are a tour of
    // every screen.
    static const char tour[] = "1\nIVYCDA<B<T<MqQ5\n<7\n<8\n<4\nq";
    const auto* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    std::size_t settings_size = nul != nullptr ? static_cast<std::size_t>(nul - data) : size;
    settings.assign(reinterpret_cast<const char*>(data), settings_size);
    std::size_t rest = nul != nullptr ? size - settings_size - 1 : 0;
    if (rest >= 2) {
        config = nul[1];
        more = nul[2];
        keys = nul + 3;
        key_count = rest - 2;
    } else {
        keys = reinterpret_cast<const uint8_t*>(tour);
        key_count = sizeof tour - 1;
    }
#else
    if (size < 2) return 0;
    config = data[0];
    more = data[1];
    keys = data + 2;
    key_count = size - 2;

    // The shipped settings with some values replaced (the last line of a
    // key wins).
    settings = shipped_settings;
    settings += "TIM " + std::to_string((config >> 2) & 1) + "\r\n";
    settings += "DSP " + std::to_string((config >> 3) & 3) + "\r\n";
    settings += (config & 0x20) != 0 ? "YRS 360\r\n" : "YRS 365\r\n";
    settings += "COL " + std::to_string((config >> 6) & 1) + "\r\n";
    settings += "ITR " + std::to_string(step_counts[(more >> 3) & 7]) + "\r\n";
    settings += "ACT " + std::to_string((more >> 6) & 3) + "\r\n";
#endif
    write_temp_file("VASKR.DAT", reinterpret_cast<const uint8_t*>(settings.data()),
                    settings.size());

    CheckedPlatform plat;
    plat.machine = machines[config & 3];
    int palmtop_kind = (config >> 6) & 3;
    plat.palmtop = palmtop_kind == 2 ? 2 : (palmtop_kind == 3 ? 1 : 0);
    const Today& today = todays[more & 7];
    plat.year = today.year;
    plat.month = today.month;
    plat.day = today.day;
    plat.queue_keys(keys, key_count);

    InPrivateFolder in_folder;
    // Each run starts as the program does (run_program's start_run): nothing
    // flagged on the screen, no corner note from the run before.
    set_platform(&plat);
    char program_name[] = "vaskor";
    char* argv[] = {program_name, settings_path.data(), nullptr};
    bool keys_ran_out = false;
    int status = 0;
    try {
        status = run_program(2, argv, &end_run);
    } catch (const FuzzInputEnded& ended) {
        keys_ran_out = true;
        status = ended.status;
    }
    if (keys_ran_out && !plat.keys.empty()) {
        std::fprintf(stderr, "\n==vaskor-fuzz== the run ended with %zu keys left\n",
                     plat.keys.size());
        std::abort();
    }
#ifdef VASKOR_FUZZ_SETTINGS_FROM_INPUT
    // A text that is no settings file (or too large) is refused at start
    // with status 1, the file untouched: that is the run's right end.
    const bool refused = parse_settings(settings).verdict != SettingsVerdict::read;
    if (refused && status == 1 && read_file(settings_path) == settings) {
        set_platform(nullptr);
        return 0;
    }
#endif
    if (status != 0) {
        std::fprintf(stderr, "\n==vaskor-fuzz== the run ended with status %d\n", status);
        std::abort();
    }
    set_platform(nullptr);
    return 0;
}
