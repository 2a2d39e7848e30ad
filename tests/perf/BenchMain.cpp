// kv38t-bench KV38T_SIM KV38T2XXCONFIG KV38T [RUNS]: times the read and
// write workers under the progress dialog against kv38t-sim pacing both
// directions at 19200 bit/s, for blocks of 256 bytes and 4 KiB (5 runs each
// by default, after one untimed warm-up read), and sets each time against
// the least the line allows; then the same transfers by the command-line
// tool, kv38t show and kv38t restore, as processes of their own against the
// same paced device, with the time from kv38t's start to its first request.
// Then measures the peak resident memory of this process, of the same
// process after a whole connection through the tool's windows, and of the
// real program. Reports; a missed target is not a failure. Exits non-zero
// only when a transfer itself fails.

#include "CommandLineRun.h"
#include "DefaultBlock.h"
#include "MarkdownTable.h"
#include "ProgramPeak.h"
#include "PtyDevice.h"
#include "SimulatorProcess.h"
#include "TransferRun.h"
#include "WholeToolConnection.h"
#include "support/TempFolder.h"
#include "ui/FormProgresso.h"
#include "ui/widgets/ApplicationLook.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Goes both to the simulated devices and into the floor, so the two must agree. SimulatorOptions
// passes it on in whole milliseconds (5000 / 1000 = 5); a fraction would be cut off there.
constexpr std::chrono::microseconds Turnaround = 5ms;
// The order matters to main: the first size gets the warm-up read, and the last serves the
// connection through the windows.
constexpr std::size_t BlockSizes[] = { 256, 4096 };
constexpr auto ProgramRunsFor = 3s;
// The limits are also spelled out in the texts main prints ("below 2 ms", "below 5 %", "below 80
// MiB", "shown for 3 s"), so a change here needs one there.
constexpr double OverheadTargetMs = 2;
constexpr double CpuTarget = 0.05;
constexpr double PeakTargetMiB = 80;

// Takes a copy, so the sort leaves the caller's order alone. Needs at least one value. {3, 1, 2}
// gives 2; {4, 1, 2, 3} gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The figure is a plain function pointer, so a lambda given here can capture nothing.
std::vector<double> Each(const std::vector<TransferFigures>& runs, double (*figure)(const TransferFigures&))
{
    std::vector<double> values;
    for (const auto& r : runs)
        values.push_back(figure(r));
    return values;
}

// Linux gives ru_maxrss in KiB, so 81920 becomes 80.
double MiB(long kib)
{
    return kib / 1024.0;
}

// A high-water mark that never falls during the process's life: each reading includes everything
// that ran before it, which is why main's order of readings matters.
long OwnPeakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The worst figures over every transfer, for the targets.
struct Worst {
    // Both are the largest of the medians, not of single runs, so one disturbed run does not
    // decide a target. The CPU share is a fraction here, though the tables show percent.
    double overheadMs = 0;
    double cpuShare = 0;
};

std::string MedianAndRange(const std::vector<double>& values, const char* format)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return Format(format, Median(values)) + " (" + Format(format, *low) + "-" + Format(format, *high) + ")";
}

// Prints as it goes: the heading on construction and a row at each Add, so a long bench shows its
// results early. Other output to stdout has to wait until the last row is in, or it would split
// the table.
class TransferTable {
public:
    TransferTable()
        : table_({ "transfer", "block size", "exchanges", "bytes on the line", "floor time", "measured, median",
                   "overhead per exchange, median (range)", "of it outside the port", "CPU share, median (range)" })
    {
        std::cout << table_.Heading() << std::endl;
    }

