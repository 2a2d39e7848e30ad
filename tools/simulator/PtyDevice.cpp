#include "PtyDevice.h"

#include "LineTime.h"
#include "RequestFramer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace sim {

namespace {

    using Clock = std::chrono::steady_clock;
    // A request whose bytes stop coming for this long is dropped.
    constexpr int FrameSilenceMs = 50;

    [[noreturn]] void Fail(const std::string& what)
    {
        throw std::runtime_error(what + ": " + std::strerror(errno));
    }

    void SleepUntil(Clock::time_point when)
    {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
        const timespec ts { static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000) };
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {}
    }

    // When the bytes sent from start on would have passed the line.
    Clock::time_point After(Clock::time_point start, std::size_t bytes)
    {
        return start + std::chrono::ceil<Clock::duration>(LineTime(bytes));
    }

    // Makes link point to target, replacing an older link but nothing else: the
    // simulator may run as root, and the path comes from its command line.
    void MakeLink(const std::string& link, const std::string& target)
    {
        struct stat existing {};
        if (::lstat(link.c_str(), &existing) == 0) {
            if (!S_ISLNK(existing.st_mode))
                throw std::runtime_error(link + ": exists and is not a symbolic link");
            ::unlink(link.c_str());
        }
        if (::symlink(target.c_str(), link.c_str()) != 0)
            Fail(link);
    }

    // Removes the link if it still leads to target.
    void RemoveLink(const std::string& link, const std::string& target)
    {
        char buffer[4096];
        const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
        if (n > 0 && std::string(buffer, static_cast<std::size_t>(n)) == target)
            ::unlink(link.c_str());
    }

    bool WriteAll(int fd, const std::uint8_t* data, std::size_t count)
    {
        while (count > 0) {
            const ssize_t n = ::write(fd, data, count);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            count -= static_cast<std::size_t>(n);
        }
        return true;
    }

}

PtyDevice::PtyDevice(DeviceSettings settings, std::string linkPath, Start start)
    : device_(settings)
    , settings_(std::move(settings))
    , plugged_(start == Start::Plugged ? &device_ : nullptr)
    , linkPath_(std::move(linkPath))
{
    portPath_ = terminal_.Path();
    if (!linkPath_.empty()) {
        MakeLink(linkPath_, terminal_.Path());
        portPath_ = linkPath_;
    }
    if (pipe2(stop_, O_CLOEXEC) != 0) {
        RemoveLink(linkPath_, terminal_.Path());
        Fail("pipe");
    }
    thread_ = std::thread(&PtyDevice::Serve, this);
}

PtyDevice::~PtyDevice()
{
    const char stop = 1;
    [[maybe_unused]] const auto n = ::write(stop_[1], &stop, 1);
    thread_.join();
    if (!linkPath_.empty())
        RemoveLink(linkPath_, terminal_.Path());
    ::close(stop_[0]);
    ::close(stop_[1]);
}

void PtyDevice::Serve()
{
    RequestFramer framer;
    // When the first byte of the frame in the framer came in.
    Clock::time_point frameStart;
    for (;;) {
        pollfd fds[2] = { { stop_[0], POLLIN, 0 }, { terminal_.Master(), POLLIN, 0 } };
        const int ready = ::poll(fds, terminal_.Master() >= 0 ? 2 : 1, framer.Partial() ? FrameSilenceMs : -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0 || fds[0].revents)
            return;
        if (ready == 0) {
            framer.Discard();
            continue;
        }
        std::uint8_t data[512];
        const ssize_t n = ::read(terminal_.Master(), data, sizeof data);
        if (n <= 0) {
            // Nobody on the other side at the moment; wait for the stop request.
            terminal_.HangUp();
            continue;
        }
        const auto readAt = Clock::now();
        if (!framer.Partial())
            frameStart = readAt;
        framer.Add(data, static_cast<std::size_t>(n));
        while (auto request = framer.Next()) {
            // A pseudo-terminal hands the request over at once; a real line
            // takes its own time to carry it.
            const auto received = settings_.pacing ? After(frameStart, request->size()) : Clock::now();
            frameStart = std::max(readAt, received);
            const Reply reply = Answer(*request);
            const auto replyStart = received + settings_.turnaround;
            SleepUntil(replyStart);
            if (!Deliver(reply, replyStart))
                break;
        }
    }
}

Reply PtyDevice::Answer(const Bytes& request)
{
    std::lock_guard lock(lineMutex_);
    return plugged_ ? plugged_->Answer(request) : Reply {};
}

void PtyDevice::Unplug()
{
    std::lock_guard lock(lineMutex_);
    plugged_ = nullptr;
}

void PtyDevice::Plug(SimulatedDevice& device)
{
    std::lock_guard lock(lineMutex_);
    plugged_ = &device;
}

SimulatedDevice* PtyDevice::Plugged() const
{
    std::lock_guard lock(lineMutex_);
    return plugged_;
}

bool PtyDevice::Deliver(const Reply& reply, std::chrono::steady_clock::time_point start)
{
    if (reply.action == Reply::Action::Hangup) {
        terminal_.HangUp();
        return false;
    }
    if (reply.action == Reply::Action::Silent)
        return true;
    if (!settings_.pacing)
        return WriteAll(terminal_.Master(), reply.bytes.data(), reply.bytes.size());
    // Each byte leaves once it has passed the line; a late start is made up
    // rather than carried into every byte.
    for (std::size_t i = 0; i < reply.bytes.size(); ++i) {
        SleepUntil(After(start, i + 1));
        if (!WriteAll(terminal_.Master(), &reply.bytes[i], 1))
            return false;
    }
    return true;
}

}
