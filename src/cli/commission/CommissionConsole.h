#pragma once

#include "cli/device/ConsoleProgress.h"
#include "cli/device/LineInPlace.h"
#include "cli/invocation/CliEnvironment.h"
#include "commission/CommissionRun.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

// A commissioning run on standard error: whole lines, one at a time, and
// the line that says what the person is to do now. On a terminal that line
// stays at the bottom, redrawn in place with how long the run has waited
// and fitted to the terminal's width (the label shortened, never a port);
// elsewhere it is told as a line of its own each time it says something
// new. Where several ports work, each port's lines carry its name; where
// one does, its progress is drawn in place as set's is.
class CommissionConsole final : public CommissionView {
public:
    CommissionConsole(CliEnvironment& env, const Plan& plan, const std::vector<std::string>& ports,
                      std::filesystem::path report);
    ~CommissionConsole();

    void Asking(const std::optional<Request>& request) override;
    void Looked() override;
    DeviceWorkView& Port(const std::string& port) override;
    void PortProblem(const std::string& port, const LineSight& sight) override;
    void RowChanged(const RowState& state) override;
    void ReportNotWritten(const std::string& port, std::size_t row, const FileError& error, ReportLoss loss) override;

    // A line of its own, the asking line kept below it.
    void Tell(const std::string& line);
    // The end: what the run did, the rows to see to, the report.
    void TellEnd(const CommissionEnding& ending);

private:
    class PortConsole;

    void Draw();

    CliEnvironment& env_;
    const Plan& plan_;
    std::filesystem::path report_;
    std::map<std::string, std::unique_ptr<PortConsole>> ports_;
    std::mutex mutex_;
    std::optional<Request> asked_;
    // What was told last of the asking line as a line of its own, and what
    // is drawn of it in place.
    std::string shown_;
    std::string drawn_;
    LineInPlace line_;
};
