#pragma once

#include "PortFault.h"

#include <optional>
#include <stdexcept>
#include <string>

// The serial port component's error: a port that cannot be opened, a
// transfer that the operating system reports as failed, or a port used
// while closed. Its text is for the error box and the log; what it means is
// in its kind, the system's error number and, for a port held through a
// lock file, the holder.
class SerialPortError : public std::runtime_error {
public:
    // "Unable to open com port (Error: N)" with the system's error number,
    // of the kind the backend maps it to.
    static SerialPortError OpenFailed(int systemError);
    // The same text, of the in-use kind, for a port that a lock file holds:
    // with the program that holds it where the lock names a process.
    static SerialPortError Locked(int systemError, std::optional<PortHolder> holder);
    // Names the operation ("read from", "write to") and the system's text
    // for the error number, in UTF-8.
    static SerialPortError TransferFailed(const std::string& operation, int systemError);
    // Names the operation tried on a closed port.
    static SerialPortError NotOpen(const std::string& operation);

    PortErrorKind Kind() const noexcept { return fault_.kind; }
    // The system's error number; 0 for a port used while closed.
    int SystemError() const noexcept { return fault_.systemError; }
    const std::optional<PortHolder>& Holder() const noexcept { return fault_.holder; }
    const PortFault& Fault() const noexcept { return fault_; }

private:
    SerialPortError(const std::string& text, PortFault fault);

    PortFault fault_;
};