    void Add(const std::string& transfer, std::size_t size, const std::vector<TransferFigures>& runs)
    {
        const auto overheads = Each(runs, [](const TransferFigures& r) { return r.OverheadPerExchangeMs(); });
        const auto own = Each(runs, [](const TransferFigures& r) { return r.OwnTimePerExchangeMs(); });
        const auto cpu = Each(runs, [](const TransferFigures& r) { return 100 * r.CpuShare(); });
        const auto elapsed = Each(runs, [](const TransferFigures& r) { return r.elapsed.count(); });
        // The counts and the floor shown are the first run's; the times are taken over all the
        // runs.
        const auto& counts = runs.front().counts;
        std::cout << table_.Row({ transfer, std::to_string(size) + " B", std::to_string(counts.exchanges),
                                  std::to_string(counts.bytes), Format("%.3f s", runs.front().floor.count()),
                                  Format("%.3f s", Median(elapsed)), MedianAndRange(overheads, "%.2f ms"),
                                  Format("%.2f ms", Median(own)), MedianAndRange(cpu, "%.1f %%") })
                  << std::endl;
        worst_.overheadMs = std::max(worst_.overheadMs, Median(overheads));
        // Back from percent to the fraction CpuTarget is given in: a median of 3 % is kept as
        // 0.03.
        worst_.cpuShare = std::max(worst_.cpuShare, Median(cpu) / 100);
    }

    const Worst& WorstFigures() const { return worst_; }

private:
    MarkdownTable table_;
    Worst worst_;
};

// kv38t's read and write-back beside the dialog's, each against its floor;
// printed whole once every size has run.
class CommandLineTable {
public:
    CommandLineTable()
        : table_({ "transfer", "block size", "exchanges", "floor time", "dialog, median", "dialog / floor",
                   "kv38t, median", "kv38t / floor", "kv38t CPU share, median (range)" })
    {
    }

    // Both lists need at least one run. Rows are only stored here, because TransferTable is still
    // printing its own between the calls.
    void Add(const std::string& transfer, std::size_t size, const std::vector<TransferFigures>& dialog,
             const std::vector<CommandLineFigures>& kv38t)
    {
        const auto dialogTimes = Each(dialog, [](const TransferFigures& r) { return r.elapsed.count(); });
        std::vector<double> times;
        std::vector<double> cpu;
        for (const auto& r : kv38t) {
            times.push_back(r.elapsed.count());
            cpu.push_back(100 * r.CpuShare());
            // Gathered over shows and restores of every size, since the start does not depend on
            // the transfer that follows. With 5 runs and two sizes that makes 2 x 2 x 5 = 20
            // values behind the one median Print gives.
            starts_.push_back(1000 * r.toFirstRequest.count());
        }
        // Each side is divided by its own floor, as the floor follows from the exchanges made and
        // the two may differ in those. A time of 1.1 s over a floor of 1.0 s shows as 1.100.
        const double floor = kv38t.front().floor.count();
        rows_.push_back(table_.Row(
            { transfer, std::to_string(size) + " B", std::to_string(kv38t.front().counts.exchanges),
              Format("%.3f s", floor), Format("%.3f s", Median(dialogTimes)),
              Format("%.3f", Median(dialogTimes) / dialog.front().floor.count()), Format("%.3f s", Median(times)),
              Format("%.3f", Median(times) / floor), MedianAndRange(cpu, "%.1f %%") }));
        // Differing counts mean the two times are not of the same work, so a note goes under the
        // row.
        if (kv38t.front().counts.exchanges != dialog.front().counts.exchanges)
            rows_.push_back("(kv38t made " + std::to_string(kv38t.front().counts.exchanges) + " exchanges, the dialog "
                            + std::to_string(dialog.front().counts.exchanges) + ")");
    }

    // Needs an Add before it, as the median of the starts has no meaning without values.
    void Print() const
    {
        std::cout << "\n" << table_.Heading() << "\n";
        for (const auto& row : rows_)
            std::cout << row << "\n";
        const MarkdownTable starts({ "program", "start to its first request, median (range)" });
        std::cout << "\n"
                  << starts.Heading() << "\n"
                  << starts.Row({ "kv38t, from the process's start to the identification request at the device",
                                  MedianAndRange(starts_, "%.1f ms") })
                  << std::endl;
    }

private:
    MarkdownTable table_;
    std::vector<std::string> rows_;
    std::vector<double> starts_;
};

// Progress goes to stderr, leaving stdout to the tables. The result is handed back so that the
// caller can stop at the first failed run.
bool Report(const std::string& what, const CommandLineFigures& run, int number, int runs)
{
    std::cerr << what << ", run " << number << " of " << runs << ": " << Format("%.3f s", run.elapsed.count())
              << Format(" (floor %.3f s", run.floor.count())
              << Format(", first request after %.1f ms", 1000 * run.toFirstRequest.count()) << ")"
              << (run.ok ? "" : " FAILED: " + run.err) << std::endl;
    return run.ok;
}

