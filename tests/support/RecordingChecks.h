#pragma once

#include "transfer/Transfer.h"
#include "transfer/TransferProgress.h"

#include <vector>

// The checks a test gives a transfer. Stops before the exchange whose number
// (counted from 1) StopBeforeExchange names, refuses every device when
// Refuse is set, and keeps the identities it was asked to accept.
class RecordingChecks {
public:
    int StopBeforeExchange = 0;
    bool Refuse = false;

    const std::vector<DeviceIdentity>& Offered() const { return offered_; }

    // For one transfer; this object must outlive it.
    TransferChecks Checks()
    {
        return { [this] { return ++stopChecks_ == StopBeforeExchange; },
                 [this](const DeviceIdentity& identity) {
                     offered_.push_back(identity);
                     return !Refuse;
                 } };
    }

private:
    std::vector<DeviceIdentity> offered_;
    int stopChecks_ = 0;
};
