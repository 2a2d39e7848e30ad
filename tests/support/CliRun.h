#pragma once

#include "TempFolder.h"
#include "platform/serial/SerialPort.h"

#include <functional>
#include <string>
#include <vector>

// What one run of kv38t left.
struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs kv38t's logic in this process, with string streams for its standard
// output and error. The ports command finds no tty devices (a folder of its
// own stands in for the kernel's) unless the test points it elsewhere.
struct CliRun {
    // Asked between exchanges, as the signal flag is.
    std::function<bool()> stopRequested = [] { return false; };
    bool terminal = false;
    int columns = 80;
    TempFolder noTtyDevices;
    std::string ttyClassFolder = noTtyDevices.Path().string();
    std::string deviceFolder = "/dev";
    std::string linkFolder = "/dev";
    // The port of a command on a device when no -p is given; the system's
    // default unless the test points it elsewhere.
    std::string defaultPort = SerialPort::DefaultPortName;

    CliResult operator()(const std::vector<std::string>& args) const;
};

// kv38t with the arguments, run once in this process.
CliResult RunKv38t(const std::vector<std::string>& args);
