// kv38t-sim: a simulated KV38T 2.xx device on a pseudo-terminal.

#include "PtyDevice.h"
#include "SimulatorOptions.h"
#include "StopSignals.h"
#include "protocol/FrameTrace.h"

#include <iostream>
#include <mutex>
#include <stdexcept>

namespace {

std::mutex outputMutex;

void Print(const std::string& line)
{
    std::lock_guard lock(outputMutex);
    std::cout << line << std::endl;
}

}

int main(int argc, char** argv)
{
    sim::SimulatorOptions options;
    try {
        options = sim::ParseSimulatorOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::cerr << "kv38t-sim: " << e.what() << "\n(see kv38t-sim --help)" << std::endl;
        return 2;
    }
    if (options.help) {
        std::cout << sim::SimulatorHelp();
        return 0;
    }

    try {
        // Stop requests are taken by sigwait below, not by a handler; the
        // device's thread inherits the mask.
        const sigset_t stopSignals = sim::BlockStopSignals();
        // The time of a frame counts from the port's making, as the tool's
        // own trace counts from its opening.
        FrameTrace trace(Print);
        sim::PtyDevice device(options.settings, options.link);
        for (const sim::Fault& f : options.faults)
            device.Device().AddFault(f);
        device.Device().OnSave([](const sim::Bytes& block) { Print("saved: " + HexBytes(block)); });
        if (options.trace)
            device.Device().OnFrame([&trace](const sim::FrameRecord& f) {
                trace.Frame(f.fromTool ? FrameDirection::ToDevice : FrameDirection::FromDevice, f.bytes);
            });
        Print(device.PortPath());
        int signal = 0;
        sigwait(&stopSignals, &signal);
    } catch (const std::exception& e) {
        std::cerr << "kv38t-sim: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
