#pragma once

#include <csignal>
#include <initializer_list>

namespace sim {

// Blocks the signals in the calling thread and in the threads it starts
// afterwards, so that a serving program takes them where it waits for them
// (sigwait, signalfd); returns that set. Raises std::runtime_error when they
// cannot be blocked.
sigset_t BlockSignals(std::initializer_list<int> signals);
// SIGINT, SIGTERM and SIGHUP, taken as stop requests.
sigset_t BlockStopSignals();

}
