#pragma once

#include <cstdint>
#include <span>
#include <string>

// Plays the exchanges a fuzz input describes through the real command set
// and frame link over a scripted line, and returns the first rule an
// exchange broke, or "" when every one held. The input's layout is described
// in ProtocolCheck.cpp.
std::string FirstProtocolFault(std::span<const std::uint8_t> input);
