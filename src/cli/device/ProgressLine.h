#pragma once

#include <string>

// The one line a terminal shows a transfer on: the status text, then a bar
// and the count while a maximum is known, cut to the terminal's width.
std::string ProgressLine(const std::string& status, int position, int maximum, int columns);
// Characters as the terminal counts them: UTF-8 sequences count one.
std::size_t DisplayWidth(const std::string& text);
// The text's first width characters, as the terminal counts them.
std::string CutToWidth(const std::string& text, std::size_t width);
