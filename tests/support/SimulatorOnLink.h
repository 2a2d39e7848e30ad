#pragma once

#include "ChildProcess.h"
#include "LineStream.h"
#include "TempFolder.h"

#include <string>
#include <vector>

// The opening of a test of the real kv38t: a folder of the test's own, and
// kv38t-sim run as a program of its own with its port a link in it
// ("ttyKV38T"), started and serving once this object is made; what it
// prints is read as it comes.
class SimulatorOnLink {
public:
    // The simulator program and its options besides --link.
    SimulatorOnLink(const std::string& simulator, const std::vector<std::string>& options = {});

    const TempFolder& Folder() const { return folder_; }
    const std::string& Port() const { return port_; }
    ChildProcess& Process() { return process_; }
    // What it printed, read as it comes.
    LineStream& Said() { return said_; }
    // Sends SIGTERM and waits for its end; out holds all it printed.
    ChildProcess::Ended Stop();

private:
    TempFolder folder_;
    std::string port_;
    LineStream said_;
    ChildProcess process_;
};
