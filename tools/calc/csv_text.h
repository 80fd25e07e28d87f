// Comma-separated rows for vaskor-calc: one record a line, fields in
// double quotes when they hold a comma, a quote or a line end ("" for a
// quote inside), CR LF or LF line ends.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Splits one line (without its line end) into fields; a field keeps
// its blanks.  False when a quoted field is not closed or text follows
// its closing quote.  `fields` keeps its capacity between calls.
bool split_csv_line(std::string_view line, std::vector<std::string>& fields);

// Appends one field, quoted when it needs to be.
void append_csv_field(std::string& out, std::string_view field);

// Reads lines from a stream in large pieces; a quoted field spanning
// lines is not supported (it is reported as a bad row).
class LineReader {
public:
    explicit LineReader(std::FILE* in);
    // The next line without its line end; false at the end of the input.
    bool next(std::string_view& line);
    // Line number of the line last returned, from 1.
    long line_number() const { return line_number_; }
    // Whether the line last returned was longer than line_limit: it is
    // returned empty, as soon as line_limit bytes have been read without
    // a line end, and no more lines are read after it.
    bool too_long() const { return too_long_; }
    static constexpr std::size_t line_limit = std::size_t{1} << 20;
    // Whether reading failed, and the errno it failed with.
    bool failed() const { return failed_; }
    int error() const { return error_; }

private:
    bool refill();
    std::FILE* in_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    long line_number_ = 0;
    bool at_end_ = false;
    bool failed_ = false;
    int error_ = 0;
    bool too_long_ = false;
    bool stopped_ = false;
};

// Collects output and writes it in large pieces.
class OutputBuffer {
public:
    explicit OutputBuffer(std::FILE* out) : out_(out), buffer_(std::size_t{1} << 21) {}
    ~OutputBuffer()
    {
        if (out_ != nullptr) flush();
    }
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;
    // A cursor with room for n more bytes; done() then says where the
    // text ends.
    char* room(std::size_t n)
    {
        if (buffer_.size() - used_ < n) buffer_.resize(used_ + n + buffer_.size());
        return buffer_.data() + used_;
    }
    void done(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
    void append(std::string_view text)
    {
        char* p = room(text.size());
        text.copy(p, text.size());
        done(p + text.size());
    }
    // Writes the text out once it has grown large (never without a file).
    void maybe_flush()
    {
        if (out_ != nullptr && used_ >= (std::size_t{1} << 20)) flush();
    }
    // The text collected so far, and forgetting it (for a buffer without a file).
    std::string_view text() const { return {buffer_.data(), used_}; }
    void clear() { used_ = 0; }
    // False once a write has failed.
    bool flush();

private:
    std::FILE* out_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    bool failed_ = false;
};
