/*
 * Hands out queued bursts in order and records what was written and last read.
 */
#include "ScriptedLine.h"

#include <algorithm>

void ScriptedLine::AddBurst(Bytes burst)
{
    bursts_.push_back(std::move(burst));
}

void ScriptedLine::BeginExchange()
{
    // Queued bursts stay, so what one exchange leaves unread reaches the next.
    lastRead_.clear();
    written_.clear();
}

std::size_t ScriptedLine::Write(const std::uint8_t* data, std::size_t count)
{
    written_.insert(written_.end(), data, data + count);
    return count;
}

std::size_t ScriptedLine::Read(std::uint8_t* buffer, std::size_t max)
{
    // Cleared before the empty check, so a silent Read leaves no older bytes here.
    lastRead_.clear();
    if (bursts_.empty())
        return 0;
    Bytes& burst = bursts_.front();
    // A 10-byte burst read with max 4 keeps 6 for the next Read; an empty burst returns 0 and is
    // dropped.
    const auto taken = static_cast<long>(std::min(max, burst.size()));
    lastRead_.assign(burst.begin(), burst.begin() + taken);
    burst.erase(burst.begin(), burst.begin() + taken);
    if (burst.empty())
        bursts_.pop_front();
    std::copy(lastRead_.begin(), lastRead_.end(), buffer);
    return lastRead_.size();
}
