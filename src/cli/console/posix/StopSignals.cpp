#include "cli/console/StopSignals.h"

#include <atomic>
#include <csignal>
#include <iterator>

namespace {

constexpr int Signals[] = { SIGINT, SIGTERM, SIGHUP };

// Set from the signal handler: a lock-free atomic is safe there.
std::atomic<bool> requested { false };
static_assert(std::atomic<bool>::is_always_lock_free);

struct sigaction previous[std::size(Signals)];

void Request(int)
{
    requested = true;
}

}

StopSignals::StopSignals()
{
    struct sigaction action {};
    action.sa_handler = Request;
    sigemptyset(&action.sa_mask);
    // Restarted calls: a signal must not fail the output under way; the
    // serial port's waits see the interruption and carry on by themselves.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(Signals); ++i)
        sigaction(Signals[i], &action, &previous[i]);
}

StopSignals::~StopSignals()
{
    for (std::size_t i = 0; i < std::size(Signals); ++i)
        sigaction(Signals[i], &previous[i], nullptr);
}

bool StopSignals::Requested()
{
    return requested;
}
