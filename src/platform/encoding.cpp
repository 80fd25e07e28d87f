#include <iconv.h>

#include <cstdint>

#include "platform/platform.h"

namespace {

// Bytes of the UTF-8 character that starts with lead (1 for a byte that
// cannot start one).
std::size_t utf8_length(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

}  // namespace

// ASCII is copied as it is (CP932 keeps 5Ch and 7Eh as backslash and
// tilde); every other character goes through the converter, and one it
// cannot convert, or a malformed byte, becomes '?'.
std::string utf8_to_cp932(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    iconv_t cd = iconv_open("CP932", "UTF-8");
    const bool have_converter = cd != reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1));
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        std::size_t length = utf8_length(lead);
        if (length > utf8.size() - i) length = utf8.size() - i;
        bool converted = false;
        if (have_converter && length > 1) {
            char source[4];
            char target[8];
            for (std::size_t k = 0; k < length; ++k) source[k] = utf8[i + k];
            char* in_ptr = source;
            std::size_t in_left = length;
            char* out_ptr = target;
            std::size_t out_left = sizeof target;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<std::size_t>(-1) &&
                in_left == 0) {
                out.append(target, sizeof target - out_left);
                converted = true;
            }
        }
        if (!converted) {
            out.push_back('?');
            // A malformed sequence gives one '?' per byte up to the next
            // byte that can start a character.
            if (length > 1) {
                std::size_t k = 1;
                while (k < length && (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80) ++k;
                length = k;
            }
        }
        i += length;
    }
    if (have_converter) iconv_close(cd);
    return out;
}
