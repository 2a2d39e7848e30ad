/*
 * Redraws one terminal line with carriage returns, drawn_ holding how many columns must be
 * covered.
 */
#include "cli/device/LineInPlace.h"

#include "text/Utf8.h"

#include <algorithm>

LineInPlace::LineInPlace(std::ostream& err)
    : err_(err)
{
}

void LineInPlace::Draw(const std::string& line)
{
    const std::size_t width = DisplayWidth(line);
    // Counted in columns, not bytes; after 10 columns, a line of 7 gets 3 spaces to blank the old
    // tail.
    err_ << ('\r' + line + std::string(drawn_ > width ? drawn_ - width : 0, ' ')) << std::flush;
    drawn_ = std::max(width, drawn_);
}

void LineInPlace::Clear()
{
    if (drawn_ == 0)
        return;
    err_ << ('\r' + std::string(drawn_, ' ') + '\r') << std::flush;
    drawn_ = 0;
}

void LineInPlace::Keep()
{
    if (drawn_ > 0)
        err_ << "\n";
    err_.flush();
    drawn_ = 0;
}
