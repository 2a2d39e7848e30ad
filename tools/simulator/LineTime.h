#pragma once

#include <chrono>
#include <cstdint>

namespace sim {

// The time a count of bytes takes on the line: 19200 bit/s, 10 bits a byte.
using LineTime = std::chrono::duration<std::int64_t, std::ratio<10, 19200>>;

}
