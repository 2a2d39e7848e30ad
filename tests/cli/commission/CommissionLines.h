#pragma once

#include "PtyDevice.h"
#include "cli/DeviceKinds.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// A KV38T-B, layout 1, 300 bytes: DeviceID 1234, StationAddress 5.
inline sim::DeviceSettings TypicalB()
{
    return AllKinds[1].Settings();
}

// An adapter's line with no device on it yet.
struct Line {
    sim::PtyDevice pty;

    // The line's pace: its speed and how long its devices take to answer.
    explicit Line(sim::DeviceSettings pace = TypicalB())
        : pty(std::move(pace), {}, sim::PtyDevice::Start::Unplugged)
    {
    }

    std::function<void()> Plugs(sim::SimulatedDevice& device)
    {
        return [this, &device] { pty.Plug(device); };
    }
    std::function<void()> Unplugs()
    {
        return [this] { pty.Unplug(); };
    }
};

// kv38t's arguments for a run of the plan on the line, then the others.
inline std::vector<std::string> Args(const Line& line, const std::filesystem::path& plan,
                                     const std::vector<std::string>& more = {})
{
    std::vector<std::string> args { "-p", line.pty.PortPath(), "commission", plan.string() };
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// A technician who plugs the device into the line a while from now, whatever
// the tool says meanwhile; done by the time this object goes.
class PlugLater {
public:
    PlugLater(Line& line, sim::SimulatedDevice& device, std::chrono::milliseconds after)
        : thread_([&line, &device, after] {
            std::this_thread::sleep_for(after);
            line.pty.Plug(device);
        })
    {
    }
    ~PlugLater() { thread_.join(); }
    PlugLater(const PlugLater&) = delete;
    PlugLater& operator=(const PlugLater&) = delete;

private:
    std::thread thread_;
};

// "Linha 3 (Quadro 2): conecte o equipamento", as the run asks for the
// device of the plan's row in the file's line (the header being line 1).
inline std::string Connect(int line, const std::string& label)
{
    return "Linha " + std::to_string(line) + " (" + label + "): conecte o equipamento";
}

// What a device receives when it is set, verified and restarted: the poll
// that found it, set's exchanges, the read back, the restart.
inline const std::string Poll = "I";
inline const std::string SetExchanges = "IRRRRRIWWWS";
inline const std::string ReadBack = "IRRRRR";
inline const std::string OneDevice = Poll + SetExchanges + ReadBack + "X";

inline const std::string Plan3 = "label;DeviceID;StationAddress;Baudrate\n"
                                 "Quadro 1;101;5;38400\n"
                                 "Quadro 2;102;6;38400\n"
                                 "Quadro 3;103;7;38400\n";
