#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// What a simulated device reports and how it answers.
struct DeviceSettings {
    std::string model = "KV38T-B";
    std::string version = "2.01";
    std::uint8_t layoutVersion = 1;
    // The configuration block; none means a plausible block for the layout.
    std::optional<std::vector<std::uint8_t>> block;
    // Size reported on identification when it should differ from the block's.
    std::optional<std::uint32_t> reportedSize;
    // Data bytes in each read reply (a reply holds at most 248).
    std::size_t readChunk = 64;
    // Paces both directions at the real 19200 bit/s rate, 10 bits a byte: a
    // reply starts only once its request would have come in over the line
    // (from the request's first byte on), and its bytes leave one by one.
    bool pacing = false;
    // Time between the end of a request and the start of its reply.
    std::chrono::microseconds turnaround { 0 };
    // After answering a restart request the device answers nothing for this
    // long, as it starts again.
    std::chrono::milliseconds restartSilence { 0 };
};

}
