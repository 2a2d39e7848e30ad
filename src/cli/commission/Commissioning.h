#pragma once

#include "cli/commission/CommissionContext.h"
#include "cli/invocation/CliEnvironment.h"
#include "cli/invocation/Invocation.h"
#include "commission/Plan.h"
#include "commission/ReportFile.h"

#include <optional>
#include <vector>

// Works through a plan's rows on one port or several at once, each port a
// PortWorker of its own on its own thread, all of them sharing the rows:
// each row goes to exactly one device, in the plan's order as devices
// appear. Rows the report holds as done are skipped.
class Commissioning {
public:
    // The plan, the report and the environment are borrowed.
    Commissioning(const Plan& plan, ReportFile& report, const Invocation& invocation, CliEnvironment& env);

    // The exit status: 0 when every row is ok, 3 when some restart was not
    // confirmed, 1 when some row failed, a port may not be opened or the
    // report could not be written, 130 when stopped.
    int Run();

private:
    // The rows handled and not done, by index.
    static std::vector<std::size_t> FailedRows(const std::vector<std::optional<RowResult>>& results);
    void TellSkipped();
    // The rows that failed, the report's path, and how to go on.
    void TellEnd(bool stopped, bool failed, const std::vector<std::optional<RowResult>>& results,
                 const std::vector<std::size_t>& failedRows);

    CommissionContext context_;
};
