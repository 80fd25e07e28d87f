#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "money/fee_table.h"
#include "state/calculation_state.h"
#include "support/test_env.h"

namespace {

// A fee table written to a file of its own for one test.
class FeeTableFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                (std::string("vaskor_fee_") + info->name() + "_" + std::to_string(::getpid()) + ".TBL");
    }
    void TearDown() override { std::filesystem::remove(path_); }

    int load(const std::string& content)
    {
        std::ofstream(path_, std::ios::binary) << content;
        return load_fee_table(path_.string().c_str());
    }

    TestEnv env;
    std::filesystem::path path_;
};

TEST_F(FeeTableFile, ReadsEveryKeyAndTheTiersInFileOrder)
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
    EXPECT_EQ(cs.CNT, 1000.0);
    EXPECT_EQ(cs.NKK, 1.5);
    EXPECT_EQ(cs.TPX, 2.5);
    EXPECT_EQ(cs.CTX, 0.05);
    EXPECT_EQ(cs.TTX, 0.001);
    EXPECT_EQ(cs.ITX, 0.2);
    EXPECT_EQ(cs.MGN, 0.3);
    ASSERT_EQ(cs.fee_tier_count, 2);
    EXPECT_EQ(cs.fee_tiers[0].threshold, 1000000.0);
    EXPECT_EQ(cs.fee_tiers[0].rate, 0.009);
    EXPECT_EQ(cs.fee_tiers[0].fixed, 2500.0);
    EXPECT_EQ(cs.fee_tiers[1].threshold, 0.0);
    EXPECT_EQ(cs.fee_tiers[1].rate, 0.0115);
    EXPECT_EQ(cs.fee_tiers[1].fixed, 0.0);
    EXPECT_EQ(cs.fee_table_present, 1);
    EXPECT_EQ(cs.amount_values[2], 1000.0);  // the contract unit of the amount calculator
}

TEST_F(FeeTableFile, MissingNumbersKeepThoseOfTheLineBefore)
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
    ASSERT_EQ(cs.fee_tier_count, 4);
    EXPECT_EQ(cs.fee_tiers[0].threshold, 7.0);
    EXPECT_EQ(cs.fee_tiers[0].rate, 0.0);
    EXPECT_EQ(cs.fee_tiers[0].fixed, 0.0);
    EXPECT_EQ(cs.TTX, 0.05);
    EXPECT_EQ(cs.fee_tiers[1].threshold, 5.0);
    EXPECT_EQ(cs.fee_tiers[1].rate, 0.0);
    EXPECT_EQ(cs.fee_tiers[1].fixed, 0.0);
    EXPECT_EQ(cs.fee_tiers[2].threshold, 4.0);
    EXPECT_EQ(cs.fee_tiers[2].rate, 0.25);
    EXPECT_EQ(cs.fee_tiers[2].fixed, 3.0);
    EXPECT_EQ(cs.CTX, 0.05);
    EXPECT_EQ(cs.fee_tiers[3].threshold, 3.0);
    EXPECT_EQ(cs.fee_tiers[3].rate, 0.125);
    EXPECT_EQ(cs.fee_tiers[3].fixed, 3.0);
    EXPECT_EQ(cs.ITX, 0.2);
    EXPECT_EQ(cs.MGN, 0.2);
}

TEST_F(FeeTableFile, AFirstRowOfZerosOrNoRowCountsAsNoFeeData)
{
    ASSERT_EQ(load("TBL 0, 0, 0\nTBL 0, 0.01, 0\n"), 1);
    EXPECT_EQ(cs.fee_tier_count, 2);
    EXPECT_EQ(cs.fee_table_present, 0);

    ASSERT_EQ(load("CNT 1000\nCTX 0.05\n"), 1);
    EXPECT_EQ(cs.fee_tier_count, 0);
    EXPECT_EQ(cs.fee_table_present, 0);
}

TEST_F(FeeTableFile, AMissingFileLeavesEverythingAtZero)
{
    ASSERT_EQ(load("CNT 1000\nITX 0.2\nTBL 0, 0.01, 0\n"), 1);
    ASSERT_EQ(cs.fee_table_present, 1);
    EXPECT_EQ(load_fee_table((path_.string() + ".missing").c_str()), 0);
    EXPECT_EQ(cs.CNT, 0.0);
    EXPECT_EQ(cs.ITX, 0.0);
    EXPECT_EQ(cs.fee_tier_count, 0);
    EXPECT_EQ(cs.fee_table_present, 0);
}

TEST_F(FeeTableFile, RowsBeyondTenAreIgnored)
{
    std::string content;
    for (int i = 0; i < 11; ++i) content += "TBL " + std::to_string(1000 - i) + ", 0.01, " + std::to_string(i) + "\n";
    ASSERT_EQ(load(content), 1);
    ASSERT_EQ(cs.fee_tier_count, 10);
    EXPECT_EQ(cs.fee_tiers[9].threshold, 991.0);
    EXPECT_EQ(cs.fee_tiers[9].fixed, 9.0);
    EXPECT_EQ(cs.fee_table_present, 1);
}

TEST_F(FeeTableFile, LongLinesAreReadInPiecesOf79Characters)
{
    // The comment fills the first piece; the rest of the line is read as a
    // line of its own.
    ASSERT_EQ(load("#" + std::string(78, 'x') + "CTX 0.3\n"), 1);
    EXPECT_EQ(cs.CTX, 0.3);
    // A key word longer than any key matches none.
    ASSERT_EQ(load(std::string(60, 'C') + "TX 0.5\n"), 1);
    EXPECT_EQ(cs.CTX, 0.0);
}

TEST_F(FeeTableFile, BinaryBytesLoadWithoutHarm)
{
    std::string content;
    unsigned int seed = 12345;
    for (int i = 0; i < 4000; ++i) {
        seed = seed * 1103515245u + 12345u;
        content += static_cast<char>((seed >> 16) & 0xff);
    }
    content += std::string("\0TBL 1, 2, 3\n", 13);
    ASSERT_EQ(load(content), 1);
    EXPECT_LE(cs.fee_tier_count, 10);
    EXPECT_GE(cs.fee_tier_count, 0);
}

}  // namespace
