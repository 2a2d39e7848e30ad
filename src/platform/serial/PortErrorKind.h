#pragma once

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
