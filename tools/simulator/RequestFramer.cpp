/*
 * Collects bytes in arrival order and cuts whole frames off the front, so bytes left over begin
 * the next frame.
 */
#include "RequestFramer.h"

namespace sim {

void RequestFramer::Add(const std::uint8_t* data, std::size_t count)
{
    pending_.insert(pending_.end(), data, data + count);
}

std::optional<std::vector<std::uint8_t>> RequestFramer::Next()
{
    if (pending_.size() < 2)
        return std::nullopt;
    // Needs the second byte, hence the check above; a length byte of 4 makes an 8-byte frame.
    const std::size_t length = pending_[0] == 'I' ? 6 : std::size_t(pending_[1]) + 4;
    if (pending_.size() < length)
        return std::nullopt;
    std::vector<std::uint8_t> frame(pending_.begin(), pending_.begin() + static_cast<long>(length));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(length));
    return frame;
}

}
