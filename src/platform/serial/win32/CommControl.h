#pragma once

#include <windows.h>

// A port's settings and its RTS line, as the direction control uses them:
// the port's own on a real port, stand-ins in tests. Each gives false when
// the driver refuses.
class CommControl {
public:
    virtual ~CommControl() = default;

    virtual bool GetState(DCB& dcb) = 0;
    virtual bool SetState(const DCB& dcb) = 0;
    virtual bool SetRts(bool on) = 0;
};
