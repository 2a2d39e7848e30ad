#pragma once

#include <chrono>

// Waits until the moment, to within a fraction of a millisecond: the
// system's sleep alone may wake a whole timer tick (about 16 ms) late, which
// is longer than a device takes to start its reply.
void SleepUntil(std::chrono::steady_clock::time_point moment);
