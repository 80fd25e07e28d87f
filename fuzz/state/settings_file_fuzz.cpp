// The settings file reader on arbitrary file contents: it never crashes,
// keeps the integer settings within 16 bits, refuses only a text without
// a settings line, and what the writer makes of the result fits the
// reader's pieces and reads back to the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "state/calculation_state.h"
#include "state/settings_file.h"
#include "support/fuzz_support.h"

namespace {

// The reader takes a line in pieces of at most 79 characters, line end
// included; a written line longer than that cannot come back whole.
bool lines_fit_pieces(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // CR LF counts as one character, like the reader's LF.
        std::size_t length = end - start;
        if (length > 0 && text[end - 1] == '\r') --length;
        if (length + 1 > 79) return false;
        start = end + 1;
    }
    return true;
}

bool in_16_bits(int value)
{
    return value >= INT16_MIN && value <= INT16_MAX;
}

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "\n==vaskor-fuzz== settings file: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    reset_state();
    std::string path = write_temp_file("VASKR.DAT", data, size);
    if (read_settings(path) == 0) {
        // Refused: no settings line (the fuzzer's inputs stay below 1 MiB);
        // the record keeps its initial values.
        check(cs.ITR == 50 && cs.YRS == 360.0, "a refused file changed the record");
        return 0;
    }
    check(in_16_bits(cs.DSP) && in_16_bits(cs.ITR) && in_16_bits(cs.COL) && in_16_bits(cs.ACT) &&
              in_16_bits(cs.TIM) && in_16_bits(cs.CAL),
          "an integer setting outside 16 bits");

    std::string first = settings_text();
    check(lines_fit_pieces(first), "a written line does not fit the reader's pieces");

    // Written and read again, the file must give the same text.
    std::string again_path =
        write_temp_file("AGAIN.DAT", reinterpret_cast<const uint8_t*>(first.data()), first.size());
    reset_state();
    check(read_settings(again_path) == 1, "the written file was not read");
    std::string second = settings_text();
    if (second != first) {
        std::fprintf(stderr, "First text:\n%s\nRead back:\n%s\n", first.c_str(), second.c_str());
        check(false, "written settings do not read back to the same text");
    }
    return 0;
}
