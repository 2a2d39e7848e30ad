/*
 * Polls one descriptor against a fixed deadline, working out the time left anew after each signal
 * so that signals do not lengthen the wait.
 */
#include "WaitForEvents.h"

#include "platform/serial/SerialPortError.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>

short WaitForEvents(int fd, short events, std::chrono::steady_clock::time_point deadline)
{
    using Clock = std::chrono::steady_clock;
    for (;;) {
        // ppoll refuses a negative timeout; a deadline already past becomes 0 and still polls
        // once.
        const auto left = std::max(deadline - Clock::now(), Clock::duration::zero());
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        // 2.5 s left becomes 2 s and 500,000,000 ns.
        const timespec timeout { static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000) };
        pollfd p { fd, events, 0 };
        const int rc = ppoll(&p, 1, &timeout, nullptr);
        // revents may also hold POLLERR, POLLHUP or POLLNVAL, unasked.
        if (rc > 0)
            return p.revents;
        if (rc == 0)
            return 0;
        if (errno != EINTR)
            throw SerialPortError::TransferFailed("wait for", errno);
    }
}
