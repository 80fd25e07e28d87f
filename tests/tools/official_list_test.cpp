/*
 * Runs the holiday command's --verify over small files and checks its exit status, standard output
 * and standard error. Each case puts its bytes or a path in a temporary Folder, passes the path
 * through verify(), and compares what comes back. The readable lists derive from one UTF-8 text of
 * 2026: replace_all makes the deliberate differences, and as_shift_jis_crlf the other encoding.
 * The second test covers input that must end with status 2 and an empty standard output.
 */
#include <gtest/gtest.h>

#include <iconv.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "holidays/holiday_list.h"

namespace {

// The Cabinet Office's published national holidays of 2026, as its
// syukujitsu.csv lists them.
const char published_2026[] =
    "国民の祝日・休日月日,国民の祝日・休日名称\n"
    "2026/1/1,元日\n"
    "2026/1/12,成人の日\n"
    "2026/2/11,建国記念の日\n"
    "2026/2/23,天皇誕生日\n"
    "2026/3/20,春分の日\n"
    "2026/4/29,昭和の日\n"
    "2026/5/3,憲法記念日\n"
    "2026/5/4,みどりの日\n"
    "2026/5/5,こどもの日\n"
    "2026/5/6,休日\n"
    "2026/7/20,海の日\n"
    "2026/8/11,山の日\n"
    "2026/9/21,敬老の日\n"
    "2026/9/22,休日\n"
    "2026/9/23,秋分の日\n"
    "2026/10/12,スポーツの日\n"
    "2026/11/3,文化の日\n"
    "2026/11/23,勤労感謝の日\n";

std::string replace_all(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so turning \n into \r\n does not find the new \n
    // again and loop for ever.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The published file's own form: Shift_JIS with CR LF.
std::string as_shift_jis_crlf(const std::string& utf8)
{
    iconv_t cd = iconv_open("CP932", "UTF-8");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)));
    std::string in = replace_all(utf8, "\n", "\r\n");
    // A character takes at least one byte in UTF-8 and at most two in CP932, so twice the input is
    // enough room.
    std::string out(in.size() * 2, '\0');
    char* src = in.data();
    std::size_t src_left = in.size();
    char* dst = out.data();
    std::size_t dst_left = out.size();
    EXPECT_NE(iconv(cd, &src, &src_left, &dst, &dst_left), static_cast<std::size_t>(-1));
    iconv_close(cd);
    // iconv lowered dst_left by the bytes it wrote; what is left over is padding to cut off.
    out.resize(out.size() - dst_left);
    return out;
}

struct Folder {
    std::string path;
    Folder()
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
        char name[] = "/tmp/vaskor-verify-XXXXXX";
        path = mkdtemp(name);
    }
    ~Folder()
    {
        std::string command = "rm -rf '" + path + "'";
        (void)!system(command.c_str());
    }
    std::string write(const std::string& name, const std::string& bytes) const
    {
        const std::string file = path + "/" + name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
};

int verify(const std::string& file, std::string& out, std::string& err)
{
    // argv borrows the characters of file, which live until the call has returned.
    std::vector<const char*> argv = {"vaskor-holidays", "--verify", file.c_str()};
    return run_holiday_command(static_cast<int>(argv.size()), argv.data(), 2026, out, err);
}

struct VerifyCase {
    const char* what;
    std::string bytes;
    int status;
    std::vector<std::string> lines;  // expected lines of standard output, in order
};

TEST(VerifyOfficialList, ComparesThePublishedListInBothEncodings)
{
    // Of the 18 rows, dropping 22 September leaves 17, and moving the equinox from 20 to 19 March
    // leaves 16 that agree. The days that differ are 19 March, 20 March and 22 September, hence 3.
    const std::string one_off =
        replace_all(replace_all(published_2026, "2026/9/22,休日\n", ""), "2026/3/20,春分の日\n",
                    "2026/3/19,春分の日\n");
    const VerifyCase cases[] = {
        {"UTF-8, LF", published_2026, 0, {"2026 to 2026: 18 holidays agree, 0 days differ"}},
        {"Shift_JIS, CR LF", as_shift_jis_crlf(published_2026), 0,
         {"2026 to 2026: 18 holidays agree, 0 days differ"}},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + std::string(published_2026), 0,
         {"2026 to 2026: 18 holidays agree, 0 days differ"}},
        {"a moved equinox and a missing citizens' holiday, Shift_JIS", as_shift_jis_crlf(one_off), 1,
         {"2026-03-19 only in the published list: 春分の日",
          "2026-03-20 only in the law as applied here: Vernal Equinox Day",
          "2026-09-22 only in the law as applied here: Citizens' Holiday",
          "2026 to 2026: 16 holidays agree, 3 days differ"}},
    };
    for (const VerifyCase& c : cases) {
        Folder folder;
        std::string out;
        std::string err;
        EXPECT_EQ(verify(folder.write("syukujitsu.csv", c.bytes), out, err), c.status) << c.what << "\n" << err;
        std::string expected;
        for (const std::string& line : c.lines) expected += line + "\n";
        EXPECT_EQ(out, expected) << c.what;
        EXPECT_EQ(err, "") << c.what;
    }
}

TEST(VerifyOfficialList, AListThatCannotBeReadEndsWithStatusTwo)
{
    Folder folder;
    struct {
        const char* what;
        std::string file;
        const char* message;
    } cases[] = {
        {"no such file", folder.path + "/missing.csv", "cannot read"},
        {"a folder", folder.path, "cannot read"},
        {"no dated line", folder.write("notes.csv", "date,name\nhello\n"), "no line of the form YYYY/M/D,name"},
    };
    for (const auto& c : cases) {
        std::string out;
        std::string err;
        EXPECT_EQ(verify(c.file, out, err), 2) << c.what;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
        EXPECT_EQ(out, "") << c.what;
    }
}

}  // namespace
