// vaskor-calc run in the test's own process: arguments in, the status,
// standard output and standard error back.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "calc_command.h"

struct CalcRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string read_back(std::FILE* f)
{
    std::string text;
    std::rewind(f);
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
}

// Runs vaskor-calc in this process on the streams given (nullptr: a
// temporary file holding `input`, or collecting the output).
inline CalcRun calc_on(const std::vector<std::string>& args, const std::string& input, std::FILE* in, std::FILE* out)
{
    std::vector<std::string> words = {"vaskor-calc"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const bool own_in = in == nullptr;
    const bool own_out = out == nullptr;
    if (own_in) {
        in = std::tmpfile();
        std::fwrite(input.data(), 1, input.size(), in);
        std::rewind(in);
    }
    if (own_out) out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    CalcRun run;
    run.status = run_calc_command(static_cast<int>(words.size()), argv.data(), in, out, err);
    if (own_in) std::fclose(in);
    if (own_out) run.out = read_back(out);
    run.err = read_back(err);
    return run;
}

// Runs vaskor-calc in this process with `input` on its standard input.
inline CalcRun calc(const std::vector<std::string>& args, const std::string& input = "")
{
    return calc_on(args, input, nullptr, nullptr);
}
