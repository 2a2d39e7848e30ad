#pragma once

#include "FrameObserver.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

// Which way a frame went: from the tool to the device or back.
enum class FrameDirection { ToDevice, FromDevice };

// "49 43 46 47": upper-case hex pairs with a blank between them.
std::string HexBytes(std::span<const std::uint8_t> bytes);
// One frame as a trace shows it, whichever side of the line keeps the
// trace: seconds with three decimals, ">" to the device or "<" from it, the
// bytes in hex ("0.000 > 49 43 46 47 95 FE").
std::string TraceLine(std::chrono::steady_clock::duration elapsed, FrameDirection direction,
                      std::span<const std::uint8_t> bytes);

// A trace of every frame, one line each, handed to a sink; the time counts
// from the port's opening, or from construction until then; or, where the
// trace is given its origin, from there whatever port opens.
class FrameTrace final : public FrameObserver {
public:
    explicit FrameTrace(std::function<void(const std::string&)> sink);
    FrameTrace(std::function<void(const std::string&)> sink, std::chrono::steady_clock::time_point origin);

    // For a side that sees the frames without a link of its own.
    void Frame(FrameDirection direction, std::span<const std::uint8_t> bytes);

    void Opened() override;
    void Sent(std::span<const std::uint8_t> frame) override;
    void Received(std::span<const std::uint8_t> bytes) override;

private:
    std::function<void(const std::string&)> sink_;
    std::chrono::steady_clock::time_point start_;
    bool fixedStart_ = false;
};
