// The README's command examples ("$ " lines in its indented blocks) run as
// a reader would run them, in a folder holding the shipped samples, and
// print what the README shows under them: its lines that start with
// "vaskor-calc" on standard error, the others on standard output.  A "..."
// in the README stands for text left out; the width of spaces and the line
// breaks are not compared, every other word and number is.
#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/sample_folder.h"

namespace {

struct Example {
    int line = 0;                    // of the "$ " line in README.md
    std::string command;             // with its continuation and here-document lines
    std::vector<std::string> shown;  // the lines the README shows after it
};

bool starts_with(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

// The examples of every indented block of the README, in order.
std::vector<Example> readme_examples()
{
    std::ifstream in(std::string(VASKOR_SOURCE_DIR) + "/README.md");
    std::vector<Example> examples;
    std::string line;
    bool in_example = false;
    std::string heredoc_end;  // while a here-document's lines are read
    for (int number = 1; std::getline(in, line); ++number) {
        if (!starts_with(line, "    ")) {
            if (!line.empty()) in_example = false;  // the block ended
            continue;
        }
        const std::string text = line.substr(4);
        if (!heredoc_end.empty()) {
            examples.back().command += "\n" + text;
            if (text == heredoc_end) heredoc_end.clear();
        } else if (starts_with(text, "$ ")) {
            examples.push_back({number, text.substr(2), {}});
            in_example = true;
        } else if (in_example && !examples.back().command.empty() && examples.back().command.back() == '\\') {
            examples.back().command += "\n" + text;
        } else if (in_example) {
            examples.back().shown.push_back(text);
        }
        if (in_example && heredoc_end.empty()) {
            const std::size_t here = text.find("<<'");
            if (here != std::string::npos) {
                const std::size_t end = text.find('\'', here + 3);
                heredoc_end = text.substr(here + 3, end - here - 3);
            }
        }
    }
    return examples;
}

// The text with each run of white space one space, none at the ends.
std::string spaced(const std::string& text)
{
    std::istringstream in(text);
    std::string all;
    for (std::string word; in >> word;) all += (all.empty() ? "" : " ") + word;
    return all;
}

// Whether `got` is `shown` with each "..." of `shown` standing for any
// text, possibly none (a "*" glob: the leftmost place of each piece is
// the right one).
bool matches(const std::string& shown, const std::string& got)
{
    const std::string gap = "...";
    std::size_t s = shown.find(gap);
    if (s == std::string::npos) return shown == got;
    if (got.compare(0, s, shown, 0, s) != 0) return false;
    std::size_t g = s;
    for (;;) {
        const std::size_t from = s + gap.size();
        const std::size_t next = shown.find(gap, from);
        const std::string piece = shown.substr(from, next == std::string::npos ? std::string::npos : next - from);
        if (next == std::string::npos) {
            return got.size() >= g + piece.size() && got.compare(got.size() - piece.size(), piece.size(), piece) == 0;
        }
        g = got.find(piece, g);
        if (g == std::string::npos) return false;
        g += piece.size();
        s = next;
    }
}

// Runs the command with sh in the folder, the tools first on the path;
// returns its standard output, its standard error in the folder's file
// `error_file`.
std::string run_in(const std::filesystem::path& folder, const std::string& command, const char* error_file)
{
    const std::string tools = std::filesystem::path(VASKOR_CALC_BINARY).parent_path().string();
    const std::string script = "cd '" + folder.string() + "' && PATH='" + tools + "':\"$PATH\" && export PATH && {\n" +
                               command + "\n} 2>" + error_file;
    FILE* pipe = popen(script.c_str(), "r");
    if (pipe == nullptr) return "(no shell)";
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
    return out;
}

TEST(ReadmeExamples, EveryCommandPrintsWhatTheReadmeShows)
{
    const std::vector<Example> examples = readme_examples();
    ASSERT_GE(examples.size(), 5u) << "the README's examples were not found";
    SampleFolder samples;  // one folder for all: an example may read a file an earlier one wrote
    for (const Example& example : examples) {
        SCOPED_TRACE("README.md line " + std::to_string(example.line) + ": $ " + example.command);
        std::string shown, shown_out, shown_err;
        for (const std::string& line : example.shown) {
            shown += line + "\n";
            (starts_with(line, "vaskor-calc") ? shown_err : shown_out) += line + "\n";
        }
        // A `cat FILE` of a file the reader is meant to have made shows
        // the file: make it from what is shown.
        if (starts_with(example.command, "cat ") && example.command.find(' ', 4) == std::string::npos &&
            !std::filesystem::exists(samples.path() / example.command.substr(4))) {
            samples.write(example.command.substr(4), shown);
        }
        const std::string out = run_in(samples.path(), example.command, "readme.err");
        const std::string err = samples.read("readme.err");
        EXPECT_TRUE(matches(spaced(shown_out), spaced(out)))
            << "the README shows:\n" << shown_out << "standard output:\n" << out;
        EXPECT_TRUE(matches(spaced(shown_err), spaced(err)))
            << "the README shows:\n" << shown_err << "standard error:\n" << err;
    }
}

}  // namespace
