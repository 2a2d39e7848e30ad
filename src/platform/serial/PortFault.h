#pragma once

#include "PortErrorKind.h"
#include "PortHolder.h"

#include <optional>

// What a serial port error means beside its text: its kind, the system's
// own number for it and, for a port held through a lock file, the holder.
struct PortFault {
    PortErrorKind kind = PortErrorKind::Failed;
    // 0 for a port used while closed.
    int systemError = 0;
    std::optional<PortHolder> holder;
};
