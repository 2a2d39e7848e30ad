#pragma once

#include <string>
#include <string_view>

// A text that came from a device, a file or the file system, made safe for
// a terminal or a log: every control character (U+0000-U+001F, line feed
// and tab included, U+007F and U+0080-U+009F) and every byte that is no
// part of well-formed UTF-8 as \x and two upper-case hex digits of its code
// ("\x1B", "\x85"), and a backslash as "\\". So no such text can move the
// cursor, set a window title, or pass for a line or an escape of the
// tool's own.
std::string Printable(std::string_view text);
// A path's text, made safe the same way but for its backslashes, which on
// Windows are its separators: for a window, where no escape of the tool's
// own is read.
std::string PrintablePath(std::string_view path);
