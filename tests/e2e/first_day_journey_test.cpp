// What a newcomer meets on the real program: the bell of a refused key, a
// negative simple yield in the bond calculator, the corner mark of a date
// past the holiday list, and the notice of a missing list.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "support/pty_session.h"
#include "support/sample_folder.h"

namespace {

namespace fs = std::filesystem;

PtyOptions options(const fs::path& folder, const std::string& faketime = "")
{
    PtyOptions o;
    o.directory = folder.string();
    o.environment = {"VASKOR_DBCS=en"};
    o.faketime = faketime;
    return o;
}

// Reads output until done() holds; false after timeout_ms.
bool wait_until(PtySession& s, const std::function<bool()>& done, int timeout_ms = PtySession::wait_ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        s.pump(20);
    }
    return true;
}

TEST(FirstDayJourney, ARefusedKeyRingsTheTerminalsBell)
{
    SampleFolder samples;
    PtySession s;
    ASSERT_TRUE(s.start(options(samples.path()))) << s.error();
    ASSERT_TRUE(s.wait_for_text("9 Quit to Dos")) << s.screen().dump();
    s.send("1\r");
    ASSERT_TRUE(s.wait_for_text("[Main/Call]")) << s.screen().dump();
    const std::size_t before = s.output().size();
    s.send("12345678");
    ASSERT_TRUE(s.wait_for_text("12345678")) << s.screen().dump();
    EXPECT_EQ(s.output().find('\a', before), std::string::npos);  // eight characters fit
    s.send("9");  // the ninth does not
    ASSERT_TRUE(s.wait_for_output("\a")) << s.screen().dump();
    EXPECT_EQ(s.screen().plain(19, 3, 11), "12345678   ");
    // The bell comes after the eighth character, in the order written.
    const std::size_t bell = s.output().find('\a', before);
    EXPECT_NE(s.output().rfind('8', bell), std::string::npos);
    EXPECT_GT(s.output().rfind('8', bell), before);
    s.send_key_pause(PtySession::key_esc);
    // The entry given up before the next key, which would else join the Esc.
    ASSERT_TRUE(wait_until(s, [&] { return s.screen().plain(19, 3, 11) != "12345678   "; })) << s.screen().dump();
    s.send("q");
    ASSERT_TRUE(s.wait_for_text("9 Quit to Dos")) << s.screen().dump();
    s.send("qy");
    int status = -1;
    ASSERT_TRUE(s.wait_exit(status));
    EXPECT_EQ(status, 0);
}

TEST(FirstDayJourney, ANegativeSimpleYieldPricesTheBond)
{
    SampleFolder samples;
    PtySession s;
    ASSERT_TRUE(s.start(options(samples.path()))) << s.error();
    ASSERT_TRUE(s.wait_for_text("9 Quit to Dos")) << s.screen().dump();
    s.send("5\r");
    ASSERT_TRUE(s.wait_for_text("[ Bond Price Calc ]")) << s.screen().dump();
    // The sample bond: coupon 1.5 %, settlement 2027/01/15, maturity
    // 2031/12/20, n = 4.928767 years: (100 + 1.5 n) / (100 - 0.1 n) x 100,
    // cut to three decimals.
    s.send("-0.1\r");
    ASSERT_TRUE(s.wait_for_text("-0.10000 %")) << s.screen().dump();
    ASSERT_TRUE(s.wait_for_text("107.9250000")) << s.screen().dump();
    EXPECT_EQ(s.screen().plain(49, 3, 31), " Bond   Price  =  107.9250000  ");
    EXPECT_EQ(s.screen().plain(49, 4, 31), " Simple Yield  =     -0.10000 %");
}

TEST(FirstDayJourney, TheTenYearTenorPastTheShippedListIsMarked)
{
    VASKOR_REQUIRE_FAKETIME();
    SampleFolder samples;
    PtySession s;
    ASSERT_TRUE(s.start(options(samples.path(), "2026-07-16 10:00:00"))) << s.error();
    ASSERT_TRUE(s.wait_for_text("9 Quit to Dos")) << s.screen().dump();
    EXPECT_EQ(s.screen().plain(76, 1, 5), "     ");
    s.send("4\r");
    ASSERT_TRUE(s.wait_for_text("10Y:   Date: 2036/07/21 :Mon  ( 3653 days )")) << s.screen().dump();
    ASSERT_TRUE(s.wait_for_text(">2034")) << s.screen().dump();
    EXPECT_EQ(s.screen().plain(76, 1, 5), ">2034");
    EXPECT_EQ(s.screen().plain(53, 1, 23), " 1998-2026 Ver 0.8n Vsk");
    s.send("q");
    ASSERT_TRUE(wait_until(s, [&] { return s.screen().plain(76, 1, 5) == "     "; })) << s.screen().dump();
    EXPECT_TRUE(s.wait_for_text("[ Finacial Calendar & Calculator]")) << s.screen().dump();
}

TEST(FirstDayJourney, WithNoHolidayListTheFirstScreenSaysSoUntilTheFirstKey)
{
    SampleFolder samples({"VASKR.DAT", "VSMGN.TBL"});
    PtySession s;
    ASSERT_TRUE(s.start(options(samples.path()))) << s.error();
    ASSERT_TRUE(s.wait_for_text("9 Quit to Dos")) << s.screen().dump();
    ASSERT_TRUE(s.wait_for_text("NoHol")) << s.screen().dump();
    EXPECT_EQ(s.screen().plain(76, 1, 5), "NoHol");
    EXPECT_EQ(s.screen().background(50, 4), 46);
    s.send(PtySession::key_down);
    // The key removes the notice and moves the selection as usual.
    ASSERT_TRUE(wait_until(s, [&] { return s.screen().background(50, 5) == 46; })) << s.screen().dump();
    EXPECT_TRUE(s.wait_for_plain(76, 1, "     ")) << s.screen().dump();
    EXPECT_FALSE(s.screen().contains("NoHol"));
}

}  // namespace
