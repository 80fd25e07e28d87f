// The settings file's text and its value.
#include <gtest/gtest.h>

#include <string>

#include "engine/settings/settings_text.h"

namespace {

TEST(SettingsText, KeysTheTextGaveAreToldApart)
{
    const SettingsReading r = parse_settings("YRS 365\nACT\nITR 1e300\n");
    EXPECT_TRUE(r.gave("YRS"));
    EXPECT_FALSE(r.gave("ACT"));  // a key without a number gives nothing
    EXPECT_TRUE(r.gave("ITR"));
    EXPECT_EQ(r.settings.ITR, 0);
    EXPECT_FALSE(r.gave("DSP"));
    EXPECT_FALSE(r.gave("yrs"));
}

TEST(SettingsText, KeysTheTextDoesNotGiveKeepTheStartValue)
{
    Settings start;
    start.YRS = 365.0;
    start.mm_table[0][1] = 7.0;
    const Settings s = parse_settings("MM0 3\r\nDSP 1\r\n", start).settings;
    EXPECT_EQ(s.YRS, 365.0);
    EXPECT_EQ(s.mm_table[0][0], 3.0);
    EXPECT_EQ(s.mm_table[0][1], 7.0);
    EXPECT_EQ(s.DSP, 1);
}

}  // namespace
