// kv38t-commission-bench KV38T [DEVICES]: the time per device of kv38t
// commission against devices paced at 19200 bit/s (5 ms turnaround, blocks
// of 256 bytes), each plugged in as soon as the tool asks for it and pulled
// out as soon as it says "desconecte-o", beside kv38t set --verify
// --restart, the same exchanges, run once a device; then devices per hour
// in steady use on 1, 2 and 4 adapters at once, 16 devices an adapter: a
// technician who plugs a new device into an adapter a fixed time after the
// one before was pulled out, and one who puts it in place of the one done
// at once. Reports figures only.

#include "CommandLineRun.h"
#include "DefaultBlock.h"
#include "MarkdownTable.h"
#include "PtyDevice.h"
#include "support/ChildProcess.h"
#include "support/LineStream.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <numeric>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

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

// A plan of so many devices, DeviceID 101 and StationAddress 1 onwards.
std::filesystem::path NumberedPlan(const std::filesystem::path& path, std::size_t devices)
{
    std::ofstream file(path);
    file << "DeviceID;StationAddress\n";
    for (std::size_t i = 0; i < devices; ++i)
        file << 101 + i << ";" << 1 + i << "\n";
    return path;
}

std::vector<std::unique_ptr<sim::SimulatedDevice>> PacedDevices(std::size_t devices)
{
    std::vector<std::unique_ptr<sim::SimulatedDevice>> each;
    for (std::size_t i = 0; i < devices; ++i)
        each.push_back(std::make_unique<sim::SimulatedDevice>(Paced()));
    return each;
}

std::string MedianAndRange(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    const double median = values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
    return Format("%.3f s", median) + " (" + Format("%.3f", values.front()) + "-" + Format("%.3f s", values.back())
        + ")";
}

// The plan's device in the file's line 2 onwards, as the run names it.
std::string RowOf(int device)
{
    return "Linha " + std::to_string(device + 1) + ": ";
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
    const auto plan = NumberedPlan(folder / "plano.csv", static_cast<std::size_t>(devices));
    sim::PtyDevice line(Paced(), {}, sim::PtyDevice::Start::Unplugged);
    const auto each = PacedDevices(static_cast<std::size_t>(devices));

    LineStream said;
    ChildProcess process(kv38t, { "-p", line.PortPath(), "commission", plan.string() }, {},
                         ChildOutput::To(said.WriteEnd()));
    said.WriterStarted();
    std::vector<Clock::time_point> asked;
    std::vector<Clock::time_point> done;
    for (int i = 0; i < devices; ++i) {
        const bool last = i + 1 == devices;
        said.Until(RowOf(i + 1) + "conecte o equipamento");
        asked.push_back(Clock::now());
        line.Plug(*each[static_cast<std::size_t>(i)]);
        said.Until(RowOf(i + 1) + (last ? "ok." : "ok; desconecte-o."));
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

// The technician's time to plug in the next device, on each adapter; none
// where the next goes in place of the one done at once.
constexpr auto PlugGap = 3s;
constexpr std::size_t DevicesPerAdapter = 16;

// Which port a line of the run is about: named before it where several
// ports work; the only one where one does.
std::optional<std::size_t> PortOf(const std::string& line, const std::vector<std::unique_ptr<sim::PtyDevice>>& lines)
{
    if (lines.size() == 1)
        return 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (line.starts_with(lines[i]->PortPath() + ": "))
            return i;
    return std::nullopt;
}

// The whole run's time for so many devices on so many adapters, and the
// rate in steady use: from the end of each adapter's first device to the
// end of the last device, so that the first wait does not count.
struct PortsFigures {
    bool ok = false;
    double elapsed = 0;
    double perHour = 0;
};

PortsFigures MeasurePorts(const std::string& kv38t, std::size_t ports, std::size_t devices,
                          std::chrono::milliseconds gap)
{
    TempFolder folder;
    const auto plan = NumberedPlan(folder / "plano.csv", devices);
    std::vector<std::unique_ptr<sim::PtyDevice>> lines;
    std::vector<std::string> args;
    for (std::size_t i = 0; i < ports; ++i) {
        lines.push_back(std::make_unique<sim::PtyDevice>(Paced(), std::string(), sim::PtyDevice::Start::Unplugged));
        args.insert(args.end(), { "-p", lines.back()->PortPath() });
    }
    args.insert(args.end(), { "commission", plan.string(), "--no-history" });
    const auto each = PacedDevices(devices);

    LineStream said;
    const auto start = Clock::now();
    ChildProcess process(kv38t, args, {}, ChildOutput::To(said.WriteEnd()));
    said.WriterStarted();
    // When each adapter was left free; the technician plugs the next device
    // into it the gap later, or in place of the one done at once.
    std::vector<std::optional<Clock::time_point>> freeSince(ports, start);
    std::vector<Clock::time_point> done;
    std::size_t plugged = 0;
    std::size_t seen = 0;
    while (said.All().find("Relatório: ", said.All().find("Plano concluído")) == std::string::npos
           && Clock::now() - start < 5min) {
        std::this_thread::sleep_for(10ms);
        said.TakeWhatCame();
        for (std::size_t end; (end = said.All().find('\n', seen)) != std::string::npos; seen = end + 1) {
            const std::string line = said.All().substr(seen, end - seen);
            const auto port = PortOf(line, lines);
            if (line.find(": ok") != std::string::npos)
                done.push_back(Clock::now());
            if (port && line.find("desconecte-o") != std::string::npos) {
                if (gap > 0ms)
                    lines[*port]->Unplug();
                freeSince[*port] = Clock::now();
            }
        }
        for (std::size_t i = 0; i < ports && plugged < devices; ++i) {
            if (freeSince[i] && Clock::now() - *freeSince[i] >= gap) {
                lines[i]->Plug(*each[plugged++]);
                freeSince[i].reset();
            }
        }
    }
    PortsFigures figures;
    figures.ok = process.Wait(2min).status == 0 && done.size() == devices;
    if (!figures.ok)
        std::cerr << said.All();
    figures.elapsed = Seconds(Clock::now() - start).count();
    if (figures.ok)
        figures.perHour = (devices - ports) * 3600.0 / Seconds(done.back() - done[ports - 1]).count();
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

    std::cout << "\nkv38t commission, " << DevicesPerAdapter
              << " devices an adapter; the floor is one kv38t set --verify --restart after another ("
              << Format("%.0f", 3600.0 / (std::accumulate(sets.begin(), sets.end(), 0.0) / sets.size()))
              << " devices per hour on one adapter):\n";
    const MarkdownTable ports({ "adapters", "next device", "whole run", "devices per hour, steady" });
    std::cout << ports.Heading() << "\n";
    for (const auto gap : { std::chrono::milliseconds(PlugGap), 0ms }) {
        for (const std::size_t count : { 1u, 2u, 4u }) {
            const PortsFigures figures = MeasurePorts(kv38t, count, count * DevicesPerAdapter, gap);
            if (!figures.ok) {
                std::cerr << "kv38t commission on " << count << " adapters failed\n";
                return 1;
            }
            const std::string next = gap > 0ms ? Format("%.0f s after the last left", gap.count() / 1000.0)
                                               : std::string("in its place at once");
            std::cout << ports.Row({ std::to_string(count), next, Format("%.1f s", figures.elapsed),
                                     Format("%.0f", figures.perHour) })
                      << std::endl;
        }
    }
    return 0;
}
