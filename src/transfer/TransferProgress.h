#pragma once

#include "DeviceIdentity.h"

#include <string>

// What a transfer reports to, on the thread that runs it. Every run that is
// neither refused nor stopped ends in exactly one of Failed or Done, after
// its last status text.
class TransferProgress {
public:
    // Texts in UTF-8.
    virtual void Status(const std::string& text) = 0;
    virtual void Maximum(int value) = 0;
    virtual void Position(int value) = 0;
    // The last status names the failed step; cause is the port's own text
    // when an error raised by the port ended the step, else empty.
    virtual void Failed(const std::string& cause) = 0;
    virtual void Done() = 0;

    // Asked before each exchange: true ends the run there, nothing more is
    // sent.
    virtual bool StopRequested() { return false; }
    // Called once the identification check passed: false refuses the
    // device before anything else is sent.
    virtual bool Accept(const DeviceIdentity&) { return true; }

protected:
    ~TransferProgress() = default;
};
