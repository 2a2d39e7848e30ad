/*
 * Runs kv38t once as a child process against a simulated device and works out its figures from the
 * clock, the child's resource usage and the device's record of frames. The record is cleared
 * first, so the counts, and the floor computed from them, cover this run alone.
 */
#include "CommandLineRun.h"

#include "PtyDevice.h"
#include "TransferRun.h"
#include "protocol/ProtocoloLow.h"
#include "support/ChildProcess.h"

#include <atomic>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// What crossed the line, from the device's record of every frame, counted
// as the dialog's runs count it on the tool's side.
CountingSerialDevice::Counts Counted(const sim::SimulatedDevice& device)
{
    CountingSerialDevice::Counts counts;
    for (const sim::FrameRecord& frame : device.Record()) {
        counts.bytes += frame.bytes.size();
        // A frame from the tool is one exchange. A reply below the maximum length adds a silence;
        // one of full length does not.
        if (frame.fromTool)
            ++counts.exchanges;
        else if (frame.bytes.size() < ZqProtocoloLow::TamanhoMaximoResposta)
            ++counts.silences;
    }
    return counts;
}

}

CommandLineFigures MeasureCommandLine(const std::string& kv38t, sim::PtyDevice& device,
                                      const std::vector<std::string>& args, std::chrono::microseconds turnaround)
{
    device.Device().ClearRecord();
    auto firstRequest = std::make_shared<std::atomic<Clock::rep>>(0);
    device.Device().OnFrame([firstRequest](const sim::FrameRecord& frame) {
        Clock::rep none = 0;
        // The exchange succeeds only while the value is still 0, so later requests leave the first
        // one's time in place.
        if (frame.fromTool)
            firstRequest->compare_exchange_strong(none, Clock::now().time_since_epoch().count());
    });
    std::vector<std::string> all { "-p", device.PortPath() };
    all.insert(all.end(), args.begin(), args.end());

    const auto start = Clock::now();
    ChildProcess process(kv38t, all);
    const ChildProcess::Ended ended = process.Wait(std::chrono::minutes(2));
    CommandLineFigures figures;
    figures.elapsed = Clock::now() - start;
    // Takes the handler off, so frames after this run no longer reach it.
    device.Device().OnFrame({});

    figures.ok = ended.status == 0;
    figures.err = ended.err;
    figures.toFirstRequest = Clock::time_point(Clock::duration(firstRequest->load())) - start;
    figures.cpu = CpuTime(ended.usage);
    figures.counts = Counted(device.Device());
    figures.floor = LineFloor(figures.counts, turnaround);
    return figures;
}
