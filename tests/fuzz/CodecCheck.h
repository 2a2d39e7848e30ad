#pragma once

#include <cstdint>
#include <span>
#include <string>

// Decodes and encodes the block, layout version and parameter values a fuzz
// input describes, and returns the first rule the codec broke, or "" when
// every one held. The input's layout is described in CodecCheck.cpp.
std::string FirstCodecFault(std::span<const std::uint8_t> input);
