#pragma once

#include <chrono>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <vector>

// Where a child's standard output or error goes: a file of its own that
// Wait reads back, a descriptor the test holds (a pipe's end), or nowhere
// (closed, as a shell's ">&-" leaves it).
struct ChildOutput {
    enum class Kind { Kept, Descriptor, Closed };
    Kind kind = Kind::Kept;
    int fd = -1;

    static ChildOutput To(int fd) { return { Kind::Descriptor, fd }; }
    static ChildOutput Closed() { return { Kind::Closed, -1 }; }
};

// A program run as a process of its own, its standard output and error kept
// apart in files of their own unless sent elsewhere, its input empty.
// Killed if still running when this object goes.
class ChildProcess {
public:
    struct Ended {
        // The exit status; 128 + the signal's number when a signal ended it.
        int status = -1;
        std::string out;
        std::string err;
        // Of the process alone.
        rusage usage {};
    };

    using Output = ChildOutput;

    ChildProcess(const std::string& program, const std::vector<std::string>& args, Output out = {}, Output err = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    void Signal(int signal) const;
    // Waits for the end; a process still running after the limit is killed
    // and the test fails.
    Ended Wait(std::chrono::milliseconds limit = std::chrono::seconds(30));

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
};

// Runs the program to its end.
ChildProcess::Ended RunProcess(const std::string& program, const std::vector<std::string>& args);
// Runs the program to its end as an ordinary user: as the user nobody,
// through setpriv, where the test runs as root.
ChildProcess::Ended RunProcessAsOrdinaryUser(const std::string& program, std::vector<std::string> args);
