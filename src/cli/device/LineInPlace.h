#pragma once

#include <cstddef>
#include <ostream>
#include <string>

// The line a terminal shows redrawn in place at the bottom of standard
// error: each redraw one write that also covers what the line before
// covered, so the terminal never shows half a line or a stale tail.
class LineInPlace {
public:
    explicit LineInPlace(std::ostream& err);

    void Draw(const std::string& line);
    // Removes the line, so that what follows starts clean.
    void Clear();
    // Leaves the line as drawn; what follows starts on the next line.
    void Keep();
    bool Drawn() const { return drawn_ > 0; }

private:
    std::ostream& err_;
    // Columns the line covers now.
    std::size_t drawn_ = 0;
};
