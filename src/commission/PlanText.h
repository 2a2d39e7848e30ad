#pragma once

#include <optional>
#include <string>
#include <string_view>

// How a plan file's bytes were read.
enum class PlanEncoding {
    Utf8,
    // With a byte order mark, as spreadsheets save "Unicode text".
    Utf16,
    // No valid UTF-8: read in the code page of the spreadsheets that save
    // such files.
    Windows1252,
};

// A plan file's text in UTF-8, as the tool reads it.
struct PlanText {
    std::string utf8;
    PlanEncoding encoding = PlanEncoding::Utf8;
    // The separator the file's form names: a first line "sep=;" or "sep=,",
    // as Excel writes it (that line is no longer in the text); or the tab,
    // where the header holds one outside quotes and the file is UTF-16, as
    // spreadsheets save "Unicode text", or the header holds neither ';' nor
    // ','. None where the header's own ';' or ',' decides.
    std::optional<char> separator;
};

// The file's bytes as UTF-8: without a leading UTF-8 byte order mark, from
// UTF-16 where a byte order mark says so, else from Windows-1252 where
// they are no valid UTF-8.
PlanText DecodePlanText(std::string_view bytes);
