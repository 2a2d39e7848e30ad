#include "cli/device/ProgressLine.h"

#include <algorithm>

namespace {

constexpr int BarWidth = 30;
// Narrower bars say nothing.
constexpr int LeastBar = 10;

}

std::size_t DisplayWidth(const std::string& text)
{
    // Continuation bytes of a UTF-8 sequence are 10xxxxxx.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string ProgressLine(const std::string& status, int position, int maximum, int columns)
{
    if (maximum <= 0)
        return status;
    const std::string count = " " + std::to_string(position) + "/" + std::to_string(maximum);
    // The last column stays free: writing into it wraps some terminals.
    const int room = columns - 1 - static_cast<int>(DisplayWidth(status) + count.size()) - 3;
    const int width = std::min(BarWidth, room);
    if (width < LeastBar)
        return status + count;
    const int filled = static_cast<int>(static_cast<long long>(width) * std::clamp(position, 0, maximum) / maximum);
    return status + " [" + std::string(static_cast<std::size_t>(filled), '#')
        + std::string(static_cast<std::size_t>(width - filled), '-') + "]" + count;
}

std::string CutToWidth(const std::string& text, std::size_t width)
{
    std::size_t counted = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && counted++ == width)
            return text.substr(0, i);
    }
    return text;
}
