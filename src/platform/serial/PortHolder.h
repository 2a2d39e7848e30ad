#pragma once

#include <string>

// The program that holds a port through a lock file.
struct PortHolder {
    int processId = 0;
    // The program's name as the system keeps it; empty where it cannot be
    // read. It comes from another program: not fit for a terminal as it is.
    std::string program;

    bool operator==(const PortHolder&) const = default;
};
