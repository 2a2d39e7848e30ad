#pragma once

#include <string>

// The one line a terminal shows a transfer on: the status text, then a bar
// and the count while a maximum is known, cut to the terminal's width.
std::string ProgressLine(const std::string& status, int position, int maximum, int columns);
