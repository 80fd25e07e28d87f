// The corner note right of the title line: the mark while a date past the
// holiday list's reach is on the screen, the notice of a missing list on
// the first screen, and the texts around them left as they are.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/dates/date_arith.h"
#include "screen/corner_note.h"
#include "screen/keyboard.h"
#include "app/main_menu.h"
#include "app/startup.h"
#include "screen/screen.h"
#include "state/calculation_state.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;

// Runs the program's code with the current folder set to a folder of its
// own, as the program reads its side files from there.
class InFolder {
public:
    explicit InFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

// An empty folder for one test: no holiday list in it.
class EmptyFolder {
public:
    EmptyFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::path(::testing::TempDir()) /
                ("vaskor_corner_" + std::to_string(getpid()) + "_" + info->name());
        fs::create_directories(path_);
    }
    ~EmptyFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// An English DOS/V machine on 16 July 2026: spot 21 July 2026 (Marine Day
// of 2026 is listed), so the 10Y tenor is 21 July 2036.
void english_machine(int y = 2026, int m = 7, int d = 16)
{
    cs.english_dos = 1;
    std::strcpy(cs.platform_label, " - This for DOS/V (English )- ");
    static const unsigned char english_box[11] = {0xBA, 0xCD, 0xC9, 0xCB, 0xBB, 0xCC,
                                                  0xCE, 0xB9, 0xC8, 0xCA, 0xBC};
    for (int i = 0; i < 11; ++i) cs.box_chars[i] = english_box[i];
    cs.DSP = 1;
    cs.today_year = y;
    cs.today_month = m;
    cs.today_day = d;
}

// The main menu over the keys ('\r' Enter, '^' Down), reading its side
// files from folder; the screen as the keys ran out.
ScreenModel run_menu(TestEnv& env, const fs::path& folder, const std::string& keys)
{
    InFolder in(folder);
    for (char c : keys) env.plat.press(c == '\r' ? int(key_enter) : c == '^' ? int(key_down) : int(c));
    env.run([] {
        load_side_files();
        main_menu();
    });
    return env.screen();
}

std::string corner(const ScreenModel& s)
{
    return s.text(76, 1, corner_note_width);
}

const fs::path shipped_data = VASKOR_SOURCE_DIR "/data";

const char* const title_line = " Vaskor  [STOCK / Option]    Financial Calculator    1998-2026 Ver 0.8n Vsk";

TEST(CornerNote, TenorTablePastTheShippedListShowsTheMarkAndEveryTextAsItWas)
{
    TestEnv env;
    english_machine();
    ScreenModel s = run_menu(env, shipped_data, "4\r");
    EXPECT_EQ(corner(s), ">2034") << s.dump();
    EXPECT_EQ(s.background(76, 1), 45);
    EXPECT_EQ(s.background(80, 1), 45);
    EXPECT_EQ(s.text(1, 1, 75), title_line);
    // The listed Marine Day of 2026 moved the spot date; the 10Y tenor lands
    // on Marine Day 2036, which the list no longer knows.
    EXPECT_EQ(s.plain(1, 3, 46), "|  1M:   Date: 2026/08/21 :Fri  (   31 days ) ");
    EXPECT_EQ(s.plain(1, 12, 46), "|  7Y:   Date: 2033/07/21 :Thu  ( 2557 days ) ");
    EXPECT_EQ(s.plain(1, 13, 47), "| 10Y:   Date: 2036/07/21 :Mon  ( 3653 days ) |");
    EXPECT_EQ(s.plain(48, 3, 33), "|  You can choice Menu Number 1:|");

    // Back on the menu no such date is shown: the mark goes at the next key
    // wait, and the corner is the terminal's own blank again.
    TestEnv back;
    english_machine();
    ScreenModel m = run_menu(back, shipped_data, "4\rq");
    EXPECT_EQ(corner(m), "     ");
    EXPECT_EQ(m.background(76, 1), 40);
    EXPECT_EQ(m.text(1, 1, 75), title_line);
}

TEST(CornerNote, DatesWithinTheListsReachShowNoMark)
{
    TestEnv env;
    english_machine(2024, 7, 10);  // spot 12 July 2024: the 10Y tenor is 12 July 2034
    ScreenModel s = run_menu(env, shipped_data, "4\r");
    EXPECT_EQ(s.plain(1, 13, 46), "| 10Y:   Date: 2034/07/12 :Wed  ( 3652 days ) ");
    EXPECT_EQ(corner(s), "     ");
    EXPECT_EQ(env.drawn().find(">2034"), std::string::npos);
}

TEST(CornerNote, ACalendarPageOrAPanelDatePastTheReachShowsTheMark)
{
    // The menu's calendar in its dates view: the expiry month of 2035.
    TestEnv env;
    english_machine();
    cs.extra_rows[3] = date_to_serial(2026, 7, 21);
    cs.extra_rows[4] = date_to_serial(2035, 1, 10);
    ScreenModel s = run_menu(env, shipped_data, "");
    EXPECT_EQ(s.plain(56, 15, 20), "[Expiry= 2035/01/10]");
    EXPECT_EQ(corner(s), ">2034");

    // The term calculator shows an expiry date of 2035 in its rows.
    TestEnv term;
    english_machine();
    term.plat.year = 2026;  // the term panel reads today again
    term.plat.month = 7;
    term.plat.day = 16;
    cs.calc_term_days = date_to_serial(2035, 1, 10) - date_to_serial(2026, 7, 21);
    ScreenModel t = run_menu(term, shipped_data, "8\r");
    EXPECT_EQ(t.plain(49, 7, 31), " Expiry  Date  =  2035/01/10:  ");
    EXPECT_EQ(corner(t), ">2034");
}

TEST(CornerNote, WithNoListTheFirstScreenSaysSoUntilTheFirstKeyWhichActsAsUsual)
{
    EmptyFolder folder;
    {
        TestEnv env;
        english_machine();
        ScreenModel s = run_menu(env, folder.path(), "");
        EXPECT_EQ(corner(s), "NoHol");
        EXPECT_EQ(s.background(76, 1), 45);
        EXPECT_EQ(s.text(1, 1, 75), title_line);
    }
    {
        TestEnv env;
        english_machine();
        ScreenModel s = run_menu(env, folder.path(), "^");
        EXPECT_EQ(corner(s), "     ");
        EXPECT_EQ(s.background(76, 1), 40);
        EXPECT_EQ(cs.field_item, 2);  // Down moved the selection as usual
        EXPECT_EQ(s.background(50, 5), 46);
    }
    {
        // The notice comes once; with no list there is no reach, so a date
        // past 2034 shows no mark.  (Without the list the spot date is
        // Marine Day 2026, 20 July.)
        TestEnv env;
        english_machine();
        ScreenModel s = run_menu(env, folder.path(), "4\r");
        EXPECT_EQ(s.plain(1, 13, 46), "| 10Y:   Date: 2036/07/21 :Mon  ( 3654 days ) ");
        EXPECT_EQ(corner(s), "     ");
    }
}

// A list that yields no date says so as a missing one does: the dates
// are never worked out without holidays in silence.
TEST(CornerNote, AListThatYieldsNoDateSaysNoHol)
{
    const char* lists[] = {"", "# only a comment\n", "\n\n\n", "junk\nmore junk\n", "1399\n00000000\n"};
    for (const char* list : lists) {
        SCOPED_TRACE(list);
        EmptyFolder folder;
        std::FILE* f = std::fopen((folder.path() / "VSHDY.LST").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(list, f);
        std::fclose(f);
        TestEnv env;
        english_machine();
        ScreenModel s = run_menu(env, folder.path(), "");
        EXPECT_EQ(corner(s), "NoHol");
    }
}

TEST(CornerNote, OnThePalmtopTheNoteIsAtTheEndOfTheLastRow)
{
    // Its clock stands at the end of row 1 and it draws no key bar.
    EmptyFolder folder;
    TestEnv env;
    english_machine();
    cs.hp_palmtop = 2;
    ScreenModel s = run_menu(env, folder.path(), "");
    EXPECT_EQ(s.text(76, 24, corner_note_width), "NoHol");
    EXPECT_EQ(corner(s), "     ");
}

TEST(CornerNote, PutsTheCursorAndTheAttributeBackWithinTheScreen)
{
    TestEnv env;
    move_cursor(75, 14);
    set_colour(42);
    put_text("abcdef");  // up to column 80: the next column is past the edge
    show_corner_notice("NoHol");
    update_corner_note();
    ScreenModel s = env.screen();
    EXPECT_EQ(corner(s), "NoHol");
    EXPECT_EQ(s.cursor_column(), 80);
    EXPECT_EQ(s.cursor_row(), 14);
    // The attribute in force is green again, and text past the edge is
    // still cut.
    put_text("x");
    EXPECT_EQ(env.screen().text(75, 14, 6), "abcdef");
    EXPECT_EQ(env.screen().cursor_column(), 80);
    EXPECT_EQ(env.screen().cursor_row(), 14);
    move_cursor(1, 14);
    put_text("y");
    EXPECT_EQ(env.screen().background(1, 14), 42);

    // Nothing changes: nothing is written.
    env.clear_output();
    update_corner_note();
    EXPECT_EQ(env.drawn(), "");
}

TEST(CornerNote, AListWithNoDatedLineMarksNothing)
{
    EmptyFolder folder;
    std::FILE* f = std::fopen((folder.path() / "VSHDY.LST").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("0101\n0505\n1231\n", f);
    std::fclose(f);
    TestEnv env;
    english_machine();
    ScreenModel s = run_menu(env, folder.path(), "4\r");
    EXPECT_EQ(s.plain(1, 13, 16), "| 10Y:   Date: 2");
    EXPECT_EQ(corner(s), "     ");
    EXPECT_EQ(env.drawn().find("NoHol"), std::string::npos);
}

}  // namespace
