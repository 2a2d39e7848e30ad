#pragma once

#include "commission/CommissionRun.h"
#include "commission/LineWatch.h"
#include "commission/ReportFile.h"
#include "protocol/FrameTrace.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class DeviceWork;
class FileError;

// One port's part of a commissioning run. It watches its line with the
// tool's own quick presence checks; a device that answers and is not the
// one it last judged there is read, given its row by the rows' book and
// worked as set does (the row recorded as in progress first, the block
// kept in the history), read back to verify, restarted unless asked not
// to, and its row's end recorded. The device it judged last stays known by
// its block: still there, gone, or back after its restart; any other
// device on the line, plugged in the moment the last one left or in its
// place, is a new one and is taken at once.
class PortWork {
public:
    PortWork(CommissionRun& run, std::string port);
    PortWork(const PortWork&) = delete;
    PortWork& operator=(const PortWork&) = delete;

    // Until every row is done or failed, or the run stops.
    void Run();

    // The port's own ending: a port the user may not open, or a report that
    // could not be written, is a failure of the run.
    bool Failed() const { return failed_; }
    bool Stopped() const { return stopped_; }

private:
    // The device last judged on this line, by which one that answers again
    // is known.
    struct Held {
        DeviceIdentity identity;
        // What it held when last read whole; none where it was not.
        std::optional<std::vector<std::uint8_t>> block;
        // The row whose device it is, where it is one's.
        std::optional<std::size_t> row;
        bool answering = true;
        std::chrono::steady_clock::time_point checked;
    };

    // A device of the plan's model answered.
    void Answered(const LineSight& sight);
    // The line is silent, or its port gone: the device judged last has gone.
    void Gone(PortLine::Kind now);
    // The device judged last is still there, or back.
    void Stays();
    // A new device: read, unless read already, given its row and worked, or
    // told why not.
    void Serve(const DeviceIdentity& seen, std::optional<LineWatch::Read> read);
    // reserved: the row an earlier run wrote, checked on its own device.
    void Work(DeviceWork& work, const DeviceIdentity& identity, std::size_t index, bool reserved,
              std::vector<std::uint8_t> block);
    // Writes, verifies and restarts the device, its block kept in the
    // history around it; returns how the write ended. A write whose end the
    // history could not record is not done.
    WriteEnding WriteKept(DeviceWork& work, const DeviceIdentity& identity, std::size_t index,
                          std::span<const std::uint8_t> before, std::span<const std::uint8_t> block,
                          std::vector<std::uint8_t>& readBack);
    // The row's end after its work; where the report cannot take it, the
    // run stops.
    void Record(std::size_t index, ReportRow row);
    void ReportNotWritten(std::size_t index, const FileError& e, ReportLoss loss);
    void Hold(const DeviceIdentity& identity, std::optional<std::vector<std::uint8_t>> block,
              std::optional<std::size_t> row);

    // One look, paced after the one before; a port that cannot be opened is
    // tried again a second later.
    LineSight Look();
    // A port problem told once for as long as it lasts; no permission ends
    // the run, as no waiting mends it.
    void PortProblem(const LineSight& sight);

    void Tell(const std::string& line);
    void Stop(const std::string& where);
    void SetLine(PortLine::Kind kind, std::optional<std::size_t> row = std::nullopt);
    void RowChanged(std::size_t index, RowState::Phase phase, const ReportRow* row = nullptr);
    // "à espera do equipamento da linha 3 (Quadro 2)".
    std::string WaitingForDevice() const;
    std::vector<std::optional<std::uint32_t>> Values(std::uint8_t layout, std::span<const std::uint8_t> block) const;
    std::vector<std::optional<std::uint32_t>> Planned(std::size_t index) const;
    ReportRow RowFor(std::size_t index) const;

    CommissionRun& run_;
    std::string port_;
    DeviceWorkView& view_;
    FrameTrace trace_;
    LineWatch watch_;
    std::optional<Held> held_;
    std::chrono::steady_clock::time_point nextLook_;
    std::optional<PortErrorKind> toldPortError_;
    bool failed_ = false;
    bool stopped_ = false;
};
