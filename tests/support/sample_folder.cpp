/*
 * Gives a test its own temporary folder with copies from the source tree's data folder, lets it
 * read, change and restore files there, and deletes the folder when the object goes.
 */
#include "support/sample_folder.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
fs::path sample(const std::string& name)
{
    return fs::path(VASKOR_SOURCE_DIR) / "data" / name;
}
}  // namespace

SampleFolder::SampleFolder(std::initializer_list<const char*> samples)
{
    char pattern[] = "/tmp/vaskor-run-XXXXXX";
    const char* made = mkdtemp(pattern);
    path_ = made != nullptr ? made : "/tmp";
    for (const char* name : samples) restore(name);
}

SampleFolder::~SampleFolder()
{
    std::error_code ignored;
    // A test may have taken write permission from the folder, which would stop the removal; the
    // error code keeps the destructor from throwing.
    fs::permissions(path_, fs::perms::owner_all, ignored);
    // The shared /tmp, used when mkdtemp fails, must never be removed.
    if (path_ != "/tmp") fs::remove_all(path_, ignored);
}

std::string SampleFolder::read(const std::string& name) const
{
    std::ifstream in(path_ / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void SampleFolder::write(const std::string& name, const std::string& text) const
{
    std::ofstream(path_ / name, std::ios::binary | std::ios::trunc) << text;
}

void SampleFolder::append(const std::string& name, const std::string& text) const
{
    std::ofstream(path_ / name, std::ios::binary | std::ios::app) << text;
}

void SampleFolder::restore(const std::string& name) const
{
    fs::copy_file(sample(name), path_ / name, fs::copy_options::overwrite_existing);
}
