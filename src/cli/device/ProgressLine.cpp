/*
 * Lays out a transfer's status, bar and count in the columns available, dropping the bar where it
 * would be too short.
 */
#include "cli/device/ProgressLine.h"

#include "text/Utf8.h"

#include <algorithm>

namespace {

constexpr int BarWidth = 30;
// Narrower bars say nothing.
constexpr int LeastBar = 10;

}

std::string ProgressLine(const std::string& status, int position, int maximum, int columns)
{
    if (maximum <= 0)
        return status;
    const std::string count = " " + std::to_string(position) + "/" + std::to_string(maximum);
    // The last column stays free: writing into it wraps some terminals.
    const int room = columns - 1 - static_cast<int>(DisplayWidth(status) + count.size()) - 3;
    // With 80 columns, a status of 20 and " 5/10", room is 51 and the bar takes its full 30. On a
    // narrow terminal room can be negative, which the next test also catches.
    const int width = std::min(BarWidth, room);
    if (width < LeastBar)
        return status + count;
    // The clamp keeps filled between 0 and width, so the subtraction below cannot go negative; 5
    // of 10 fills 15 of 30.
    const int filled = static_cast<int>(static_cast<long long>(width) * std::clamp(position, 0, maximum) / maximum);
    return status + " [" + std::string(static_cast<std::size_t>(filled), '#')
        + std::string(static_cast<std::size_t>(width - filled), '-') + "]" + count;
}
