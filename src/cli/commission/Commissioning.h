#pragma once

#include "cli/commission/LineSight.h"
#include "cli/commission/Plan.h"
#include "cli/commission/ReportFile.h"
#include "cli/invocation/CliEnvironment.h"
#include "cli/invocation/Invocation.h"
#include "protocol/FrameTrace.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class DeviceRun;

// Works through a plan's rows on one port, one device after another: says
// which device to connect, polls the line once a second until a device of
// the plan's model answers, sets it as set does, reads the block back to
// verify it, restarts it unless asked not to, adds the report's row, and
// waits until the line has been silent twice in a row before the next row.
// Rows the report holds as done are skipped.
class Commissioning {
public:
    // The plan, the report and the environment are borrowed.
    Commissioning(const Plan& plan, ReportFile& report, const Invocation& invocation, CliEnvironment& env);

    // The exit status: 0 when every row is ok, 3 when some restart was not
    // confirmed, 1 when some row failed, 130 when stopped.
    int Run();

private:
    // The row's device handled and reported; none when stopped first.
    std::optional<ReportRow> HandleRow(std::size_t index);
    // The row's work on the device that answered; none when the device is
    // the previous row's, after its restart.
    std::optional<ReportRow> Work(std::size_t index);
    // The exchanges of set, the verification and the restart; false when the
    // device holds the previous row's values.
    bool Configure(DeviceRun& run, std::size_t index, ReportRow& report);
    // Polls until a device of the plan's model answers; false when stopped.
    bool WaitForDevice(std::size_t index);
    // Polls until the line has been silent twice in a row; false when stopped.
    bool WaitUntilLeft();
    // One poll, a second after the one before.
    LineSight Look();
    bool PauseUntilNextPoll();
    void TellPortProblem(const LineSight& sight);

    std::string Title(std::size_t index) const;
    void AskToConnect(std::size_t index);
    std::vector<std::optional<std::uint32_t>> Values(const DeviceIdentity& identity,
                                                     std::span<const std::uint8_t> block) const;
    int Stopped(const std::string& where);
    int Status() const;

    const Plan& plan_;
    ReportFile& report_;
    const Invocation& invocation_;
    CliEnvironment& env_;
    FrameTrace trace_;
    std::chrono::steady_clock::time_point nextPoll_;
    std::optional<PortErrorKind> toldPortError_;
    std::vector<RowResult> results_;
    bool stopped_ = false;
};
