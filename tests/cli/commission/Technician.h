#pragma once

#include "CommissionLines.h"
#include "CuedRun.h"

#include <map>
#include <string>
#include <vector>

// A technician in front of one or more adapters: when kv38t asks for the
// device of a row, plugs that row's device into the first port the request
// names that has none; when it says to disconnect the device on a port (or
// on the only one), unplugs it there.
class Technician {
public:
    // Both are borrowed; devices[k] is the device of the plan's row k+1.
    Technician(std::vector<Line*> lines, std::vector<sim::SimulatedDevice*> devices);

    Cue AsCue();
    // Where each device was plugged last: its line's port, by device.
    const std::map<const sim::SimulatedDevice*, std::string>& Where() const { return where_; }

private:
    void Heed(const std::string& line);
    void Plug(std::size_t row, const std::string& line);
    void Unplug(const std::string& line);

    std::vector<Line*> lines_;
    std::vector<sim::SimulatedDevice*> devices_;
    // The device on each line, by index; null when none.
    std::vector<sim::SimulatedDevice*> on_;
    std::map<const sim::SimulatedDevice*, std::string> where_;
};
