#pragma once

#include <string>
#include <string_view>

// A plan file's text in UTF-8, as the tool reads it.
struct PlanText {
    std::string utf8;
    // The file was no valid UTF-8 and was read as Windows-1252, the code
    // page of the spreadsheets that save such files.
    bool fromWindows1252 = false;
};

// The file's bytes without a leading UTF-8 byte order mark, as UTF-8.
PlanText DecodePlanText(std::string_view bytes);
