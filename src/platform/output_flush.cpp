#include "platform/output_flush.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/console_output.h"
#include "platform/key_wait.h"
#include "platform/screen_copy.h"
#include "platform/signal_handling.h"

void write_all(int fd, const char* data, std::size_t count)
{
    while (count > 0) {
        ssize_t n = ::write(fd, data, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                // Output left non-blocking by another program: wait a little.
                struct pollfd p = {fd, POLLOUT, 0};
                if (::poll(&p, 1, 1000) > 0) continue;
            }
            return;  // the terminal is gone: nothing to do about it
        }
        data += n;
        count -= static_cast<std::size_t>(n);
    }
}

bool write_terminal(int fd, const char* data, std::size_t count)
{
    while (count > 0) {
        // A quit signal that came before is seen here; one that comes in
        // the write ends it (key_wait.h).
        const bool quitting = signal_flags::quit != 0;
        if (!begin_terminal_write()) return false;
        ssize_t n = ::write(fd, data, count);
        int write_errno = errno;
        end_terminal_write();
        if (n > 0) {
            data += n;
            count -= static_cast<std::size_t>(n);
        }
        if (quitting || (signal_flags::quit != 0 && count > 0)) return count == 0;
        if (n >= 0) continue;
        if (write_errno == EINTR) continue;
        if (write_errno == EAGAIN) {
            // Output left non-blocking by another program: wait a little.
            struct pollfd p = {fd, POLLOUT, 0};
            if (::poll(&p, 1, 1000) > 0) continue;
        }
        return false;  // the terminal is gone: nothing to do about it
    }
    return true;
}

void flush_output(ScreenCopy& copy, ConsoleOutput& console, const SizeNotice* notice)
{
    copy.sync();
    std::string& out = copy.outgoing();
    if (!out.empty()) {
        console.write(out.data(), out.size());
        out.clear();
    }
    if (notice != nullptr) {
        // Only a notice while the screen does not fit; the keys wait.
        char text[200];
        int n = std::snprintf(text, sizeof text,
                              "\x1b[m\x1b[?25l\x1b[2J\x1b[1;1HVaskor needs a terminal of\x1b[2;1H"
                              "at least %d x %d\x1b[3;1H(this one is %d x %d).",
                              ScreenCopy::columns, ScreenCopy::rows, notice->columns, notice->rows);
        if (n > 0) console.write(text, static_cast<std::size_t>(n));
    }
    const std::string& pending = console.pending();
    if (pending.empty()) return;
    write_terminal(STDOUT_FILENO, pending.data(), pending.size());
    console.clear_pending();
}
