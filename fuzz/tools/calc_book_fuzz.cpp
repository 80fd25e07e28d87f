// vaskor-calc's books on arbitrary bytes: the first byte picks option, bond
// or amount, the rest is the book read from standard input.  Nothing
// crashes, the status is 0, 1 or 2, and unless the header is refused every
// row of the book comes back as one line, after the header.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "calc_command.h"

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "\n==vaskor-fuzz== calc book: %s\n", what);
        std::abort();
    }
}

// Lines as the book reader sees them: LF ends a line, a CR before it goes,
// empty lines are skipped; the last line may lack its end; a line of more
// than 1 MiB before its LF is the last one read.
long rows_of(const std::string& text)
{
    long rows = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::size_t length = end - at;
        if (length > (std::size_t{1} << 20)) return rows + 1;
        if (length > 0 && text[at + length - 1] == '\r') --length;
        if (length > 0) ++rows;
        at = end + 1;
    }
    return rows;
}

long lines_of(std::FILE* f)
{
    std::rewind(f);
    long lines = 0;
    int c = 0;
    while ((c = std::fgetc(f)) != EOF) lines += c == '\n' ? 1 : 0;
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    static const char* const commands[] = {"option", "bond", "amount"};
    std::string command = commands[data[0] % 3];
    std::string book(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string holidays = std::string(VASKOR_SOURCE_DIR) + "/data/VSHDY.LST";
    std::string fees = std::string(VASKOR_SOURCE_DIR) + "/data/VSMGN.TBL";
    std::string program = "vaskor-calc", csv = "--csv";
    std::string side_flag = command == "option" ? "--holidays" : "--fees";
    std::string side_file = command == "option" ? holidays : fees;
    char* argv[] = {program.data(), command.data(), csv.data(), side_flag.data(), side_file.data(), nullptr};

    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::fopen("/dev/null", "w");
    check(in != nullptr && out != nullptr && err != nullptr, "no temporary file");
    std::fwrite(book.data(), 1, book.size(), in);
    std::rewind(in);
    const int status = run_calc_command(5, argv, in, out, err);
    check(status == 0 || status == 1 || status == 2, "a status other than 0, 1 and 2");
    if (status != 2) check(lines_of(out) == rows_of(book), "not one line for the header and each row");
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    return 0;
}
