/*
 * Checks how data files are found and read: a side file is looked for beside the settings file
 * first and then in the current folder, and only regular files count. Each test works in a
 * temporary tree with the folders desk and here, and runs with here as the current folder, so
 * relative names resolve the same way each time. The second half compares the two ways of reading,
 * into a string and through a stream, which must give the same bytes up to the same limit.
 */
#include "platform/data_file_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A folder "desk" holding the settings file, and a current folder "here";
// each test runs in "here" and puts the side files where its case says.
class DataFiles : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vaskor_data_files_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directory(root_ / "desk");
        fs::create_directory(root_ / "here");
        // The current folder belongs to the whole process, so the old one is kept for TearDown.
        previous_ = fs::current_path();
        fs::current_path(root_ / "here");
    }
    void TearDown() override
    {
        // Leave the tree before deleting it; otherwise later tests would run in a folder that no
        // longer exists.
        fs::current_path(previous_);
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

    // What kind of thing to put at a place.
    enum Kind { nothing, regular, folder, fifo, device };
    void make(const fs::path& p, Kind kind, const std::string& text)
    {
        // Opening a fifo for reading normally blocks until a writer comes, and /dev/zero never
        // ends, so a reader that accepted either could hang or read without end. The device is
        // reached through a symbolic link, which needs no special rights to create.
        switch (kind) {
        case nothing: break;
        case regular: write(p, text); break;
        case folder: fs::create_directory(p); break;
        case fifo: ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); break;
        case device: fs::create_symlink("/dev/zero", p); break;
        }
    }

    fs::path root_;
    fs::path previous_;
};

TEST_F(DataFiles, SideFileBesideTheSettingsFileElseInTheCurrentFolder)
{
    // The kinds are set independently for both places. Something that is not a regular file beside
    // the settings is passed over like a missing one, and a settings name without a folder never
    // looks in desk.
    struct Case {
        const char* settings;  // the settings name as given
        Kind beside;           // what desk/VSHDY.LST is
        Kind here;             // what ./VSHDY.LST is
        const char* found;     // find_side_file's answer
        const char* text;      // read_side_file's text
    } cases[] = {
        {"../desk/VASKR.DAT", regular, regular, "../desk/VSHDY.LST", "desk"},
        {"../desk/VASKR.DAT", nothing, regular, "VSHDY.LST", "here"},
        {"../desk/VASKR.DAT", folder, regular, "VSHDY.LST", "here"},
        {"../desk/VASKR.DAT", fifo, regular, "VSHDY.LST", "here"},
        {"../desk/VASKR.DAT", device, regular, "VSHDY.LST", "here"},
        {"../desk/VASKR.DAT", nothing, nothing, "", ""},
        {"../desk/VASKR.DAT", regular, fifo, "../desk/VSHDY.LST", "desk"},
        {"../desk/VASKR.DAT", fifo, device, "", ""},
        {"VASKR.DAT", regular, regular, "VSHDY.LST", "here"},
        {"", regular, regular, "VSHDY.LST", "here"},
        {"VASKR.DAT", nothing, folder, "", ""},
    };
    for (const Case& c : cases) {
        std::error_code ignored;
        // The case before may have left a file, folder, fifo or link, so both places are emptied
        // first. remove_all deletes a link itself and not its target.
        fs::remove_all(root_ / "desk" / "VSHDY.LST", ignored);
        fs::remove_all("VSHDY.LST", ignored);
        make(root_ / "desk" / "VSHDY.LST", c.beside, "desk");
        make("VSHDY.LST", c.here, "here");
        SCOPED_TRACE(std::string(c.settings) + " " + std::to_string(c.beside) + " " + std::to_string(c.here));
        EXPECT_EQ(find_side_file(c.settings, holiday_list_name), c.found);
        // Starts with other text, so a failed read must be seen to clear it.
        std::string text = "stale";
        EXPECT_EQ(read_side_file(c.settings, holiday_list_name, text), *c.found != '\0');
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(DataFiles, OnlyTheFirstMebibyteOfARegularFileIsRead)
{
    std::string big(data_file_read_limit + 100, 'x');
    // The marker is the last byte inside the limit: finding it at the end shows that the cut falls
    // exactly there and not one byte off.
    big[data_file_read_limit - 1] = 'y';
    write("BIG", big);
    write("EMPTY", "");
    std::string text;
    ASSERT_TRUE(read_regular_file("BIG", text));
    EXPECT_EQ(text.size(), data_file_read_limit);
    EXPECT_EQ(text.back(), 'y');

    // The stream gives exactly the same bytes, NUL bytes and the last one
    // included.
    write("NULS", std::string("a\0b\r\n\0", 6));
    for (const char* name : {"BIG", "EMPTY", "NULS"}) {
        std::FILE* stream = open_regular_file(name);
        ASSERT_NE(stream, nullptr) << name;
        std::string streamed;
        // The character is held in an int so that a byte of 0xff is not mistaken for EOF.
        for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) streamed += static_cast<char>(c);
        std::fclose(stream);
        std::string direct;
        read_regular_file(name, direct);
        EXPECT_EQ(streamed, direct) << name;
    }
    // A missing name, a device and a folder all give a null stream, whereas the empty file above
    // opens and simply has no bytes.
    EXPECT_EQ(open_regular_file("MISSING"), nullptr);
    EXPECT_EQ(open_regular_file("/dev/zero"), nullptr);
    EXPECT_EQ(open_regular_file("."), nullptr);
}

}  // namespace
