#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace sim {

// Cuts the byte stream from the tool into request frames: the identification
// request is six bytes, every other one its length byte plus four.
class RequestFramer {
public:
    void Add(const std::uint8_t* data, std::size_t count);
    // The next complete frame, if one has arrived.
    std::optional<std::vector<std::uint8_t>> Next();
    bool Partial() const { return !pending_.empty(); }
    // Drops a frame that stopped arriving.
    void Discard() { pending_.clear(); }

private:
    std::vector<std::uint8_t> pending_;
};

}
