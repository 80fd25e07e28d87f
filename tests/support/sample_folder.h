// A fresh working folder holding copies of the shipped sample files, for
// tests that run the program as a user would; removed at the end.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

class SampleFolder {
public:
    // Copies the named files of data/ (all three by default).
    SampleFolder(std::initializer_list<const char*> samples = {"VASKR.DAT", "VSHDY.LST", "VSMGN.TBL"});
    ~SampleFolder();
    SampleFolder(const SampleFolder&) = delete;
    SampleFolder& operator=(const SampleFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string read(const std::string& name) const;
    void write(const std::string& name, const std::string& text) const;
    void append(const std::string& name, const std::string& text) const;
    // Puts back the shipped copy of a sample file.
    void restore(const std::string& name) const;

private:
    std::filesystem::path path_;
};
