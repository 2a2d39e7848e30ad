#pragma once

#include <chrono>

// Fixed timeouts of the serial port component.
namespace SerialTimeouts {
using namespace std::chrono_literals;

inline constexpr auto ReadTotal = 500ms;
inline constexpr auto ReadInterval = 30ms;
inline constexpr auto WritePerByte = 100ms;
inline constexpr auto WriteConstant = 1000ms;
// One byte on the line at 19200 bit/s (start bit, 8 data bits, stop bit),
// rounded up.
inline constexpr auto CharacterTime = std::chrono::microseconds(10'000'000 / 19200 + 1);
}
