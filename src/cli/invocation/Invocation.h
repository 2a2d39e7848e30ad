#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CommandSpec;

// What the command line asks for.
struct Invocation {
    // Null until the command line names one.
    const CommandSpec* command = nullptr;
    // Every port -p gave, in their order; a command that works on one port
    // works on the first, commission on them all. Before the command runs,
    // the platform's default where none was given.
    std::vector<std::string> ports;
    // No -p was given: the port is the platform's default.
    bool portByDefault = false;
    // The command's own arguments: NAME=VALUE pairs, or the file (for
    // restore, followed by NAME=VALUE pairs to change in its block).
    std::vector<std::string> operands;
    bool json = false;
    bool probe = false;
    bool force = false;
    bool restart = false;
    bool trace = false;
    bool verify = false;
    bool noRestart = false;
    bool noHistory = false;
    bool help = false;
    bool version = false;
    std::optional<std::string> linkFolder;
    // commission's report; unset: the one beside the plan.
    std::optional<std::string> report;
    // history: only this DeviceID's writes.
    std::optional<std::uint32_t> deviceId;
    // history: remove what is older than this many days.
    std::optional<int> pruneDays;
};
