#pragma once

#include "commission/CommissionRun.h"
#include "commission/ReportFile.h"
#include "ui/commissionwindow/WindowView.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CommissionWindow;

// One run of the window: the report held for it, the run on a thread of its
// own (which starts a thread per port), and the view that posts what they
// tell to the window. Its end, with the report rewritten, is posted as
// CommissionWindow::Ended.
class CommissionSession {
public:
    // The plan is borrowed; the report is held from here on. Raises what
    // ReportFile raises.
    CommissionSession(CommissionWindow& window, const Plan& plan, const std::filesystem::path& report,
                      std::vector<std::string> ports, std::optional<std::filesystem::path> history);
    // Stops the run, if it still goes, and waits for it.
    ~CommissionSession();
    CommissionSession(const CommissionSession&) = delete;
    CommissionSession& operator=(const CommissionSession&) = delete;

    const ReportFile& Report() const { return report_; }
    // Begins the run.
    void Begin();
    void Stop() { stop_ = true; }
    bool Stopping() const { return stop_; }

private:
    void Run();

    const Plan& plan_;
    ReportFile report_;
    std::vector<std::string> ports_;
    std::optional<std::filesystem::path> history_;
    WindowView view_;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};
