#pragma once

#include "backup/BackupFile.h"
#include "history/HistoryEntry.h"
#include "history/KeptWrite.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class BackupRefused;
class DeviceConnection;
class QWidget;
class TfrmProgresso;
class WorkerThread;

// What the history window writes back to a device: the block a write
// replaced (its undo), or a backup file's block.
struct WriteBackSource {
    // Undo: the write chosen in the list.
    std::optional<HistoryEntry> write;
    // Restore: the file's block and its name for people.
    std::optional<Backup> backup;
    QString fileName;
};

// One undo or restore from the history window, from the port's question to
// the write's line in the history: the device is read and checked by
// undo's or restore's rules (a refusal says why and what to do), the
// person confirms what changes, the history keeps what the device holds,
// the block goes back in pieces of 128 bytes under the progress dialog, the
// restart is asked as the windows ask it, and the write's line goes into
// the index under this program's name. Every exchange with the device runs
// on a worker while the window waits in its event loop: it never freezes.
class WriteBack {
public:
    // Tells how the run goes, for the window's status line.
    using Said = std::function<void(const QString&)>;

    WriteBack(QWidget& window, TfrmProgresso& progress, std::filesystem::path folder, Said said);

    // Runs it all; port is the one to offer first.
    void Run(const WriteBackSource& source, const QString& port);
    // The port last picked.
    const QString& LastPort() const { return lastPort_; }
    // The window is closing: the dialog in front closes as its close box
    // would; a write under way goes on to its end, as the windows let an
    // interrupted write end, is recorded, and nothing is asked or sent after
    // it.
    void Interrupt();

private:
    // What the device held when it was read.
    struct HeldByDevice {
        DeviceIdentity identity;
        std::vector<std::uint8_t> block;
    };
    // What goes back, and the question that asks for it.
    struct Plan {
        std::vector<std::uint8_t> block;
        QString question;
    };

    // Each step says why where it ends the run.
    std::optional<HeldByDevice> ReadDevice(DeviceConnection& connection);
    // undo's rules for a chosen write, restore's for a backup.
    std::optional<Plan> Check(const WriteBackSource& source, const HeldByDevice& device, const QString& title);
    // What the device holds, into the history before the first piece.
    std::optional<KeptWrite> KeepHeld(const HeldByDevice& device, const char* program, const QString& title);
    // The block, the restart asked, and the write's line.
    void Write(DeviceConnection& connection, const HeldByDevice& device, const std::vector<std::uint8_t>& block,
               KeptWrite& kept, const QString& title);
    void Refuse(const QString& title, const QString& text);

    QWidget& window_;
    TfrmProgresso& progress_;
    const std::filesystem::path folder_;
    Said said_;
    QString lastPort_;
    bool interrupted_ = false;
};

// Waits for the worker to end in the event loop, which serves its
// hand-overs and the windows meanwhile, then joins it.
void WaitWithoutFreezing(WorkerThread& worker);

// Why the backup or kept file at path is not restored, in the tool's
// Portuguese, without a full stop: the system's words for a file that
// cannot be read.
QString BackupProblemText(const std::filesystem::path& path, const BackupRefused& error);
