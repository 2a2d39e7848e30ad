#pragma once

#include "cli/commission/CommissionConsole.h"
#include "cli/commission/Plan.h"
#include "cli/commission/ReportFile.h"
#include "cli/commission/RowBook.h"
#include "cli/invocation/CliEnvironment.h"
#include "cli/invocation/Invocation.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

// What the ports of one commissioning run share: the plan, the report, the
// rows' book, standard error, and the asking for the next device, which
// names the ports that wait for one.
class CommissionContext {
public:
    // The plan, the report and the environment are borrowed.
    CommissionContext(const Plan& plan, ReportFile& report, const Invocation& invocation, CliEnvironment& env);

    const Plan& plan;
    ReportFile& report;
    const Invocation& invocation;
    CliEnvironment& env;
    RowBook book;
    CommissionConsole console;
    // Where --trace counts from.
    const std::chrono::steady_clock::time_point start;

    // More than one port works.
    bool Several() const { return invocation.ports.size() > 1; }
    // "Equipamento 2 de 3 (Quadro 2)".
    std::string Title(std::size_t index) const;
    // The row by its number in the file and its label: "3 (Quadro 2)".
    std::string RowName(std::size_t index) const;

    // A stop was asked, or the run was ended: every port ends what it does
    // by the interruption rules and leaves the run.
    bool StopRequested() const;
    // No port can go on (a port the user may not open): the run stops.
    void EndRun() { ended_ = true; }
    // The report cannot be written: the run stops at once.
    void ReportFailed()
    {
        reportFailed_ = true;
        ended_ = true;
    }
    bool ReportHasFailed() const { return reportFailed_; }

    // Every port waits for a device: the first row is asked for at them all.
    void PortsStart();
    // The port waits for a device (idle), or has one on its line. Whenever a
    // port comes to wait, or the next row changes while some wait, the next
    // row is asked for at the ports that wait.
    void PortIdle(const std::string& port, bool idle);
    // A row was claimed or finished: the next one may be another.
    void RowsChanged();

private:
    void AskForNext();

    std::mutex mutex_;
    std::vector<std::string> idle_;
    std::optional<std::size_t> asked_;
    std::atomic<bool> reportFailed_ = false;
    std::atomic<bool> ended_ = false;
};
