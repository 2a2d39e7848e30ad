#pragma once

#include <string>
#include <string_view>

// UTF-16 text as bytes, little- or big-endian as a file holds it, into
// UTF-8; an unpaired surrogate, or an odd byte at the end, becomes U+FFFD.
std::string Utf8FromUtf16Bytes(std::string_view bytes, bool bigEndian);
