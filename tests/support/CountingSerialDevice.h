#pragma once

#include "platform/serial/SerialPort.h"

#include <chrono>
#include <cstddef>

// Passes every call on to a serial port and counts what crossed the line:
// the figures a transfer's least possible time is made of.
class CountingSerialDevice final : public SerialDevice {
public:
    struct Counts {
        // One request written, one reply read.
        int exchanges = 0;
        // Both directions.
        std::size_t bytes = 0;
        // Reads that ended only after the silence that follows a reply
        // shorter than the room given for it.
        int silences = 0;
        // Spent inside the port's calls; the rest of a run is the tool's own.
        std::chrono::steady_clock::duration inPort {};
    };

    explicit CountingSerialDevice(SerialDevice& port)
        : port_(port)
    {
    }

    const Counts& Counted() const { return counts_; }

    void Open() override { port_.Open(); }
    void Close() noexcept override { port_.Close(); }
    std::size_t Write(const std::uint8_t* data, std::size_t count) override;
    std::size_t Read(std::uint8_t* buffer, std::size_t max) override;

private:
    SerialDevice& port_;
    Counts counts_;
};
