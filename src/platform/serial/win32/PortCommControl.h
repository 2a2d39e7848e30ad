#pragma once

#include "CommControl.h"

// The settings and the RTS line of an open port.
class PortCommControl final : public CommControl {
public:
    // The handle is borrowed.
    explicit PortCommControl(HANDLE port)
        : port_(port)
    {
    }

    bool GetState(DCB& dcb) override;
    bool SetState(const DCB& dcb) override;
    bool SetRts(bool on) override;

private:
    HANDLE port_;
};
