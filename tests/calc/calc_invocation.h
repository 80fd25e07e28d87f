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

// Runs vaskor-calc in this process with `input` on its standard input.
inline CalcRun calc(const std::vector<std::string>& args, const std::string& input = "")
{
    std::vector<std::string> words = {"vaskor-calc"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), in);
    std::rewind(in);
    CalcRun run;
    run.status = run_calc_command(static_cast<int>(words.size()), argv.data(), in, out, err);
    std::fclose(in);
    run.out = read_back(out);
    run.err = read_back(err);
    return run;
}
