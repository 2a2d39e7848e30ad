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

// SIGUSR1 unplugs the device or plugs it back in, SIGUSR2 plugs in another
// device in its place; a stop signal ends the wait. Each change is printed,
// once made, for scripts that wait for it.
void ChangeTheLineUntilStopped(sim::PtyDevice& device, const sigset_t& stopSignals)
{
    sigset_t awaited = stopSignals;
    sigaddset(&awaited, SIGUSR1);
    sigaddset(&awaited, SIGUSR2);
    int signal = 0;
    while (sigwait(&awaited, &signal) == 0 && !sigismember(&stopSignals, signal)) {
        if (signal == SIGUSR2) {
            device.Device().Renew();
            device.Plug(device.Device());
            Print("another device plugged in");
        } else if (device.Plugged()) {
            device.Unplug();
            Print("unplugged");
        } else {
            device.Plug(device.Device());
            Print("plugged in");
        }
    }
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
        // Stop requests and changes of the line are taken by sigwait below,
        // not by a handler; the device's thread inherits the mask.
        const sigset_t stopSignals = sim::BlockStopSignals();
        sim::BlockSignals({ SIGUSR1, SIGUSR2 });
        // The time of a frame counts from the port's making, as the tool's
        // own trace counts from its opening.
        FrameTrace trace(Print);
        sim::PtyDevice device(options.settings, options.link,
                              options.unplugged ? sim::PtyDevice::Start::Unplugged : sim::PtyDevice::Start::Plugged);
        for (const sim::Fault& f : options.faults)
            device.Device().AddFault(f);
        device.Device().OnSave([](const sim::Bytes& block) { Print("saved: " + HexBytes(block)); });
        if (options.trace)
            device.Device().OnFrame([&trace](const sim::FrameRecord& f) {
                trace.Frame(f.fromTool ? FrameDirection::ToDevice : FrameDirection::FromDevice, f.bytes);
            });
        Print(device.PortPath());
        ChangeTheLineUntilStopped(device, stopSignals);
    } catch (const std::exception& e) {
        std::cerr << "kv38t-sim: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
