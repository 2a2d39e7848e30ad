#pragma once

#include "HistoryRows.h"
#include "WriteBack.h"

#include <QFileSystemWatcher>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

class HistoryReading;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TfrmProgresso;
struct HistorySnapshot;

// "Histórico de configurações": every write the history kept, newest first,
// following the index while the window is open; the write chosen undone on
// its device, a backup or kept file written back, a kept block saved as a
// backup, and the folder opened. The history is read off the window's
// thread, every exchange with a device runs on a worker, and a write under
// way when the window closes goes on to its end and is recorded first.
class HistoryWindow final : public QWidget {
    Q_OBJECT

public:
    explicit HistoryWindow(std::filesystem::path folder, QWidget* parent = nullptr);
    ~HistoryWindow() override;

    const std::filesystem::path& Folder() const { return folder_; }
    const HistoryTableModel& Rows() const { return model_; }
    // The readings shown so far, the first at the window's opening.
    int Readings() const { return readings_; }
    // A reading is under way, or waits for the one under way or for the
    // filter's typing to pause.
    bool ReadingUnderWay() const { return reading_ || pending_ || filterTyped_.isActive(); }

    QTableView* Table() const { return table_; }
    QLineEdit* Filter() const { return filter_; }
    QLabel* Notice() const { return notice_; }
    QLabel* Details() const { return details_; }
    QLabel* Summary() const { return summary_; }
    QLabel* Status() const { return status_; }
    QPushButton* UndoButton() const { return undo_; }
    QPushButton* RestoreButton() const { return restore_; }
    QPushButton* SaveButton() const { return save_; }
    QPushButton* OpenFolderButton() const { return openFolder_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // What the poll and the watcher compare: the index's size and time and
    // the folder's time.
    struct Signature {
        std::optional<std::uintmax_t> indexSize;
        std::filesystem::file_time_type indexTime;
        std::filesystem::file_time_type folderTime;
        bool operator==(const Signature&) const = default;
    };
    Signature Look() const;

    // Reads the history again, once the reading under way, if any, is over.
    void Reload(bool checkWritable);
    void Apply(HistorySnapshot& snapshot);
    void ReadingEnded();
    // From the watcher and the poll: reads again where the files changed,
    // and asks again whether a write could be kept while it could not.
    void LookForChanges();
    void Selected();
    void UpdateButtons();
    const HistoryRow* SelectedRow() const;

    void Undo();
    void Restore();
    void SaveAsBackup();
    void OpenFolder();
    void Run(const WriteBackSource& source);

    const std::filesystem::path folder_;
    HistoryTableModel model_;
    QLabel* notice_;
    QLineEdit* filter_;
    QTableView* table_;
    QLabel* details_;
    QLabel* summary_;
    QLabel* status_;
    QPushButton* undo_;
    QPushButton* restore_;
    QPushButton* save_;
    QPushButton* openFolder_;
    std::unique_ptr<TfrmProgresso> progress_;
    WriteBack writeBack_;

    std::unique_ptr<HistoryReading> reading_;
    bool pending_ = false;
    bool pendingCheck_ = false;
    int readings_ = 0;
    Signature seen_;
    QFileSystemWatcher watcher_;
    QTimer poll_;
    QTimer filterTyped_;
    int pollsSinceCheck_ = 0;

    std::optional<QString> unreadable_;
    std::optional<QString> unwritable_;
    bool inUse_ = false;
    QString notes_;
    // Why the chosen write cannot be undone; empty where it can.
    QString notUndoable_;
    bool keptReadable_ = false;
    // An undo or restore is under way.
    bool busy_ = false;
    bool closeWhenDone_ = false;
};
