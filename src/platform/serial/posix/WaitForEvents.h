#pragma once

#include <chrono>

// Waits for the poll events on fd until the deadline, carrying on after a
// signal; returns the events seen, 0 on timeout. Raises the port's error
// when the wait itself fails.
short WaitForEvents(int fd, short events, std::chrono::steady_clock::time_point deadline);
