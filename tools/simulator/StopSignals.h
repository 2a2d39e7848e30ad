#pragma once

#include <csignal>

namespace sim {

// Blocks SIGINT, SIGTERM and SIGHUP in the calling thread and in the threads
// it starts afterwards, so that a serving program takes them as stop
// requests where it waits for them (sigwait, signalfd); returns that set.
// Raises std::runtime_error when they cannot be blocked.
sigset_t BlockStopSignals();

}
