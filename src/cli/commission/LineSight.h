#pragma once

#include "platform/serial/PortErrorKind.h"
#include "transfer/DeviceIdentity.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class FrameObserver;

// What one identification request found on the commissioning line.
struct LineSight {
    enum class Kind {
        // No whole identification reply.
        Silent,
        // A device of the plan's model and of a layout the tool knows.
        Device,
        // A device of another model or of a layout the tool does not know.
        Foreign,
        // The port did not open.
        PortProblem,
        // A stop was asked before the request went out.
        Stopped,
    };

    Kind kind = Kind::Silent;
    DeviceIdentity identity;
    // Foreign: what the device is and why it is not taken; PortProblem: the
    // port's error and what it means.
    std::string text;
    std::optional<PortErrorKind> portError;
};

// Opens the port, sends one identification request and closes the port.
LineSight LookAtLine(const std::string& port, std::string_view model, const std::function<bool()>& stopRequested,
                     FrameObserver* trace);
