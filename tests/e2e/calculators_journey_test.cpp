// The calculators of the main menu typed at on the real program: the
// amount and fee calculator, the bond calculator, the term calculator, the
// tenor table and the calendar panel, with the date fixed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

#include "support/pty_session.h"
#include "support/sample_folder.h"

namespace {

namespace fs = std::filesystem;

class CalculatorJourney : public ::testing::Test {
protected:
    // Only the settings: no holidays listed, no fee table unless written.
    SampleFolder samples{"VASKR.DAT"};
    const fs::path& folder = samples.path();
    PtySession s;

    void write_file(const std::string& name, const std::string& text) { samples.write(name, text); }
    void append_settings(const std::string& lines) { samples.append("VASKR.DAT", lines); }

    // Starts the program on 1999-05-07 (a Friday), English DOS/V.
    void start()
    {
        PtyOptions o;
        o.directory = folder.string();
        o.environment = {"VASKOR_DBCS=en"};
        o.faketime = "1999-05-07 10:30:00";
        ASSERT_TRUE(s.start(o)) << s.error();
        ASSERT_TRUE(s.wait_for_text("9 Quit to Dos")) << s.screen().dump();
    }
    // Keys are answered in the order typed; what they show is waited for.
    void type(const std::string& keys) { s.send(keys); }
    // Waits until the columns from (column, line) read text.
    void expect_row(int column, int line, const std::string& text)
    {
        EXPECT_TRUE(s.wait_for_plain(column, line, text)) << "missing: " << text << "\n" << s.screen().dump();
    }
    // The same for rows of the panel on the right: (line, text) pairs.
    void expect_panel(std::initializer_list<std::pair<int, const char*>> rows)
    {
        for (const auto& [line, text] : rows) expect_row(49, line, text);
    }
    // Leaves the calculator screen (unless already at the menu) and quits.
    void quit(bool at_menu = false)
    {
        if (!at_menu) {
            s.send_key_pause(PtySession::key_esc);
            // At the menu before the next key, which would else join the Esc.
            ASSERT_TRUE(s.wait_for_text("9 Quit to Dos")) << s.screen().dump();
        }
        s.send("qy");
        int status = -1;
        ASSERT_TRUE(s.wait_exit(status)) << s.screen().dump();
        EXPECT_EQ(status, 0);
    }
};

TEST_F(CalculatorJourney, AmountAndFeeCalculatorFromTheMenu)
{
    VASKOR_REQUIRE_FAKETIME();
    write_file("VSMGN.TBL",
               "TBL 100000000, 0.001, 200000\r\nTBL 0, 0.002, 0\r\nCTX 0.05\r\nTTX 0.001\r\n");
    start();
    type("7\r");
    ASSERT_TRUE(s.wait_for_text("[ Amount/Fee Calc ]")) << s.screen().dump();
    type(PtySession::key_up);
    type("15000\r");
    type(PtySession::key_down);
    type("10\r");
    type(PtySession::key_down);
    type("1000\r");
    ASSERT_TRUE(s.wait_for_text("150,517,500")) << s.screen().dump();
    expect_panel({
        {6, " Cont.  Amount =    150,000,000"},
        {7, " Trading  Fee  =        350,000"},
        {8, " Tax (Comsump) =         17,500"},
        {9, " Tax (Trading) =        150,000"},
        {11, " Amount (Buy ) =    150,517,500"},
        {12, " Amount (Sell) =    149,482,500"},
    });
    quit();
}

TEST_F(CalculatorJourney, BondCalculatorFromTheMenu)
{
    VASKOR_REQUIRE_FAKETIME();
    write_file("VSMGN.TBL", "ITX 0.2\r\n");
    start();
    type("5\r");
    ASSERT_TRUE(s.wait_for_text("[ Bond Price Calc ]")) << s.screen().dump();
    type(PtySession::key_down);
    type("3\r");
    type(PtySession::key_down);
    type("20000415\r");
    type(PtySession::key_down);
    type("20050320\r");
    for (int i = 0; i < 4; ++i) type(PtySession::key_up);
    type("100\r");
    ASSERT_TRUE(s.wait_for_text("3.03711 %")) << s.screen().dump();
    expect_panel({
        {4, " Simple Yield  =      3.00000 %"},
        {8, " CPN Pay (  26)=  "},
        {9, " INT (TAX 0.20)=    0.1709589"},
        {11, " IRR (Semi-A)  =      3.03711 %"},
        {12, " E.BOND Equv.  =      3.06017 %"},
        {13, " Current Yield =      3.00000 %"},
    });
    type("101.25\r");
    ASSERT_TRUE(s.wait_for_text("2.71200 %")) << s.screen().dump();
    quit();
}

TEST_F(CalculatorJourney, TermCalculatorCountsTheDaysToATypedExpiry)
{
    VASKOR_REQUIRE_FAKETIME();
    start();
    type("8\r");
    ASSERT_TRUE(s.wait_for_text("Term ( Days ) =")) << s.screen().dump();
    EXPECT_TRUE(s.wait_for_text("Start  Date  1999/05/11 :Tue")) << s.screen().dump();
    type("19990811\r");
    ASSERT_TRUE(s.wait_for_text("Expiry Date  1999/08/11 :Wed")) << s.screen().dump();
    expect_row(49, 9, " Term ( Days ) =           92  ");
    // An expiry before the start is refused: the term stays.  The cursor
    // moved up to the start date after it says the entry has been read.
    type("19990501\r");
    type(PtySession::key_up);
    ASSERT_TRUE(s.wait_until([&] { return s.screen().background(67, 6) == 46; })) << s.screen().dump();
    expect_row(49, 9, " Term ( Days ) =           92  ");
    quit();
}

TEST_F(CalculatorJourney, CalendarPanelAndTenorTableOnAFridayWithoutHolidays)
{
    VASKOR_REQUIRE_FAKETIME();
    append_settings("CAL 1\r\nDSP 1\r\n");
    start();
    ASSERT_TRUE(s.wait_for_text("[Today = 1999/05/07]")) << s.screen().dump();
    EXPECT_TRUE(s.wait_for_text("[    Jun / 1999    ]"));
    EXPECT_TRUE(s.wait_for_text("[    Jul / 1999    ]"));
    EXPECT_TRUE(s.wait_for_text("(14)")) << s.screen().dump();
    EXPECT_TRUE(s.wait_for_text("(    7 days )"));
    EXPECT_TRUE(s.wait_for_text("(   35 days )"));
    EXPECT_TRUE(s.wait_for_text("(   63 days )"));

    type("4\r");
    ASSERT_TRUE(s.wait_for_text("[Money/SWAP]")) << s.screen().dump();
    expect_row(1, 3, "|  1M:   Date: 1999/06/11 :Fri  (   31 days ) ");
    expect_row(1, 4, "|  3M:   Date: 1999/08/11 :Wed  (   92 days ) ");
    expect_row(1, 7, "| 12M:   Date: 2000/05/11 :Thu  (  366 days ) ");
    expect_row(1, 8, "|  2Y:   Date: 2001/05/11 :Fri  (  731 days ) ");
    type("q");
    ASSERT_TRUE(s.wait_for_text("[ Finacial Calendar & Calculator]")) << s.screen().dump();
    quit(true);
}

}  // namespace
