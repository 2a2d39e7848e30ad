#include "StopSignals.h"

#include <cstring>
#include <pthread.h>
#include <stdexcept>
#include <string>

namespace sim {

sigset_t BlockStopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    if (const int error = pthread_sigmask(SIG_BLOCK, &signals, nullptr))
        throw std::runtime_error("cannot block the stop signals: " + std::string(std::strerror(error)));
    return signals;
}

}
