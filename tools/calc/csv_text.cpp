/*
 * Splits and quotes comma-separated text, and moves lines and output between streams and memory in
 * large blocks. LineReader::next() cuts lines out of one buffer and calls refill() when no line
 * end is left in it; the views it returns point into that buffer and hold until the next call.
 * OutputBuffer::flush() hands the collected text to the stream, and a failure there stays
 * recorded.
 */
#include "csv_text.h"

#include <cerrno>
#include <cstring>

// Each round of the outer loop reads one field, up to its comma or the end. Strings already in
// `fields` are reused, and the resize on each way out drops those left from a longer row. An empty
// line gives one empty field.
bool split_csv_line(std::string_view line, std::vector<std::string>& fields)
{
    std::size_t count = 0;
    std::size_t i = 0;
    const std::size_t n = line.size();
    for (;;) {
        if (count == fields.size()) fields.emplace_back();
        std::string& field = fields[count++];
        field.clear();
        if (i < n && line[i] == '"') {
            ++i;
            for (;;) {
                if (i >= n) {
                    fields.resize(count);
                    return false;
                }
                if (line[i] == '"') {
                    if (i + 1 < n && line[i + 1] == '"') {
                        field.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.push_back(line[i++]);
            }
            if (i < n && line[i] != ',') {
                fields.resize(count);
                return false;
            }
        } else {
            const char* start = line.data() + i;
            const void* comma = i < n ? std::memchr(start, ',', n - i) : nullptr;
            const std::size_t stop = comma != nullptr ? static_cast<std::size_t>(static_cast<const char*>(comma) - line.data()) : n;
            field.assign(start, stop - i);
            i = stop;
        }
        // A comma at the very end does not stop here: for `a,` i is 1 and n is 2, so another round
        // adds an empty second field.
        if (i >= n) break;
        ++i;  // the comma
    }
    fields.resize(count);
    return true;
}

void append_csv_field(std::string& out, std::string_view field)
{
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(field);
        return;
    }
    out.push_back('"');
    for (char c : field) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

LineReader::LineReader(std::FILE* in) : in_(in), buffer_(line_limit + 1) {}

bool LineReader::refill()
{
    if (at_end_) return false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    errno = 0;
    // There is always room here: next() calls with at most line_limit unread bytes, and the buffer
    // holds one more. With no room, fread's 0 would pass for the end of the input.
    const std::size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, in_);
    if (got == 0) {
        at_end_ = true;
        if (std::ferror(in_)) {
            failed_ = true;
            error_ = errno;
        }
        return false;
    }
    end_ += got;
    return true;
}

bool LineReader::next(std::string_view& line)
{
    too_long_ = false;
    if (stopped_) return false;
    std::size_t searched = begin_;
    for (;;) {
        const void* newline = std::memchr(buffer_.data() + searched, '\n', end_ - searched);
        if (newline != nullptr) {
            const std::size_t stop = static_cast<std::size_t>(static_cast<const char*>(newline) - buffer_.data());
            std::size_t length = stop - begin_;
            if (length > 0 && buffer_[stop - 1] == '\r') --length;
            line = std::string_view(buffer_.data() + begin_, length);
            begin_ = stop + 1;
            ++line_number_;
            return true;
        }
        const std::size_t offset = end_ - begin_;
        if (offset > line_limit) {
            // More than line_limit bytes without a line end: no line of a
            // book.  Reading stops here, so that an input that never ends
            // a line (a stream of zeros) ends the run at once.
            ++line_number_;
            too_long_ = true;
            stopped_ = true;
            line = std::string_view();
            return true;
        }
        if (!refill()) {
            // A failed read comes here as well: bytes left over are still returned as a line, and
            // failed() tells the difference.
            if (begin_ == end_) return false;
            // The last line has no line end.
            std::size_t length = end_ - begin_;
            if (buffer_[end_ - 1] == '\r') --length;
            line = std::string_view(buffer_.data() + begin_, length);
            begin_ = end_;
            ++line_number_;
            return true;
        }
        // refill() may have moved the unread bytes to the front; offset still counts those already
        // searched.
        searched = begin_ + offset;
    }
}

bool OutputBuffer::flush()
{
    if (used_ > 0 && !failed_) {
        if (std::fwrite(buffer_.data(), 1, used_, out_) != used_) failed_ = true;
    }
    // Emptied after a failed write too: the text is dropped, not tried again.
    used_ = 0;
    if (!failed_ && std::fflush(out_) != 0) failed_ = true;
    return !failed_;
}
