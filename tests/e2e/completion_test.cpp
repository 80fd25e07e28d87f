// The shell completion files, sourced into bash as bash-completion would,
// complete from the installed commands' own --help.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const std::string tools_folder = std::string(VASKOR_CALC_BINARY).substr(0, std::string(VASKOR_CALC_BINARY).rfind('/'));

// The text quoted for a shell's single quotes.
std::string single_quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The words bash offers for the command line, completing its last word,
// one a line in sorted order.
std::string complete(const std::string& function, const std::vector<std::string>& words)
{
    std::string array;
    for (const std::string& w : words) array += " " + single_quoted(w);
    const std::string script = "PATH=" + single_quoted(tools_folder) + ":$PATH; source " +
                               single_quoted(VASKOR_SOURCE_DIR "/completions/vaskor-calc.bash") +
                               "; COMP_WORDS=(" + array + "); COMP_CWORD=" + std::to_string(words.size() - 1) +
                               "; " + function + "; printf '%s\\n' \"${COMPREPLY[@]}\" | sort";
    std::string out;
    if (FILE* pipe = popen(("bash --norc --noprofile -c " + single_quoted(script)).c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

TEST(ShellCompletion, CommandsAndFlagsComeFromTheCommandsHelp)
{
    struct {
        const char* function;
        std::vector<std::string> words;
        const char* expected;
    } cases[] = {
        {"_vaskor_calc", {"vaskor-calc", "b"}, "bond\n"},
        {"_vaskor_calc", {"vaskor-calc", "option", "--str"}, "--strike\n"},
        {"_vaskor_calc", {"vaskor-calc", "bond", "--mat"}, "--maturity\n"},
        {"_vaskor_calc", {"vaskor-calc", "option", "--settings", VASKOR_SOURCE_DIR "/data/VASKR.D"},
         VASKOR_SOURCE_DIR "/data/VASKR.DAT\n"},
        {"_vaskor_holidays", {"vaskor-holidays", "--ver"}, "--verify\n--version\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(complete(c.function, c.words), c.expected) << c.words.back();
    }
}

}  // namespace