// The dialog's counterpart, with the CPU share in place of the first request and the status as the
// reason for a failure.
bool Report(const std::string& what, const TransferFigures& run, int number, int runs)
{
    std::cerr << what << ", run " << number << " of " << runs << ": " << Format("%.3f s", run.elapsed.count())
              << Format(" (floor %.3f s", run.floor.count()) << Format(", CPU %.1f %%)", 100 * run.CpuShare())
              << (run.ok ? "" : " FAILED: " + run.status) << std::endl;
    return run.ok;
}

std::vector<std::string> SimulatorOptions(std::size_t size)
{
    return { "--pace", "--turnaround", std::to_string(Turnaround.count() / 1000), "--size", std::to_string(size) };
}

// kv38t show and kv38t restore of a backup taken first (untimed, which also
// brings the program's files into memory), against a device of the size that
// paces like kv38t-sim --pace --size does.
bool BenchCommandLine(const std::string& kv38t, std::size_t size, int runs, const std::vector<TransferFigures>& reads,
                      const std::vector<TransferFigures>& writes, CommandLineTable& table)
{
    sim::DeviceSettings settings;
    settings.pacing = true;
    settings.turnaround = Turnaround;
    settings.block = sim::DefaultBlock(settings.layoutVersion);
    // Cuts or extends the default block to the size under test, so the layout version stays the
    // default one.
    settings.block->resize(size);
    sim::PtyDevice device(settings);
    // Lives until the function returns, so the backup is there for every restore.
    TempFolder folder;
    const std::string backup = (folder / "bench.json").string();
    const std::string sizeText = std::to_string(size) + " B";
    if (!Report("kv38t backup " + sizeText + " (untimed)",
                MeasureCommandLine(kv38t, device, { "backup", backup }, Turnaround), 1, 1))
        return false;
    std::vector<CommandLineFigures> shows;
    std::vector<CommandLineFigures> restores;
    for (int i = 1; i <= runs; ++i) {
        shows.push_back(MeasureCommandLine(kv38t, device, { "show" }, Turnaround));
        if (!Report("kv38t show " + sizeText, shows.back(), i, runs))
            return false;
    }
    // Each restore writes the same backup, taken from this very device, so the runs all carry the
    // same data.
    for (int i = 1; i <= runs; ++i) {
        restores.push_back(MeasureCommandLine(kv38t, device, { "restore", backup }, Turnaround));
        if (!Report("kv38t restore " + sizeText, restores.back(), i, runs))
            return false;
    }
    table.Add("read (show)", size, reads, shows);
    table.Add("write-back (restore)", size, writes, restores);
    return true;
}

// The read runs, then the write runs of the block read, on a device of the
// size; then kv38t's. A warm-up run, untimed, goes first when asked: the
// first showing of the dialog in a process loads the fonts and starts Qt's
// raster threads, once for the program's lifetime.
bool BenchBlock(const std::string& simulator, const std::string& kv38t, std::size_t size, int runs, bool warmUp,
                TfrmProgresso& dialog, TransferTable& table, CommandLineTable& commandLine)
{
    // One simulator serves the warm-up, the reads and the writes of this size; kv38t gets a device
    // of its own in BenchCommandLine.
    SimulatorProcess device(simulator, SimulatorOptions(size));
    if (warmUp
        && !Report("warm-up read " + std::to_string(size) + " B", MeasureRead(device.PortPath(), Turnaround, dialog), 1,
                   1))
        return false;
    std::vector<TransferFigures> reads;
    std::vector<TransferFigures> writes;
    for (int i = 1; i <= runs; ++i) {
        reads.push_back(MeasureRead(device.PortPath(), Turnaround, dialog));
        if (!Report("read " + std::to_string(size) + " B", reads.back(), i, runs))
            return false;
    }
    for (int i = 1; i <= runs; ++i) {
        // Every write sends the first read's block, which exists because main asks for at least
        // one run.
        writes.push_back(MeasureWrite(device.PortPath(), Turnaround, reads.front().block, dialog));
        if (!Report("write " + std::to_string(size) + " B", writes.back(), i, runs))
            return false;
    }
    // Reached only when every dialog run succeeded, so no failed run gets into a median.
    table.Add("read", size, reads);
    table.Add("write", size, writes);
    return BenchCommandLine(kv38t, size, runs, reads, writes, commandLine);
}

