#pragma once

#include <cstdint>
#include <span>

// Told by the frame link what crosses the line, e.g. to trace it. Called on
// the thread that uses the link.
class FrameObserver {
public:
    // The port has been opened.
    virtual void Opened() = 0;
    // A frame about to be written, its CRC included.
    virtual void Sent(std::span<const std::uint8_t> frame) = 0;
    // The bytes one read took in, whether or not their CRC checks; never
    // empty.
    virtual void Received(std::span<const std::uint8_t> bytes) = 0;

protected:
    ~FrameObserver() = default;
};
