// The floor the program's figures are measured against: a trivial C++
// program that does only the terminal work the program must do.
//
//     vaskor_floor write FILE          writes the bytes of FILE in one write,
//                                      then waits for its input to end
//     vaskor_floor keys N1 N2 ...      raw input; for the k-th key read writes
//                                      N(k mod count) bytes
//     vaskor_floor touch KB N1 N2 ...  the same, touching KB kilobytes of
//                                      data (read and written, a cache line
//                                      apart) before each answer, as the
//                                      program's working set of a key
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "write") == 0) {
        std::ifstream in(argv[2], std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (::write(STDOUT_FILENO, bytes.data(), bytes.size()) < 0) return 1;
        char c;
        while (::read(STDIN_FILENO, &c, 1) > 0) {
        }
        return 0;
    }
    const bool touch = argc >= 4 && std::strcmp(argv[1], "touch") == 0;
    if (touch || (argc >= 3 && std::strcmp(argv[1], "keys") == 0)) {
        std::vector<std::string> answers;
        std::vector<unsigned char> data(touch ? static_cast<std::size_t>(std::atoi(argv[2])) * 1024 : 0, 1);
        for (int i = touch ? 3 : 2; i < argc; ++i) answers.emplace_back(static_cast<std::size_t>(std::atoi(argv[i])), 'x');
        struct termios modes {};
        if (::tcgetattr(STDIN_FILENO, &modes) == 0) {
            ::cfmakeraw(&modes);
            ::tcsetattr(STDIN_FILENO, TCSANOW, &modes);
        }
        std::size_t k = 0;
        char buffer[256];
        for (;;) {
            ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t i = 0; i < n; ++i) {
                unsigned sum = 0;
                for (std::size_t at = 0; at < data.size(); at += 64) {
                    sum += data[at];
                    data[at] = static_cast<unsigned char>(sum);
                }
                const std::string& a = answers[k++ % answers.size()];
                if (::write(STDOUT_FILENO, a.data(), a.size()) < 0) return 1;
            }
        }
        return 0;
    }
    return 2;
}
