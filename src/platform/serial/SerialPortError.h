#pragma once

#include <optional>
#include <stdexcept>
#include <string>

// What kind of failure a serial port error is: what a user can do about it
// differs, whatever the system's own number for it.
enum class PortErrorKind {
    // No such port: unplugged, or another name.
    NotFound,
    // The user may not open the port.
    NoPermission,
    // Another program holds the port.
    InUse,
    // The port was used while it was closed.
    NotOpen,
    // Anything else the system reports: a port that is no terminal, a
    // transfer that failed.
    Failed,
};

// The program that holds a port through a lock file.
struct PortHolder {
    int processId = 0;
    // The program's name as the system keeps it; empty where it cannot be
    // read. It comes from another program: not fit for a terminal as it is.
    std::string program;

    bool operator==(const PortHolder&) const = default;
};

// What a serial port error means beside its text: its kind, the system's
// own number for it and, for a port held through a lock file, the holder.
struct PortFault {
    PortErrorKind kind = PortErrorKind::Failed;
    // 0 for a port used while closed.
    int systemError = 0;
    std::optional<PortHolder> holder;
};

// The kind of a system error number met while opening a port; each backend
// maps its own system's numbers.
PortErrorKind OpenErrorKind(int systemError);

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
