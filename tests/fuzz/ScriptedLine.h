#pragma once

#include "platform/SerialDevice.h"

#include <cstdint>
#include <deque>
#include <vector>

// The line as a fuzz input plays it: the device's reply comes in bursts, and
// one Read takes one burst (at most the room it is given; the rest of the
// burst is what the next Read gets). Keeps what the current exchange read
// and wrote, for checking the exchange against the bytes it really saw.
class ScriptedLine final : public SerialDevice {
public:
    using Bytes = std::vector<std::uint8_t>;

    void AddBurst(Bytes burst);
    // Forgets what the previous exchange read and wrote.
    void BeginExchange();
    const Bytes& LastRead() const { return lastRead_; }
    const Bytes& Written() const { return written_; }

    void Open() override { }
    void Close() noexcept override { }
    std::size_t Write(const std::uint8_t* data, std::size_t count) override;
    std::size_t Read(std::uint8_t* buffer, std::size_t max) override;

private:
    std::deque<Bytes> bursts_;
    Bytes lastRead_;
    Bytes written_;
};
