// kv38t-soak [CYCLES]: connection cycles against the simulated device through
// the real workers under the real progress dialog (1000 by default), with
// the threads, descriptors and resident memory of the process along the way.
// Exits non-zero on any failed cycle, a thread or descriptor more at the end
// than after the first cycle, or resident memory that keeps growing once the
// first cycles are over. The first cycle is the reference because its first
// paint of the progress bar starts Qt's raster thread pool, a thread per
// core with an event descriptor each, which stays while it is used.

#include "MarkdownTable.h"
#include "ProcessFigures.h"
#include "PtyDevice.h"
#include "SoakCycle.h"
#include "ui/FormProgresso.h"
#include "ui/widgets/ApplicationLook.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

constexpr int SampleEvery = 100;
// Growth of the resident memory a cycle, from the sample at cycle 100 to the
// end, that still counts as flat. Qt's QDialog::exec keeps some 0.1 to
// 0.2 KiB for every showing of a dialog, a bare QDialog as much as the
// progress dialog, and a cycle shows it twice; a leaked block a cycle
// (300 bytes) on top of that goes over.
constexpr double FlatKiBPerCycle = 0.5;

std::string Mib(long kib)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", kib / 1024.0);
    return text;
}

std::string Seconds(std::chrono::steady_clock::duration d)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(d).count());
    return text;
}

struct Verdict {
    bool passed = true;

    void Check(bool ok, const std::string& figure)
    {
        std::cout << (ok ? "ok      " : "FAILED  ") << figure << "\n";
        passed = passed && ok;
    }
};

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ApplyApplicationLook();
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (cycles < 1) {
        std::cerr << "usage: kv38t-soak [CYCLES]\n";
        return 2;
    }

    sim::PtyDevice device({});
    TfrmProgresso dialog;
    const MarkdownTable table(
        { "after cycle", "failures", "threads", "open descriptors", "resident (VmRSS)", "time for these cycles" });
    const ProcessFigures start = ProcessFigures::Now();
    std::cout << table.Heading() << "\n"
              << table.Row({ "(start)", "", std::to_string(start.threads), std::to_string(start.descriptors),
                             Mib(start.residentKiB), "" })
              << std::endl;

    int failures = 0;
    ProcessFigures first;
    long settledKiB = 0;
    int settledCycle = 0;
    auto since = std::chrono::steady_clock::now();
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        const std::string failure = RunSoakCycle(device, dialog, cycle);
        if (!failure.empty()) {
            ++failures;
            std::cerr << "cycle " << cycle << ": " << failure << std::endl;
        }
        if (cycle != 1 && cycle % SampleEvery != 0 && cycle != cycles)
            continue;
        const ProcessFigures now = ProcessFigures::Now();
        if (cycle == 1)
            first = now;
        if (settledCycle == 0 && cycle >= std::min(SampleEvery, cycles)) {
            settledKiB = now.residentKiB;
            settledCycle = cycle;
        }
        const auto at = std::chrono::steady_clock::now();
        std::cout << table.Row({ std::to_string(cycle), std::to_string(failures), std::to_string(now.threads),
                                 std::to_string(now.descriptors), Mib(now.residentKiB), Seconds(at - since) })
                  << std::endl;
        since = at;
    }

    const ProcessFigures after = ProcessFigures::Now();
    const long growth = after.residentKiB - settledKiB;
    const double perCycle = growth / static_cast<double>(std::max(1, cycles - settledCycle));
    std::cout << "\n";
    Verdict verdict;
    verdict.Check(failures == 0, std::to_string(failures) + " failed cycles of " + std::to_string(cycles));
    verdict.Check(after.threads <= first.threads,
                  "threads " + std::to_string(first.threads) + " after the first cycle, "
                      + std::to_string(after.threads) + " at the end");
    verdict.Check(after.descriptors <= first.descriptors,
                  "open descriptors " + std::to_string(first.descriptors) + " after the first cycle, "
                      + std::to_string(after.descriptors) + " at the end");
    char grew[128];
    std::snprintf(grew, sizeof grew, "resident memory grew by %ld KiB after cycle %d, %.2f KiB a cycle (at most %.2f)",
                  growth, settledCycle, perCycle, FlatKiBPerCycle);
    verdict.Check(perCycle <= FlatKiBPerCycle, grew);
    return verdict.passed ? 0 : 1;
}
