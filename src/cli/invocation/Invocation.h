#pragma once

#include <optional>
#include <string>
#include <vector>

struct CommandSpec;

// What the command line asks for.
struct Invocation {
    // Null until the command line names one.
    const CommandSpec* command = nullptr;
    // Empty: the platform's default port.
    std::string port;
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
    bool help = false;
    bool version = false;
    std::optional<std::string> linkFolder;
    // commission's report; unset: the one beside the plan.
    std::optional<std::string> report;
};
