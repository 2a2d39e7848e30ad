#pragma once

#include "platform/SerialDevice.h"

#include <cstdint>
#include <deque>
#include <vector>

// An in-memory serial port: each Read hands out the next scripted reply
// (none left reads as a timeout), and every written byte is kept.
class MemorySerialDevice final : public SerialDevice {
public:
    using Bytes = std::vector<std::uint8_t>;

    void AddReply(Bytes reply) { replies_.push_back(std::move(reply)); }
    const Bytes& Written() const { return written_; }
    int Writes() const { return writes_; }
    bool IsOpen() const { return open_; }

    void Open() override { open_ = true; }
    void Close() noexcept override { open_ = false; }
    std::size_t Write(const std::uint8_t* data, std::size_t count) override;
    std::size_t Read(std::uint8_t* buffer, std::size_t max) override;

private:
    std::deque<Bytes> replies_;
    Bytes written_;
    int writes_ = 0;
    bool open_ = false;
};

// The frame with its CRC appended, low byte first.
MemorySerialDevice::Bytes WithCrc(MemorySerialDevice::Bytes frame);
