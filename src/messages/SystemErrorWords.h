#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// How a system error's number was given: errno of the C library (every
// system), or one of Windows' own error codes (GetLastError).
enum class ErrorNumbering { Errno, Windows };

// A system error in the tool's Portuguese, a few words without a full stop:
// "o arquivo ou a pasta não existe", "o disco está cheio". The generic
// category's numbers are errno's, the system category's the system's own;
// a number the table has no words for, or another category, gets the
// system's own text.
std::string SystemErrorWords(const std::error_code& error);

// The table's words for the number; none where it has none.
std::optional<std::string_view> SystemErrorWords(int number, ErrorNumbering numbering);
