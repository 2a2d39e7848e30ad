#include "SleepUntil.h"

#include <windows.h>

namespace {

using namespace std::chrono_literals;

// Longer than one tick of the system's timer.
constexpr auto CoarseMargin = 20ms;

}

void SleepUntil(std::chrono::steady_clock::time_point moment)
{
    using Clock = std::chrono::steady_clock;
    const auto left = moment - Clock::now();
    if (left > CoarseMargin)
        Sleep(static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(left - CoarseMargin).count()));
    // The rest, at most a tick, by giving up the processor until it is time.
    while (Clock::now() < moment)
        SwitchToThread();
}
