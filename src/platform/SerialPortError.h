#pragma once

#include <stdexcept>
#include <string>

// The serial port component's error: a port that cannot be opened, or a
// transfer that the operating system reports as failed.
class SerialPortError : public std::runtime_error {
public:
    SerialPortError(const std::string& message, int systemError)
        : std::runtime_error(message), systemError_(systemError) {}

    // "Unable to open com port (Error: N)" with the system's error number.
    static SerialPortError OpenFailed(int systemError);
    // Names the operation and the system's error text.
    static SerialPortError TransferFailed(const std::string& operation, int systemError);

    int SystemError() const noexcept { return systemError_; }

private:
    int systemError_;
};
