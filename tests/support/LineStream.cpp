/*
 * Collects a child's output in all_ and hands it out line by line, with unseen_ marking the first
 * character not yet searched. After the child has its copy of the write end, WriterStarted must
 * close the parent's, or the end of the output would never be seen.
 */
#include "LineStream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

LineStream::LineStream()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2";
        return;
    }
    read_ = fds[0];
    write_ = fds[1];
}

LineStream::~LineStream()
{
    if (read_ >= 0)
        close(read_);
    WriterStarted();
}

void LineStream::WriterStarted()
{
    if (write_ >= 0)
        close(write_);
    write_ = -1;
}

std::string LineStream::Until(const std::string& text, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Searches complete lines only; a partial last line waits for its newline, and lines
        // passed over are not offered again.
        for (std::size_t lineEnd; (lineEnd = all_.find('\n', unseen_)) != std::string::npos;) {
            const std::string line = all_.substr(unseen_, lineEnd - unseen_);
            unseen_ = lineEnd + 1;
            if (line.find(text) != std::string::npos)
                return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p { read_, POLLIN, 0 };
        const int ready = left.count() > 0 ? poll(&p, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        char chunk[4096];
        const ssize_t n = ready > 0 ? read(read_, chunk, sizeof chunk) : 0;
        // Covers the limit passed, an error and the end of the output alike.
        if (n <= 0) {
            ADD_FAILURE() << "no line with \"" << text << "\"; read so far:\n" << all_;
            return {};
        }
        all_.append(chunk, static_cast<std::size_t>(n));
    }
}

void LineStream::TakeWhatCame()
{
    pollfd p { read_, POLLIN, 0 };
    char chunk[4096];
    ssize_t n = 0;
    // unseen_ stays put, so a later Until still searches these lines.
    while (poll(&p, 1, 0) > 0 && (n = read(read_, chunk, sizeof chunk)) > 0)
        all_.append(chunk, static_cast<std::size_t>(n));
}
