/*
 * Runs the simulator program with its port linked inside a temporary folder and collects what it
 * prints.
 */
#include "SimulatorOnLink.h"

#include <csignal>

namespace {

std::vector<std::string> WithLink(const std::string& port, std::vector<std::string> options)
{
    options.insert(options.begin(), { "--link", port });
    return options;
}

}

// said_ is declared before process_, so its write end exists when the child is launched with it.
SimulatorOnLink::SimulatorOnLink(const std::string& simulator, const std::vector<std::string>& options)
    : port_((folder_ / "ttyKV38T").string())
    , process_(simulator, WithLink(port_, options), ChildOutput::To(said_.WriteEnd()))
{
    said_.WriterStarted();
    // Its first line names the port once it serves.
    said_.Until(port_);
}

ChildProcess::Ended SimulatorOnLink::Stop()
{
    process_.Signal(SIGTERM);
    ChildProcess::Ended ended = process_.Wait();
    // Taken after the exit, so that the last output is included.
    said_.TakeWhatCame();
    ended.out = said_.All();
    return ended;
}
