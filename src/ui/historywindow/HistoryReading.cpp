/*
 * Reads the history of one folder on a worker thread into a single snapshot and hands it over
 * through Synchronize. The constructor starts the thread; Execute fills the snapshot with List,
 * tries on request whether a write could be kept, and delivers once at the end. A FileError
 * becomes text in the snapshot, and a terminated reading delivers nothing.
 */
#include "HistoryReading.h"

#include "files/FileError.h"
#include "files/FilePaths.h"
#include "history/History.h"
#include "history/HistoryListing.h"
#include "messages/FileErrorText.h"
#include "text/PrintableText.h"

#include <system_error>

namespace {

bool FileMissing(const std::filesystem::path& folder, const HistoryEntry& entry)
{
    // An entry that names no usable file counts as missing without a look at the disk.
    if (entry.refusedFile || entry.file.empty())
        return true;
    // symlink_status does not follow links, so a link counts as missing too; with the error code,
    // a failed look gives a type that is not regular instead of throwing.
    std::error_code error;
    return std::filesystem::symlink_status(folder / PathFromUtf8(entry.file), error).type()
        != std::filesystem::file_type::regular;
}

}

HistoryReading::HistoryReading(std::filesystem::path folder, QString filter, bool checkWritable,
                               std::function<void(HistorySnapshot&)> deliver)
    : folder_(std::move(folder))
    , filter_(std::move(filter))
    , checkWritable_(checkWritable)
    , deliver_(std::move(deliver))
{
    // Last, because Execute reads the members from the new thread.
    Start();
}

HistoryReading::~HistoryReading()
{
    // Terminate comes before the wait, so that the callbacks in List return false; the members
    // must outlive Execute.
    Terminate();
    WaitFor();
}

void HistoryReading::Execute()
{
    HistorySnapshot snapshot;
    try {
        List(snapshot);
    } catch (const FileError& e) {
        // Rows gathered before the failure go, so a partial list never stands beside the reason.
        snapshot.rows.clear();
        snapshot.unreadable = FileProblemText(e);
    }
    if (checkWritable_ && !Terminated()) {
        snapshot.writableChecked = true;
        try {
            History(folder_).CheckWritable();
        } catch (const FileError& e) {
            snapshot.unwritable = FileProblemText(e);
            snapshot.inUse = dynamic_cast<const FileInUse*>(&e) != nullptr;
        }
    }
    if (!Terminated())
        Synchronize([&] { deliver_(snapshot); });
}

void HistoryReading::List(HistorySnapshot& snapshot) const
{
    // The listing's filter takes entries only; damaged lines are matched in their own callback
    // below.
    const HistoryListing listing(folder_, [this](const HistoryEntry& e) { return RowMatches(e, filter_); });
    snapshot.count = listing.Count();
    snapshot.notes = listing.Notes();
    listing.NewestFirst(
        [&](const HistoryEntry& entry) {
            // Tested before adding: exactly RowLimit rows leave more false, and the next entry
            // sets it. Damaged lines fill the same limit.
            if (snapshot.rows.size() >= RowLimit) {
                snapshot.more = true;
                return false;
            }
            snapshot.rows.push_back({ entry, std::nullopt, FileMissing(folder_, entry) });
            return !Terminated();
        },
        [&](const DamagedLine& line) {
            if (RowMatches(line, filter_) && snapshot.rows.size() < RowLimit)
                snapshot.rows.push_back({ std::nullopt, line, false });
            return !Terminated();
        });
}

QString FileProblemText(const FileError& error)
{
    return QString::fromStdString(FileErrorText(error));
}

QString ShownPath(const std::filesystem::path& path)
{
    return QString::fromStdString(PrintablePath(PathText(path)));
}
