#pragma once

#include "HistoryRows.h"
#include "history/HistoryIndex.h"
#include "workers/WorkerThread.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

// What the history window shows of the history at one reading.
struct HistorySnapshot {
    // The newest rows the filter holds, at most RowLimit of them.
    std::vector<HistoryRow> rows;
    // The writes the filter holds, listed or not.
    std::uint64_t count = 0;
    // More rows than RowLimit were held.
    bool more = false;
    HistoryIndex::Notes notes;
    // Why the history cannot be read, where it cannot: the list is empty.
    std::optional<QString> unreadable;
    // Why a write could not be kept now (History::CheckWritable), where
    // it was asked and could not; inUse where another program holds the
    // index.
    bool writableChecked = false;
    std::optional<QString> unwritable;
    bool inUse = false;
};

// Reads the history off the user-interface thread, a listing of any size
// in memory that does not grow with it, and hands the snapshot to the
// window on its thread. A window that goes away first stops it
// (Terminate) and waits for it.
class HistoryReading final : public WorkerThread {
public:
    // A list holds no more rows: the filter finds the others.
    static constexpr std::size_t RowLimit = 10000;

    // Starts at once; checkWritable asks whether a write could be kept.
    HistoryReading(std::filesystem::path folder, QString filter, bool checkWritable,
                   std::function<void(HistorySnapshot&)> deliver);
    ~HistoryReading() override;

private:
    void Execute() override;
    void List(HistorySnapshot& snapshot) const;

    const std::filesystem::path folder_;
    const QString filter_;
    const bool checkWritable_;
    const std::function<void(HistorySnapshot&)> deliver_;
};

class FileError;

// Why the history cannot be read or written, in the tool's Portuguese,
// without a full stop: the system's words, who holds a file.
QString FileProblemText(const FileError& error);

// A path as the system writes it, for people: its own separators, control
// characters escaped.
QString ShownPath(const std::filesystem::path& path);
