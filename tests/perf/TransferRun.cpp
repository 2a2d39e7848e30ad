/*
 * Times one read or write through a worker and sets it against the least time the line allows.
 * MeasureRead and MeasureWrite each hand their transfer to Measure, which opens a connection of
 * its own for it, takes the clock and CPU time around it and collects the counts. The per-exchange
 * figures are then derived from those totals.
 */
#include "TransferRun.h"

#include "LineTime.h"
#include "platform/serial/SerialPort.h"
#include "support/ToolConnection.h"
#include "support/WorkerRuns.h"

#include <functional>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// RUSAGE_SELF covers all threads of the process, so the worker's time is counted with the
// dialog's.
Seconds CpuUsed()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return CpuTime(usage);
}

// Times one run of a worker under the dialog, which reports through the probe.
TransferFigures Measure(const std::string& portPath, std::chrono::microseconds turnaround, TfrmProgresso& dialog,
                        const std::function<ModalResult(ZqProtocolo&, ProgressProbe&, TransferFigures&)>& run)
{
    // Made before the clock starts, so that setting up the connection is not part of the elapsed
    // time.
    ToolConnection connection(portPath);
    ProgressProbe probe(dialog);
    TransferFigures figures;
    const Seconds cpuBefore = CpuUsed();
    const auto start = Clock::now();
    const ModalResult result = run(connection.protocolo, probe, figures);
    figures.elapsed = Clock::now() - start;
    figures.cpu = CpuUsed() - cpuBefore;
    figures.ok = result == mrOk;
    figures.status = probe.LastStatus();
    figures.counts = connection.line->Counted();
    figures.floor = LineFloor(figures.counts, turnaround);
    return figures;
}

}

std::chrono::duration<double> LineFloor(const CountingSerialDevice::Counts& counts,
                                        std::chrono::microseconds turnaround)
{
    // The turnaround counts once per exchange: 10 exchanges at 2000 microseconds add 20 ms.
    return sim::LineTime(counts.bytes) + counts.silences * SerialTimeouts::ReadInterval + counts.exchanges * turnaround;
}

std::chrono::duration<double> CpuTime(const rusage& usage)
{
    const auto seconds = [](const timeval& t) { return Seconds(t.tv_sec + t.tv_usec / 1e6); };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double TransferFigures::OverheadPerExchangeMs() const
{
    // With 1.5 s elapsed, a floor of 1.2 s and 100 exchanges this gives 3 ms. It needs at least
    // one exchange to mean anything.
    return std::chrono::duration<double, std::milli>(elapsed - floor).count() / counts.exchanges;
}

double TransferFigures::OwnTimePerExchangeMs() const
{
    return std::chrono::duration<double, std::milli>(elapsed - counts.inPort).count() / counts.exchanges;
}

TransferFigures MeasureRead(const std::string& portPath, std::chrono::microseconds turnaround, TfrmProgresso& dialog)
{
    return Measure(portPath, turnaround, dialog,
                   [&](ZqProtocolo& protocolo, ProgressProbe& probe, TransferFigures& figures) {
                       ReadUnderDialogResult read = ReadUnderDialog(protocolo, probe, dialog);
                       // The block leaves through the figures, because the callback returns only
                       // the dialog's result.
                       figures.block = std::move(read.block);
                       return read.result;
                   });
}

TransferFigures MeasureWrite(const std::string& portPath, std::chrono::microseconds turnaround,
                             std::span<const std::uint8_t> block, TfrmProgresso& dialog)
{
    return Measure(portPath, turnaround, dialog, [&](ZqProtocolo& protocolo, ProgressProbe& probe, TransferFigures&) {
        return WriteUnderDialog(protocolo, block, probe, dialog);
    });
}
