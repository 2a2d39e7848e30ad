#pragma once

#include "cli/commission/CommissionConsole.h"
#include "cli/commission/CommissionContext.h"
#include "cli/commission/LineSight.h"
#include "cli/commission/ReportRow.h"
#include "cli/invocation/CliEnvironment.h"
#include "cli/invocation/Invocation.h"
#include "protocol/FrameTrace.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

class DeviceRun;
class FileError;

// One port's part of a commissioning run: polls its line once a second
// until a device of the plan's model answers, reads it, asks the rows'
// book which row it gets, and works that row on it as set does (the row
// recorded as in progress first, the block kept in the history), reads it
// back to verify it, restarts it unless asked not to, and records the
// row's end; then waits until the line has been silent twice in a row.
class PortWorker {
public:
    PortWorker(CommissionContext& context, std::string port);
    PortWorker(const PortWorker&) = delete;
    PortWorker& operator=(const PortWorker&) = delete;

    // Until every row is done or failed, or the run stops.
    void Run();

    // The port's own ending: a port the user may not open, or a report that
    // could not be written, is a failure of the run.
    bool Failed() const { return failed_; }
    bool Stopped() const { return stopped_; }

private:
    // A device answered: what becomes of it.
    void Serve();
    void Work(DeviceRun& run, std::size_t index, std::vector<std::uint8_t> block);
    // The row's end after its work; where the report cannot take it, the
    // run stops, and what the device holds is told.
    void Record(std::size_t index, ReportRow row, bool saved);
    // The report cannot take a line: the run stops on every port. Returns
    // the beginning of what is told.
    std::string ReportCannotBeWritten(const FileError& e);

    // Polls until the line has been silent twice in a row; false when stopped.
    bool WaitUntilLeft();
    // One poll, a second after the one before.
    LineSight Look();
    bool PauseUntilNextPoll();
    void TellPortProblem(const LineSight& sight);

    void Tell(const std::string& line);
    void Stop(const std::string& where);
    // "à espera do equipamento 2 de 3".
    std::string WaitingForDevice() const;
    std::vector<std::optional<std::uint32_t>> Values(std::uint8_t layout, std::span<const std::uint8_t> block) const;
    std::vector<std::optional<std::uint32_t>> Planned(std::size_t index) const;
    ReportRow RowFor(std::size_t index) const;

    CommissionContext& context_;
    std::string port_;
    Invocation invocation_;
    std::unique_ptr<PortLines> lines_;
    std::unique_ptr<std::ostream> stream_;
    CliEnvironment env_;
    FrameTrace trace_;
    std::chrono::steady_clock::time_point nextPoll_;
    std::optional<PortErrorKind> toldPortError_;
    bool failed_ = false;
    bool stopped_ = false;
};
