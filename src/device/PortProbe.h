#pragma once

#include "platform/serial/SerialPortError.h"
#include "transfer/DeviceIdentity.h"
#include "transfer/TransferFailure.h"

#include <functional>
#include <optional>
#include <string>

class FrameObserver;

// What one identification request found on a port.
struct PortProbe {
    std::string port;
    // What the device reported, when one answered.
    std::optional<DeviceIdentity> identity;
    // Empty when a device of a known model and layout answered; else the
    // step's text (with the port's reason when the port failed), or the
    // error that kept the port from opening.
    std::string status;
    // What the user can do about a port that did not open or failed
    // during the request (PortHint).
    std::string hint;
    // The kind of the error that kept the port from opening.
    std::optional<PortErrorKind> portError;
    // Why the identification failed, where it did.
    std::optional<TransferFailure> failure;
    // A stop was asked before the request went out.
    bool stopped = false;
};

// Opens the port, sends one identification request through the shared
// check and closes the port again. The trace, when given, is told of every
// frame.
PortProbe ProbePort(const std::string& port, const std::function<bool()>& stopRequested, FrameObserver* trace);
