#pragma once

#include "TransmitLine.h"

// The steps of a write on an open terminal.
class TerminalLine final : public TransmitLine {
public:
    // fd is borrowed, open and non-blocking.
    explicit TerminalLine(int fd)
        : fd_(fd)
    {
    }

    void SetRts(bool on) override;
    std::size_t Queue(const std::uint8_t* data, std::size_t count) override;
    int Drain() override;
    void Pause(std::chrono::microseconds time) override;

private:
    int fd_;
};
