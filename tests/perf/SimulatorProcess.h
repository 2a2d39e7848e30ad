#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// kv38t-sim run as a process of its own, so that the figures of this process
// are the tool's alone. Its output goes to an unnamed file, from whose first
// line the port is taken; it is stopped when this object goes.
class SimulatorProcess {
public:
    SimulatorProcess(const std::string& program, const std::vector<std::string>& options);
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    const std::string& PortPath() const { return portPath_; }

private:
    std::string FirstLine() const;
    void Stop() noexcept;

    pid_t pid_ = -1;
    int output_ = -1;
    std::string portPath_;
};
