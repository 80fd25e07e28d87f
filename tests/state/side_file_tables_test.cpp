#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "state/calculation_state.h"
#include "state/side_file_tables.h"
#include "support/test_env.h"

namespace {

// A data file of its own for one test.
class DataFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                (std::string("vaskor_data_") + info->name() + "_" + std::to_string(::getpid()));
    }
    void TearDown() override { std::filesystem::remove(path_); }

    const char* write(const std::string& content)
    {
        std::ofstream(path_, std::ios::binary) << content;
        name_ = path_.string();
        return name_.c_str();
    }
    std::string missing() const { return path_.string() + ".missing"; }

    TestEnv env;
    std::filesystem::path path_;
    std::string name_;
};

TEST_F(DataFile, FeeTableGoesIntoTheRecordWithItsContractUnit)
{
    ASSERT_EQ(load_fee_table(write("CNT 1000\r\nTBL 1000000, 0.009, 2500\r\nTBL 0, 0.0115, 0\r\n"
                                   "CTX 0.05\nITX 0.2\n")),
              1);
    EXPECT_EQ(cs.fees.CNT, 1000.0);
    EXPECT_EQ(cs.fees.CTX, 0.05);
    EXPECT_EQ(cs.fees.ITX, 0.2);
    ASSERT_EQ(cs.fees.tier_count, 2);
    EXPECT_EQ(cs.fees.tiers[0].fixed, 2500.0);
    EXPECT_EQ(cs.fees.tiers[1].rate, 0.0115);
    EXPECT_EQ(cs.fees.present, 1);
    EXPECT_EQ(cs.amount_values[2], 1000.0);  // the contract unit of the amount calculator

    // A missing file leaves everything at zero but the amount rows.
    EXPECT_EQ(load_fee_table(missing().c_str()), 0);
    EXPECT_EQ(cs.fees.CNT, 0.0);
    EXPECT_EQ(cs.fees.ITX, 0.0);
    EXPECT_EQ(cs.fees.tier_count, 0);
    EXPECT_EQ(cs.fees.tiers[0].threshold, 0.0);
    EXPECT_EQ(cs.fees.present, 0);
    EXPECT_EQ(cs.amount_values[2], 1000.0);
    EXPECT_EQ(load_fee_table(nullptr), 0);
}

TEST_F(DataFile, HolidayListGoesIntoTheRecord)
{
    ASSERT_EQ(load_holiday_list(write("# list\n0505\n19991103\n")), 1);
    ASSERT_EQ(cs.holidays.count, 2);
    EXPECT_EQ(cs.holidays.month[0], 5);
    EXPECT_EQ(cs.holidays.year[1], 1999);

    // A list that cannot be opened keeps the table as it was.
    EXPECT_EQ(load_holiday_list(missing().c_str()), 0);
    EXPECT_EQ(cs.holidays.count, 2);
    EXPECT_EQ(load_holiday_list(nullptr), 0);
    EXPECT_EQ(env.plat.output, "");
}

// A file without end is read as far as the bound and no further.
TEST_F(DataFile, FilesWithoutEndAreNoFiles)
{
    // A device is not a regular file: it counts as no file and is never
    // read, so it can neither fill the memory nor hold the start-up.
    if (!std::filesystem::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
    EXPECT_EQ(load_holiday_list("/dev/zero"), 0);
    EXPECT_EQ(cs.holidays.count, 0);
    EXPECT_EQ(load_fee_table("/dev/zero"), 0);
    EXPECT_EQ(cs.fees.tier_count, 0);
    EXPECT_EQ(cs.fees.present, 0);
}

}  // namespace
