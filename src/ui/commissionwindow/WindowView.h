#pragma once

#include "commission/CommissionRun.h"

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CommissionWindow;

// The window's view of a run: every event of the ports' threads is posted
// to the window's thread and handled there from its event loop, so a port
// never waits for the window, and the window never sees a port's thread.
// Events posted after the window went are dropped.
class WindowView final : public CommissionView {
public:
    WindowView(CommissionWindow& window, const Plan& plan, std::filesystem::path report,
               const std::vector<std::string>& ports);
    ~WindowView();

    void Asking(const std::optional<Request>& request) override;
    // The window redraws the time waited on a timer of its own.
    void Looked() override {}
    DeviceWorkView& Port(const std::string& port) override;
    void PortProblem(const std::string& port, const LineSight& sight) override;
    void RowChanged(const RowState& state) override;
    void ReportNotWritten(const std::string& port, std::size_t row, const FileError& error, ReportLoss loss) override;

    // On the window's thread, later: the call with the window, unless it has
    // gone meanwhile.
    void Post(std::function<void(CommissionWindow&)> call);

private:
    class PortView;

    QPointer<CommissionWindow> window_;
    const Plan& plan_;
    std::filesystem::path report_;
    std::map<std::string, std::unique_ptr<PortView>> ports_;
};
