#pragma once

#include "platform/serial/SerialPort.h"
#include "platform/serial/SerialPortNames.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

// What a run of kv38t works with besides its arguments: the program's own
// console and signals, or a test's streams and stop check.
struct CliEnvironment {
    CliEnvironment(std::ostream& output, std::ostream& errors)
        : out(output)
        , err(errors)
    {
    }

    // Results only.
    std::ostream& out;
    // Progress, failures and everything else for people.
    std::ostream& err;
    // Standard error is a terminal: the progress is drawn in place on one line.
    bool errIsTerminal = false;
    int columns = 80;
    // Asked before each exchange and each step of the tool's own: true ends
    // the run there.
    std::function<bool()> stopRequested = [] { return false; };
    // Where the ports command looks for ports.
    SerialPortSearch portSearch;
    // The port of a command that works on a device when no -p is given.
    std::string defaultPort = SerialPort::DefaultPortName;
    // Where --trace counts its times from; unset: each port's opening.
    std::optional<std::chrono::steady_clock::time_point> traceOrigin;
    // Where the history is kept; unset: the user's history folder.
    std::function<std::filesystem::path()> historyFolder;

    // A whole line on standard error in one write, so that the lines of
    // runs sharing a log do not mix.
    void Tell(const std::string& line) const { err << (line + "\n") << std::flush; }
};
