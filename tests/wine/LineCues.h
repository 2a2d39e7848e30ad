#pragma once

#include <cstddef>
#include <cstdint>

// What the line peer does when one of these bytes comes in from the port
// under test; it sends every other byte straight back. Frames sent to the
// peer must hold none of them.
namespace LineCues {

// Three bytes (1, 2, 3), 120 ms of silence, two more (4, 5).
inline constexpr std::uint8_t SplitReply = 0xF1;
// BurstSize bytes numbered from 0, at once.
inline constexpr std::uint8_t Burst = 0xF2;
inline constexpr std::size_t BurstSize = 300;
// AB CD, 700 ms later: after a read's total timeout.
inline constexpr std::uint8_t LateReply = 0xF3;
// Closes the terminal, as when an adapter is pulled out.
inline constexpr std::uint8_t HangUp = 0xF4;

}
