// kv38t-commission-bench KV38T [DEVICES]: the time per device of kv38t
// commission against devices paced at 19200 bit/s (5 ms turnaround, blocks
// of 256 bytes), each plugged in as soon as the tool asks for it and pulled
// out as soon as it says "desconecte-o", beside kv38t set --verify
// --restart, the same exchanges, run once a device. Reports figures only.

#include "CommandLineRun.h"
#include "DefaultBlock.h"
#include "MarkdownTable.h"
#include "PtyDevice.h"
#include "support/ChildProcess.h"
#include "support/LineStream.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr std::chrono::microseconds Turnaround = 5ms;
constexpr std::size_t BlockSize = 256;

sim::DeviceSettings Paced()
{
    sim::DeviceSettings settings;
    settings.pacing = true;
    settings.turnaround = Turnaround;
    settings.block = sim::DefaultBlock(settings.layoutVersion);
    settings.block->resize(BlockSize);
    return settings;
}

std::string Format(const char* format, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string MedianAndRange(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    const double median = values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
    return Format("%.3f s", median) + " (" + Format("%.3f", values.front()) + "-" + Format("%.3f s", values.back())
        + ")";
}

std::string Title(int device, int devices)
{
    return "Equipamento " + std::to_string(device) + " de " + std::to_string(devices) + ": ";
}

// Each device's time from the tool's asking for it to its asking for the
// next (to the run's end for the last), and of it the device's own work,
// from the asking to the tool's "ok".
struct CommissionFigures {
    bool ok = false;
    std::vector<double> perDevice;
    std::vector<double> work;
};

CommissionFigures MeasureCommission(const std::string& kv38t, int devices)
{
    TempFolder folder;
    const auto plan = folder / "plano.csv";
    {
        std::ofstream file(plan);
        file << "DeviceID;StationAddress\n";
        for (int i = 0; i < devices; ++i)
            file << 101 + i << ";" << 1 + i << "\n";
    }
    sim::PtyDevice line(Paced(), {}, sim::PtyDevice::Start::Unplugged);
    std::vector<std::unique_ptr<sim::SimulatedDevice>> each;
    for (int i = 0; i < devices; ++i)
        each.push_back(std::make_unique<sim::SimulatedDevice>(Paced()));

    LineStream said;
    ChildProcess process(kv38t, { "-p", line.PortPath(), "commission", plan.string() }, {},
                         ChildOutput::To(said.WriteEnd()));
    said.WriterStarted();
    std::vector<Clock::time_point> asked;
    std::vector<Clock::time_point> done;
    for (int i = 0; i < devices; ++i) {
        const bool last = i + 1 == devices;
        said.Until(Title(i + 1, devices) + "conecte-o");
        asked.push_back(Clock::now());
        line.Plug(*each[static_cast<std::size_t>(i)]);
        said.Until(Title(i + 1, devices) + (last ? "ok." : "ok; desconecte-o."));
        done.push_back(Clock::now());
        line.Unplug();
    }
    CommissionFigures figures;
    figures.ok = process.Wait(2min).status == 0;
    asked.push_back(Clock::now());
    for (int i = 0; i < devices; ++i) {
        const auto k = static_cast<std::size_t>(i);
        figures.perDevice.push_back(Seconds(asked[k + 1] - asked[k]).count());
        figures.work.push_back(Seconds(done[k] - asked[k]).count());
    }
    return figures;
}

}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: kv38t-commission-bench KV38T [DEVICES]\n";
        return 2;
    }
    const std::string kv38t = argv[1];
    const int devices = argc > 2 ? std::max(2, std::atoi(argv[2])) : 5;

    sim::PtyDevice single(Paced());
    std::vector<double> sets;
    Seconds floor {};
    std::size_t exchanges = 0;
    for (int i = 0; i < devices; ++i) {
        const CommandLineFigures run = MeasureCommandLine(
            kv38t, single, { "set", "DeviceID=" + std::to_string(101 + i), "--verify", "--restart" }, Turnaround);
        if (!run.ok) {
            std::cerr << "kv38t set --verify failed:\n" << run.err;
            return 1;
        }
        sets.push_back(run.elapsed.count());
        floor = run.floor;
        exchanges = run.counts.exchanges;
    }
    const CommissionFigures commission = MeasureCommission(kv38t, devices);
    if (!commission.ok) {
        std::cerr << "kv38t commission failed\n";
        return 1;
    }

    const MarkdownTable table({ "run", "exchanges a device", "floor time", "per device, median (range)",
                                "of it the device's work, median (range)" });
    std::cout << table.Heading() << "\n"
              << table.Row({ "kv38t set --verify --restart, once a device", std::to_string(exchanges),
                             Format("%.3f s", floor.count()), MedianAndRange(sets), "all" })
              << "\n"
              << table.Row({ "kv38t commission, " + std::to_string(devices) + " devices", std::to_string(exchanges + 1),
                             Format("%.3f s", floor.count()), MedianAndRange(commission.perDevice),
                             MedianAndRange(commission.work) })
              << std::endl;
    return 0;
}
