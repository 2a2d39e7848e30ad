#pragma once

#include "cli/device/LineInPlace.h"
#include "cli/invocation/CliEnvironment.h"

#include <chrono>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>

// Standard error for a commissioning run whose ports work at once: whole
// lines, one at a time, and the line that says what the run waits for. On a
// terminal that line stays at the bottom, redrawn with how long the run has
// waited; elsewhere it is told once, as any line.
class CommissionConsole {
public:
    explicit CommissionConsole(CliEnvironment& env);

    void Tell(const std::string& line);
    // What the run waits for now; the waiting time counts from here.
    void Waiting(const std::string& line);
    // Redraws the waiting line with the time waited.
    void Tick();
    // Leaves the waiting line on its own line, as said, with nothing drawn
    // below it: a device's progress follows.
    void EndWaiting();

private:
    void Draw();

    CliEnvironment& env_;
    std::mutex mutex_;
    std::string waiting_;
    std::chrono::steady_clock::time_point since_;
    LineInPlace line_;
};

// A stream whose whole lines go to the console with a name before them
// ("/dev/ttyUSB1: Gravando configurações..."), for one port's progress.
class PortLines final : public std::streambuf {
public:
    PortLines(CommissionConsole& console, std::string name);

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

private:
    void Take(char c);

    CommissionConsole& console_;
    std::string name_;
    std::string line_;
};
