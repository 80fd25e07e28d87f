#include <gtest/gtest.h>

#include <string>

#include "engine/money/fee_table.h"

namespace {

// The table parsed from one text of the file.
class FeeTableText : public ::testing::Test {
protected:
    int load(const std::string& content)
    {
        table = parse_fee_table(content);
        return 1;
    }

    FeeTable table{};
};

TEST_F(FeeTableText, ReadsEveryKeyAndTheTiersInFileOrder)
{
    ASSERT_EQ(load("# Fee and tax table\r\n"
                   "CNT 1000\r\n"
                   "NKK 1.5\r\n"
                   "TPX 2.5\r\n"
                   "TBL 1000000, 0.009, 2500\r\n"
                   "TBL 0, 0.0115, 0\r\n"
                   "CTX 0.05\n"
                   "TTX 0.001\n"
                   "ITX 0.2\n"
                   "MGN 0.3\n"),
              1);
    EXPECT_EQ(table.CNT, 1000.0);
    EXPECT_EQ(table.NKK, 1.5);
    EXPECT_EQ(table.TPX, 2.5);
    EXPECT_EQ(table.CTX, 0.05);
    EXPECT_EQ(table.TTX, 0.001);
    EXPECT_EQ(table.ITX, 0.2);
    EXPECT_EQ(table.MGN, 0.3);
    ASSERT_EQ(table.tier_count, 2);
    EXPECT_EQ(table.tiers[0].threshold, 1000000.0);
    EXPECT_EQ(table.tiers[0].rate, 0.009);
    EXPECT_EQ(table.tiers[0].fixed, 2500.0);
    EXPECT_EQ(table.tiers[1].threshold, 0.0);
    EXPECT_EQ(table.tiers[1].rate, 0.0115);
    EXPECT_EQ(table.tiers[1].fixed, 0.0);
    EXPECT_EQ(table.present, 1);
}

TEST_F(FeeTableText, MissingNumbersKeepThoseOfTheLineBefore)
{
    ASSERT_EQ(load("TBL 7\n"               // first line: the missing numbers are 0
                   "CTX 0.05\n"
                   "TTX\n"                 // key alone: the first number of the line before
                   "TBL 5 ,0.5, 9\n"       // blank before the comma ends the line
                   "TBL 4,0.25,3\n"        // no blanks after the commas is fine
                   "ctx 0.7, 0.125\n"      // lower case: ignored, but its numbers are read
                   "TBL 3\n"
                   "XYZ 1, 2, 3\n"
                   "ITX 0.2x, 6\n"         // stops at the x
                   "MGN inf, 8\n"),        // a number that is not finite ends the line
              1);
    ASSERT_EQ(table.tier_count, 4);
    EXPECT_EQ(table.tiers[0].threshold, 7.0);
    EXPECT_EQ(table.tiers[0].rate, 0.0);
    EXPECT_EQ(table.tiers[0].fixed, 0.0);
    EXPECT_EQ(table.TTX, 0.05);
    EXPECT_EQ(table.tiers[1].threshold, 5.0);
    EXPECT_EQ(table.tiers[1].rate, 0.0);
    EXPECT_EQ(table.tiers[1].fixed, 0.0);
    EXPECT_EQ(table.tiers[2].threshold, 4.0);
    EXPECT_EQ(table.tiers[2].rate, 0.25);
    EXPECT_EQ(table.tiers[2].fixed, 3.0);
    EXPECT_EQ(table.CTX, 0.05);
    EXPECT_EQ(table.tiers[3].threshold, 3.0);
    EXPECT_EQ(table.tiers[3].rate, 0.125);
    EXPECT_EQ(table.tiers[3].fixed, 3.0);
    EXPECT_EQ(table.ITX, 0.2);
    EXPECT_EQ(table.MGN, 0.2);
}

TEST_F(FeeTableText, AFirstRowOfZerosOrNoRowCountsAsNoFeeData)
{
    ASSERT_EQ(load("TBL 0, 0, 0\nTBL 0, 0.01, 0\n"), 1);
    EXPECT_EQ(table.tier_count, 2);
    EXPECT_EQ(table.present, 0);

    ASSERT_EQ(load("CNT 1000\nCTX 0.05\n"), 1);
    EXPECT_EQ(table.tier_count, 0);
    EXPECT_EQ(table.present, 0);
}

TEST_F(FeeTableText, AnEmptyTextLeavesEverythingAtZero)
{
    ASSERT_EQ(load(""), 1);
    EXPECT_EQ(table.CNT, 0.0);
    EXPECT_EQ(table.ITX, 0.0);
    EXPECT_EQ(table.tier_count, 0);
    EXPECT_EQ(table.present, 0);
}

TEST_F(FeeTableText, RowsBeyondTenAreIgnored)
{
    std::string content;
    for (int i = 0; i < 11; ++i) content += "TBL " + std::to_string(1000 - i) + ", 0.01, " + std::to_string(i) + "\n";
    ASSERT_EQ(load(content), 1);
    ASSERT_EQ(table.tier_count, 10);
    EXPECT_EQ(table.tiers[9].threshold, 991.0);
    EXPECT_EQ(table.tiers[9].fixed, 9.0);
    EXPECT_EQ(table.present, 1);
}

TEST_F(FeeTableText, LongLinesAreReadInPiecesOf79Characters)
{
    // The comment fills the first piece; the rest of the line is read as a
    // line of its own.
    ASSERT_EQ(load("#" + std::string(78, 'x') + "CTX 0.3\n"), 1);
    EXPECT_EQ(table.CTX, 0.3);
    // A key word longer than any key matches none.
    ASSERT_EQ(load(std::string(60, 'C') + "TX 0.5\n"), 1);
    EXPECT_EQ(table.CTX, 0.0);
}

TEST_F(FeeTableText, BinaryBytesLoadWithoutHarm)
{
    std::string content;
    unsigned int seed = 12345;
    for (int i = 0; i < 4000; ++i) {
        seed = seed * 1103515245u + 12345u;
        content += static_cast<char>((seed >> 16) & 0xff);
    }
    content += std::string("\0TBL 1, 2, 3\n", 13);
    ASSERT_EQ(load(content), 1);
    EXPECT_LE(table.tier_count, 10);
    EXPECT_GE(table.tier_count, 0);
}

}  // namespace
