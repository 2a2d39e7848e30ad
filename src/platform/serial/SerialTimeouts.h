#pragma once

#include <chrono>

// Fixed timeouts of the serial port component.
namespace SerialTimeouts {
using namespace std::chrono_literals;

inline constexpr auto ReadTotal = 500ms;
inline constexpr auto ReadInterval = 30ms;
inline constexpr auto WritePerByte = 100ms;
inline constexpr auto WriteConstant = 1000ms;
}
