/*
 * Turns frames into timed lines of hex text and hands each line to the sink. Sent and Received
 * only add the direction; both go through Frame, which measures the time from start_ and has
 * TraceLine build the text.
 */
#include "FrameTrace.h"

std::string HexBytes(std::span<const std::uint8_t> bytes)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string text;
    // Two digits and a blank for each byte, one blank more than needed.
    text.reserve(bytes.size() * 3);
    for (const std::uint8_t b : bytes) {
        if (!text.empty())
            text += ' ';
        text += Digits[b >> 4];
        text += Digits[b & 0x0F];
    }
    return text;
}

std::string TraceLine(std::chrono::steady_clock::duration elapsed, FrameDirection direction,
                      std::span<const std::uint8_t> bytes)
{
    // Whole milliseconds in integers: no locale can turn the point into a comma.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    std::string fraction = std::to_string(ms % 1000);
    // Pads to three digits: 1045 ms leaves "45", which becomes "045", so the line reads 1.045 and
    // not 1.45.
    fraction.insert(0, 3 - fraction.size(), '0');
    return std::to_string(ms / 1000) + "." + fraction + (direction == FrameDirection::ToDevice ? " > " : " < ")
        + HexBytes(bytes);
}

FrameTrace::FrameTrace(std::function<void(const std::string&)> sink)
    : sink_(std::move(sink))
    , start_(std::chrono::steady_clock::now())
{
}

FrameTrace::FrameTrace(std::function<void(const std::string&)> sink, std::chrono::steady_clock::time_point origin)
    : sink_(std::move(sink))
    , start_(origin)
    , fixedStart_(true)
{
}

void FrameTrace::Frame(FrameDirection direction, std::span<const std::uint8_t> bytes)
{
    sink_(TraceLine(std::chrono::steady_clock::now() - start_, direction, bytes));
}

void FrameTrace::Opened()
{
    // A given origin survives reopening, so that lines from traces sharing it stay comparable.
    if (!fixedStart_)
        start_ = std::chrono::steady_clock::now();
}

void FrameTrace::Sent(std::span<const std::uint8_t> frame)
{
    Frame(FrameDirection::ToDevice, frame);
}

void FrameTrace::Received(std::span<const std::uint8_t> bytes)
{
    Frame(FrameDirection::FromDevice, bytes);
}
