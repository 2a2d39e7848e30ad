#pragma once

#include "commission/CommissionRun.h"
#include "commission/LineWatch.h"
#include "platform/serial/SerialPortNames.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CommissionSession;

// The commissioning window: a plan, the adapters to work it on, a line per
// row kept up to date as the run goes, and what the person is to do now.
// The run is kv38t commission's, on threads of its own; the window only
// shows what it is told, on its own thread.
class CommissionWindow final : public QWidget {
    Q_OBJECT

public:
    // search: where the adapters are looked for.
    explicit CommissionWindow(SerialPortSearch search = {}, QWidget* parent = nullptr);
    ~CommissionWindow() override;

    // Reads and checks the plan, shows its problems, and chooses the report
    // beside it; false where the file cannot be read or has problems.
    bool OpenPlan(const std::filesystem::path& path);
    void ChooseReport(const std::filesystem::path& path);
    // Lists the ports present anew, keeping the ticks of those still there.
    void RefreshPorts();
    // Ticks the named ports and no other.
    void CheckPorts(const std::vector<std::string>& ports);
    std::vector<std::string> CheckedPorts() const;

    // Starts a run on the checked ports; false, with the reason on the
    // instruction line, where it cannot start.
    bool Start();
    // Asks the run to stop by the interruption rules; the window shows its
    // end once every port has left it.
    void Stop();
    bool Running() const;

    // What the run told, on the window's thread (WindowView posts them).
    void Asked(const std::optional<Request>& request);
    void PortSaid(const std::string& port, const std::string& line);
    void PortTrouble(const std::string& port, const LineSight& sight);
    void RowStateChanged(const RowState& state);
    void Ended(const CommissionEnding& ending, const std::string& note);

    // What the run asks for now, and where each row stands, as shown.
    const std::optional<Request>& Asking() const { return asked_; }
    const std::vector<RowState>& States() const { return states_; }

    // The controls, for the tests and the screenshots.
    QPushButton* openButton;
    QPushButton* reportButton;
    QPushButton* refreshButton;
    QPushButton* startButton;
    QPushButton* stopButton;
    QPushButton* openReportButton;
    QCheckBox* flashBox;
    QLabel* reportLabel;
    QLabel* instruction;
    QLabel* summary;
    QListWidget* problems;
    QListWidget* ports;
    QTableWidget* rows;
    QPlainTextEdit* messages;
    QFrame* flash;

    // The table's columns.
    enum Column { ColRow, ColLabel, ColSegment, ColPlanned, ColState, ColBefore, ColPort, ColCause, ColumnCount };

signals:
    // A device was done (true) or failed (false): the window flashes where
    // the person asked for it.
    void DeviceFinished(bool ok);
    // The run ended and its end is shown.
    void RunEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    void ShowPlan();
    void ShowInstruction();
    void Refuse(const QString& text);
    void Flash(bool ok);
    void UpdateButtons();
    void Log(const QString& line);

    QGroupBox* problemsBox_;
    SerialPortSearch search_;
    std::optional<std::filesystem::path> planPath_;
    std::optional<Plan> plan_;
    std::filesystem::path report_;
    std::unique_ptr<CommissionSession> session_;
    std::optional<Request> asked_;
    std::vector<RowState> states_;
    QTimer clock_;
    bool closeWhenEnded_ = false;
};
