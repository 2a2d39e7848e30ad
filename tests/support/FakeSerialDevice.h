#pragma once

#include "platform/serial/SerialPort.h"

#include <cstdint>
#include <deque>
#include <vector>

// An in-memory serial port. The device's replies are scripted as bursts:
// one Read takes the next burst, at most the room it is given, and the rest
// of the burst is what the next Read gets; none left reads as a timeout.
// Keeps every byte written and what the last Read returned.
class FakeSerialDevice final : public SerialDevice {
public:
    using Bytes = std::vector<std::uint8_t>;

    void AddReply(Bytes burst) { bursts_.push_back(std::move(burst)); }
    // Forgets what was written and read so far.
    void BeginExchange();
    const Bytes& Written() const { return written_; }
    const Bytes& LastRead() const { return lastRead_; }
    bool IsOpen() const { return open_; }

    void Open() override { open_ = true; }
    void Close() noexcept override { open_ = false; }
    std::size_t Write(const std::uint8_t* data, std::size_t count) override;
    std::size_t Read(std::uint8_t* buffer, std::size_t max) override;

private:
    std::deque<Bytes> bursts_;
    Bytes written_;
    Bytes lastRead_;
    bool open_ = false;
};

// The frame with its CRC appended.
FakeSerialDevice::Bytes WithCrc(FakeSerialDevice::Bytes frame);
