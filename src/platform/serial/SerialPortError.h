#pragma once

#include <stdexcept>
#include <string>

// The serial port component's error: a port that cannot be opened, or a
// transfer that the operating system reports as failed.
class SerialPortError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // "Unable to open com port (Error: N)" with the system's error number.
    static SerialPortError OpenFailed(int systemError);
    // Names the operation ("read from", "write to") and the system's text
    // for the error number, in UTF-8.
    static SerialPortError TransferFailed(const std::string& operation, int systemError);
};
