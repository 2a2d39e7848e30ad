#pragma once

#include "DeviceSettings.h"
#include "Fault.h"

#include <string>
#include <vector>

namespace sim {

// What kv38t-sim's command line asks for.
struct SimulatorOptions {
    DeviceSettings settings;
    // A symbolic link to make to the terminal; empty for none.
    std::string link;
    std::vector<Fault> faults;
    // The device starts off the line.
    bool unplugged = false;
    bool trace = false;
    bool help = false;
};

// Reads the arguments after the program's name; raises
// std::invalid_argument naming what is wrong.
SimulatorOptions ParseSimulatorOptions(const std::vector<std::string>& args);
std::string SimulatorHelp();

}
