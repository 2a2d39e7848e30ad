#pragma once

#include "DeviceIdentity.h"

#include <functional>

// What the caller of a transfer decides while it runs. Either may be left
// empty: never stop, accept every device.
struct TransferChecks {
    // Asked before each exchange: true ends the run there, nothing more is
    // sent.
    std::function<bool()> stopRequested;
    // Given the device once the identification check passed: false refuses
    // it before anything else is sent.
    std::function<bool(const DeviceIdentity&)> accept;
};
