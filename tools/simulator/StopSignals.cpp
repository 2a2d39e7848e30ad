/*
 * Builds signal sets and blocks them for the calling thread.
 */
#include "StopSignals.h"

#include <cstring>
#include <pthread.h>
#include <stdexcept>
#include <string>

namespace sim {

sigset_t BlockSignals(std::initializer_list<int> signals)
{
    sigset_t set;
    sigemptyset(&set);
    for (const int s : signals)
        sigaddset(&set, s);
    // SIG_BLOCK adds to the mask, so successive calls accumulate. The error is the return value,
    // not errno.
    if (const int error = pthread_sigmask(SIG_BLOCK, &set, nullptr))
        throw std::runtime_error("cannot block signals: " + std::string(std::strerror(error)));
    return set;
}

sigset_t BlockStopSignals()
{
    return BlockSignals({ SIGINT, SIGTERM, SIGHUP });
}

}
