#pragma once

#include "commission/LineWatch.h"
#include "commission/Plan.h"
#include "commission/ReportFile.h"
#include "commission/RowBook.h"
#include "device/DeviceWork.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class FileError;

// What one port's line holds, as its port's work last saw it.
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

    bool operator==(const PortLine&) const = default;
};

// What the person at the bench is to do now: connect a row's device at one
// of the ports that can take it.
struct Request {
    std::size_t row = 0;
    // An earlier run wrote the row without checking it: only its own device
    // will do.
    bool reserved = false;
    struct Place {
        std::string port;
        // The port holds a device to take off first: the row's whose it is,
        // where it is one's.
        bool occupied = false;
        std::optional<std::size_t> occupiedBy;

        bool operator==(const Place&) const = default;
    };
    std::vector<Place> places;
    // When the row was first asked for.
    std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();

    bool operator==(const Request&) const = default;
};

// Where a plan's row stands in the run, for a view that shows every row.
struct RowState {
    enum class Phase {
        // No device has it.
        Free,
        // A device on a port got it.
        OnDevice,
        Writing,
        Verifying,
        // Its device ended so in this run (the ending says how), or before
        // (skipped).
        Ended,
        Skipped,
    };
    std::size_t row = 0;
    Phase phase = Phase::Free;
    // The port of the device that has it, where one has.
    std::string port;
    // The values of the variant's parameters its device held before.
    std::vector<std::optional<std::uint32_t>> before;
    // Ended, Skipped: how.
    std::optional<WriteEnding> ending;
    // Ended: the failed step's text and cause, or what else is worth knowing.
    std::string cause;
};

// How the report fared when it could not take a row's line.
enum class ReportLoss {
    // The line before the device's write: nothing was written to it.
    BeforeTheDevice,
    // The row's end, after a device that may hold its values.
    DeviceWritten,
    // The row's end, after a device that saved nothing.
    NothingSaved,
};

// Whoever shows a commissioning run: kv38t's console, a window. Called from
// the ports' threads, one at a time for each port; an implementation
// serializes what its ports share.
class CommissionView {
public:
    // What the person is to do now; none while nothing is asked.
    virtual void Asking(const std::optional<Request>& request) = 0;
    // A port looked at its line, as it does several times a second: the time
    // waited may be shown anew.
    virtual void Looked() = 0;
    // The work on the port's devices: its progress, and every line the run
    // tells of that port, in the tool's Portuguese.
    virtual DeviceWorkView& Port(const std::string& port) = 0;
    // The port cannot be opened, or has failed, in a new way: told once for
    // as long as it stays so. It is tried again every second, unless the
    // user may not open it, which ends the run.
    virtual void PortProblem(const std::string& port, const LineSight& sight) = 0;
    // A row's state changed.
    virtual void RowChanged(const RowState& state) = 0;
    // The report could not take a line: the run stops on every port.
    virtual void ReportNotWritten(const std::string& port, std::size_t row, const FileError& error, ReportLoss loss)
        = 0;

protected:
    ~CommissionView() = default;
};

// What a run does besides the plan's rows.
struct CommissionOptions {
    // Restart each device after its write.
    bool restart = true;
    // Every frame on a port told as a line of that port, timed from the run's
    // start.
    bool trace = false;
    // Where each device's block goes before its write; none: kept nowhere.
    std::optional<std::filesystem::path> history;
    // The program the history names ("kv38t commission").
    std::string program;
    // Asked before each exchange and each step of the run's own.
    std::function<bool()> stopRequested = [] { return false; };
};

// How a run ended.
struct CommissionEnding {
    // A stop was asked, on every port.
    bool stopped = false;
    // A port the user may not open, or a report that could not be written.
    bool failed = false;
    // How each row ended, in this run or before; none for rows not handled.
    std::vector<std::optional<WriteEnding>> endings;

    // The rows handled and not done.
    std::vector<std::size_t> FailedRows() const;
};

// Works through a plan's rows on one port or several at once, each port on
// a thread of its own, all of them sharing the rows: each row goes to
// exactly one device, in the plan's order as devices appear; rows the
// report holds as done are skipped. What the run does is told to the view.
class CommissionRun {
public:
    // The plan, the report and the view are borrowed.
    CommissionRun(const Plan& plan, ReportFile& report, std::vector<std::string> ports, CommissionOptions options,
                  CommissionView& view);
    ~CommissionRun();
    CommissionRun(const CommissionRun&) = delete;
    CommissionRun& operator=(const CommissionRun&) = delete;

    // Until every row is done or failed, or the run stops.
    CommissionEnding Run();

    // What the ports share; the ports' work calls these.
    const Plan& plan;
    ReportFile& report;
    RowBook book;
    const CommissionOptions options;
    CommissionView& view;
    // Where --trace counts from.
    const std::chrono::steady_clock::time_point start;

    bool Several() const { return ports_.size() > 1; }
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

private:
    // What to ask for now, from the lines and the book; none where no port
    // can take a device or nothing is left.
    std::optional<Request> Next() const;
    void Ask();
    void StopAsking();

    std::vector<std::string> ports_;
    std::mutex mutex_;
    std::map<std::string, PortLine> lines_;
    std::optional<Request> asked_;
    bool asking_ = true;
    std::atomic<bool> reportFailed_ = false;
    std::atomic<bool> ended_ = false;
};
