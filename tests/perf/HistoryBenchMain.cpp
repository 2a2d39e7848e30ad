// kv38t-history-bench KV38T [ENTRIES]: kv38t history over a history of so
// many writes (10,000 unless told), each with its kept block's file, as
// years of a busy technician's work would leave it: the time and the peak
// memory of listing it all, one device's writes, all as JSON, and of
// pruning none of it. Reports figures only.

#include "MarkdownTable.h"
#include "files/BackupFile.h"
#include "history/HistoryIndex.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace {

using Clock = std::chrono::steady_clock;

// The history of so many writes, in the folder: its index and its files,
// written plainly (the tool brings each to the disk; the figures here are
// of reading them).
void MakeHistory(const std::filesystem::path& folder, int entries)
{
    std::filesystem::create_directories(folder);
    std::ofstream index(folder / "historico.csv", std::ios::binary);
    index << HistoryIndex::Head();
    for (int i = 0; i < entries; ++i) {
        HistoryEntry e;
        char when[32];
        std::snprintf(when, sizeof when, "2026-%02d-%02d %02d:%02d:%02d", 1 + i / 900 % 12, 1 + i / 30 % 28,
                      i / 60 % 24, i % 60, i % 59);
        e.when = when;
        e.program = i % 2 ? "kv38t commission" : "KV38T2xxConfig";
        e.port = "/dev/ttyUSB" + std::to_string(i % 4);
        e.identity = { "KV38T-B", "2.01", 1, 300 };
        e.deviceIdBefore = 1234;
        e.deviceIdAfter = 1000 + i % 500;
        e.changes = { { "DeviceID", 1234, 1000 + i % 500 }, { "StationAddress", 5, i % 127 } };
        e.result = EntryResult::Saved;
        e.detail = "reiniciado";
        e.writtenCrc32 = "0a1b2c3d";
        e.file = "2026-12-15_103012_KV38T-B_DeviceID" + std::to_string(i) + ".json";
        index << HistoryIndex::Line(e);
        Backup kept;
        kept.identity = e.identity;
        kept.block.assign(300, static_cast<std::uint8_t>(i));
        std::ofstream(folder / e.file, std::ios::binary) << BackupText(kept);
    }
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
    TempFolder folder;
    const std::filesystem::path history = folder / "historico";
    MakeHistory(history, entries);
    ::setenv("KV38T_HISTORY", history.c_str(), 1);

    const MarkdownTable table({ "kv38t history", "time", "peak memory", "lines out" });
    std::cout << "kv38t history over " << entries << " writes:\n" << table.Heading() << "\n";
    const std::vector<std::pair<std::string, std::vector<std::string>>> runs {
        { "all", { "history" } },
        { "one device", { "history", "--device", "1042" } },
        { "all as JSON", { "history", "--json" } },
        { "--prune 3650 (nothing that old)", { "history", "--prune", "3650" } },
    };
    for (const auto& [what, args] : runs) {
        const auto start = Clock::now();
        const ChildProcess::Ended run = RunProcess(kv38t, args);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (run.status != 0) {
            std::cerr << "kv38t " << what << " failed:\n" << run.err;
            return 1;
        }
        const auto lines = std::count(run.out.begin(), run.out.end(), '\n');
        std::cout << table.Row({ what, Format("%.3f s", seconds),
                                 Format("%.1f MiB", static_cast<double>(run.usage.ru_maxrss) / 1024),
                                 std::to_string(lines) })
                  << std::endl;
    }
    return 0;
}
