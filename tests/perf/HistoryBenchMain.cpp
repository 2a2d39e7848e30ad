// kv38t-history-bench KV38T [ENTRIES]: kv38t history over a history of so
// many writes (10,000 unless told), each with its kept block's file, as
// years of a busy technician's work would leave it: the time and the peak
// memory of listing it all, one device's writes, all as JSON, and of
// pruning none of it. Then the same over an index of a million lines (the
// newest 10,000 with their files), a prune of half of it, and the time a
// write's line takes to go into that index. Reports figures only.

#include "MarkdownTable.h"
#include "files/BackupFile.h"
#include "history/History.h"
#include "history/HistoryIndex.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"
#include "text/LocalTime.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int LargeIndex = 1000000;
constexpr int LargeFiles = 10000;

// The i-th of so many writes, one a minute up to now.
HistoryEntry Write(int i, int entries, std::time_t now)
{
    HistoryEntry e;
    const std::time_t when = now - static_cast<std::time_t>(entries - i) * 60;
    e.when = LocalTimeText(when, "%Y-%m-%d %H:%M:%S");
    e.program = i % 2 ? "kv38t commission" : "KV38T2xxConfig";
    e.port = "/dev/ttyUSB" + std::to_string(i % 4);
    e.identity = { "KV38T-B", "2.01", 1, 300 };
    e.deviceIdBefore = 1234;
    e.deviceIdAfter = 1000 + i % 500;
    e.changes = { { "DeviceID", 1234, 1000 + i % 500 }, { "StationAddress", 5, i % 127 } };
    e.ending = WriteEnding::Saved;
    e.detail = "reiniciado";
    e.writtenCrc32 = "0a1b2c3d";
    e.file = LocalTimeText(when, "%Y-%m-%d_%H%M%S") + "_KV38T-B_DeviceID" + std::to_string(i) + ".json";
    return e;
}

// The history of so many writes, in the folder: its index and, for the
// newest withFiles of them, their files, written plainly (the tool brings
// each to the disk; the figures here are of reading them).
void MakeHistory(const std::filesystem::path& folder, int entries, int withFiles)
{
    std::filesystem::create_directories(folder);
    std::ofstream index(folder / "historico.csv", std::ios::binary);
    index << HistoryIndex::Head();
    const std::time_t now = std::time(nullptr);
    for (int i = 0; i < entries; ++i) {
        const HistoryEntry e = Write(i, entries, now);
        index << HistoryIndex::Line(e);
        if (i < entries - withFiles)
            continue;
        Backup kept;
        kept.identity = e.identity;
        kept.block.assign(300, static_cast<std::uint8_t>(i));
        std::ofstream(folder / e.file, std::ios::binary) << BackupText(kept);
    }
}

struct Figures {
    double seconds = 0;
    // User and system time: what the machine's other work does not stretch.
    double cpuSeconds = 0;
    double peakMiB = 0;
    long lines = 0;
};

double Seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// kv38t run as a process of its own, its output counted as it comes, never
// held.
Figures Run(const std::string& kv38t, const std::vector<std::string>& args)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        throw std::runtime_error("pipe");
    const auto start = Clock::now();
    ChildProcess child(kv38t, args, ChildOutput::To(pipe[1]));
    ::close(pipe[1]);
    Figures figures;
    char chunk[65536];
    for (ssize_t n; (n = ::read(pipe[0], chunk, sizeof chunk)) > 0;)
        figures.lines += std::count(chunk, chunk + n, '\n');
    ::close(pipe[0]);
    const ChildProcess::Ended ended = child.Wait(std::chrono::minutes(10));
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.cpuSeconds = Seconds(ended.usage.ru_utime) + Seconds(ended.usage.ru_stime);
    figures.peakMiB = static_cast<double>(ended.usage.ru_maxrss) / 1024;
    if (ended.status != 0)
        throw std::runtime_error("kv38t " + args.front() + " failed:\n" + ended.err);
    return figures;
}

void Report(const std::string& kv38t, const std::vector<std::pair<std::string, std::vector<std::string>>>& runs)
{
    const MarkdownTable table({ "kv38t history", "time", "CPU time", "peak memory", "lines out" });
    std::cout << table.Heading() << "\n";
    for (const auto& [what, args] : runs) {
        const Figures f = Run(kv38t, args);
        std::cout << table.Row({ what, Format("%.3f s", f.seconds), Format("%.3f s", f.cpuSeconds),
                                 Format("%.1f MiB", f.peakMiB), std::to_string(f.lines) })
                  << std::endl;
    }
}

// The time and CPU time of one write kept in the history: its block's
// file, the index made ready (read through for a line cut short at its
// end), its line added.
std::string KeepOneWrite(const std::filesystem::path& folder)
{
    const std::vector<std::uint8_t> block(300, 7);
    History history(folder);
    const auto start = Clock::now();
    const std::clock_t cpu = std::clock();
    KeptWrite kept = history.Keep({ "kv38t set", "/dev/ttyUSB0" }, { "KV38T-B", "2.01", 1, 300 }, block);
    kept.Finish(block, { WriteEnding::Saved, RestartResult::NotAsked, std::nullopt, "" });
    return Format("%.3f s", std::chrono::duration<double>(Clock::now() - start).count()) + ", CPU "
        + Format("%.3f s", static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC);
}

}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: kv38t-history-bench KV38T [ENTRIES]\n";
        return 2;
    }
    const std::string kv38t = argv[1];
    const int entries = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10000;
    try {
        TempFolder folder;
        const std::filesystem::path history = folder / "historico";
        MakeHistory(history, entries, entries);
        ::setenv("KV38T_HISTORY", history.c_str(), 1);
        std::cout << "kv38t history over " << entries << " writes:\n";
        Report(kv38t,
               { { "all", { "history" } },
                 { "one device", { "history", "--device", "1042" } },
                 { "all as JSON", { "history", "--json" } },
                 { "--prune 3650 (nothing that old)", { "history", "--prune", "3650" } } });

        const std::filesystem::path large = folder / "grande";
        MakeHistory(large, LargeIndex, LargeFiles);
        ::setenv("KV38T_HISTORY", large.c_str(), 1);
        std::cout << "\nkv38t history over an index of " << LargeIndex << " lines ("
                  << Format("%.0f MB", static_cast<double>(std::filesystem::file_size(large / "historico.csv")) / 1e6)
                  << "), the newest " << LargeFiles << " with their files:\n";
        Report(kv38t,
               { { "all", { "history" } },
                 { "one device", { "history", "--device", "1042" } },
                 { "all as JSON", { "history", "--json" } } });
        std::cout << "\none write kept in it (block file, index read through, line added): " << KeepOneWrite(large)
                  << "\n\n";
        Report(kv38t, { { "--prune 347 (about half of it)", { "history", "--prune", "347" } } });
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
