#include "TransferRun.h"

#include "DialogRuns.h"
#include "LineTime.h"
#include "ToolConnection.h"
#include "platform/SerialTimeouts.h"

#include <functional>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

Seconds CpuUsed()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return Seconds(t.tv_sec + t.tv_usec / 1e6); };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

Seconds Floor(const CountingSerialDevice::Counts& counts, std::chrono::microseconds turnaround)
{
    return sim::LineTime(counts.bytes) + counts.silences * SerialTimeouts::ReadInterval
        + counts.exchanges * turnaround;
}

TransferFigures Measure(const std::string& portPath, std::chrono::microseconds turnaround,
                        const std::function<RunOutcome(ZqProtocolo&, TransferFigures&)>& run)
{
    ToolConnection connection(portPath);
    TransferFigures figures;
    const Seconds cpuBefore = CpuUsed();
    const auto start = Clock::now();
    const RunOutcome outcome = run(connection.protocolo, figures);
    figures.elapsed = Clock::now() - start;
    figures.cpu = CpuUsed() - cpuBefore;
    figures.ok = outcome.ok;
    figures.status = outcome.status;
    figures.counts = connection.line.Counted();
    figures.floor = Floor(figures.counts, turnaround);
    return figures;
}

}

double TransferFigures::OverheadPerExchangeMs() const
{
    return std::chrono::duration<double, std::milli>(elapsed - floor).count() / counts.exchanges;
}

double TransferFigures::OwnTimePerExchangeMs() const
{
    return std::chrono::duration<double, std::milli>(elapsed - counts.inPort).count() / counts.exchanges;
}

TransferFigures MeasureRead(const std::string& portPath, std::chrono::microseconds turnaround,
                            TfrmProgresso& dialog)
{
    return Measure(portPath, turnaround, [&](ZqProtocolo& protocolo, TransferFigures& figures) {
        ReadOutcome read = ReadUnderDialog(protocolo, dialog);
        figures.block = std::move(read.block);
        return RunOutcome(read);
    });
}

TransferFigures MeasureWrite(const std::string& portPath, std::chrono::microseconds turnaround,
                             std::span<const std::uint8_t> block, TfrmProgresso& dialog)
{
    return Measure(portPath, turnaround,
                   [&](ZqProtocolo& protocolo, TransferFigures&) { return WriteUnderDialog(protocolo, block, dialog); });
}
