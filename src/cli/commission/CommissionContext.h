#pragma once

#include "cli/commission/CommissionConsole.h"
#include "cli/invocation/CliEnvironment.h"
#include "cli/invocation/Invocation.h"
#include "commission/Plan.h"
#include "commission/ReportFile.h"
#include "commission/RowBook.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// What one port's line holds, as its worker last saw it.
struct PortLine {
    enum class Kind {
        // Nothing answers: the port waits for a device.
        Empty,
        // A device is read, written, checked.
        Working,
        // A device the person is to take off: done, failed, refused, foreign.
        Occupied,
        // The port cannot be opened just now.
        Unavailable,
    };
    Kind kind = Kind::Empty;
    // Working: the row its device got, once it got one. Occupied: the row
    // whose device it is, where it is a row's.
    std::optional<std::size_t> row;
};

// What the ports of one commissioning run share: the plan, the report, the
// rows' book, standard error, and what each port's line holds, from which
// the run tells the person which row's device to connect and where.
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

    // A stop was asked, or the run was ended: every port ends what it does
    // by the interruption rules and leaves the run.
    bool StopRequested() const;
    // No port can go on (a port the user may not open): the run stops.
    void EndRun();
    // The report cannot be written: the run stops at once.
    void ReportFailed();
    bool ReportHasFailed() const { return reportFailed_; }

    // What the port's line holds now; the request follows.
    void SetLine(const std::string& port, PortLine line);
    // A row was claimed or finished: the row asked for may be another.
    void RowsChanged();
    // Asks for nothing more, e.g. once the ports have ended.
    void StopAsking();

private:
    // What to ask for now, from the lines and the book; none where no port
    // can take a device or nothing is left.
    std::optional<Request> Next() const;
    void Ask();

    std::mutex mutex_;
    std::map<std::string, PortLine> lines_;
    std::optional<Request> asked_;
    bool asking_ = true;
    std::atomic<bool> reportFailed_ = false;
    std::atomic<bool> ended_ = false;
};