// Only prints; the exit code does not depend on it. Both words are padded to eight characters to
// line the texts up.
void Target(const std::string& what, bool met, const std::string& figure)
{
    std::cout << (met ? "met     " : "MISSED  ") << what << ": " << figure << "\n";
}

}

int main(int argc, char** argv)
{
    // Comes before the arguments are counted because QApplication takes Qt's own options out of
    // argc and argv. It must also exist before the first widget.
    QApplication app(argc, argv);
    if (argc < 4) {
        std::cerr << "usage: kv38t-bench KV38T_SIM KV38T2XXCONFIG KV38T [RUNS]\n";
        return 2;
    }
    const std::string simulator = argv[1];
    const std::string tool = argv[2];
    const std::string kv38t = argv[3];
    // atoi gives 0 for text that is no number, so "abc", "0" and "-3" all end up as 1 run, which
    // the medians need.
    const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
    ApplyApplicationLook();
    // One dialog serves every run, so the cost of its first showing falls on the warm-up alone.
    TfrmProgresso dialog;

    TransferTable transfers;
    CommandLineTable commandLine;
    for (const std::size_t size : BlockSizes)
        if (!BenchBlock(simulator, kv38t, size, runs, size == BlockSizes[0], dialog, transfers, commandLine))
            return 1;
    // Read before the windows open: the peak cannot fall again, so a later reading would count
    // them too.
    const long transfersPeak = OwnPeakKiB();
    // Held back until now so that it follows the last row of the transfers table.
    commandLine.Print();

    std::string missed;
    {
        SimulatorProcess device(simulator, SimulatorOptions(BlockSizes[std::size(BlockSizes) - 1]));
        // Empty when the connection succeeded, otherwise the reason, which takes the place of the
        // memory figure below.
        missed = ConnectThroughTheWindows(device.PortPath());
    }
    // Includes the transfers' peak, being of the same process; the simulator is a separate process
    // and is not counted by RUSAGE_SELF.
    const long wholePeak = OwnPeakKiB();
    const long programPeak = ProgramPeakKiB(tool, ProgramRunsFor);

    std::cout << "\n";
    const MarkdownTable memory({ "process", "peak resident memory" });
    std::cout << memory.Heading() << "\n"
              << memory.Row({ "bench process after the transfers: workers, progress dialog (ru_maxrss)",
                              Format("%.1f MiB", MiB(transfersPeak)) })
              << "\n"
              << memory.Row({ "whole tool: the same process after a connection through the four windows (ru_maxrss)",
                              missed.empty() ? Format("%.1f MiB", MiB(wholePeak)) : "connection failed: " + missed })
              << "\n"
              << memory.Row({ "whole tool: the real program, main window shown for 3 s (VmHWM)",
                              Format("%.1f MiB", MiB(programPeak)) })
              << "\n\n";

    const Worst& worst = transfers.WorstFigures();
    const double peakMiB = MiB(std::max({ transfersPeak, wholePeak, programPeak }));
    // The comparison is strict: a worst median of exactly 2 ms is a miss.
    Target("overhead below 2 ms per exchange (median of the runs)", worst.overheadMs < OverheadTargetMs,
           Format("worst median %.2f ms", worst.overheadMs));
    Target("CPU below 5 % of the elapsed time (median of the runs)", worst.cpuShare < CpuTarget,
           Format("worst median %.1f %%", 100 * worst.cpuShare));
    // A program peak of 0 or a failed connection counts as a miss; otherwise a figure that was not
    // obtained would pass as a small one.
    Target("peak resident memory below 80 MiB", programPeak > 0 && missed.empty() && peakMiB < PeakTargetMiB,
           Format("largest %.1f MiB", peakMiB));
    return 0;
}
